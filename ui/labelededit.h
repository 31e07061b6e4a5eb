#pragma once

#include <QLineEdit>

class QLabel;

/** A single-line edit with its caption standing 3 pixels above it, left-aligned. */
class TLabeledEdit : public QLineEdit
{
    Q_OBJECT

public:
    TLabeledEdit(const QString& caption, QWidget* parent);

    QLabel* editLabel() const { return m_label; }

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    void placeLabel();

    QLabel* m_label;
};
