#pragma once

#include "signatureservices.h"

#include <QString>
#include <memory>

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

/** The plain-text step of one signature: a fresh page per call, see HtmlToText(). */
class WebEnginePlainTextConverter : public PlainTextConverter
{
public:
    QString HtmlToText(const QString& html) override;
};

/**
 * The plain-text step of a batch: one hidden page, made at the first call, serves every
 * call (its document is replaced each time), so a thousand rows do not start a thousand
 * pages. Gives the same text and errors as HtmlToText(). After a failed call the next one
 * starts on a new page.
 */
class SharedPagePlainTextConverter : public PlainTextConverter
{
public:
    SharedPagePlainTextConverter();
    ~SharedPagePlainTextConverter() override;

    QString HtmlToText(const QString& html) override;

private:
    std::unique_ptr<TextPage> m_page;
};
