#include "AnswerSaveQueue.h"

#include "core/FailureLog.h"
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
        // Run by the application object's destructor, before the statics the thread uses go.
        if (QCoreApplication::instance())
            qAddPostRoutine(&AnswerSaveQueue::endWithTheApplication);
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
                                               const QString &type, quint64 *order)
{
    PendingAnswer answer{queId, userAnswer, userStatus, type, ++given, QElapsedTimer()};
    answer.waited.start();
    if (order)
        *order = answer.order;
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
    const QString failure = sqlite->lastError();
    if (!SaveFailureCause::isInUse(failure))
        return Failed;
    enqueue(answer, failure);
    return Waiting;
}

void AnswerSaveQueue::enqueue(const PendingAnswer &answer, const QString &failure)
{
    QMutexLocker locker(&mutex);
    waiting.enqueue(answer);
    lastFailure = failure;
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

int AnswerSaveQueue::waitingCount()
{
    QMutexLocker locker(&mutex);
    return waiting.size();
}

bool AnswerSaveQueue::isWaiting(int queId)
{
    QMutexLocker locker(&mutex);
    for (const PendingAnswer &answer : qAsConst(waiting)) {
        if (answer.queId == queId)
            return true;
    }
    return false;
}

void AnswerSaveQueue::waitWithoutLimit(bool on)
{
    QMutexLocker locker(&mutex);
    withoutLimit = on;
}

int AnswerSaveQueue::giveUpAll()
{
    QMutexLocker locker(&mutex);
    const int count = waiting.size();
    givingUp = count > 0;
    while (!waiting.isEmpty())
        emptied.wait(&mutex);
    givingUp = false;
    return count;
}

void AnswerSaveQueue::storeWaiting()
{
    SqliteClass *sqlite = SqliteClass::instance();
    for (;;) {
        PendingAnswer next;
        bool limited = true;
        {
            QMutexLocker locker(&mutex);
            if (waiting.isEmpty()) {
                storing = false;
                emptied.wakeAll();
                return;
            }
            if (givingUp) {
                // Nothing is added meanwhile: the thread that gives up waits for this.
                const QQueue<PendingAnswer> left = waiting;
                const QString failure = lastFailure;
                locker.unlock();
                for (const PendingAnswer &answer : left)
                    logGivenUp(answer, failure, true);
                locker.relock();
                waiting.clear();
                continue;
            }
            next = waiting.head();
            limited = !withoutLimit;
        }
        QString failure;
        {
            const VSQLiteCipherDriver::NoLockWait outsideTheEngine;
            if (sqlite->saveAnswer(next.queId, next.userAnswer, next.userStatus, next.type) != 0)
                failure = sqlite->lastError();
        }
        const bool lockedOut = !failure.isEmpty() && SaveFailureCause::isInUse(failure);
        if (lockedOut && (!limited || next.waited.elapsed() < VSQLiteCipherDriver::DefaultBusyTimeoutMs)) {
            {
                QMutexLocker locker(&mutex);
                lastFailure = failure;
            }
            QThread::msleep(kRetryPauseMs);
            continue;
        }
        if (!failure.isEmpty())
            logGivenUp(next, failure, false);
        {
            QMutexLocker locker(&mutex);
            waiting.dequeue();
        }
        if (failure.isEmpty())
            emit queuedSaveStored(next.queId, next.order, next.userAnswer);
        else
            emit queuedSaveFailed(next.queId, next.order, failure);
    }
}

void AnswerSaveQueue::logGivenUp(const PendingAnswer &answer, const QString &failure, bool atTheEnd)
{
    const QString notKept =
        QStringLiteral("题目%1的答案\"%2\"没有保存:%3")
            .arg(QString::number(answer.queId), answer.userAnswer, SaveFailureCause::ofEngineText(failure));
    FailureLog::write(QStringLiteral("%1 (%2%3.)")
                          .arg(failure, notKept, atTheEnd ? QStringLiteral(",程序结束时它仍在等待") : QString()));
}

void AnswerSaveQueue::endWithTheApplication()
{
    AnswerSaveQueue *queue = instance();
    queue->giveUpAll();
    queue->thread->wait();
}
