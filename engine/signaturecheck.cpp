#include "signaturecheck.h"

#include "reportableerror.h"
#include "textbuffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {

// Labels whose spelling no pattern below covers; keys are lower case with "_" as "-".
const QHash<QString, QString>& charsetAliases()
{
    static const QHash<QString, QString> aliases = {
        {u"utf8"_qs, u"utf-8"_qs},
        {u"unicode-1-1-utf-8"_qs, u"utf-8"_qs},
        {u"unicode20utf8"_qs, u"utf-8"_qs},
        {u"x-unicode20utf8"_qs, u"utf-8"_qs},
        {u"utf16"_qs, u"utf-16"_qs},
        {u"utf16le"_qs, u"utf-16le"_qs},
        {u"utf16be"_qs, u"utf-16be"_qs},
        // Windows' "Unicode" is little-endian UTF-16, "unicodeFFFE" the big-endian one.
        {u"unicode"_qs, u"utf-16le"_qs},
        {u"unicodefeff"_qs, u"utf-16le"_qs},
        {u"csunicode"_qs, u"utf-16le"_qs},
        {u"ucs-2"_qs, u"utf-16le"_qs},
        {u"iso-10646-ucs-2"_qs, u"utf-16le"_qs},
        {u"unicodefffe"_qs, u"utf-16be"_qs},
        {u"koi"_qs, u"koi8-r"_qs},
        {u"koi8"_qs, u"koi8-r"_qs},
        {u"koi8r"_qs, u"koi8-r"_qs},
        {u"cskoi8r"_qs, u"koi8-r"_qs},
        {u"koi8u"_qs, u"koi8-u"_qs},
        {u"koi8-ru"_qs, u"koi8-u"_qs},
        {u"cyrillic"_qs, u"iso-8859-5"_qs},
        {u"csisolatincyrillic"_qs, u"iso-8859-5"_qs},
        {u"iso-ir-144"_qs, u"iso-8859-5"_qs},
        {u"866"_qs, u"ibm866"_qs},
        {u"cp866"_qs, u"ibm866"_qs},
        {u"csibm866"_qs, u"ibm866"_qs},
        {u"mac-cyrillic"_qs, u"x-mac-cyrillic"_qs},
        {u"maccyrillic"_qs, u"x-mac-cyrillic"_qs},
        {u"x-mac-ukrainian"_qs, u"x-mac-cyrillic"_qs},
        {u"ascii"_qs, u"us-ascii"_qs},
        {u"ansi-x3.4-1968"_qs, u"us-ascii"_qs},
        {u"iso646-us"_qs, u"us-ascii"_qs},
        {u"latin1"_qs, u"iso-8859-1"_qs},
        {u"l1"_qs, u"iso-8859-1"_qs},
    };
    return aliases;
}

} // namespace

const QStringList& KnownPlaceholders()
{
    static const QStringList placeholders = {
        u"%username%"_qs, u"%position%"_qs, u"%email%"_qs, u"%phone_int%"_qs, u"%phone_mobile%"_qs,
    };
    return placeholders;
}

QStringList LeftoverPlaceholders(QStringView text)
{
    QStringList left;
    for (const QString& placeholder : KnownPlaceholders()) {
        if (text.contains(placeholder, Qt::CaseSensitive))
            left.append(placeholder);
    }
    return left;
}

QStringList DeclaredCharsets(QStringView html)
{
    // Both forms carry "charset=" inside the <meta> tag: as an attribute of its own, or
    // within the content attribute of the http-equiv form.
    static const QRegularExpression metaTag(u"<meta\\b[^>]*>"_qs,
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression charset(u"\\bcharset\\s*=\\s*[\"']?\\s*([^\\s\"';>/]+)"_qs,
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList declared;
    QRegularExpressionMatchIterator tags = metaTag.globalMatch(html);
    while (tags.hasNext()) {
        const QRegularExpressionMatch tag = tags.next();
        const QRegularExpressionMatch label = charset.match(tag.capturedView());
        if (label.hasMatch())
            declared.append(label.captured(1));
    }
    return declared;
}

QString CanonicalCharsetName(QStringView label)
{
    QString name = label.trimmed().toString().toLower();
    name.replace(u'_', u'-');
    if (const auto alias = charsetAliases().constFind(name); alias != charsetAliases().cend())
        return *alias;

    static const QRegularExpression windows(u"^(?:windows|win|cp|x-cp|ms)-?(125[0-8])$"_qs);
    if (const QRegularExpressionMatch m = windows.match(name); m.hasMatch())
        return u"windows-"_qs + m.captured(1);
    static const QRegularExpression iso(u"^iso-?8859-?(\\d{1,2})(?::\\d{4})?$"_qs);
    if (const QRegularExpressionMatch m = iso.match(name); m.hasMatch())
        return u"iso-8859-"_qs + m.captured(1);
    return name;
}

QString WrittenCharset(QByteArrayView bytes, const CodePage& ansiCodePage)
{
    switch (DecodeText(bytes, ansiCodePage).encoding) {
    case TextEncoding::Utf8:
        return u"utf-8"_qs;
    case TextEncoding::Utf16LE:
        return u"utf-16le"_qs;
    case TextEncoding::Utf16BE:
        return u"utf-16be"_qs;
    case TextEncoding::Ansi:
        break;
    }
    return CanonicalCharsetName(QString::fromLatin1(ansiCodePage.name()));
}

bool CharsetAgrees(QStringView declaredLabel, QStringView writtenCharset)
{
    const QString declared = CanonicalCharsetName(declaredLabel);
    const QString written = CanonicalCharsetName(writtenCharset);
    if (declared == written)
        return true;
    // "utf-16" names the family; the byte-order mark decides the order.
    const QString utf16 = u"utf-16"_qs;
    return (declared == utf16 && written.startsWith(utf16))
           || (written == utf16 && declared.startsWith(utf16));
}

QString DecodeWrittenText(QByteArrayView bytes, const CodePage& ansiCodePage)
{
    return DecodeText(bytes, ansiCodePage).text;
}

QStringList CheckSignatureBytes(QByteArrayView bytes, bool isHtml, const CodePage& ansiCodePage)
{
    const QString text = DecodeWrittenText(bytes, ansiCodePage);
    QStringList problems;

    const QStringList left = LeftoverPlaceholders(text);
    if (left.size() == 1)
        problems.append(u"the placeholder %1 is left unfilled"_qs.arg(left.first()));
    else if (!left.isEmpty())
        problems.append(u"the placeholders %1 are left unfilled"_qs.arg(left.join(u", "_qs)));

    if (isHtml) {
        const QString written = WrittenCharset(bytes, ansiCodePage);
        for (const QString& declared : DeclaredCharsets(text)) {
            if (!CharsetAgrees(declared, written))
                problems.append(u"the HTML declares charset \"%1\", but the file is written in %2"_qs
                                    .arg(declared, written));
        }
    }
    return problems;
}

QStringList CheckSignatureFile(const QString& path)
{
    QFile file(path);
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        throw ReportableError(u"Cannot open file \"%1\". %2"_qs.arg(shown, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ReportableError(u"Cannot read file \"%1\". %2"_qs.arg(shown, file.errorString()));
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool isHtml = suffix == u"htm"_qs || suffix == u"html"_qs;
    return CheckSignatureBytes(bytes, isHtml, CodePage::system());
}
