#pragma once

#include "pastedsignature.h"

#include <memory>

class TextPage;

/**
 * Makes the pasted form of a signature with the browser engine's own HTML and CSS parsers
 * on a hidden page of its own, made at the first call and kept for the next. Needs a
 * QGuiApplication (or QApplication) made after prepareBrowserEngine(); it runs the event
 * loop, holding back user input, until the form is ready.
 */
class WebEnginePastedSignatureMaker : public PastedSignatureMaker
{
public:
    WebEnginePastedSignatureMaker();
    ~WebEnginePastedSignatureMaker() override;

    QString pastedSignature(const QString& html) override;

private:
    std::unique_ptr<TextPage> m_page;
};
