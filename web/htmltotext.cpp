#include "htmltotext.h"

#include "reportableerror.h"
#include "textpage.h"

#include <QObject>
#include <QTimer>

#include <chrono>

namespace {

// Rendering a signature takes well under a second; this only catches an engine that hangs.
constexpr std::chrono::seconds TimeLimit(30);
// A page's renderer keeps about a hundred kilobytes of every document it was given: after
// this many a new page (and renderer) takes over, which keeps a batch's renderer near
// 70 MB instead of 165 MB for a thousand people, for a fiftieth of a second each time.
constexpr int DocumentsPerPage = 200;

}  // namespace

QString HtmlToText(const QString& html)
{
    TextPage page;
    return page.extractText(html, TimeLimit);
}

WebEnginePlainTextConverter::WebEnginePlainTextConverter() = default;
WebEnginePlainTextConverter::~WebEnginePlainTextConverter() = default;

void WebEnginePlainTextConverter::prepareInBackground(std::chrono::milliseconds delay)
{
    if (m_page || m_context)
        return;
    m_context = std::make_unique<QObject>();
    // Never at once: a window shows first, and a command line reads its input first.
    QTimer::singleShot(delay, m_context.get(), [this] {
        if (!m_page)
            makePage();
    });
}

void WebEnginePlainTextConverter::makePage()
{
    m_page = std::make_unique<TextPage>();
    m_page->openBlankPage();
    m_documents = 0;
}

QString WebEnginePlainTextConverter::HtmlToText(const QString& html)
{
    if (!m_page || m_documents >= DocumentsPerPage) {
        m_page.reset();
        makePage();
    }
    try {
        ++m_documents;
        return m_page->extractText(html, TimeLimit);
    } catch (const ReportableError&) {
        // A page that missed its deadline may still be busy; a missing body leaves it fine,
        // but starting afresh after any failure is simpler and costs one page.
        m_page.reset();
        throw;
    }
}
