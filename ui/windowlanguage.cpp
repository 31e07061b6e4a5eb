#include "windowlanguage.h"

#include <QCoreApplication>

#include <cstring>

WindowLanguage::WindowLanguage()
    : m_translations(QLocale(QLocale::Russian, QLocale::Russia))
{
    // Installed last, so it is asked first.
    QCoreApplication::installTranslator(&m_fixedTexts);
}

WindowLanguage::~WindowLanguage()
{
    QCoreApplication::removeTranslator(&m_fixedTexts);
}

QString WindowLanguage::FixedTexts::translate(const char* context, const char* sourceText,
                                              const char* /*disambiguation*/, int /*n*/) const
{
    // A template that cannot be opened has always been reported in these words.
    if (std::strcmp(context, "ReadFile") == 0
        && std::strcmp(sourceText, "Cannot open file \"%1\". %2") == 0)
        return QString::fromLatin1(sourceText);
    return {};
}
