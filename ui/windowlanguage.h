#pragma once

#include "translations.h"

/**
 * The window speaks Russian whatever the user's locale: its own texts are fixed Russian
 * ones (WindowTexts), and while this object lives the messages the engine and the platform
 * hand it (converter failures and time limits, locks, pictures left out, mail programs) and
 * Qt's own texts (an edit field's menu) are shown in Russian too. The errors with fixed
 * words (FixedNotices) are reported in those words by the window's error report.
 *
 * The application object must exist before, and outlive, this one.
 */
class WindowLanguage
{
public:
    WindowLanguage();

    WindowLanguage(const WindowLanguage&) = delete;
    WindowLanguage& operator=(const WindowLanguage&) = delete;

private:
    Translations m_translations;
};
