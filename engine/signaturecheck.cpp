#include "signaturecheck.h"

#include "readfile.h"
#include "textbuffer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace {

// The texts of this file, translated in the context "SignatureCheck".
class SignatureCheckTexts
{
    Q_DECLARE_TR_FUNCTIONS(SignatureCheck)
};

// Labels whose spelling no pattern below covers; keys are lower case with "_" as "-".
const QHash<QString, QString>& charsetAliases()
{
    static const QHash<QString, QString> aliases = {
        {QStringLiteral("utf8"), QStringLiteral("utf-8")},
        {QStringLiteral("unicode-1-1-utf-8"), QStringLiteral("utf-8")},
        {QStringLiteral("unicode20utf8"), QStringLiteral("utf-8")},
        {QStringLiteral("x-unicode20utf8"), QStringLiteral("utf-8")},
        {QStringLiteral("utf16"), QStringLiteral("utf-16")},
        {QStringLiteral("utf16le"), QStringLiteral("utf-16le")},
        {QStringLiteral("utf16be"), QStringLiteral("utf-16be")},
        // Windows' "Unicode" is little-endian UTF-16, "unicodeFFFE" the big-endian one.
        {QStringLiteral("unicode"), QStringLiteral("utf-16le")},
        {QStringLiteral("unicodefeff"), QStringLiteral("utf-16le")},
        {QStringLiteral("csunicode"), QStringLiteral("utf-16le")},
        {QStringLiteral("ucs-2"), QStringLiteral("utf-16le")},
        {QStringLiteral("iso-10646-ucs-2"), QStringLiteral("utf-16le")},
        {QStringLiteral("unicodefffe"), QStringLiteral("utf-16be")},
        {QStringLiteral("koi"), QStringLiteral("koi8-r")},
        {QStringLiteral("koi8"), QStringLiteral("koi8-r")},
        {QStringLiteral("koi8r"), QStringLiteral("koi8-r")},
        {QStringLiteral("cskoi8r"), QStringLiteral("koi8-r")},
        {QStringLiteral("koi8u"), QStringLiteral("koi8-u")},
        {QStringLiteral("koi8-ru"), QStringLiteral("koi8-u")},
        {QStringLiteral("cyrillic"), QStringLiteral("iso-8859-5")},
        {QStringLiteral("csisolatincyrillic"), QStringLiteral("iso-8859-5")},
        {QStringLiteral("iso-ir-144"), QStringLiteral("iso-8859-5")},
        {QStringLiteral("866"), QStringLiteral("ibm866")},
        {QStringLiteral("cp866"), QStringLiteral("ibm866")},
        {QStringLiteral("csibm866"), QStringLiteral("ibm866")},
        {QStringLiteral("mac-cyrillic"), QStringLiteral("x-mac-cyrillic")},
        {QStringLiteral("maccyrillic"), QStringLiteral("x-mac-cyrillic")},
        {QStringLiteral("x-mac-ukrainian"), QStringLiteral("x-mac-cyrillic")},
        {QStringLiteral("ascii"), QStringLiteral("us-ascii")},
        {QStringLiteral("ansi-x3.4-1968"), QStringLiteral("us-ascii")},
        {QStringLiteral("iso646-us"), QStringLiteral("us-ascii")},
        {QStringLiteral("latin1"), QStringLiteral("iso-8859-1")},
        {QStringLiteral("l1"), QStringLiteral("iso-8859-1")},
    };
    return aliases;
}

// The line, counted from 1, that a position of the text stands on.
int lineAt(QStringView text, qsizetype position)
{
    return int(text.first(position).count(u'\n')) + 1;
}

}  // namespace

const QStringList& knownPlaceholders()
{
    static const QStringList placeholders = {
        QStringLiteral("%username%"),  QStringLiteral("%position%"),     QStringLiteral("%email%"),
        QStringLiteral("%phone_int%"), QStringLiteral("%phone_mobile%"),
    };
    return placeholders;
}

