#include "textbuffer.h"

#include "readfile.h"
#include "replacefile.h"
#include "reportableerror.h"
#include "signaturecheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The texts of this file, translated in the context "TextBuffer".
class TextBufferTexts
{
    Q_DECLARE_TR_FUNCTIONS(TextBuffer)
};

constexpr char Utf8Mark[] = "\xEF\xBB\xBF";
constexpr char Utf16LEMark[] = "\xFF\xFE";
constexpr char Utf16BEMark[] = "\xFE\xFF";
const QByteArrayView Utf32LEMark("\xFF\xFE\x00\x00", 4);
const QByteArrayView Utf32BEMark("\x00\x00\xFE\xFF", 4);

// Control characters that no text file holds, but every picture, document and archive
// does within its first bytes. Tab, the line ends, vertical tab and form feed are text;
// SUB ends old DOS files, ESC starts terminal colours, NUL ends the text by its own rule.
bool isBinaryControl(char16_t c)
{
    return (c >= 0x01 && c <= 0x08) || (c >= 0x0E && c <= 0x19) || (c >= 0x1C && c <= 0x1F);
}

bool holdsBinaryControls(QByteArrayView bytes)
{
    // In every code page a template may be in, and in UTF-8, these are single bytes.
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return isBinaryControl(char16_t(uchar(c))); });
}

bool holdsBinaryControls(QStringView text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return isBinaryControl(c.unicode()); });
}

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

// UTF-8 text, or nothing when the bytes are not valid UTF-8.
std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless
                                                       | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isLegacyCodePage(const QString& canonicalName)
{
    static const QRegularExpression legacy(
        QStringLiteral("^(?:windows-125[0-8]|windows-874|koi8-[ru]|iso-8859-(?:[1-9]|1[0-6])|"
                       "ibm866|x-mac-cyrillic)$"));
    return legacy.match(canonicalName).hasMatch();
}

// Mark-less bytes that are not UTF-8 on a UTF-8 system: the HTML's own declaration says
// which legacy code page they are in.
void decodeDeclared(QByteArrayView bytes, DecodedText& decoded)
{
    const QStringList declared = declaredCharsets(QString::fromLatin1(bytes));
    if (declared.isEmpty()) {
        decoded.problem = DecodedText::Problem::NotUtf8;
        return;
    }
    const QString charset = canonicalCharsetName(declared.first());
    // A file that says it is Unicode but is not cannot be read by its word.
    if (charset == QStringLiteral("utf-8") || charset.startsWith(QStringLiteral("utf-16"))) {
        decoded.problem = DecodedText::Problem::NotUtf8;
        return;
    }
    // Only the 8-bit code pages that keep ASCII as it is: what Word and Outlook write, and
    // what a mail client reads back. Others (UTF-7, UTF-32, the Chinese shift encodings)
    // would not survive being written back.
    QStringDecoder decoder(charset.toLatin1().constData());
    if (!isLegacyCodePage(charset) || !decoder.isValid()) {
        decoded.problem = DecodedText::Problem::UnknownCharset;
        decoded.declaredCharset = declared.first().toLatin1();
        return;
    }
    decoded.text = decoder.decode(bytes);
    decoded.declaredCharset = charset.toLatin1();
}

}  // namespace

