#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Checks of what LibreOffice hands back before it may replace a signature.

/** Starts as RTF does and ends with the group the start opened (a file cut short does not). */
bool isWholeRtf(const QByteArray& rtf);

/**
 * The text an RTF document shows, roughly: \uN and \'hh decoded (the latter as Latin-1),
 * paragraph and cell ends as line ends, destinations that show nothing (font, colour and
 * style tables, document information, pictures, {\* ...}) left out.
 */
QString rtfDocumentText(const QByteArray& rtf);

/**
 * The words of the text an HTML document shows: runs of two or more letters or digits,
 * character references decoded, nothing of <head>, <style>, <script> or <title>.
 */
QStringList htmlWords(const QString& html);

/**
 * True when the RTF shows at least one of the words (letter case aside), or when there
 * are none to look for (a signature of pictures alone).
 */
bool showsAnyOf(const QByteArray& rtf, const QStringList& words);
