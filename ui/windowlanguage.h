#pragma once

#include "translations.h"

/**
 * The window speaks Russian whatever the user's locale: its own texts are fixed Russian
 * ones, and while this object lives the messages the engine and the platform hand it
 * (converter failures and time limits, locks, files that cannot be read or written,
 * pictures left out, mail programs) and Qt's own texts (an edit field's menu) are shown
 * in Russian too.
 *
 * The application object must exist before, and outlive, this one.
 */
class WindowLanguage
{
public:
    WindowLanguage();

private:
    Translations m_translations;
};
