#include "WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace
{
QMargins frameOf(const QWidget *window)
{
    const QRect frame = WindowPlacement::frameOnScreen(window);
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

bool isFrameless(const QWidget *window)
{
    return window->windowFlags().testFlag(Qt::FramelessWindowHint);
}

// The frame the window manager gives `window`: none for a frameless window, the one it
// has once shown, and before that the one of the opener's window when that one is framed
// too (the same manager draws the same frame). Null when it is not known yet.
QMargins expectedFrame(const QWidget *window, const QWidget *openerWindow)
{
    if (isFrameless(window))
        return {};
    if (window->isVisible())
        return frameOf(window);
    if (openerWindow && !isFrameless(openerWindow))
        return frameOf(openerWindow);
    return {};
}

// Waits, on a framed window placed before its frame was known, for the window manager
// to frame it, then moves it where that frame is centred and on the screen. Owned by the
// window; gone once the frame was measured.
class FrameFitter : public QObject
{
public:
    static constexpr char kName[] = "frameFitter";

    FrameFitter(QWidget *window, const QRect &around, const QRect &area)
        : QObject(window)
        , m_window(window)
        , m_around(around)
        , m_area(area)
    {
        setObjectName(QString::fromLatin1(kName));
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The frame is known once the window shows on the screen (its system window is
        // exposed) or the window manager moved it into its frame.
        if (event->type() == QEvent::Show && watched == m_window && m_window->windowHandle())
            m_window->windowHandle()->installEventFilter(this);
        const bool placedOrExposed = event->type() == QEvent::Move || event->type() == QEvent::Expose;
        if (!placedOrExposed || !m_window->isVisible() || frameOf(m_window).isNull())
            return false;
        const QRect frame = WindowPlacement::frameOnScreen(m_window);
        const QPoint corner = WindowPlacement::frameCorner(frame.size(), m_around, m_area);
        deleteLater();
        m_window->removeEventFilter(this);
        if (m_window->windowHandle())
            m_window->windowHandle()->removeEventFilter(this);
        if (corner != frame.topLeft())
            m_window->move(corner);
        return false;
    }

private:
    QWidget *m_window;
    QRect m_around;
    QRect m_area;
};
} // namespace

namespace WindowPlacement
{
QPoint frameCorner(const QSize &size, const QRect &around, const QRect &area)
{
    const QPoint centre = around.topLeft() + QPoint(around.width() / 2, around.height() / 2);
    QPoint corner = centre - QPoint(size.width() / 2, size.height() / 2);
    if (!area.isEmpty()) {
        corner.setX(qMax(area.left(), qMin(corner.x(), area.right() + 1 - size.width())));
        corner.setY(qMax(area.top(), qMin(corner.y(), area.bottom() + 1 - size.height())));
    }
    return corner;
}

void centreOn(QWidget *window, const QWidget *opener)
{
    const QWidget *openerWindow = opener ? opener->window() : nullptr;
    if (openerWindow && !openerWindow->isVisible())
        openerWindow = nullptr;
    QScreen *screen = openerWindow ? openerWindow->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect around = openerWindow ? WindowPlacement::frameOnScreen(openerWindow) : area;
    const QSize size = window->size();
    const QMargins frame = expectedFrame(window, openerWindow);
    const QPoint corner = frameCorner(size.grownBy(frame), around, area);
    if (window->testAttribute(Qt::WA_WState_Created) && !window->isVisible()) {
        // A made but hidden window takes the place of its own area; its frame goes around.
        window->setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size));
    } else if (frame.isNull() && !isFrameless(window)) {
        // Its frame not known yet: its own area goes on the middle for now.
        window->setGeometry(QRect(corner, size));
    } else {
        // The place of the frame's corner: the window manager puts its frame there.
        window->move(corner);
    }
    // Placed again before its frame was measured: the new place is the one to keep.
    delete window->findChild<QObject *>(QString::fromLatin1(FrameFitter::kName), Qt::FindDirectChildrenOnly);
    if (!isFrameless(window) && frame.isNull())
        new FrameFitter(window, around, area);
}

QRect frameOnScreen(const QWidget *window)
{
    const QWindow *system = window->windowHandle();
    return system ? window->geometry().marginsAdded(system->frameMargins()) : window->frameGeometry();
}

void bringToFront(QWidget *window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
} // namespace WindowPlacement
