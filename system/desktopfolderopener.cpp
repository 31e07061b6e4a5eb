#include "desktopfolderopener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

void DesktopFolderOpener::openFolder(const QString& folder)
{
    // Without a display (a logon script, a terminal over ssh) there is no desktop to show
    // the folder on; Qt's offscreen plug-in would only say so on standard error.
    const QString platform = QGuiApplication::platformName();
    if (platform == QStringLiteral("offscreen") || platform == QStringLiteral("minimal"))
        return;
    // Qt hands the URL to xdg-open (or the desktop portal) as a detached process; the
    // result says only whether a launcher was found, which changes nothing for the user.
    // A relative path would make a URL such as "file:sig/", which no file manager opens.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath()));
}
