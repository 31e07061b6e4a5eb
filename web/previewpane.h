#pragma once

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

/**
 * Lets through what a page on this computer shows, and nothing else: the page itself,
 * its pictures, stylesheets and fonts from local files, inline data and the blank page.
 * Every request to the network is refused, and so is every other kind of local request
 * (frames, objects, scripts, prefetches).
 */
class PreviewRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    // Called on the engine's network thread; keeps no state.
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

/** A page that goes only where its owner sends it: no link, refresh or form moves it on. */
class PreviewPage : public QWebEnginePage
{
public:
    explicit PreviewPage(QWebEngineProfile* profile, QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

/**
 * The page of the window's preview pane, which shows a signature as the mail programs
 * will: the template's scripts do not run (mail programs run none either), nothing is
 * fetched from the network, so that no address a template names learns of the preview
 * (a remote picture shows as missing; the signature files keep its link), and the page
 * reaches no local file but those it shows. Its profile is off the record: nothing is
 * kept on disk. Needs a QGuiApplication (or QApplication) made after
 * prepareBrowserEngine().
 */
class PreviewPane
{
public:
    PreviewPane();
    PreviewPane(const PreviewPane&) = delete;
    PreviewPane& operator=(const PreviewPane&) = delete;

    /** The page to show in the pane's view; it lives as long as this object. */
    QWebEnginePage* page() { return &m_page; }

private:
    // Declared in the order they must be built, so the page is destroyed before the
    // profile and the interceptor it uses.
    PreviewRequestInterceptor m_interceptor;
    QWebEngineProfile m_profile;
    PreviewPage m_page;
};
