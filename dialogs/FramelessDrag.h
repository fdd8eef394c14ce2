#ifndef FRAMELESSDRAG_H
#define FRAMELESSDRAG_H

#include <QPoint>

class QMouseEvent;
class QWidget;

// Moves a frameless window while the left button is held: the press remembers
// where the window and the pointer were, each move places the window by the
// pointer's travel, the release ends the drag. Within the dead zone around the
// press point the window stays put, so a shaky click does not nudge it.
class FramelessDrag
{
public:
    explicit FramelessDrag(int deadZone = 0)
        : m_deadZone(deadZone)
    {
    }

    // Makes `window` draggable without handlers of its own: a filter owned by
    // the window feeds its mouse presses, moves and releases to a drag.
    static void attach(QWidget *window, int deadZone = 0);

    void press(const QWidget *window, const QMouseEvent *event);
    void move(QWidget *window, const QMouseEvent *event) const;
    void release(const QMouseEvent *event);

private:
    int m_deadZone;
    bool m_dragging = false;
    QPoint m_windowStart;
    QPoint m_pressPoint;
};

#endif // FRAMELESSDRAG_H
