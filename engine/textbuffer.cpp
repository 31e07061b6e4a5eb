#include "textbuffer.h"

#include "readfile.h"
#include "replacefile.h"
#include "reportableerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <utility>

namespace {

constexpr char Utf8Mark[] = "\xEF\xBB\xBF";
constexpr char Utf16LEMark[] = "\xFF\xFE";
constexpr char Utf16BEMark[] = "\xFE\xFF";

QString decodeUtf16(QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    // An odd last byte is no character: it is dropped.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes.first(bytes.size() & ~qsizetype(1)));
}

QByteArray encodeUtf16(const QString& text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::Default);
    return encoder.encode(text);
}

}  // namespace

DecodedText decodeText(QByteArrayView bytes, const CodePage& ansiCodePage)
{
    DecodedText decoded;
    if (bytes.startsWith(Utf8Mark)) {
        decoded.encoding = TextEncoding::Utf8;
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless
                                   | QStringConverter::Flag::ConvertInitialBom);
        decoded.text = decoder.decode(bytes.sliced(3));
        decoded.valid = !decoder.hasError();
        if (!decoded.valid)
            decoded.text.clear();
    } else if (bytes.startsWith(Utf16LEMark)) {
        decoded.encoding = TextEncoding::Utf16LE;
        decoded.text = decodeUtf16(bytes.sliced(2), QStringConverter::Utf16LE);
    } else if (bytes.startsWith(Utf16BEMark)) {
        decoded.encoding = TextEncoding::Utf16BE;
        decoded.text = decodeUtf16(bytes.sliced(2), QStringConverter::Utf16BE);
    } else {
        decoded.encoding = TextEncoding::Ansi;
        decoded.text = ansiCodePage.decode(bytes);
    }
    return decoded;
}

TextBuffer::TextBuffer()
    : TextBuffer(CodePage::system())
{
}

TextBuffer::TextBuffer(CodePage ansiCodePage)
    : m_ansiCodePage(std::move(ansiCodePage))
{
}

void TextBuffer::Load(const QString& name)
{
    const QByteArray bytes = readWholeFile(name);

    DecodedText decoded = decodeText(bytes, m_ansiCodePage);
    // A damaged file must not turn into an empty signature that replaces a good one, so
    // it is refused before anything is written.
    if (!decoded.valid)
        throw ReportableError(QStringLiteral("Файл \"%1\" начинается с метки UTF-8, но не является "
                                             "корректным текстом в UTF-8")
                                  .arg(shownPath(name)));
    m_encoding = decoded.encoding;
    SetText(decoded.text);
}

void TextBuffer::Save(const QString& name) const
{
    const QString text = GetText();
    QByteArray bytes;
    switch (m_encoding.value_or(TextEncoding::Ansi)) {
    case TextEncoding::Utf8: bytes = Utf8Mark + text.toUtf8(); break;
    case TextEncoding::Utf16LE:
        bytes = Utf16LEMark + encodeUtf16(text, QStringConverter::Utf16LE);
        break;
    case TextEncoding::Utf16BE:
        bytes = Utf16BEMark + encodeUtf16(text, QStringConverter::Utf16BE);
        break;
    case TextEncoding::Ansi:
        // Where the system code page is UTF-8 the text carries the UTF-8 mark.
        bytes = m_ansiCodePage.isUtf8() ? Utf8Mark + text.toUtf8() : m_ansiCodePage.encode(text);
        break;
    }

    replaceFile(name, bytes);
}

QString TextBuffer::GetText() const
{
    QString text;
    for (const QString& line : m_lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

void TextBuffer::SetText(const QString& text)
{
    m_lines.clear();
    const QStringView rest = QStringView(text).first(
        text.contains(QChar(u'\0')) ? text.indexOf(QChar(u'\0')) : text.size());

    qsizetype start = 0;
    qsizetype pos = 0;
    while (pos < rest.size()) {
        const QChar c = rest[pos];
        if (c == u'\r' || c == u'\n') {
            m_lines.append(rest.sliced(start, pos - start).toString());
            if (c == u'\r' && pos + 1 < rest.size() && rest[pos + 1] == u'\n')
                ++pos;
            start = pos + 1;
        }
        ++pos;
    }
    if (start < rest.size())
        m_lines.append(rest.sliced(start).toString());
}
