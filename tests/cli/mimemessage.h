#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

/** One leaf part of a MIME message, its body decoded (base64, quoted-printable). */
struct MimePart
{
    QByteArray type;       // "text/html", lower case, without parameters
    QByteArray contentId;  // without the angle brackets; empty when it has none
    QByteArray body;
    /** The body as text in the part's charset (UTF-8 when it names none). */
    QString text() const;
    QByteArray charset;
};

/** The leaf parts of a message, in the order they stand in it (multiparts opened). */
QList<MimePart> mimeParts(const QByteArray& message);
