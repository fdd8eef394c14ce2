/*
 * Drags a frameless window with the left button: press records the window's position and the
 * pointer's screen point, move places the window at that position plus the pointer's travel, and
 * release ends the drag.
 */
#include "FramelessDrag.h"

#include <QMouseEvent>
#include <QWidget>

namespace
{
// The pointer's screen position rounded to whole pixels, halves going up.
QPoint globalPoint(const QMouseEvent *event)
{
    return event->screenPos().toPoint();
}
} // namespace

void FramelessDrag::press(const QWidget *window, const QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_windowStart = window->pos();
    m_pressPoint = globalPoint(event);
    m_dragging = true;
}

void FramelessDrag::move(QWidget *window, const QMouseEvent *event) const
{
    if (!m_dragging)
        return;
    const QPoint travel = globalPoint(event) - m_pressPoint;
    // The window moves once either axis passes the dead zone; with a zone of 5, a travel of (6,0)
    // moves it and (5,5) does not.
    if (qAbs(travel.x()) > m_deadZone || qAbs(travel.y()) > m_deadZone)
        window->move(m_windowStart + travel);
}

void FramelessDrag::release(const QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}
