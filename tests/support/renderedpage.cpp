/*
 * Turns the browser engine's asynchronous calls into blocking ones: a call is started, then short
 * event loops run until its callback has set a flag or a time limit passes. Both public
 * constructors first delegate to the private one, which sets up interceptor, profile and page, and
 * then load a file or an HTML text through waitForLoad(). After that text() and pictures() work
 * through evaluate(), which runs a script in the page and hands back its value; pictures() keeps
 * its list in a global of the page from one script to the next.
 */
#include "renderedpage.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

namespace {

// A test sees only what lies on this computer: a remote picture stays unloaded at once
// instead of waiting for a network that may not answer.
class LocalOnly : public QWebEngineUrlRequestInterceptor
{
public:
    // The scheme alone decides: file: and data: addresses pass, so local pictures load as usual.
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QString scheme = info.requestUrl().scheme();
        if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"))
            info.block(true);
    }
};

// Runs the event loop until done() holds or the time is up.
bool waitFor(const std::function<bool()>& done, int milliseconds)
{
    // done() is asked before the clock, so a condition that already holds succeeds whatever the
    // limit. The limit is looked at only between rounds of about 20 ms.
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// An element's background attribute offers no loading state, so an Image made for the same address
// stands in for it. The global keeps the images for the scripts that follow.
const QString CollectPictures = QStringLiteral(R"(
(() => {
    const pictures = [];
    for (const image of document.images)
        pictures.push({reference: image.getAttribute('src'), image: image});
    for (const element of document.querySelectorAll('[background]')) {
        const probe = new Image();
        probe.src = new URL(element.getAttribute('background'), document.baseURI).href;
        pictures.push({reference: element.getAttribute('background'), image: probe});
    }
    window.kvarelinPictures = pictures;
    return pictures.length;
})())");

}  // namespace

RenderedPage::RenderedPage()
    : m_interceptor(std::make_unique<LocalOnly>())
    , m_profile(std::make_unique<QWebEngineProfile>())
{
    // The profile does not own the interceptor, which is why m_interceptor is declared before it
    // and so outlives it.
    m_profile->setUrlRequestInterceptor(m_interceptor.get());
    m_page = std::make_unique<QWebEnginePage>(m_profile.get());
}

RenderedPage::RenderedPage(const QString& path)
    : RenderedPage()
{
    waitForLoad([&] { m_page->load(QUrl::fromLocalFile(path)); });
}

RenderedPage::RenderedPage(const QString& html, const QUrl& baseUrl)
    : RenderedPage()
{
    waitForLoad([&] { m_page->setHtml(html, baseUrl); });
}

void RenderedPage::waitForLoad(const std::function<void()>& load)
{
    // Connected before load() so that the signal cannot be missed, and disconnected afterwards
    // because the lambda writes to a local variable. On a timeout m_loaded stays false.
    bool finished = false;
    const QMetaObject::Connection connection =
        QObject::connect(m_page.get(), &QWebEnginePage::loadFinished, [&](bool ok) {
            finished = true;
            m_loaded = ok;
        });
    load();
    waitFor([&] { return finished; }, 60000);
    QObject::disconnect(connection);
}

RenderedPage::~RenderedPage()
{
    // The page goes before the profile it belongs to.
    m_page.reset();
}

QVariant RenderedPage::evaluate(const QString& script)
{
    // A flag of its own is needed, as an invalid value may be the script's real answer.
    bool answered = false;
    QVariant result;
    m_page->runJavaScript(script, [&](const QVariant& value) {
        answered = true;
        result = value;
    });
    waitFor([&] { return answered; }, 30000);
    return result;
}

QString RenderedPage::text()
{
    return evaluate(QStringLiteral("document.body ? document.body.innerText : ''")).toString();
}

QList<RenderedPage::Picture> RenderedPage::pictures()
{
    evaluate(CollectPictures);
    waitFor(
        [&] {
            // complete also holds for a picture that failed, and every() holds for an empty list,
            // so neither keeps the wait going.
            return evaluate(QStringLiteral("window.kvarelinPictures.every(p => p.image.complete)"))
                .toBool();
        },
        30000);
    // One JSON string carries the whole list out of the page; if the script gives none, parsing
    // yields an empty array and the list is empty.
    const QString json =
        evaluate(QStringLiteral("JSON.stringify(window.kvarelinPictures.map(p => ({reference: "
                                "p.reference, url: p.image.currentSrc || p.image.src, width: "
                                "p.image.naturalWidth})))"))
            .toString();
    QList<Picture> pictures;
    for (const QJsonValue& value : QJsonDocument::fromJson(json.toUtf8()).array()) {
        const QJsonObject picture = value.toObject();
        pictures.append({picture.value(QStringLiteral("reference")).toString(),
                         QUrl(picture.value(QStringLiteral("url")).toString()),
                         picture.value(QStringLiteral("width")).toInt()});
    }
    return pictures;
}
