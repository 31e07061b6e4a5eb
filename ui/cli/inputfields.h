#pragma once

#include <QString>

// The masked fields of the window, filled from typed text. Each throws UsageError whose
// text names where the value came from (an option or a column), so that the message
// tells the user what to correct.

/** The mobile field for a typed number (see NormalizeMobile); blank text leaves it untouched. */
QString MobileField(const QString& typed, const QString& source);

/** The extension field: exactly three digits (see NormalizeExtension). */
QString ExtensionField(const QString& typed, const QString& source);
