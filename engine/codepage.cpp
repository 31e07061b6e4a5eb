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

QByteArray CodePage::converterName() const
{
    // A code set no converter knows is read and written as Latin-1, as decode() does.
    return QStringEncoder(m_name.constData()).isValid() ? m_name : QByteArray("ISO-8859-1");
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

bool CodePage::canEncode(QStringView text) const
{
    if (m_utf8)
        return true;
    QStringEncoder encoder(converterName().constData(), QStringConverter::Flag::Stateless);
    QStringDecoder decoder(converterName().constData(), QStringConverter::Flag::Stateless);
    return QString(decoder.decode(encoder.encode(text))) == text;
}

QByteArray CodePage::encodeHtml(QStringView text) const
{
    if (m_utf8)
        return text.toUtf8();
    QStringEncoder encoder(converterName().constData(), QStringConverter::Flag::Stateless);
    QStringDecoder decoder(converterName().constData(), QStringConverter::Flag::Stateless);
    // Most text fits the code page whole; only text that does not is taken apart.
    QByteArray bytes = encoder.encode(text);
    if (QString(decoder.decode(bytes)) == text)
        return bytes;

    // Character by character: what does not come back as itself (a missing character the
    // converter marks, or one it would only approximate) is written as its code point.
    bytes.clear();
    for (qsizetype i = 0; i < text.size();) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QStringView character = text.sliced(i, pair ? 2 : 1);
        i += character.size();
        const QByteArray encoded = encoder.encode(character);
        if (QString(decoder.decode(encoded)) == character) {
            bytes += encoded;
            continue;
        }
        // A lone surrogate is no character; HTML reads its reference as U+FFFD anyway.
        const char32_t codePoint = pair ? QChar::surrogateToUcs4(character[0], character[1])
                                   : character[0].isSurrogate() ? char32_t(0xFFFD)
                                                                : char32_t(character[0].unicode());
        bytes += "&#" + QByteArray::number(uint(codePoint)) + ';';
    }
    return bytes;
}
