#pragma once

#include "signaturehost.h"
#include "signatureservices.h"

/** The command line as a run's host: notices become warnings, there is no preview pane. */
class ConsoleHost : public SignatureHost
{
public:
    /** Prints "warning: <text>" and goes on: nobody is there to close a box. */
    void ShowNotice(const QString& text) override;
    /** Nothing to point: the command line has no preview. */
    void Navigate(const QUrl& url) override;
};

/** Leaves the folder closed, for --no-open and for runs where nobody looks. */
class ClosedFolderOpener : public FolderOpener
{
public:
    void OpenFolder(const QString& folder) override;
};
