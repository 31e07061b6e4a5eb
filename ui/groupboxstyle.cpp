/*
 * Lays out and paints group boxes with a one-line frame that is interrupted by the caption. The
 * label rectangle drives everything: the frame starts at its middle, the contents start below it,
 * and painting asks for the same rectangle to find the gap. Other controls and primitives go to
 * the base style.
 */
#include "groupboxstyle.h"

#include <QGroupBox>
#include <QPainter>
#include <QStyleOptionGroupBox>

namespace {

constexpr int CaptionIndent = 6;
constexpr int CaptionPadding = 2;

}  // namespace

QRect GroupBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                    SubControl subControl, const QWidget* widget) const
{
    if (control != CC_GroupBox)
        return QProxyStyle::subControlRect(control, option, subControl, widget);

    const QFontMetrics metrics = option->fontMetrics;
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    const QString caption = box ? box->text : QString();
    const QRect label(option->rect.left() + CaptionIndent + CaptionPadding, option->rect.top(),
                      metrics.horizontalAdvance(caption), metrics.height());
    switch (subControl) {
    case SC_GroupBoxLabel: return label;
    case SC_GroupBoxFrame:
        // A label 16 pixels high at top 0 has its centre at 7, so the frame's top line runs
        // through the caption at y = 7 and the contents begin at y = 16.
        return option->rect.adjusted(0, label.center().y() - option->rect.top(), 0, 0);
    case SC_GroupBoxContents:
        return option->rect.adjusted(1, label.bottom() + 1 - option->rect.top(), -1, -1);
    default: return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

void GroupBoxStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const
{
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    if (element != PE_FrameGroupBox || !box) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // A gap in the line where the caption stands.
    QStyleOptionGroupBox boxOption;
    // Takes the whole widget's rectangle; the one in the passed option is the frame's, whose top
    // already lies lower and would misplace the label.
    boxOption.initFrom(box);
    boxOption.text = box->title();
    const QRect label = subControlRect(CC_GroupBox, &boxOption, SC_GroupBoxLabel, widget)
                            .adjusted(-CaptionPadding, 0, CaptionPadding, 0);
    painter->save();
    // Leaving the label out of the clip makes the gap without painting over the background.
    painter->setClipRegion(QRegion(option->rect).subtracted(label));
    painter->setPen(option->palette.color(QPalette::Mid));
    painter->setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges one pixel outside the given rectangle,
    // hence the shrinking.
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}
