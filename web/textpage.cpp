#include "textpage.h"

#include "reportableerror.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <memory>

namespace {

// The texts of this file, translated in the context "TextPage".
class TextPageTexts
{
    Q_DECLARE_TR_FUNCTIONS(TextPage)
};

const QUrl BlankPage(QStringLiteral("about:blank"));
constexpr std::chrono::milliseconds PollInterval(20);

// The HTML travels as a JSON string literal, which JavaScript reads back unchanged
// whatever quotes, backslashes or "</script>" it holds.
QString javaScriptStringArray(const QString& text)
{
    QString literal =
        QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    // JSON lets these two through raw; older JavaScript engines end a line at them.
    literal.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    literal.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return literal;
}

// Reads the body's text once the parser is done; a parser still waiting for something
// the document loads says so instead.
const QString ReadText = QStringLiteral(R"((function () {
    if (document.readyState === 'loading')
        return { loading: true };
    var body = document.body;
    if (!body || body.tagName !== 'BODY')
        return { error: 'no body' };
    return { text: body.innerText };
})())");

// Runs in the page's isolated application world: the page's own scripts are off, yet
// this one still reaches the document. Nothing the HTML names elsewhere is fetched, but
// a stylesheet or script it would fetch holds the parser back until the request fails,
// and the body would be read before its text arrived (web signature builders put a
// font's @import into the body). Such elements and rules are taken out of a parsed copy,
// which is then written instead of the HTML; other HTML is written as it is. Only HTML
// that names such an element in a tag can hold one: the rest skips the parsed copy.
QString extractionScript(const QString& html)
{
    return QStringLiteral(R"((function (html) {
    var parsed = /<(?:link|script|style)/i.test(html)
                 ? new DOMParser().parseFromString(html, 'text/html') : null;
    var changed = false;
    var fetching = parsed
                   ? parsed.querySelectorAll('link[rel~="stylesheet" i], script[src], style') : [];
    for (var i = 0; i < fetching.length; ++i) {
        var element = fetching[i];
        if (element.localName !== 'style') {
            element.remove();
            changed = true;
            continue;
        }
        var css = element.textContent;
        var kept = css.replace(/@import\s*(url\([^)]*\)|"[^"]*"|'[^']*')?[^;]*(;|$)/gi, '');
        if (kept !== css) {
            element.textContent = kept;
            changed = true;
        }
    }
    if (changed) {
        var doctype = parsed.doctype ? new XMLSerializer().serializeToString(parsed.doctype) : '';
        html = doctype + parsed.documentElement.outerHTML;
    }
    document.open();
    document.write(html);
    document.close();
    return %2;
})(%1[0]))")
        .arg(javaScriptStringArray(html), ReadText);
}

[[noreturn]] void throwNoAnswer(std::chrono::seconds timeLimit)
{
    throw ReportableError(
        TextPageTexts::tr("The browser engine did not turn the HTML into text within "
                          "%n seconds.",
                          nullptr, int(timeLimit.count())));
}

[[noreturn]] void throwNoAnswerToScript(std::chrono::seconds timeLimit)
{
    throw ReportableError(TextPageTexts::tr("The browser engine did not answer within %n seconds.",
                                            nullptr, int(timeLimit.count())));
}

}  // namespace

TextPage::TextPage()
    : m_page(&m_profile)
{
    m_profile.setUrlRequestInterceptor(&m_interceptor);
    QWebEngineSettings* settings = m_page.settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    QObject::connect(&m_page, &QWebEnginePage::loadFinished, &m_wait, [this](bool ok) {
        if (m_page.url() != BlankPage)
            return;
        m_blankFinished = true;
        m_blankOk = ok;
        m_wait.wake();
    });
}

void TextPage::openBlankPage()
{
    m_blankRequested = true;
    m_blankFinished = false;
    m_page.load(BlankPage);
}

bool TextPage::waitForBlankPage(QDeadlineTimer deadline)
{
    if (!m_blankRequested)
        openBlankPage();
    const bool answered = m_wait.until([this] { return m_blankFinished; }, deadline);
    if (answered && !m_blankOk)
        throw ReportableError(TextPageTexts::tr("The browser engine could not open a blank page."));
    return answered;
}

std::optional<QVariant> TextPage::runScript(const QString& script, QDeadlineTimer deadline)
{
    struct Answer
    {
        bool arrived = false;
        QVariant value;
    };
    auto answer = std::make_shared<Answer>();
    QPointer<EventWait> wait(&m_wait);
    // The callback can come after this call has given up, so it touches only what it owns.
    m_page.runJavaScript(script, QWebEngineScript::ApplicationWorld,
                         [answer, wait](const QVariant& value) {
                             answer->arrived = true;
                             answer->value = value;
                             if (wait)
                                 wait->wake();
                         });
    if (!m_wait.until([&] { return answer->arrived; }, deadline))
        return std::nullopt;
    return answer->value;
}

QString TextPage::extractText(const QString& html, std::chrono::seconds timeLimit)
{
    const QDeadlineTimer deadline(timeLimit);
    // The previous document may have moved the page elsewhere (a refresh tag, say).
    if (m_page.url() != BlankPage)
        m_blankRequested = false;
    if (!waitForBlankPage(deadline))
        throwNoAnswer(timeLimit);

    std::optional<QVariant> answer = runScript(extractionScript(html), deadline);
    // Should the parser still wait for something the document loads, the text is read
    // once it is done: everything from elsewhere is refused at once, so that is soon.
    while (answer && answer->toMap().contains(QStringLiteral("loading"))) {
        QTimer pause;
        pause.setSingleShot(true);
        QObject::connect(&pause, &QTimer::timeout, &m_wait, [this] { m_wait.wake(); });
        pause.start(PollInterval);
        if (!m_wait.until([&pause] { return !pause.isActive(); }, deadline))
            throwNoAnswer(timeLimit);
        answer = runScript(ReadText, deadline);
    }
    if (!answer)
        throwNoAnswer(timeLimit);

    const QVariantMap result = answer->toMap();
    if (result.contains(QStringLiteral("text")))
        return result.value(QStringLiteral("text")).toString();
    if (result.contains(QStringLiteral("error")))
        throw ReportableError(TextPageTexts::tr("The document has no body element."));
    throw ReportableError(
        TextPageTexts::tr("The browser engine could not read the text of the document."));
}

QVariant TextPage::callFunction(const QString& function, const QString& argument,
                                std::chrono::seconds timeLimit)
{
    const QDeadlineTimer deadline(timeLimit);
    if (m_page.url() != BlankPage)
        m_blankRequested = false;
    if (!waitForBlankPage(deadline))
        throwNoAnswerToScript(timeLimit);
    const std::optional<QVariant> answer = runScript(
        QStringLiteral("(%1)(%2[0])").arg(function, javaScriptStringArray(argument)), deadline);
    if (!answer)
        throwNoAnswerToScript(timeLimit);
    return *answer;
}
