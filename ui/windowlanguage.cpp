#include "windowlanguage.h"

WindowLanguage::WindowLanguage()
    : m_translations(QLocale(QLocale::Russian, QLocale::Russia))
{
}
