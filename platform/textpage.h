#pragma once

#include "eventwait.h"
#include "offlinerequestinterceptor.h"

#include <QDeadlineTimer>
#include <QString>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <chrono>

/**
 * A hidden browser page that turns HTML into the text the browser would show for it.
 * It has its own off-the-record profile (nothing is written to disk), loads nothing from
 * the network and runs none of the HTML's scripts. One page serves any number of calls.
 */
class TextPage
{
public:
    TextPage();
    TextPage(const TextPage&) = delete;
    TextPage& operator=(const TextPage&) = delete;

    /**
     * Replaces the page's document with the HTML and returns document.body.innerText.
     * Throws ReportableError when the document has no body element (a frameset) or the
     * engine has not answered within the time limit; after a timeout the page is of no
     * further use.
     */
    QString extractText(const QString& html, std::chrono::seconds timeLimit);

private:
    // False when the deadline passed first.
    bool loadBlankPage(QDeadlineTimer deadline);

    // Declared in the order they must be built, so the page is destroyed before the
    // profile and the interceptor it uses.
    OfflineRequestInterceptor m_interceptor;
    QWebEngineProfile m_profile;
    QWebEnginePage m_page;
    EventWait m_wait;
};
