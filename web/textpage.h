#pragma once

#include "eventwait.h"
#include "offlinerequestinterceptor.h"

#include <QDeadlineTimer>
#include <QString>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <chrono>
#include <optional>

/**
 * A hidden browser page that reads HTML as the browser does: the text it would show for
 * it, or what a script of ours makes of it. It has its own off-the-record profile (nothing is
 * written to disk), loads nothing from the network or from local files and runs none of the HTML's
 * scripts. One page serves any number of calls.
 */
class TextPage
{
public:
    TextPage();
    TextPage(const TextPage&) = delete;
    TextPage& operator=(const TextPage&) = delete;

    /**
     * Starts opening the blank document the HTML goes into, without waiting for it, so
     * that the first extractText() need not.
     */
    void openBlankPage();

    /**
     * Replaces the page's document with the HTML and returns document.body.innerText.
     * Stylesheets and scripts the HTML would fetch (a font's @import in the body, say) are
     * taken out first, so the text never waits for, nor depends on, anything from elsewhere.
     * Throws ReportableError when the document has no body element (a frameset) or the
     * engine has not answered within the time limit, Interrupted on a stop request; after
     * either the page is of no further use.
     */
    QString extractText(const QString& html, std::chrono::seconds timeLimit);

    /**
     * Calls the JavaScript function with the text as its one argument, in the isolated
     * world of the page's blank document, and gives what it returns. The function may
     * parse HTML (DOMParser) but must leave the document alone. Throws ReportableError
     * when the engine has not answered within the time limit, Interrupted on a stop
     * request; after either the page is of no further use.
     */
    QVariant callFunction(const QString& function, const QString& argument,
                          std::chrono::seconds timeLimit);

private:
    // False when the deadline passed first.
    bool waitForBlankPage(QDeadlineTimer deadline);
    // The script's value, run in the isolated world; nothing when the deadline passed first.
    std::optional<QVariant> runScript(const QString& script, QDeadlineTimer deadline);

    // Declared in the order they must be built, so the page is destroyed before the
    // profile and the interceptor it uses.
    OfflineRequestInterceptor m_interceptor;
    QWebEngineProfile m_profile;
    QWebEnginePage m_page;
    EventWait m_wait;
    // The blank page's load: asked for, finished, and how.
    bool m_blankRequested = false;
    bool m_blankFinished = false;
    bool m_blankOk = false;
};
