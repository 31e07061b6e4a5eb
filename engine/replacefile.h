#pragma once

#include <QByteArray>
#include <QString>

/** Whether replaceFile() waits until the new file is on the disk. */
enum class FileSync {
    Later,   // the system writes it out in its own time
    OnDisk,  // the file and the rename are on the disk when replaceFile() returns
};

/**
 * Writes the bytes as the new content of the file at the path, all or nothing: they go to
 * a new file in the same folder, which is renamed over the path once it is complete.
 * When anything fails the earlier file is untouched and the new one is gone.
 * A symbolic link standing at the path is replaced by the file, never written through.
 * An earlier regular file that is write-protected (the user may not write it, or its mode
 * has no write bit, which binds the superuser too) is left as it is; any other keeps its
 * permissions, and its owner and group as far as the user may give them. A new file gets
 * the mode an editor's would: 0666 less the umask. Throws ReportableError: "Cannot create
 * file ..." when the new file cannot be made, "Cannot write file ..." when the earlier one
 * is write-protected or writing or renaming fails. With FileSync::OnDisk a crash or power
 * loss right after the call finds the new content, never an empty file.
 */
void replaceFile(const QString& path, const QByteArray& bytes, FileSync sync = FileSync::Later);

/**
 * replaceFile() for a copy of another file: the new file takes the owner, group and
 * permissions of the regular file at `original` (a link to one followed) as far as the
 * user may give them, rather than those of the earlier file at the path, so that a backup
 * of a private file stays private.
 */
void replaceFileLike(const QString& path, const QByteArray& bytes, const QString& original,
                     FileSync sync = FileSync::Later);

/**
 * Throws ReportableError when replaceFile() would refuse the path before writing anything:
 * "Cannot write file ... The file is write-protected." for a write-protected regular file,
 * "Cannot write file ... Is a directory" for a folder standing there.
 */
void checkReplaceable(const QString& path);

/**
 * Puts the complete file at `written` in the place of the path in one step, as though
 * replaceFile() had written it there: a write-protected earlier file is refused, any other
 * earlier regular file passes on its permissions and, as far as the user may give them, its
 * owner and group; without one the file keeps the mode it was made with. A link standing at
 * the path is replaced, never followed. Both must lie on one file system. Throws
 * ReportableError "Cannot write file ..." naming the path; `written` is then left as it was.
 */
void moveIntoPlace(const QString& written, const QString& path);
