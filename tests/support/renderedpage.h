#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineUrlRequestInterceptor;

/**
 * A signature file as the real browser engine shows it, offscreen and kept off the
 * network: what a reader of the signature sees.
 */
class RenderedPage
{
public:
    /** Loads the file and waits until the page has loaded (at most a minute). */
    explicit RenderedPage(const QString& path);
    /**
     * Shows the HTML as a page whose relative links lead from the base URL (an empty one:
     * nowhere), as a mail program shows a signature's text, and waits until it has loaded.
     */
    RenderedPage(const QString& html, const QUrl& baseUrl);
    ~RenderedPage();

    bool isLoaded() const { return m_loaded; }

    /** The value of a JavaScript expression in the page; invalid when it fails. */
    QVariant evaluate(const QString& script);

    /** The body's text as the browser renders it (innerText). */
    QString text();

    /** One picture the page shows: an <img>, or the background attribute of an element. */
    struct Picture
    {
        QString reference;     // the attribute as written
        QUrl url;              // where the browser loaded it from
        int naturalWidth = 0;  // 0 when it could not be loaded
    };
    /** Every picture of the page, once each has loaded or failed to. */
    QList<Picture> pictures();

private:
    RenderedPage();
    void waitForLoad(const std::function<void()>& load);

    std::unique_ptr<QWebEngineUrlRequestInterceptor> m_interceptor;
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<QWebEnginePage> m_page;
    bool m_loaded = false;
};
