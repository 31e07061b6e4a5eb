#pragma once

#include <QLocale>
#include <QTranslator>

/**
 * Shows the program's texts, and Qt's own (the command-line parser's messages, for one),
 * in a language for as long as the object lives. The texts are written in English in the
 * code; a catalogue built into the program (translations/kvarelin_<language>.ts) gives
 * them in another language, and Qt's installed translations give Qt's, when the system
 * has them (Debian: qt6-translations-l10n). A language without a catalogue shows the
 * English texts. Code that shows a text translates it with tr() or
 * QCoreApplication::translate() in a context named after its class.
 *
 * The application object must exist before, and outlive, this one.
 */
class Translations
{
public:
    explicit Translations(const QLocale& locale);

    /** The language the program's texts are shown in: "ru_RU", "ru"; empty for English. */
    QString language() const;

    /**
     * The locale the user asks messages in, read as gettext reads it: LC_ALL, else
     * LC_MESSAGES, else LANG, with LANGUAGE's list of languages before it; the C and
     * POSIX locales (and none at all) mean the texts as written, whatever LANGUAGE says.
     */
    static QLocale userLocale();

private:
    QTranslator m_program;
    QTranslator m_qt;
};
