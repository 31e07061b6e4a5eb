/*
 * Prints notices as warnings; navigation and folder requests do nothing.
 */
#include "consolehost.h"

#include "console.h"

void ConsoleHost::ShowNotice(const QString& text)
{
    m_noticeShown = true;
    PrintWarning(text);
}

void ConsoleHost::Navigate(const QUrl&)
{
}

void ClosedFolderOpener::OpenFolder(const QString&)
{
}
