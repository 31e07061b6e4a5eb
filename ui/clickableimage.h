#pragma once

#include <QLabel>

/**
 * A picture that acts on a full click: the button pressed and released inside it.
 * It never takes the keyboard focus, and a double-click counts as one click.
 */
class TClickableImage : public QLabel
{
    Q_OBJECT

public:
    explicit TClickableImage(QWidget* parent);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};
