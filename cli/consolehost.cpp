#include "consolehost.h"

#include "console.h"

void ConsoleHost::ShowNotice(const QString& text)
{
    m_noticeShown = true;
    printWarning(text);
}

void ConsoleHost::Navigate(const QUrl&) {}

void ClosedFolderOpener::openFolder(const QString&) {}

void ConsoleWaitListener::waitStarted(const QString& text)
{
    printNote(text);
}

void ConsoleWaitListener::waitEnded() {}
