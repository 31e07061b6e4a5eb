#include "signaturepictures.h"

#include "htmltokens.h"
#include "readfile.h"
#include "reportableerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <utility>

namespace {

// The texts of this file, translated in the context "SignaturePictures".
class SignaturePicturesTexts
{
    Q_DECLARE_TR_FUNCTIONS(SignaturePictures)
};

// One attribute value that names a picture: where it stands in the HTML, quotes included.
struct Reference
{
    qsizetype begin = 0;
    qsizetype end = 0;
    QString value;
    bool inConditionalComment = false;  // Outlook's VML, which only Outlook shows
};

bool namesPicture(const QString& element, const QString& attribute)
{
    return attribute == QStringLiteral("background")
           || (attribute == QStringLiteral("src")
               && (element == QStringLiteral("img") || element == QStringLiteral("v:imagedata")));
}

// The picture references of the HTML in document order, and whether it has a <base> with
// an address. Outlook writes its VML inside conditional comments (<!--[if gte vml 1]>),
// which are looked into; other comments hold nothing a reader sees.
void collectReferences(QStringView html, qsizetype offset, bool inComment,
                       QList<Reference>* references, bool* hasBase)
{
    for (const HtmlToken& token : tokenizeHtml(html)) {
        if (token.kind == HtmlToken::Kind::StartTag) {
            const QStringView tag = html.sliced(token.begin, token.end - token.begin);
            for (const HtmlAttribute& attribute : tagAttributes(tag)) {
                if (attribute.valueBegin < 0)
                    continue;
                if (!inComment && token.name == QStringLiteral("base")
                    && attribute.name == QStringLiteral("href"))
                    *hasBase = true;
                if (namesPicture(token.name, attribute.name))
                    references->append({offset + token.begin + attribute.valueBegin,
                                        offset + token.begin + attribute.valueEnd, attribute.value,
                                        inComment});
            }
        } else if (token.kind == HtmlToken::Kind::Comment && !inComment) {
            const qsizetype bodyStart = token.begin + 4;  // after "<!--"
            const QStringView body = html.sliced(bodyStart, token.end - bodyStart);
            if (body.startsWith(QStringLiteral("[if"), Qt::CaseInsensitive))
                collectReferences(body, offset + bodyStart, true, references, hasBase);
        }
    }
}

// The attribute value as a browser reads it: the character references a template may use
// in an address resolved, the white space around it dropped.
QString attributeText(const QString& value)
{
    static const QRegularExpression reference(
        QStringLiteral("&(?:#([0-9]{1,7})|#[xX]([0-9a-fA-F]{1,6})|(amp|lt|gt|quot|apos));"));
    QString text;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = reference.globalMatch(value);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        text += QStringView(value).sliced(copied, match.capturedStart() - copied);
        copied = match.capturedEnd();
        const QString named = match.captured(3);
        char32_t codePoint = 0;
        if (!match.captured(1).isEmpty())
            codePoint = match.captured(1).toUInt();
        else if (!match.captured(2).isEmpty())
            codePoint = match.captured(2).toUInt(nullptr, 16);
        else
            codePoint = named == QStringLiteral("amp")    ? u'&'
                        : named == QStringLiteral("lt")   ? u'<'
                        : named == QStringLiteral("gt")   ? u'>'
                        : named == QStringLiteral("quot") ? u'"'
                                                          : u'\'';
        text += codePoint > 0 && codePoint <= 0x10FFFF ? QString::fromUcs4(&codePoint, 1)
                                                       : QString(QChar::ReplacementCharacter);
    }
    text += QStringView(value).sliced(copied);
    return text.trimmed();
}

// A path on a drive of the Windows the template was made on ("C:/Users/..."), which this
// computer does not have.
bool isWindowsDrivePath(QStringView path)
{
    return path.size() >= 3 && path[0].isLetter() && path[0].unicode() < 0x80 && path[1] == u':'
           && path[2] == u'/';
}

enum class Place {
    Elsewhere,  // another computer's address, data:, or nothing at all
    Here,       // a file on this computer
    Windows,    // a Windows drive: a file of the computer the template was made on
};

