#pragma once

#include <QByteArray>
#include <QString>

/**
 * The whole content of a regular file (a link to one is followed), as it stood when it was
 * opened. Throws ReportableError naming the file's full path:
 * "Cannot open file ..." when it cannot be opened or is a pipe, a socket or a device,
 * "Cannot read file ..." when a read fails part-way.
 */
QByteArray readWholeFile(const QString& path);

/** The path as the user should see it in a message: absolute, with the system's separators. */
QString shownPath(const QString& path);
