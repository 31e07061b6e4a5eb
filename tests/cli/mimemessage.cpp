#include "mimemessage.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

struct Headers
{
    QByteArray contentType;  // the whole value
    QByteArray encoding;
    QByteArray contentId;
};

Headers parseHeaders(const QByteArray& block)
{
    Headers headers;
    // Continuation lines belong to the header before them.
    QByteArray unfolded = block;
    unfolded.replace("\r\n ", " ").replace("\r\n\t", " ");
    for (const QByteArray& line : unfolded.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-type")
            headers.contentType = value;
        else if (name == "content-transfer-encoding")
            headers.encoding = value.toLower();
        else if (name == "content-id")
            headers.contentId = QByteArray(value).replace('<', "").replace('>', "");
    }
    return headers;
}

QByteArray parameter(const QByteArray& value, const QByteArray& name)
{
    const QRegularExpression pattern(
        QStringLiteral(";\\s*%1=\"?([^\";]+)\"?").arg(QString::fromLatin1(name)),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(QString::fromLatin1(value)).captured(1).toLatin1();
}

QByteArray quotedPrintable(const QByteArray& body)
{
    QByteArray decoded;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] != '=') {
            decoded += body[i];
            continue;
        }
        if (body.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else if (body.mid(i + 1, 1) == "\n") {
            i += 1;
        } else {
            decoded += char(body.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        }
    }
    return decoded;
}

void collect(const QByteArray& entity, QList<MimePart>& parts)
{
    const qsizetype split = entity.indexOf("\r\n\r\n");
    const Headers headers = parseHeaders(split < 0 ? entity : entity.left(split));
    const QByteArray body = split < 0 ? QByteArray() : entity.mid(split + 4);
    const QByteArray type = headers.contentType.isEmpty()
                                ? QByteArray("text/plain")
                                : headers.contentType.split(';').first().trimmed().toLower();
    if (type.startsWith("multipart/")) {
        const QByteArray boundary = "--" + parameter(headers.contentType, "boundary");
        const QByteArrayList pieces = body.split('\n');
        QByteArray current;
        bool inside = false;
        for (const QByteArray& rawLine : pieces) {
            const QByteArray line = rawLine.endsWith('\r') ? rawLine.chopped(1) : rawLine;
            if (line == boundary || line == boundary + "--") {
                if (inside)
                    collect(current.chopped(qMin<qsizetype>(2, current.size())), parts);
                current.clear();
                inside = line == boundary;
                continue;
            }
            if (inside)
                current += line + "\r\n";
        }
        return;
    }
    MimePart part;
    part.type = type;
    part.contentId = headers.contentId;
    part.charset = parameter(headers.contentType, "charset");
    if (headers.encoding == "base64")
        part.body = QByteArray::fromBase64(QByteArray(body).replace("\r\n", ""));
    else if (headers.encoding == "quoted-printable")
        part.body = quotedPrintable(body);
    else
        part.body = body;
    parts << part;
}

}  // namespace

QString MimePart::text() const
{
    QStringDecoder decoder(charset.isEmpty() ? "UTF-8" : charset.constData());
    return decoder.decode(body);
}

QList<MimePart> mimeParts(const QByteArray& message)
{
    QList<MimePart> parts;
    collect(message, parts);
    return parts;
}
