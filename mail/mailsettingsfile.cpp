#include "mailsettingsfile.h"

#include "owneraccess.h"
#include "replacefile.h"

#include <QFileInfo>

QString mailSettingsTarget(const QString& path)
{
    const QFileInfo info(path);
    // With root's rights a link could lead to any file of the system: there the link is
    // replaced, as any other file would be. Root working in a user's home has that user's
    // rights (OwnerAccess), and follows the link as the user would.
    if (!info.isSymLink() || accessingAsSuperUser())
        return path;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? path : target;
}

void checkMailSettingsWritable(const QString& path)
{
    checkReplaceable(mailSettingsTarget(path));
}

void replaceMailSettings(const QString& path, const QByteArray& earlier, const QByteArray& bytes,
                         const QString& backupPath)
{
    const QString target = mailSettingsTarget(path);
    checkReplaceable(target);
    replaceFileLike(backupPath, earlier, target, FileSync::OnDisk);
    replaceFile(target, bytes, FileSync::OnDisk);
}
