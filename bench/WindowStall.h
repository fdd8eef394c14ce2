#ifndef WINDOWSTALL_H
#define WINDOWSTALL_H

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// The longest time the window's event loop went without a turn, in ms, and when that gap
// began, in ms from the start.
struct WindowStall
{
    double longestMs = 0;
    double atMs = 0;
};

// Runs the event loop from `start` on, which begins work elsewhere that quits the loop when it
// ends, while a timer asks for a turn every millisecond. Header only: it serves the benchmarks
// alone.
inline WindowStall longestStall(const std::function<void(QEventLoop &)> &start)
{
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    WindowStall stall;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (now - last > longest) {
            longest = now - last;
            stall.atMs = last / 1e6;
        }
        last = now;
    });
    tick.start();
    start(loop);
    loop.exec();
    if (clock.nsecsElapsed() - last > longest) {
        longest = clock.nsecsElapsed() - last;
        stall.atMs = last / 1e6;
    }
    stall.longestMs = longest / 1e6;
    return stall;
}

#endif // WINDOWSTALL_H
