#pragma once

#include <QString>

class TextBuffer;

/**
 * Fills the template's placeholders, one pass each and only their first occurrence:
 * %username%, %position%, %email%, %phone_int% (or drops ", внутр. %phone_int%" when the
 * extension is "000") and %phone_mobile%. Values go in as text, untrimmed: their &, <, >
 * and " become character references, so a browser shows them exactly as typed.
 */
void FillTemplate(TextBuffer& buffer, const QString& FullName, const QString& Position,
                  const QString& Email, const QString& InternalNumber, const QString& Mobile,
                  const QString& ExtraMobile, bool ExtraMobileOn);
