#ifndef SLICEDBUILDER_H
#define SLICEDBUILDER_H

#include <QObject>
#include <QTimer>

#include <functional>

// Makes a long list of row widgets in slices of the event loop, so that the window keeps
// answering input and painting while thousands of rows are made: each slice takes a
// screenful of steps and then more until its time budget is spent, then hands the loop back.
// The first slice runs at once, so a list of a screenful is whole when start returns, and a
// longer one shows its first screen, however busy the machine. GUI thread only.
class SlicedBuilder : public QObject
{
    Q_OBJECT
public:
    // The time one slice may take; the loop gets its turn after it.
    static constexpr int kSliceMs = 10;
    // The steps one slice takes whatever its time: about the rows a list shows at once.
    static constexpr int kStepsEachSlice = 20;

    explicit SlicedBuilder(QObject *parent = nullptr);

    // Calls step() in slices until it returns false (nothing was left to make), then emits
    // finished. A run still going is dropped first. A step must not start or stop a run.
    void start(std::function<bool()> step);
    // As start, but the first slice too waits for the event loop: for a start from a view's
    // own signals, which it may send while it lays out its rows, and which a step that adds
    // or removes row widgets must not change under it.
    void startSoon(std::function<bool()> step);
    // Drops the run: no further step is taken.
    void stop();
    bool isRunning() const { return m_running; }

signals:
    // The run's step found nothing left to make.
    void finished();

private:
    void runSlice();

    QTimer m_timer;
    std::function<bool()> m_step;
    bool m_running = false;
};

#endif // SLICEDBUILDER_H
