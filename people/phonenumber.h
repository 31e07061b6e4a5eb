#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The window takes numbers through input masks; the command line takes them as people
// type them and turns them into exactly what those masks would have read.

/** What an untouched mobile field reads: "+7" and 14 spaces. */
QString blankMobile();

/**
 * A Russian mobile number as typed ("8 912 345-67-89", "+7 (912) 345 67 89",
 * "9123456789", "89123456789", "+79123456789", "+8 912 345 67 89") in the window's form
 * "+7 912 345 67 89". Spaces, hyphens and brackets are ignored; a "+" may only lead. Ten
 * digits are taken as the number after the country code; eleven must start with 7 or 8,
 * after a "+" with 7, or with 89: the trunk prefix 8 before a mobile number, as people
 * write it (no country code starts with 89). std::nullopt for anything else.
 */
std::optional<QString> normalizeMobile(QStringView typed);

/**
 * Whether the number is refused for its "+" leading a country code other than Russia's 7
 * ("+375 29 ...", "+8 495 ..." where +84 is Viet Nam's), the only one the window's field
 * holds.
 */
bool hasForeignCountryCode(QStringView typed);

/** Exactly three digits, as the window's extension mask demands ("000": no extension). */
std::optional<QString> normalizeExtension(QStringView typed);
