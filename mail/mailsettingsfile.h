#pragma once

#include <QByteArray>
#include <QString>

/**
 * The file a mail program's settings file at the path really is: where a symbolic link
 * stands at the path (a profile kept on another disk, settings kept in a dotfile
 * repository), the file it leads to, as Thunderbird and GLib write through such a link
 * too; the path itself otherwise, a dangling link included, and always while this thread
 * has root's rights, which a link could lead to any file of the system.
 */
QString mailSettingsTarget(const QString& path);

/**
 * Throws ReportableError "Cannot write file ... The file is write-protected." when the
 * settings file at the path could not be replaced, before anything else is written for it.
 */
void checkMailSettingsWritable(const QString& path);

/**
 * Replaces a mail program's settings file with the bytes, keeping the earlier content as
 * the backup at backupPath, with the file's owner and permissions: the backup first, then the file,
 * each all or nothing and on the disk when this returns, so that a crash right after a logon script
 * never leaves the mail program an empty or half-written file. A link at the path is written
 * through (mailSettingsTarget()). Throws ReportableError as replaceFile() does.
 */
void replaceMailSettings(const QString& path, const QByteArray& earlier, const QByteArray& bytes,
                         const QString& backupPath);