// Where a picture reference leads, as a browser reads it beside the template; the path
// for Here and Windows.
std::pair<Place, QString> placeOf(const QString& reference, const QUrl& templateFolder)
{
    QString address = attributeText(reference);
    if (address.isEmpty())
        return {Place::Elsewhere, {}};
    address.replace(u'\\', u'/');  // as browsers read a file address typed on Windows
    if (isWindowsDrivePath(address))
        return {Place::Windows, address};
    const QUrl url(address);
    if (!url.isValid()
        || (!url.scheme().isEmpty()
            && url.scheme().compare(QStringLiteral("file"), Qt::CaseInsensitive) != 0))
        return {Place::Elsewhere, {}};
    const QUrl resolved = templateFolder.resolved(url);
    if (!resolved.host().isEmpty())  // //server/share or file://server/...: the network's
        return {Place::Elsewhere, {}};
    const QString path = resolved.toLocalFile();
    if (isWindowsDrivePath(QStringView(path).sliced(qMin(qsizetype(1), path.size()))))
        return {Place::Windows, path.sliced(1)};  // file:///C:/...
    return {Place::Here, QDir::cleanPath(path)};
}

// Whether the bytes are a picture a mail client shows: PNG, JPEG, GIF, BMP, WebP, TIFF, an
// icon, SVG, or the Windows metafiles Outlook writes for VML (also compressed, .emz and
// .wmz). Anything else a template names (a key, a password file) is not copied beside a
// signature that is sent to others.
bool isPicture(const QByteArray& bytes, const QString& suffix)
{
    const auto at = [&bytes](qsizetype offset, QByteArrayView magic) {
        return bytes.size() >= offset + magic.size() && bytes.sliced(offset, magic.size()) == magic;
    };
    if (at(0, "\x89PNG\r\n\x1A\n") || at(0, "\xFF\xD8\xFF") || at(0, "GIF87a") || at(0, "GIF89a")
        || at(0, "BM") || (at(0, "RIFF") && at(8, "WEBP")) || at(0, QByteArrayView("II*\0", 4))
        || at(0, QByteArrayView("MM\0*", 4)) || at(0, QByteArrayView("\0\0\1\0", 4)))
        return true;
    // Enhanced and placeable or plain Windows metafiles.
    if ((at(0, QByteArrayView("\1\0\0\0", 4)) && at(40, " EMF")) || at(0, "\xD7\xCD\xC6\x9A")
        || at(0, QByteArrayView("\1\0\x09\0", 4)) || at(0, QByteArrayView("\2\0\x09\0", 4)))
        return true;
    if (at(0, "\x1F\x8B"))
        return suffix == QStringLiteral("emz") || suffix == QStringLiteral("wmz")
               || suffix == QStringLiteral("svgz");
    // SVG is XML text: its root element comes after at most a declaration and comments.
    static const QRegularExpression svg(
        QStringLiteral("^(?:\\x{FEFF})?\\s*(?:<\\?xml[^>]*>\\s*)?(?:<!--.*?-->\\s*|<!DOCTYPE[^>]*>"
                       "\\s*)*<svg[\\s>]"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    return svg.match(QString::fromUtf8(bytes.first(qMin(bytes.size(), qsizetype(4096)))))
        .hasMatch();
}

// Outlook names a signature's pictures image001.png, image002.jpg and on; the extension
// stays when it is one.
QString pictureName(int number, const QString& sourcePath)
{
    static const QRegularExpression extension(QStringLiteral("^[a-z0-9]{1,5}$"));
    const QString suffix = QFileInfo(sourcePath).suffix().toLower();
    const QString name = QStringLiteral("image%1").arg(number, 3, 10, QChar(u'0'));
    return extension.match(suffix).hasMatch() ? name + u'.' + suffix : name;
}

// The picture in the file as a data: URL in the form Thunderbird gives the pictures of a
// signature file: "data:image/png;filename=image001.png;base64,...". Empty when the file
// cannot be read or is no picture.
QString dataUrl(const QString& path)
{
    QByteArray bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const ReportableError&) {
        return {};
    }
    const QFileInfo file(path);
    if (!isPicture(bytes, file.suffix().toLower()))
        return {};
    // By its content, which isPicture() has looked at; the name only where that is unclear.
    const QMimeDatabase types;
    QString type = types.mimeTypeForData(bytes).name();
    if (!type.startsWith(QStringLiteral("image/")))
        type = types.mimeTypeForFileNameAndData(file.fileName(), bytes).name();
    return QStringLiteral("data:%1;filename=%2;base64,%3")
        .arg(type, QString::fromLatin1(QUrl::toPercentEncoding(file.fileName())),
             QString::fromLatin1(bytes.toBase64()));
}

}  // namespace

