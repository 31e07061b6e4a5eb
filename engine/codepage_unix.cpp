#include "codepage.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>

CodePage CodePage::fromLocale()
{
    // A private locale object reads LC_ALL, LC_CTYPE and LANG as setlocale(LC_CTYPE, "")
    // would, without touching the process locale (Qt switches that to UTF-8 at start).
    QByteArray codeSet;
    if (locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr))) {
        codeSet = nl_langinfo_l(CODESET, locale);
        freelocale(locale);
    }
    // The C/POSIX locale reports ASCII; like an unreadable locale it counts as UTF-8.
    if (codeSet.isEmpty() || codeSet == "ANSI_X3.4-1968" || codeSet == "ASCII")
        return CodePage("UTF-8");
    return CodePage(codeSet);
}
