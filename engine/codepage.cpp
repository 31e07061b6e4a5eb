#include "codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <clocale>
#include <langinfo.h>
#include <locale.h>
#include <utility>

namespace {

std::optional<CodePage>& systemOverride()
{
    static std::optional<CodePage> codePage;
    return codePage;
}

bool namesUtf8(const QByteArray& name)
{
    const QByteArray folded = name.toUpper().replace("-", "").replace("_", "");
    return folded == "UTF8";
}

} // namespace

CodePage::CodePage(QByteArray name)
    : m_name(std::move(name))
    , m_utf8(namesUtf8(m_name))
{
}

CodePage CodePage::fromName(const QByteArray& name)
{
    return CodePage(name);
}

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

CodePage CodePage::system()
{
    if (systemOverride())
        return *systemOverride();
    static const CodePage locale = fromLocale();
    return locale;
}

void CodePage::overrideSystem(std::optional<CodePage> codePage)
{
    systemOverride() = std::move(codePage);
}

QString CodePage::decode(QByteArrayView bytes) const
{
    if (m_utf8) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }
    QStringDecoder decoder(m_name.constData(), QStringConverter::Flag::ConvertInitialBom);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray CodePage::encode(QStringView text) const
{
    if (m_utf8)
        return text.toUtf8();
    QStringEncoder encoder(m_name.constData(), QStringConverter::Flag::Default);
    if (!encoder.isValid())
        return text.toLatin1();
    QByteArray bytes = encoder.encode(text);
    // ICU marks a character the code set lacks with SUB (0x1A); the convention users know
    // from the desktop's own conversion is a question mark.
    if (bytes.contains('\x1A') && !text.contains(QChar(0x1A)))
        bytes.replace('\x1A', '?');
    return bytes;
}
