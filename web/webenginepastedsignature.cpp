#include "webenginepastedsignature.h"

#include "pastedsignaturescript.h"
#include "reportableerror.h"
#include "textpage.h"

#include <QCoreApplication>
#include <QVariantMap>

#include <chrono>

namespace {

// The texts of this file, translated in the context "TextPage".
class TextPageTexts
{
    Q_DECLARE_TR_FUNCTIONS(TextPage)
};

// The texts of this file, translated in the context "WebEnginePastedSignatureMaker".
class WebEnginePastedSignatureMakerTexts
{
    Q_DECLARE_TR_FUNCTIONS(WebEnginePastedSignatureMaker)
};

// A signature is made in well under a second; this only catches an engine that hangs.
constexpr std::chrono::seconds TimeLimit(30);

}  // namespace

WebEnginePastedSignatureMaker::WebEnginePastedSignatureMaker() = default;
WebEnginePastedSignatureMaker::~WebEnginePastedSignatureMaker() = default;

QString WebEnginePastedSignatureMaker::pastedSignature(const QString& html)
{
    if (!m_page)
        m_page = std::make_unique<TextPage>();
    QVariantMap answer;
    try {
        answer = m_page->callFunction(pastedSignatureFunction(), html, TimeLimit).toMap();
    } catch (const ReportableError&) {
        m_page.reset();  // it may still be busy: the next call starts afresh
        throw;
    }
    if (answer.contains(QStringLiteral("html")))
        return answer.value(QStringLiteral("html")).toString();
    if (answer.contains(QStringLiteral("error")))
        throw ReportableError(TextPageTexts::tr("The document has no body element."));
    throw ReportableError(WebEnginePastedSignatureMakerTexts::tr(
        "The browser engine could not make the signature that mail programs paste."));
}
