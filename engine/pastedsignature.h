#pragma once

#include <QString>

/**
 * Makes the form of a signature that a mail program pastes into the message it composes.
 * Mail programs keep only what is inside <body>: the body's own style and the head's
 * <style> rules would be lost on the way, and a <title> would turn into text.
 */
class PastedSignatureMaker
{
public:
    virtual ~PastedSignatureMaker() = default;
    /**
     * The body's content of the HTML in one <div> that carries the look the body gave it:
     * the body's style, its colour attributes as style, its dir and lang; each element with
     * the head's style rules that select it written into its style attribute; no head,
     * title, meta, style element, comment or byte-order mark. Pictures stay as they are
     * named. Throws ReportableError when the HTML has no body (a frameset) or cannot be
     * read in time.
     */
    virtual QString pastedSignature(const QString& html) = 0;
};
