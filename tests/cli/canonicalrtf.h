#pragma once

#include <QByteArray>

/**
 * The RTF with its font and colour tables in sorted order and every reference renumbered
 * to match. LibreOffice lists fonts and colours in an order that changes from run to run,
 * even for the same document, so two conversions of equal HTML are equal only after this.
 */
QByteArray canonicalRtf(const QByteArray& rtf);
