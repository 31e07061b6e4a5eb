#pragma once

#include <QList>

class QString;
class QUrl;
struct MailClientOutcome;
struct MissingPicture;

/** What a run asks of the window that started it. */
class SignatureHost
{
public:
    virtual ~SignatureHost() = default;

    /** Shows a modal notice and returns when the user has closed it. */
    virtual void ShowNotice(const QString& text) = 0;
    /**
     * Shows the fixed notice of a failure the run goes on after, and hands over what lay
     * behind it: cause says in whole sentences what failed (the system's reason and the
     * path, or the step that failed). By default the notice alone is shown, as the window
     * shows it; a host that can say more tells the cause after it.
     */
    virtual void showFailure(const QString& notice, const QString& cause);
    /** Points the preview pane at the URL and returns at once; a missing file is no error. */
    virtual void Navigate(const QUrl& url) = 0;
    /**
     * Tells of the pictures the signature names on this computer that could not be copied
     * beside it; the set was written without them. By default one notice, a line for each.
     */
    virtual void picturesMissing(const QList<MissingPicture>& pictures);
    /**
     * Tells what the user's mail programs made of the signature set just written, one
     * outcome per program that is set up. A host with no use for it ignores it.
     */
    virtual void reportMailClients(const QList<MailClientOutcome>&) {}
};
