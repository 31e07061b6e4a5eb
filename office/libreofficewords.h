#pragma once

#include <QString>
#include <QStringList>

// Reading what LibreOffice prints while it converts.

/**
 * The line LibreOffice wrote for each input, in order: "convert <in> -> <out> ..." for a
 * file it converted, "Error: ..." for one it could not. Empty unless there is exactly one
 * such line per input, so that a stray line never pins one file's error on another.
 */
QStringList lineOfEachInput(const QString& output, qsizetype inputs);

/**
 * What LibreOffice said that a user can read: its output without the backtrace it prints
 * when it aborts, without the lines of progress and the notes it prints on every start,
 * each line once.
 */
QString libreOfficeWords(const QString& output);

/** The message, with LibreOffice's words on the lines below it when it said any. */
QString withWords(const QString& message, const QString& output);
