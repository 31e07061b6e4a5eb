#include "consolehost.h"

#include "console.h"

void ConsoleHost::ShowNotice(const QString& text)
{
    m_noticeShown = true;
    printWarning(text);
}

void ConsoleHost::showFailure(const QString& notice, const QString& cause)
{
    ShowNotice(notice);
    if (!cause.isEmpty())
        printWarning(cause);
}

void ConsoleHost::Navigate(const QUrl&) {}

void ConsoleHost::picturesMissing(const QList<MissingPicture>& pictures)
{
    warnAboutMissingPictures(QString(), pictures);
}

void ClosedFolderOpener::openFolder(const QString&) {}

void ConsoleWaitListener::waitStarted(const QString& text)
{
    printNote(text);
}

void ConsoleWaitListener::waitEnded() {}
