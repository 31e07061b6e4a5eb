#include "labelededit.h"

#include <QLabel>

namespace {
constexpr int LabelSpacing = 3;
}

TLabeledEdit::TLabeledEdit(const QString& caption, QWidget* parent)
    : QLineEdit(parent)
    , m_label(new QLabel(caption, parent))
{
    m_label->setObjectName(QStringLiteral("SubLabel"));
    m_label->adjustSize();
    placeLabel();
}

void TLabeledEdit::moveEvent(QMoveEvent* event)
{
    QLineEdit::moveEvent(event);
    placeLabel();
}

void TLabeledEdit::placeLabel()
{
    // The label is a sibling, so it follows the field wherever the field goes.
    m_label->move(x(), y() - m_label->height() - LabelSpacing);
}
