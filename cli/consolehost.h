#pragma once

#include "signaturehost.h"
#include "signatureservices.h"
#include "waitlistener.h"

/**
 * The command line as a run's host: notices become warnings, there is no preview pane.
 * A notice is how a run tells of a failure it goes on after, so it is remembered for the
 * exit status.
 */
class ConsoleHost : public SignatureHost
{
public:
    /** Prints "warning: <text>" and goes on: nobody is there to close a box. */
    void ShowNotice(const QString& text) override;
    /** The notice, then "warning: <cause>": the system's reason and the path, or the step. */
    void showFailure(const QString& notice, const QString& cause) override;
    /** Nothing to point: the command line has no preview. */
    void Navigate(const QUrl& url) override;
    /** A warning for each, without a notice: the rest of the set is as asked. */
    void picturesMissing(const QList<MissingPicture>& pictures) override;

    /** True once a notice was shown: the run did not do everything asked of it. */
    bool noticeShown() const { return m_noticeShown; }

private:
    bool m_noticeShown = false;
};

/** Leaves the folder closed, for --no-open and for runs where nobody looks. */
class ClosedFolderOpener : public FolderOpener
{
public:
    void openFolder(const QString& folder) override;
};

/** Says on standard error what a run waits for, as soon as the wait begins. */
class ConsoleWaitListener : public WaitListener
{
public:
    /** Prints "note: <text>". */
    void waitStarted(const QString& text) override;
    /** Nothing to say: the run's next output shows it went on. */
    void waitEnded() override;
};
