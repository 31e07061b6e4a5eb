#include "replacefile.h"

#include "readfile.h"
#include "reportableerror.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

void replaceFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    // Hidden, and short: the target's own name may already be as long as names can be.
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.kvarelin-XXXXXX"));
    if (!file.open())
        throw ReportableError(QStringLiteral("Cannot create file \"%1\". %2")
                                  .arg(shownPath(path), file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw ReportableError(QStringLiteral("Cannot write file \"%1\". %2")
                                  .arg(shownPath(path), file.errorString()));

    // A temporary file is private to its owner; a signature is read by the mail client.
    const QFileDevice::Permissions permissions =
        target.isFile() && !target.isSymLink()
            ? target.permissions()
            : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                  | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    file.setPermissions(permissions);

    // Renaming replaces whatever stands at the path, a link included, in one step; Qt's own
    // rename refuses to replace an existing file.
    file.close();
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(file.fileName()).toStdString(),
                            QFile::encodeName(path).toStdString(), error);
    if (error)
        throw ReportableError(QStringLiteral("Cannot write file \"%1\". %2")
                                  .arg(shownPath(path), QString::fromStdString(error.message())));
    file.setAutoRemove(false);
}