SignaturePictures::SignaturePictures(QString templateFolder)
    : m_templateFolder(std::move(templateFolder))
{
}

QString SignaturePictures::folderName(const QString& baseName)
{
    return baseName + QStringLiteral("_files");
}

const SignaturePictures::Picture& SignaturePictures::picture(const QString& path)
{
    if (const auto found = m_pictures.constFind(path); found != m_pictures.cend())
        return *found;
    Picture picture;
    try {
        picture.bytes = readWholeFile(path);
        if (!isPicture(picture.bytes, QFileInfo(path).suffix().toLower())) {
            picture.bytes.clear();
            picture.problem =
                SignaturePicturesTexts::tr("\"%1\" is not a picture.").arg(shownPath(path));
        }
    } catch (const ReportableError& error) {
        picture.problem = error.text();
    }
    return *m_pictures.insert(path, picture);
}

PicturedHtml SignaturePictures::carry(const QString& html, const QString& baseName)
{
    PicturedHtml result{html, {}, {}};
    QList<Reference> references;
    bool hasBase = false;
    collectReferences(html, 0, false, &references, &hasBase);
    if (hasBase || references.isEmpty())
        return result;

    const QUrl templateFolder = QUrl::fromLocalFile(QDir(m_templateFolder).absolutePath() + u'/');
    // Relative to the signature's own file, with the base name as a URL path segment.
    const QString folderAddress =
        QString::fromLatin1(QUrl::toPercentEncoding(folderName(baseName)));
    QHash<QString, QString> names;  // by the picture's canonical path
    QSet<QString> missing;
    QString carried;
    qsizetype copied = 0;
    for (const Reference& reference : std::as_const(references)) {
        const auto [place, path] = placeOf(reference.value, templateFolder);
        if (place == Place::Elsewhere)
            continue;
        const QString canonical =
            place == Place::Here ? QFileInfo(path).canonicalFilePath() : QString();
        QString name = names.value(canonical.isEmpty() ? path : canonical);
        if (name.isEmpty()) {
            const QString problem =
                place == Place::Windows
                    ? SignaturePicturesTexts::tr("\"%1\" is a path on a Windows drive.").arg(path)
                    : picture(path).problem;
            if (!problem.isEmpty()) {
                if (!missing.contains(path)) {
                    missing.insert(path);
                    result.missing.append({reference.value, path, problem});
                }
                continue;
            }
            name = pictureName(int(result.files.size()) + 1, path);
            names.insert(canonical.isEmpty() ? path : canonical, name);
            result.files.append({name, picture(path).bytes});
        }
        carried += QStringView(html).sliced(copied, reference.begin - copied);
        carried += u'"' + (folderAddress + u'/' + name).toHtmlEscaped() + u'"';
        copied = reference.end;
    }
    if (copied == 0)
        return result;
    carried += QStringView(html).sliced(copied);
    result.html = carried;
    return result;
}

QString SignaturePictures::embedded(const QString& html, const QString& folder)
{
    QList<Reference> references;
    bool hasBase = false;
    collectReferences(html, 0, false, &references, &hasBase);
    if (hasBase)
        return html;

    const QUrl folderAddress = QUrl::fromLocalFile(QDir(folder).absolutePath() + u'/');
    QHash<QString, QString> addresses;  // the data: URL by path, empty for none
    QString result;
    qsizetype copied = 0;
    for (const Reference& reference : std::as_const(references)) {
        // No mail program but Outlook shows VML, and Outlook shows no data: URL.
        if (reference.inConditionalComment)
            continue;
        const auto [place, path] = placeOf(reference.value, folderAddress);
        if (place != Place::Here)
            continue;
        auto address = addresses.constFind(path);
        if (address == addresses.cend())
            address = addresses.insert(path, dataUrl(path));
        if (address->isEmpty())
            continue;
        result += QStringView(html).sliced(copied, reference.begin - copied);
        result += u'"' + *address + u'"';
        copied = reference.end;
    }
    if (copied == 0)
        return html;
    result += QStringView(html).sliced(copied);
    return result;
}
