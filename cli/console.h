#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct BatchItem;
struct BatchItemOutcome;
struct MissingPicture;
struct TSignatureInput;

// Everything the command line prints goes through here, in UTF-8 (the encoding Qt gives
// file names on Linux, so listed paths are the paths on disk). The prefixes of messages
// ("error: ", "warning: ", "note: ") are in the user's language, as the texts after them.
// A status line, when one is shown on a terminal, is cleared before a message and drawn
// again after it.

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
 * a charset declaration the bytes belie, and a .txt that is empty though the .htm of the
 * same name in the list has text in its body.
 */
void warnAboutSignatureFiles(const QStringList& paths);

/**
 * Looks over the template a run reads and warns of what every signature made from it
 * inherits: a NUL character, at which its text ends. Says nothing of a template it
 * cannot read (the run reports that).
 */
void warnAboutTemplate(const QString& path);

/**
 * Warns of each picture that a written signature names but goes without, as it could not
 * be read: "warning: <source>: ..." (without "<source>: " when the source is empty).
 */
void warnAboutMissingPictures(const QString& source, const QList<MissingPicture>& pictures);

/**
 * Warns of each value whose letters the plain text among the written files holds as "?",
 * its code page (the template's) lacking them, while the HTML beside it keeps them.
 */
void warnAboutLostLetters(const QStringList& paths, const TSignatureInput& values);

/**
 * What to warn of once a batch item's set is written: problems in its files, the pictures
 * it goes without and the letters its plain text lost.
 */
void warnAboutBatchItem(const BatchItem& item, const BatchItemOutcome& outcome);