QStringList leftoverPlaceholders(QStringView text)
{
    QStringList left;
    for (const QString& placeholder : knownPlaceholders()) {
        if (text.contains(placeholder, Qt::CaseSensitive))
            left.append(placeholder);
    }
    return left;
}

QStringList declaredCharsets(QStringView html)
{
    // Both forms carry "charset=" inside the <meta> tag: as an attribute of its own, or
    // within the content attribute of the http-equiv form.
    static const QRegularExpression metaTag(QStringLiteral("<meta\\b[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression charset(
        QStringLiteral("\\bcharset\\s*=\\s*[\"']?\\s*([^\\s\"';>/]+)"),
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

QString canonicalCharsetName(QStringView label)
{
    QString name = label.trimmed().toString().toLower();
    name.replace(u'_', u'-');
    if (const auto alias = charsetAliases().constFind(name); alias != charsetAliases().cend())
        return *alias;

    static const QRegularExpression windows(
        QStringLiteral("^(?:windows|win|cp|x-cp|ms)-?(125[0-8])$"));
    if (const QRegularExpressionMatch m = windows.match(name); m.hasMatch())
        return QStringLiteral("windows-") + m.captured(1);
    static const QRegularExpression iso(QStringLiteral("^iso-?8859-?(\\d{1,2})(?::\\d{4})?$"));
    if (const QRegularExpressionMatch m = iso.match(name); m.hasMatch())
        return QStringLiteral("iso-8859-") + m.captured(1);
    return name;
}

QString writtenCharset(QByteArrayView bytes, const CodePage& ansiCodePage)
{
    const DecodedText decoded = decodeText(bytes, ansiCodePage);
    switch (decoded.encoding) {
    case TextEncoding::Utf8: return QStringLiteral("utf-8");
    case TextEncoding::Utf16LE: return QStringLiteral("utf-16le");
    case TextEncoding::Utf16BE: return QStringLiteral("utf-16be");
    case TextEncoding::Ansi: break;
    }
    // A legacy template on a UTF-8 system is written back in the code page it declares.
    if (!decoded.declaredCharset.isEmpty())
        return canonicalCharsetName(QString::fromLatin1(decoded.declaredCharset));
    return canonicalCharsetName(QString::fromLatin1(ansiCodePage.name()));
}

bool charsetAgrees(QStringView declaredLabel, QStringView writtenCharset)
{
    const QString declared = canonicalCharsetName(declaredLabel);
    const QString written = canonicalCharsetName(writtenCharset);
    if (declared == written)
        return true;
    // "utf-16" names the family; the byte-order mark decides the order.
    const QString utf16 = QStringLiteral("utf-16");
    return (declared == utf16 && written.startsWith(utf16))
           || (written == utf16 && declared.startsWith(utf16));
}

QString decodeWrittenText(QByteArrayView bytes, const CodePage& ansiCodePage)
{
    return decodeText(bytes, ansiCodePage).text;
}

QStringList checkSignatureBytes(QByteArrayView bytes, bool isHtml, const CodePage& ansiCodePage)
{
    const QString text = decodeWrittenText(bytes, ansiCodePage);
    QStringList problems;

    const QStringList left = leftoverPlaceholders(text);
    if (left.size() == 1)
        problems.append(
            SignatureCheckTexts::tr("the placeholder %1 is left unfilled").arg(left.first()));
    else if (!left.isEmpty())
        //: %1 the placeholders, separated by commas
        problems.append(SignatureCheckTexts::tr("the placeholders %1 are left unfilled")
                            .arg(left.join(QStringLiteral(", "))));

    if (isHtml) {
        const QString written = writtenCharset(bytes, ansiCodePage);
        for (const QString& declared : declaredCharsets(text)) {
            if (!charsetAgrees(declared, written))
                problems.append(
                    //: %1 the charset the HTML names, %2 the encoding the file is in
                    SignatureCheckTexts::tr(
                        "the HTML declares charset \"%1\", but the file is written in %2")
                        .arg(declared, written));
        }
    }
    return problems;
}

QStringList checkSignatureFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool isHtml = suffix == QStringLiteral("htm") || suffix == QStringLiteral("html");
    return checkSignatureBytes(readWholeFile(path), isHtml, CodePage::system());
}

bool bodyHasText(QStringView html)
{
    static const QRegularExpression bodyStart(QStringLiteral("<body\\b[^>]*>"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression head(QStringLiteral("<head\\b.*?(</head\\s*>|$)"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression hidden(
        QStringLiteral("<!--.*?(-->|$)|<(script|style|title)\\b.*?(</\\2\\s*>|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[a-zA-Z/!?][^>]*>"));
    static const QRegularExpression space(QStringLiteral("&(nbsp|#160|#x0*a0);"),
                                          QRegularExpression::CaseInsensitiveOption);

    QString body = html.toString();
    if (const QRegularExpressionMatch start = bodyStart.match(body); start.hasMatch())
        body.remove(0, start.capturedEnd());
    else
        body.remove(head);
    body.remove(hidden).remove(tag).remove(space);
    return !body.trimmed().isEmpty();
}

QStringList checkPlainTextBytes(QByteArrayView text, QByteArrayView html,
                                const CodePage& ansiCodePage)
{
    const DecodedText plain = decodeText(text, ansiCodePage);
    // Text the check cannot read is no empty text.
    const bool empty =
        plain.problem == DecodedText::Problem::None && plain.text.trimmed().isEmpty();
    if (empty && bodyHasText(decodeWrittenText(html, ansiCodePage)))
        return {
            SignatureCheckTexts::tr("the plain text is empty, though the HTML's body has text")};
    return {};
}

QStringList checkPlainTextFile(const QString& textPath, const QString& htmlPath)
{
    return checkPlainTextBytes(readWholeFile(textPath), readWholeFile(htmlPath),
                               CodePage::system());
}

QStringList checkLostLetters(QByteArrayView text, QByteArrayView html, const QStringList& values,
                             const CodePage& ansiCodePage)
{
    // The plain text is written in the HTML's encoding; only a legacy code page lacks letters.
    const QString charset = writtenCharset(html, ansiCodePage);
    if (charset.startsWith(QStringLiteral("utf-")))
        return {};
    const CodePage codePage = CodePage::fromName(charset.toLatin1());
    QStringList problems;
    for (const QString& value : values) {
        if (value.isEmpty() || codePage.canEncode(value))
            continue;
        const QByteArray written = codePage.encode(value);
        if (!text.contains(written))
            continue;
        problems.append(SignatureCheckTexts::tr("the plain text has \"%1\" as \"%2\": its "
                                                "code page %3 lacks those letters")
                            .arg(value, codePage.decode(written), charset));
    }
    return problems;
}

QStringList checkLostLettersFile(const QString& textPath, const QString& htmlPath,
                                 const QStringList& values)
{
    return checkLostLetters(readWholeFile(textPath), readWholeFile(htmlPath), values,
                            CodePage::system());
}

QStringList checkTemplateBytes(QByteArrayView bytes, const CodePage& ansiCodePage)
{
    // A NUL byte is a NUL character in every 8-bit code page and in UTF-8.
    const DecodedText decoded = decodeText(bytes, ansiCodePage);
    if (decoded.problem != DecodedText::Problem::None)
        return {};  // the run refuses the template and says why
    qsizetype line = 0;
    if (decoded.encoding == TextEncoding::Utf16LE || decoded.encoding == TextEncoding::Utf16BE) {
        if (const qsizetype nul = decoded.text.indexOf(QChar(u'\0')); nul >= 0)
            line = lineAt(decoded.text, nul);
    } else if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) {
        line = bytes.first(nul).count('\n') + 1;
    }
    if (line == 0)
        return {};
    return {SignatureCheckTexts::tr(
                "the template holds a NUL character on line %1: the signature ends there, and "
                "everything after it is left out (a file saved in UTF-16 needs its byte-order "
                "mark)")
                .arg(line)};
}

QStringList checkTemplateFile(const QString& path)
{
    return checkTemplateBytes(readWholeFile(path), CodePage::system());
}
