#pragma once

#include <QString>

// The masked fields of the window, filled from typed text. Each throws ReportableError whose
// text names where the value came from (an option or a column), so that the message
// tells the user what to correct.

/** The mobile field for a typed number (see normalizeMobile); blank text leaves it untouched. */
QString mobileField(const QString& typed, const QString& source);

/** The extension field: exactly three digits (see normalizeExtension). */
QString extensionField(const QString& typed, const QString& source);

/** Whether a typed value may hold line breaks: a text may, a name that becomes a file name not. */
enum class LineBreaks { Allowed, Refused };

/**
 * Refuses typed text holding a C0 control character other than TAB, CR and LF (NUL would
 * end the signature's text there), and CR and LF too when lineBreaks says so. Throws
 * ReportableError naming the source and the character.
 */
void checkTypedText(const QString& typed, const QString& source, LineBreaks lineBreaks);
