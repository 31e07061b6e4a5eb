#pragma once

#include <QString>

// The masked fields of the window, filled from typed text. Each throws UsageError whose
// text names where the value came from (an option or a column), so that the message
// tells the user what to correct.

/** The mobile field for a typed number (see NormalizeMobile); blank text leaves it untouched. */
QString MobileField(const QString& typed, const QString& source);

/** The extension field: exactly three digits (see NormalizeExtension). */
QString ExtensionField(const QString& typed, const QString& source);

/** Whether a typed value may hold line breaks: a text may, a name that becomes a file name not. */
enum class LineBreaks { Allowed, Refused };

/**
 * Refuses typed text holding a C0 control character other than TAB, CR and LF (NUL would
 * end the signature's text there), and CR and LF too when lineBreaks says so. Throws
 * UsageError naming the source and the character.
 */
void CheckTypedText(const QString& typed, const QString& source, LineBreaks lineBreaks);
