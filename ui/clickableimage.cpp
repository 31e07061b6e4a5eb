#include "clickableimage.h"

#include <QMouseEvent>

TClickableImage::TClickableImage(QWidget* parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

void TClickableImage::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void TClickableImage::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}

void TClickableImage::mouseDoubleClickEvent(QMouseEvent*)
{
    // The second press of a double-click arrives here instead of mousePressEvent; leaving
    // m_pressed unset keeps its release from starting a second run.
    m_pressed = false;
}
