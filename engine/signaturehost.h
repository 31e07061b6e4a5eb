#pragma once

class QString;
class QUrl;

/** What a run asks of the window that started it. */
class SignatureHost
{
public:
    virtual ~SignatureHost() = default;

    /** Shows a modal notice and returns when the user has closed it. */
    virtual void ShowNotice(const QString& text) = 0;
    /** Points the preview pane at the URL and returns at once; a missing file is no error. */
    virtual void Navigate(const QUrl& url) = 0;
};
