#include "readfile.h"

#include "fixednotices.h"
#include "reportableerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The texts of this file, translated in the context "ReadFile".
class ReadFileTexts
{
    Q_DECLARE_TR_FUNCTIONS(ReadFile)
};

}  // namespace

QString shownPath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QByteArray readWholeFile(const QString& path)
{
    // A pipe would block the open until someone writes to it, and a device such as
    // /dev/zero never ends: only regular files (also through a link) are read.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        throw ReportableError(
            ReadFileTexts::tr("Cannot open file \"%1\". It is not a regular file: a "
                              "pipe, a socket or a device cannot be read.")
                .arg(shownPath(path)));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportableError(
            //: %1 the file, %2 the system's reason
            ReadFileTexts::tr("Cannot open file \"%1\". %2")
                .arg(shownPath(path), file.errorString()),
            FixedNotices::fileNotOpened(shownPath(path), file.errorString()));
    if (file.isSequential())
        throw ReportableError(
            ReadFileTexts::tr("Cannot open file \"%1\". It is not a regular file.")
                .arg(shownPath(path)));
    // At most what the file held when it was opened: one that keeps growing is not followed.
    const qint64 size = file.size();
    QByteArray bytes = file.read(size);
    if (file.error() != QFileDevice::NoError || bytes.size() != size)
        throw ReportableError(
            //: %1 the file, %2 the system's reason
            ReadFileTexts::tr("Cannot read file \"%1\". %2")
                .arg(shownPath(path), file.errorString()));
    return bytes;
}
