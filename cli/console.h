#pragma once

#include <QString>
#include <QStringList>

// Everything the command line prints goes through here, in UTF-8 (the encoding Qt gives
// file names on Linux, so listed paths are the paths on disk). A status line, when one is
// shown on a terminal, is cleared before a message and drawn again after it.

/** One line on standard output. */
void printLine(const QString& text);
/** "warning: <text>" on standard error. */
void printWarning(const QString& text);
/** "error: <text>" on standard error. */
void printError(const QString& text);

/** True when standard error is a terminal, where a status line can be redrawn in place. */
bool statusLineWanted();
/** Shows the text as the status line on standard error, replacing the previous one. */
void showStatusLine(const QString& text);
/** Ends the status line: the last text stays and the next output starts below it. */
void finishStatusLine();

/**
 * Looks over written signature files (those ending in .htm or .txt; others are passed
 * over) and prints a warning naming the file for each problem found.
 */
void warnAboutSignatureFiles(const QStringList& paths);
