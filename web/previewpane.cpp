#include "previewpane.h"

#include <QUrl>
#include <QWebEngineSettings>

void PreviewRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QString scheme = info.requestUrl().scheme();
    if (scheme == QStringLiteral("about") || scheme == QStringLiteral("data"))
        return;
    if (scheme == QStringLiteral("file")) {
        switch (info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
        case QWebEngineUrlRequestInfo::ResourceTypeImage:
        case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
        case QWebEngineUrlRequestInfo::ResourceTypeFontResource: return;
        default: break;
        }
    }
    info.block(true);
}

PreviewPage::PreviewPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent)
{
}

bool PreviewPage::acceptNavigationRequest(const QUrl&, NavigationType type, bool isMainFrame)
{
    // The window points the pane with setUrl(), which the engine counts as typed.
    return isMainFrame && type == NavigationTypeTyped;
}

PreviewPane::PreviewPane()
    : m_page(&m_profile)
{
    m_profile.setUrlRequestInterceptor(&m_interceptor);
    QWebEngineSettings* settings = m_page.settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // LocalContentCanAccessFileUrls stays on: without it the pictures beside a template do
    // not show. With scripts off the page cannot read a file; it can only show it, and the
    // interceptor lets it show pictures, stylesheets and fonts alone.
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
}
