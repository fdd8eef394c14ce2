#include "AnswerSaveQueue.h"

#include "db/SaveFailureCause.h"
#include "db/SqliteClass.h"
#include "db/VSQLiteCipherDriver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>

#include <functional>

namespace
{
// The pause between two attempts at a locked bank.
const unsigned long kRetryPauseMs = 50;
// The program's end waits this long for the answers that wait: the last one given up, with room.
const unsigned long kEndWaitMs = VSQLiteCipherDriver::DefaultBusyTimeoutMs * 2;

// A thread that can be started again once it has finished.
class RepeatableThread : public QThread
{
public:
    RepeatableThread(std::function<void()> work, QObject *parent)
        : QThread(parent)
        , work(std::move(work))
    {
    }

protected:
    void run() override { work(); }

private:
    const std::function<void()> work;
};
} // namespace

AnswerSaveQueue *AnswerSaveQueue::instance()
{
    static AnswerSaveQueue *const queue = [] {
        auto *made = new AnswerSaveQueue;
        if (QCoreApplication *application = QCoreApplication::instance())
            connect(application, &QCoreApplication::aboutToQuit, made, [made] { made->waitUntilEmpty(kEndWaitMs); });
        return made;
    }();
    return queue;
}

AnswerSaveQueue::AnswerSaveQueue(QObject *parent)
    : QObject(parent)
    , thread(new RepeatableThread([this] { storeWaiting(); }, this))
{
    thread->setObjectName(QStringLiteral("answer saves"));
}

AnswerSaveQueue::Outcome AnswerSaveQueue::save(int queId, const QString &userAnswer, const QString &userStatus,
                                               const QString &type)
{
    PendingAnswer answer{queId, userAnswer, userStatus, type, QElapsedTimer()};
    answer.waited.start();
    {
        // Behind an answer that waits, so that the bank takes them in the learner's order.
        QMutexLocker locker(&mutex);
        if (!waiting.isEmpty()) {
            waiting.enqueue(answer);
            return Waiting;
        }
    }
    SqliteClass *sqlite = SqliteClass::instance();
    if (sqlite->saveAnswer(queId, userAnswer, userStatus, type) == 0)
        return Stored;
    if (!SaveFailureCause::isInUse(sqlite->lastError()))
        return Failed;
    enqueue(answer);
    return Waiting;
}

void AnswerSaveQueue::enqueue(const PendingAnswer &answer)
{
    QMutexLocker locker(&mutex);
    waiting.enqueue(answer);
    if (storing)
        return;
    storing = true;
    // The last run has said it is done; it may not have returned yet.
    thread->wait();
    thread->start();
}

bool AnswerSaveQueue::waitUntilEmpty(unsigned long timeoutMs)
{
    const QDeadlineTimer deadline{qint64(timeoutMs)};
    QMutexLocker locker(&mutex);
    while (!waiting.isEmpty()) {
        if (!emptied.wait(&mutex, deadline))
            return waiting.isEmpty();
    }
    return true;
}

void AnswerSaveQueue::storeWaiting()
{
    SqliteClass *sqlite = SqliteClass::instance();
    for (;;) {
        PendingAnswer next;
        {
            QMutexLocker locker(&mutex);
            if (waiting.isEmpty()) {
                storing = false;
                emptied.wakeAll();
                return;
            }
            next = waiting.head();
        }
        QString failure;
        {
            const VSQLiteCipherDriver::NoLockWait outsideTheEngine;
            if (sqlite->saveAnswer(next.queId, next.userAnswer, next.userStatus, next.type) != 0)
                failure = sqlite->lastError();
        }
        if (!failure.isEmpty() && SaveFailureCause::isInUse(failure) &&
            next.waited.elapsed() < VSQLiteCipherDriver::DefaultBusyTimeoutMs) {
            QThread::msleep(kRetryPauseMs);
            continue;
        }
        {
            QMutexLocker locker(&mutex);
            waiting.dequeue();
        }
        if (failure.isEmpty())
            emit queuedSaveStored(next.queId);
        else
            emit queuedSaveFailed(next.queId, failure);
    }
}
