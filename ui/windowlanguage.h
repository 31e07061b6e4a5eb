#pragma once

#include "translations.h"

#include <QTranslator>

/**
 * The window speaks Russian whatever the user's locale: its own texts are fixed Russian
 * ones, and while this object lives the messages the engine and the platform hand it
 * (converter failures and time limits, locks, pictures left out, mail programs) and Qt's
 * own texts (an edit field's menu) are shown in Russian too. The one file message the
 * window has always shown in its fixed form, "Cannot open file "…". <reason>" for a
 * template that cannot be opened, keeps that form; its reason is the system's.
 *
 * The application object must exist before, and outlive, this one.
 */
class WindowLanguage
{
public:
    WindowLanguage();
    ~WindowLanguage();

    WindowLanguage(const WindowLanguage&) = delete;
    WindowLanguage& operator=(const WindowLanguage&) = delete;

private:
    /** Answers the window's fixed texts with themselves, ahead of the catalogue. */
    class FixedTexts : public QTranslator
    {
    public:
        QString translate(const char* context, const char* sourceText, const char* disambiguation,
                          int n) const override;
        bool isEmpty() const override { return false; }
    };

    Translations m_translations;
    FixedTexts m_fixedTexts;
};
