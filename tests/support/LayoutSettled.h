#ifndef LAYOUTSETTLED_H
#define LAYOUTSETTLED_H

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QList>
#include <QRect>
#include <QTest>
#include <QVector>
#include <QWidget>

#include <algorithm>

#include "support/EventWait.h"

// Waits until the window's layouts have reacted to what last changed it (a resize, a page
// shown, a part grown): no animation of the window runs, and a turn of the event loop with
// every posted event handled (layout requests, queued calls) moves, shows and hides none of
// its parts. What is true of the window after a change can then be checked once, rather
// than waited for, which a state half way would satisfy too. A part that a timer of its own
// moves (the question-bank bar's slide) is waited for by its owner's state. Header only.
inline bool layoutSettled(QWidget *window, int timeoutMs = kEventWaitMs)
{
    const auto places = [window] {
        QVector<QRect> places{window->geometry()};
        for (const QWidget *part : window->findChildren<QWidget *>())
            places << (part->isVisible() ? part->geometry() : QRect());
        return places;
    };
    return QTest::qWaitFor(
        [&] {
            const QList<QAbstractAnimation *> animations = window->findChildren<QAbstractAnimation *>();
            if (std::any_of(animations.begin(), animations.end(), [](const QAbstractAnimation *animation) {
                    return animation->state() == QAbstractAnimation::Running;
                }))
                return false;
            const QVector<QRect> before = places();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents();
            return places() == before;
        },
        timeoutMs);
}

#endif // LAYOUTSETTLED_H
