#ifndef LOOPBOUND_H
#define LOOPBOUND_H

#include "EventWait.h"

#include <QCoreApplication>
#include <QTimer>

// Ends the event loop a test runs with QCoreApplication::exec() should what ought to end it
// never come, after kEventWaitMs, so that a fault fails the test instead of hanging it;
// `timedOut` tells it happened. The bound lasts as long as the loop: it goes with the loop
// and with this object, so it never ends a later wait.
class LoopBound
{
public:
    LoopBound()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &m_timer, &QTimer::stop);
        m_timer.start(kEventWaitMs);
    }

    bool timedOut = false;

private:
    QTimer m_timer;
};

#endif // LOOPBOUND_H
