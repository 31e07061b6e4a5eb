#pragma once

#include "codepage.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// Looks over a signature file after it was written, for the mistakes a template or a
// value can hide: a placeholder that was not filled (FillTemplate fills only the first of
// each), an HTML charset declaration that names another encoding than the file's bytes
// are in (a mail client trusts the declaration and shows garbled letters), a plain text
// that came out empty, and a template whose text a NUL character cuts short.

/** The placeholders FillTemplate fills, in the order it fills them. */
const QStringList& knownPlaceholders();

/** The known placeholders still present in the text (letter case exact), each named once. */
QStringList leftoverPlaceholders(QStringView text);

/**
 * The charsets the HTML's <meta> elements declare, as written, in document order:
 * <meta charset="..."> and <meta http-equiv="Content-Type" content="...; charset=...">.
 */
QStringList declaredCharsets(QStringView html);

/**
 * A charset label in one spelling per encoding, for comparing: lower case, and common
 * aliases folded ("cp1251", "win-1251", "x-cp1251" give "windows-1251"; "utf8" gives
 * "utf-8"; "koi8r" gives "koi8-r"; "iso8859-5" gives "iso-8859-5"; "ucs-2" and
 * "unicode" give "utf-16"). A label it does not know is only lower-cased and trimmed.
 */
QString canonicalCharsetName(QStringView label);

/**
 * The encoding the file's bytes are in, as TextBuffer wrote them: "utf-8" for the UTF-8
 * mark, "utf-16le" for FF FE, "utf-16be" for FE FF, else the code page's name (canonical).
 */
QString writtenCharset(QByteArrayView bytes, const CodePage& ansiCodePage);

/**
 * Whether an HTML file in the written charset may declare the given label: the same
 * encoding after canonicalCharsetName, where plain "utf-16" suits either byte order.
 */
bool charsetAgrees(QStringView declaredLabel, QStringView writtenCharset);

/** The text of the bytes, read as TextBuffer::Load reads them (mark, else the code page). */
QString decodeWrittenText(QByteArrayView bytes, const CodePage& ansiCodePage);

/**
 * Whether the HTML's body holds text a reader sees: anything but white space outside
 * tags, comments, the head, scripts and styles.
 */
bool bodyHasText(QStringView html);

/**
 * What is wrong with one written signature file, one sentence per problem, empty when
 * nothing is: leftover placeholders, and for HTML each declared charset that disagrees
 * with the bytes.
 */
QStringList checkSignatureBytes(QByteArrayView bytes, bool isHtml, const CodePage& ansiCodePage);

/**
 * checkSignatureBytes on a file, with the system code page; ".htm" and ".html" files
 * (any letter case) are HTML. Throws ReportableError when the file cannot be read.
 */
QStringList checkSignatureFile(const QString& path);

/**
 * What is wrong with a signature's plain text beside its HTML: it is empty though the
 * HTML's body has text. Both in the bytes as written.
 */
QStringList checkPlainTextBytes(QByteArrayView text, QByteArrayView html,
                                const CodePage& ansiCodePage);

/**
 * checkPlainTextBytes on the two files, with the system code page. Throws ReportableError
 * when either cannot be read.
 */
QStringList checkPlainTextFile(const QString& textPath, const QString& htmlPath);

/**
 * What a plain text lost of the values filled in: for each value with letters that the
 * code page of the HTML beside it lacks (the HTML keeps them as character references),
 * found in the text with "?" in their place, one sentence naming it. Both files in the
 * bytes as written.
 */
QStringList checkLostLetters(QByteArrayView text, QByteArrayView html, const QStringList& values,
                             const CodePage& ansiCodePage);

/**
 * checkLostLetters on the two files, with the system code page. Throws ReportableError
 * when either cannot be read.
 */
QStringList checkLostLettersFile(const QString& textPath, const QString& htmlPath,
                                 const QStringList& values);

/**
 * What a template passes on to every signature made from it: a NUL character, at which
 * the text buffer ends the text, so all after it is left out (a file in UTF-16 without
 * its byte-order mark ends after its first character). Empty when nothing is wrong.
 */
QStringList checkTemplateBytes(QByteArrayView bytes, const CodePage& ansiCodePage);

/** checkTemplateBytes on a file. Throws ReportableError when it cannot be read. */
QStringList checkTemplateFile(const QString& path);
