#include "readfile.h"

#include "reportableerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportableError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(shownPath(path), file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ReportableError(
            QStringLiteral("Cannot read file \"%1\". %2").arg(shownPath(path), file.errorString()));
    return bytes;
}
