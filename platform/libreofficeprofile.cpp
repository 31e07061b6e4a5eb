#include "libreofficeprofile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QByteArray VersionItem =
    "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
    "oor:op=\"fuse\"><value>99.9</value></prop></item>\n";

const QByteArray ItemsEnd = "</oor:items>";

// What LibreOffice writes for a profile with one setting; it adds the rest at its first start.
QByteArray freshSettings()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           + VersionItem + ItemsEnd + "\n";
}

void recordVersion(const QString& profileFolder)
{
    const QString path = profileFolder + QStringLiteral("/user/registrymodifications.xcu");
    QByteArray settings;
    if (QFileInfo::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        settings = file.readAll();
        if (settings.contains("\"ooSetupLastVersion\""))
            return;
        const qsizetype end = settings.lastIndexOf(ItemsEnd);
        if (end < 0)
            return;  // not a file this code understands: leave it to LibreOffice
        settings.insert(end, VersionItem);
    } else {
        if (!QDir().mkpath(QFileInfo(path).path()))
            return;
        settings = freshSettings();
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(settings) == settings.size())
        file.commit();
}

}  // namespace

bool prepareLibreOfficeProfile(const QString& profileFolder)
{
    if (!QDir().mkpath(profileFolder))
        return false;
    recordVersion(profileFolder);
    return true;
}
