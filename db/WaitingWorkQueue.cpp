/*
 * Runs the waiting and the handing over that the queues share. One mutex guards what waits,
 * `storing` and `givingUp`, and the `emptied` condition wakes the waiters once finishIfEmpty ends
 * a run of the thread. startStoring starts the one RepeatableThread again, and that thread calls
 * the subclass's storeWaiting. giveUpAll sets givingUp and waits until the thread has emptied the
 * queue.
 */
#include "WaitingWorkQueue.h"

#include "core/RepeatableThread.h"
#include "db/SqliteClass.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

WaitingWorkQueue::WaitingWorkQueue(const QString &threadName, const char *whatWaits, const char *measure,
                                   QObject *parent)
    : QObject(parent)
    , m_whatWaits(QString::fromUtf8(whatWaits))
    , m_measure(QString::fromUtf8(measure))
    , m_thread(new RepeatableThread([this] { storeWaiting(); }, this))
{
    m_thread->setObjectName(threadName);
}

bool WaitingWorkQueue::waitUntilEmpty(unsigned long timeoutMs)
{
    const QDeadlineTimer deadline{qint64(timeoutMs)};
    QMutexLocker locker(&mutex);
    // The queue's thread is done once it has also written the file.
    while (countWaiting() > 0 || storing) {
        // On timeout it answers from the state at that moment rather than giving false outright.
        if (!emptied.wait(&mutex, deadline))
            return countWaiting() == 0 && !storing;
    }
    return true;
}

int WaitingWorkQueue::waitingCount()
{
    QMutexLocker locker(&mutex);
    return countWaiting();
}

bool WaitingWorkQueue::keptOnDisk()
{
    QMutexLocker locker(&mutex);
    return m_onDisk || countWaiting() == 0;
}

int WaitingWorkQueue::giveUpAll()
{
    QMutexLocker locker(&mutex);
    const int count = countWaiting();
    // givingUp is set only when something waits; with nothing waiting, giveUpAll still waits for a
    // store that is running to end.
    givingUp = count > 0;
    while (countWaiting() > 0 || storing)
        emptied.wait(&mutex);
    givingUp = false;
    return count;
}

void WaitingWorkQueue::startStoring()
{
    // A run that is going checks for new work under the mutex in finishIfEmpty before it ends, so
    // new work is never missed.
    if (storing)
        return;
    storing = true;
    // The last run has said it is done; it may not have returned yet.
    m_thread->wait();
    m_thread->start();
}

bool WaitingWorkQueue::finishIfEmpty()
{
    if (countWaiting() > 0)
        return false;
    // Cleared under the mutex together with the empty check, so a later startStoring starts a new
    // run.
    storing = false;
    emptied.wakeAll();
    return true;
}

void WaitingWorkQueue::endWithTheApplication()
{
    giveUpAll();
    // After giveUpAll nothing waits; this wait lets the thread return before the application
    // object goes.
    m_thread->wait();
}

QString WaitingWorkQueue::folderToTakeBackFrom()
{
    const QString bankFolder = SqliteClass::instance()->getDatabaseDir();
    if (bankFolder.isEmpty())
        return QString();
    QMutexLocker locker(&mutex);
    // Refused while work of this run waits or is being stored, so keptIn never moves away from
    // where that work is kept.
    if (countWaiting() > 0 || storing)
        return QString();
    keptIn = bankFolder;
    return bankFolder;
}
