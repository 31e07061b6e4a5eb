#include "desktopfolderopener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void DesktopFolderOpener::openFolder(const QString& folder)
{
    // Qt hands the URL to xdg-open (or the desktop portal) as a detached process; the
    // result says only whether a launcher was found, which changes nothing for the user.
    // A relative path would make a URL such as "file:sig/", which no file manager opens.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath()));
}
