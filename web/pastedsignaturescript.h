#pragma once

#include <QString>

/**
 * The JavaScript function that makes the pasted form of a signature (see
 * PastedSignatureMaker) in a browser page: it takes the HTML as a string and gives
 * {html: ...}, or {error: "no body"} for HTML without a body. It parses the HTML with the
 * browser's own parser and never changes the page's document.
 */
QString pastedSignatureFunction();