DecodedText decodeText(QByteArrayView bytes, const CodePage& ansiCodePage)
{
    DecodedText decoded;
    // UTF-32's marks begin like UTF-16's (FF FE) or like text that starts with NULs.
    if (bytes.startsWith(Utf32LEMark) || bytes.startsWith(Utf32BEMark)) {
        decoded.problem = DecodedText::Problem::Utf32;
        return decoded;
    }
    if (bytes.startsWith(Utf16LEMark) || bytes.startsWith(Utf16BEMark)) {
        const bool littleEndian = bytes.startsWith(Utf16LEMark);
        decoded.encoding = littleEndian ? TextEncoding::Utf16LE : TextEncoding::Utf16BE;
        decoded.text = decodeUtf16(bytes.sliced(2), littleEndian ? QStringConverter::Utf16LE
                                                                 : QStringConverter::Utf16BE);
        if (holdsBinaryControls(decoded.text)) {
            decoded.text.clear();
            decoded.problem = DecodedText::Problem::NotText;
        }
        return decoded;
    }
    // Checked before the bytes are read as UTF-8: a picture is no text in any encoding.
    if (holdsBinaryControls(bytes)) {
        decoded.encoding = bytes.startsWith(Utf8Mark) ? TextEncoding::Utf8 : TextEncoding::Ansi;
        decoded.problem = DecodedText::Problem::NotText;
        return decoded;
    }
    if (bytes.startsWith(Utf8Mark)) {
        decoded.encoding = TextEncoding::Utf8;
        if (const std::optional<QString> text = strictUtf8(bytes.sliced(3)))
            decoded.text = *text;
        else
            decoded.problem = DecodedText::Problem::DamagedUtf8;
    } else if (!ansiCodePage.isUtf8()) {
        decoded.text = ansiCodePage.decode(bytes);
    } else {
        // A NUL ends the text, so only what stands before it decides how the text is read.
        const qsizetype nul = bytes.indexOf('\0');
        const QByteArrayView kept = nul < 0 ? bytes : bytes.first(nul);
        if (const std::optional<QString> text = strictUtf8(kept))
            decoded.text = *text;
        else
            decodeDeclared(kept, decoded);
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

    const DecodedText decoded = decodeText(bytes, m_ansiCodePage);
    // A file that cannot be read as it is must not turn into an empty or garbled signature
    // that replaces a good one, so it is refused before anything is written.
    switch (decoded.problem) {
    case DecodedText::Problem::None: break;
    case DecodedText::Problem::DamagedUtf8:
        throw ReportableError(TextBufferTexts::tr("The file \"%1\" starts with the UTF-8 mark but "
                                                  "is not valid UTF-8 text.")
                                  .arg(shownPath(name)));
    case DecodedText::Problem::NotUtf8:
        throw ReportableError(
            TextBufferTexts::tr("The file \"%1\" is not in UTF-8 and does not name its "
                                "encoding. Save the template as UTF-8, or name the "
                                "encoding in its HTML, e.g. <meta charset=\"windows-1251\">.")
                .arg(shownPath(name)));
    case DecodedText::Problem::UnknownCharset:
        throw ReportableError(
            //: %1 the file, %2 the encoding its HTML names
            TextBufferTexts::tr("The file \"%1\" names the encoding \"%2\", which the "
                                "program cannot read. Save the template as UTF-8, or name "
                                "a single-byte Windows encoding, e.g. <meta "
                                "charset=\"windows-1251\">.")
                .arg(shownPath(name), QString::fromLatin1(decoded.declaredCharset)));
    case DecodedText::Problem::Utf32:
        throw ReportableError(
            TextBufferTexts::tr("The file \"%1\" is in UTF-32, which templates cannot "
                                "be in. Save the template as UTF-8.")
                .arg(shownPath(name)));
    case DecodedText::Problem::NotText:
        throw ReportableError(
            TextBufferTexts::tr(
                "The file \"%1\" is not a text file: it holds control characters that no HTML "
                "template has. Is it a picture, a document or an archive? (A template saved as "
                "UTF-16 needs its byte-order mark.)")
                .arg(shownPath(name)));
    }
    m_encoding = decoded.encoding;
    m_kind = TextKind::Html;
    m_fileName = QFileInfo(name).absoluteFilePath();
    // The template's own code page is the one its files are written back in.
    if (!decoded.declaredCharset.isEmpty())
        m_ansiCodePage = CodePage::fromName(decoded.declaredCharset);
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
        if (m_ansiCodePage.isUtf8())
            bytes = Utf8Mark + text.toUtf8();
        else if (m_kind == TextKind::Html)
            bytes = m_ansiCodePage.encodeHtml(text);
        else
            bytes = m_ansiCodePage.encode(text);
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
