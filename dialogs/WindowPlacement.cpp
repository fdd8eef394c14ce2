#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace WindowPlacement
{
void centreOn(QWidget *window, const QWidget *opener)
{
    const QWidget *openerWindow = opener ? opener->window() : nullptr;
    if (openerWindow && !openerWindow->isVisible())
        openerWindow = nullptr;
    QScreen *screen = openerWindow ? openerWindow->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect around = openerWindow ? openerWindow->frameGeometry() : area;
    const QPoint centre = around.topLeft() + QPoint(around.width() / 2, around.height() / 2);
    // The frame a window manager adds is not known before the window shows: the
    // window's own area goes on the middle, which its frame then surrounds.
    const QSize size = window->size();
    QPoint topLeft = centre - QPoint(size.width() / 2, size.height() / 2);
    if (!area.isEmpty()) {
        topLeft.setX(qMax(area.left(), qMin(topLeft.x(), area.right() + 1 - size.width())));
        topLeft.setY(qMax(area.top(), qMin(topLeft.y(), area.bottom() + 1 - size.height())));
    }
    window->setGeometry(QRect(topLeft, size));
}
} // namespace WindowPlacement
