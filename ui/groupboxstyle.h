#pragma once

#include <QProxyStyle>

/**
 * Draws a group box with its frame line running through the middle of the caption,
 * so controls placed just below the caption stay clear of the frame.
 */
class GroupBoxStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};
