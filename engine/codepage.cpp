#include "codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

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

}  // namespace

CodePage::CodePage(QByteArray name)
    : m_name(std::move(name))
    , m_utf8(namesUtf8(m_name))
{
}

CodePage CodePage::fromName(const QByteArray& name)
{
    return CodePage(name);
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
    // ICU marks a character the code set lacks with SUB (0x1A); the convention users know
    // from the desktop's own conversion is a question mark. The text's own SUB characters
    // stay, so the text is encoded piece by piece between them.
    QByteArray bytes;
    qsizetype start = 0;
    while (true) {
        const qsizetype sub = text.indexOf(QChar(0x1A), start);
        const QStringView piece = text.sliced(start, (sub < 0 ? text.size() : sub) - start);
        bytes += QByteArray(encoder.encode(piece)).replace('\x1A', '?');
        if (sub < 0)
            break;
        bytes += '\x1A';
        start = sub + 1;
    }
    return bytes;
}
