#include "desktopfolderopener.h"

#include <QDesktopServices>
#include <QUrl>

void DesktopFolderOpener::openFolder(const QString& folder)
{
    // Qt hands the URL to xdg-open (or the desktop portal) as a detached process; the
    // result says only whether a launcher was found, which changes nothing for the user.
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
