/*
 * Gives a frameless window a drag. attach makes a DragFilter owned by the window, which sends the
 * window's own mouse presses, moves and releases to a FramelessDrag. The drag keeps the window's
 * start position and the press point, and each move places the window by the pointer's travel from
 * there.
 */
#include "FramelessDrag.h"

#include <QMouseEvent>
#include <QWidget>

namespace
{
// Takes the window's own mouse events, as handlers overriding the window's
// mouse functions would.
class DragFilter : public QObject
{
public:
    DragFilter(QWidget *window, int deadZone)
        : QObject(window)
        , m_window(window)
        , m_drag(deadZone)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_drag.press(m_window, static_cast<QMouseEvent *>(event));
            // The mouse events are consumed here, so the window's own mouse handlers never see
            // them.
            return true;
        case QEvent::MouseMove:
            m_drag.move(m_window, static_cast<QMouseEvent *>(event));
            return true;
        case QEvent::MouseButtonRelease:
            m_drag.release(static_cast<QMouseEvent *>(event));
            return true;
        default:
            return false;
        }
    }

private:
    QWidget *m_window;
    FramelessDrag m_drag;
};

// The pointer's screen position rounded to whole pixels, halves going up.
QPoint globalPoint(const QMouseEvent *event)
{
    return event->screenPos().toPoint();
}
} // namespace

void FramelessDrag::attach(QWidget *window, int deadZone)
{
    new DragFilter(window, deadZone);
}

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
    // Travel is measured from the press. With deadZone 3, a pointer 2 pixels off leaves the window
    // still, and one 4 pixels off moves it the whole 4.
    if (qAbs(travel.x()) > m_deadZone || qAbs(travel.y()) > m_deadZone)
        window->move(m_windowStart + travel);
}

void FramelessDrag::release(const QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}
