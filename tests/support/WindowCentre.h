#ifndef WINDOWCENTRE_H
#define WINDOWCENTRE_H

#include <QByteArray>
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

#include "dialogs/WindowPlacement.h"

// Where windows open, for the placement tests: the centre of a window's frame, and
// how far a window opened from another lies off that one's centre, or one opened from
// none off the screen's. Header only.
namespace WindowCentre
{
// Dialogs as large as the program's windows (1024 x 700) fit only on a screen larger
// than the offscreen platform's 800 x 600: a test's initMain() makes it 1600 x 1200.
inline void useLargeScreen()
{
    qputenv("QT_SCALE_FACTOR", "0.5");
}

inline QPoint of(const QWidget *window)
{
    const QRect frame = WindowPlacement::frameOnScreen(window);
    return frame.topLeft() + QPoint(frame.width() / 2, frame.height() / 2);
}

// Empty when `shown` is centred on `wanted`, the centre of `what`, within a pixel or two;
// else where the two centres are.
inline QString offFrom(const QWidget *shown, const QPoint &wanted, const QString &what)
{
    const QPoint centre = of(shown);
    if ((centre - wanted).manhattanLength() <= 2)
        return QString();
    return QStringLiteral("%1 centred at %2,%3; %4 at %5,%6")
        .arg(QLatin1String(shown->metaObject()->className()))
        .arg(centre.x())
        .arg(centre.y())
        .arg(what)
        .arg(wanted.x())
        .arg(wanted.y());
}

// Whether `shown` is centred on the window of `opener`, as offFrom says.
inline QString offCentre(const QWidget *shown, const QWidget *opener)
{
    return offFrom(shown, of(opener->window()), QLatin1String(opener->window()->metaObject()->className()));
}

// Whether `shown`, opened from no window, is centred on the primary screen's free area.
inline QString offScreenCentre(const QWidget *shown)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return offFrom(shown, area.topLeft() + QPoint(area.width() / 2, area.height() / 2),
                   QStringLiteral("the screen's free area"));
}
} // namespace WindowCentre

#endif // WINDOWCENTRE_H
