#include "htmltotext.h"

#include "reportableerror.h"
#include "textpage.h"

#include <chrono>

namespace {

// Rendering a signature takes well under a second; this only catches an engine that hangs.
constexpr std::chrono::seconds TimeLimit(30);

}  // namespace

QString HtmlToText(const QString& html)
{
    TextPage page;
    return page.extractText(html, TimeLimit);
}

QString WebEnginePlainTextConverter::HtmlToText(const QString& html)
{
    return ::HtmlToText(html);
}

SharedPagePlainTextConverter::SharedPagePlainTextConverter() = default;
SharedPagePlainTextConverter::~SharedPagePlainTextConverter() = default;

QString SharedPagePlainTextConverter::HtmlToText(const QString& html)
{
    if (!m_page)
        m_page = std::make_unique<TextPage>();
    try {
        return m_page->extractText(html, TimeLimit);
    } catch (const ReportableError&) {
        // A page that missed its deadline may still be busy; a missing body leaves it fine,
        // but starting afresh after any failure is simpler and costs one page.
        m_page.reset();
        throw;
    }
}
