#pragma once

#include <QByteArray>
#include <QString>

/**
 * The characters an RTF file spells out, roughly: \uN escapes and \'hh bytes decoded,
 * control words and braces dropped. Enough to look for a name in a converted signature;
 * font names and other table text come along.
 */
QString rtfText(const QByteArray& rtf);
