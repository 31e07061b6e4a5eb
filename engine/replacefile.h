#pragma once

#include <QByteArray>
#include <QString>

/**
 * Writes the bytes as the new content of the file at the path, all or nothing: they go to
 * a new file in the same folder, which is renamed over the path once it is complete and
 * flushed. When anything fails the earlier file is untouched and the new one is gone.
 * A symbolic link standing at the path is replaced by the file, never written through.
 * An earlier regular file's permissions are kept; a new file is readable by all and
 * writable by its owner. Throws ReportableError: "Cannot create file ..." when the new
 * file cannot be made, "Cannot write file ..." when writing or renaming it fails.
 */
void replaceFile(const QString& path, const QByteArray& bytes);
