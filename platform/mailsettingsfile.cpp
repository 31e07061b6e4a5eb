#include "mailsettingsfile.h"

#include "replacefile.h"
#include "superuser.h"

#include <QFileInfo>

QString mailSettingsTarget(const QString& path)
{
    const QFileInfo info(path);
    // The superuser (a logon script run as root) could be led by a link the user made to
    // any file of the system: there the link is replaced, as any other file would be.
    if (!info.isSymLink() || runningAsSuperUser())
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
    replaceFile(backupPath, earlier, FileSync::OnDisk);
    replaceFile(target, bytes, FileSync::OnDisk);
}
