#pragma once

#include "signatureservices.h"

#include <QString>
#include <chrono>
#include <memory>

class QObject;
class TextPage;

/**
 * The text a browser shows for the HTML's body (document.body.innerText as Qt WebEngine
 * renders it): blocks and <br> end lines, table cells are parted by tabs, entities are
 * decoded, tags are gone. The HTML's own scripts do not run and nothing is fetched.
 * A private hidden page is made for this call and removed before it returns.
 * Needs a QGuiApplication (or QApplication) made after prepareBrowserEngine(); it runs
 * the event loop, holding back user input, until the text is ready.
 * Throws ReportableError when the document has no body element (a frameset) or the
 * engine does not answer within 30 seconds.
 */
QString HtmlToText(const QString& html);

/**
 * The plain-text step of a signature set: one hidden page, made at the first call (or by
 * prepareInBackground()), serves every call, its document replaced each time, so that a
 * click or a thousand rows of a batch do not each pay for a new page. Gives the same text
 * and errors as HtmlToText(). After a failed call the next one starts on a new page.
 */
class WebEnginePlainTextConverter : public PlainTextConverter
{
public:
    WebEnginePlainTextConverter();
    ~WebEnginePlainTextConverter() override;

    /**
     * Makes the page from the event loop, after the delay, and has it open its blank
     * document without waiting for it: the first conversion then finds the page ready.
     */
    void prepareInBackground(std::chrono::milliseconds delay = {});

    QString HtmlToText(const QString& html) override;

private:
    void makePage();

    std::unique_ptr<TextPage> m_page;
    int m_documents = 0;                 // given to the page so far
    std::unique_ptr<QObject> m_context;  // ends a preparation still pending when this goes
};

/** The name the batch knows the same converter by. */
using SharedPagePlainTextConverter = WebEnginePlainTextConverter;
