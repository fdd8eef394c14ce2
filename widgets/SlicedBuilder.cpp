#include "SlicedBuilder.h"

#include <QElapsedTimer>

SlicedBuilder::SlicedBuilder(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &SlicedBuilder::runSlice);
}

void SlicedBuilder::start(std::function<bool()> step)
{
    stop();
    m_step = std::move(step);
    m_running = true;
    runSlice();
}

void SlicedBuilder::startSoon(std::function<bool()> step)
{
    stop();
    m_step = std::move(step);
    m_running = true;
    m_timer.start();
}

void SlicedBuilder::stop()
{
    m_timer.stop();
    m_running = false;
}

void SlicedBuilder::runSlice()
{
    QElapsedTimer slice;
    slice.start();
    // One step past the screenful: the step that finds nothing left ends a screenful's list in
    // the slice that made it.
    for (int taken = 0; taken <= kStepsEachSlice || slice.elapsed() < kSliceMs; ++taken) {
        if (!m_step()) {
            stop();
            emit finished();
            return;
        }
    }
    m_timer.start();
}
