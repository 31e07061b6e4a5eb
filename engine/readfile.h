#pragma once

#include <QByteArray>
#include <QString>

/**
 * The whole content of a file. Throws ReportableError naming the file's full path:
 * "Cannot open file ..." when it cannot be opened, "Cannot read file ..." when a read
 * fails part-way.
 */
QByteArray readWholeFile(const QString& path);

/** The path as the user should see it in a message: absolute, with the system's separators. */
QString shownPath(const QString& path);
