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
/** "note: <text>" on standard error: what the run is doing, such as what it waits for. */
void printNote(const QString& text);

/**
 * Flushes standard output and tells whether everything printed there reached it. When not
 * (a full disk behind a redirect, the file size limit, a closed descriptor), prints the
 * system's reason as an error. Called once, at the end, by whatever printed there.
 */
bool finishStandardOutput();

/** True when standard error is a terminal, where a status line can be redrawn in place. */
bool statusLineWanted();
/** Shows the text as the status line on standard error, replacing the previous one. */
void showStatusLine(const QString& text);
/** Ends the status line: the last text stays and the next output starts below it. */
void finishStatusLine();

/**
 * Looks over written signature files (those ending in .htm or .txt; others are passed
 * over) and prints a warning naming the file for each problem found: placeholders left,
 * a charset declaration the bytes belie, markup that hides the rest of the signature
 * (an unclosed "<!--", <script> or <style>, as a value may bring), and a .txt that is
 * empty though the .htm of the same name in the list has text in its body.
 */
void warnAboutSignatureFiles(const QStringList& paths);

/**
 * Looks over the template a run reads and warns of what every signature made from it
 * inherits: a NUL character, at which its text ends. Says nothing of a template it
 * cannot read (the run reports that).
 */
void warnAboutTemplate(const QString& path);
