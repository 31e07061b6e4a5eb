#include "textpage.h"

#include "reportableerror.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <memory>

namespace {

const QUrl BlankPage(QStringLiteral("about:blank"));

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

// Runs in the page's isolated application world: the page's own scripts are off, yet
// this one still reaches the document.
QString extractionScript(const QString& html)
{
    return QStringLiteral(R"((function (html) {
    document.open();
    document.write(html);
    document.close();
    var body = document.body;
    if (!body || body.tagName !== 'BODY')
        return { error: 'no body' };
    return { text: body.innerText };
})(%1[0]))")
        .arg(javaScriptStringArray(html));
}

[[noreturn]] void throwNoAnswer(std::chrono::seconds timeLimit)
{
    throw ReportableError(
        QStringLiteral("The browser engine did not turn the HTML into text within %1 seconds.")
            .arg(timeLimit.count()));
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
}

bool TextPage::loadBlankPage(QDeadlineTimer deadline)
{
    struct Load
    {
        bool finished = false;
        bool ok = false;
    };
    Load load;
    const QMetaObject::Connection connection =
        QObject::connect(&m_page, &QWebEnginePage::loadFinished, &m_wait, [&](bool ok) {
            load.finished = true;
            load.ok = ok;
            m_wait.wake();
        });
    m_page.load(BlankPage);
    const bool answered = m_wait.until([&] { return load.finished; }, deadline);
    QObject::disconnect(connection);
    if (answered && !load.ok)
        throw ReportableError(QStringLiteral("The browser engine could not open a blank page."));
    return answered;
}

QString TextPage::extractText(const QString& html, std::chrono::seconds timeLimit)
{
    const QDeadlineTimer deadline(timeLimit);
    // The previous document may have moved the page elsewhere (a refresh tag, say).
    if (m_page.url() != BlankPage && !loadBlankPage(deadline))
        throwNoAnswer(timeLimit);

    struct Answer
    {
        bool arrived = false;
        QVariant value;
    };
    auto answer = std::make_shared<Answer>();
    QPointer<EventWait> wait(&m_wait);
    // The callback can come after this call has given up, so it touches only what it owns.
    m_page.runJavaScript(extractionScript(html), QWebEngineScript::ApplicationWorld,
                         [answer, wait](const QVariant& value) {
                             answer->arrived = true;
                             answer->value = value;
                             if (wait)
                                 wait->wake();
                         });
    if (!m_wait.until([&] { return answer->arrived; }, deadline))
        throwNoAnswer(timeLimit);

    const QVariantMap result = answer->value.toMap();
    if (result.contains(QStringLiteral("text")))
        return result.value(QStringLiteral("text")).toString();
    if (result.contains(QStringLiteral("error")))
        throw ReportableError(QStringLiteral("The document has no body element."));
    throw ReportableError(
        QStringLiteral("The browser engine could not read the text of the document."));
}
