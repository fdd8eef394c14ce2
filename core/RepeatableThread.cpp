/*
 * Runs the stored work on the thread each time start() is called.
 */
#include "RepeatableThread.h"

RepeatableThread::RepeatableThread(std::function<void()> work, QObject *parent)
    : QThread(parent)
    , m_work(std::move(work))
{
}

void RepeatableThread::run()
{
    m_work();
}
