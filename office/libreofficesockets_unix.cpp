#include "libreofficesockets.h"

#include <QCryptographicHash>

#include <unistd.h>

QStringList libreOfficeSockets(const QString& pipeName, const QString& profileUrl)
{
    // As LibreOffice names them: /tmp/OSL_PIPE_<uid>_<name>, the single-instance pipe named
    // by the MD5 of the profile URL's UTF-16 code units, each byte in hexadecimal without
    // a leading zero.
    const QByteArray digest = QCryptographicHash::hash(
        QByteArray(reinterpret_cast<const char*>(profileUrl.utf16()), profileUrl.size() * 2),
        QCryptographicHash::Md5);
    QString singleInstance = QStringLiteral("SingleOfficeIPC_");
    for (const char byte : digest)
        singleInstance += QString::number(uchar(byte), 16);
    const QString prefix = QStringLiteral("/tmp/OSL_PIPE_%1_").arg(::getuid());
    return {prefix + pipeName, prefix + singleInstance};
}
