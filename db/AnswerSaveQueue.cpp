#include "AnswerSaveQueue.h"

#include "core/FailureLog.h"
#include "db/SaveFailureCause.h"
#include "db/SqliteClass.h"
#include "db/VSQLiteCipherDriver.h"
#include "db/WaitingAnswersFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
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
    const PendingAnswer answer = newAnswer({queId, userAnswer, userStatus, type});
    if (order)
        *order = answer.order;
    {
        // Behind an answer that waits, so that the bank takes them in the learner's order.
        QMutexLocker locker(&mutex);
        if (!waiting.isEmpty()) {
            waiting.enqueue(answer);
            locker.unlock();
            keepOnDisk();
            return Waiting;
        }
    }
    QString failure;
    const Outcome outcome = storeNow(answer, &failure);
    if (outcome == Waiting)
        enqueue({answer}, failure);
    return outcome;
}

AnswerSaveQueue::PendingAnswer AnswerSaveQueue::newAnswer(const WaitingAnswersFile::Answer &given)
{
    PendingAnswer answer{given.queId, given.userAnswer, given.userStatus, given.type, ++givenCount, QElapsedTimer()};
    answer.waited.start();
    return answer;
}

AnswerSaveQueue::Outcome AnswerSaveQueue::storeNow(const PendingAnswer &answer, QString *failure)
{
    SqliteClass *sqlite = SqliteClass::instance();
    if (sqlite->saveAnswer(answer.queId, answer.userAnswer, answer.userStatus, answer.type) == 0)
        return Stored;
    *failure = sqlite->lastError();
    return SaveFailureCause::isInUse(*failure) ? Waiting : Failed;
}

void AnswerSaveQueue::enqueue(const QList<PendingAnswer> &answers, const QString &failure)
{
    const QString bankFolder = SqliteClass::instance()->getDatabaseDir();
    {
        QMutexLocker locker(&mutex);
        if (waiting.isEmpty())
            keptIn = bankFolder;
        waiting.append(answers);
        lastFailure = failure;
        if (!storing) {
            storing = true;
            // The last run has said it is done; it may not have returned yet.
            thread->wait();
            thread->start();
        }
    }
    keepOnDisk();
}

void AnswerSaveQueue::keepOnDisk()
{
    QMutexLocker writing(&keeping);
    QList<WaitingAnswersFile::Answer> answers;
    QString bankFolder;
    {
        QMutexLocker locker(&mutex);
        for (const PendingAnswer &answer : qAsConst(waiting))
            answers.append({answer.queId, answer.userAnswer, answer.userStatus, answer.type});
        bankFolder = keptIn;
    }
    if (bankFolder.isEmpty())
        return;
    const WaitingAnswersFile file(bankFolder);
    QString reason;
    if (!file.keep(answers, &reason)) {
        FailureLog::write(QStringLiteral("等待保存的%1个答案没有写入[%2]:%3")
                              .arg(QString::number(answers.size()), file.path(), reason));
    }
}

void AnswerSaveQueue::takeBackLeftAnswers()
{
    const QString bankFolder = SqliteClass::instance()->getDatabaseDir();
    if (bankFolder.isEmpty())
        return;
    {
        QMutexLocker locker(&mutex);
        if (!waiting.isEmpty() || storing)
            return;
        keptIn = bankFolder;
    }
    const WaitingAnswersFile file(bankFolder);
    QList<WaitingAnswersFile::Answer> left;
    QString fault;
    switch (file.read(&left, &fault)) {
    case WaitingAnswersFile::Nothing:
        return;
    case WaitingAnswersFile::Refused:
        FailureLog::write(
            QStringLiteral("上次运行等待保存的答案文件[%1]没有读取:%2,%3")
                .arg(file.path(), fault, file.discard() ? QStringLiteral("已删除") : QStringLiteral("它留在原处")));
        return;
    case WaitingAnswersFile::Found:
        break;
    }
    int stored = 0;
    int notStored = 0;
    QList<PendingAnswer> locked;
    QString failure;
    for (const WaitingAnswersFile::Answer &given : qAsConst(left)) {
        const PendingAnswer answer = newAnswer(given);
        // Once one meets the lock the rest wait behind it, all handed over at once: the file
        // then holds every one of them still.
        if (!locked.isEmpty()) {
            locked.append(answer);
            continue;
        }
        switch (storeNow(answer, &failure)) {
        case Stored:
            ++stored;
            break;
        case Waiting:
            locked.append(answer);
            break;
        case Failed:
            logGivenUp(answer, failure, false);
            ++notStored;
            break;
        }
    }
    // The answers stored now leave the file; those waiting again stay in it.
    if (locked.isEmpty())
        keepOnDisk();
    else
        enqueue(locked, failure);
    qDebug().noquote() << QStringLiteral("上次运行留下%1个等待保存的答案:%2个已存入题库,%3个等待题库放开,%4个没有保存.")
                              .arg(QString::number(left.size()), QString::number(stored),
                                   QString::number(locked.size()), QString::number(notStored));
}

bool AnswerSaveQueue::waitUntilEmpty(unsigned long timeoutMs)
{
    const QDeadlineTimer deadline{qint64(timeoutMs)};
    QMutexLocker locker(&mutex);
    // The queue's thread is done once it has also written the file.
    while (!waiting.isEmpty() || storing) {
        if (!emptied.wait(&mutex, deadline))
            return waiting.isEmpty() && !storing;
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
    while (!waiting.isEmpty() || storing)
        emptied.wait(&mutex);
    givingUp = false;
    return count;
}

void AnswerSaveQueue::storeWaiting()
{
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
                locker.unlock();
                keepOnDisk();
                continue;
            }
            next = waiting.head();
            limited = !withoutLimit;
        }
        QString failure;
        Outcome outcome = Stored;
        {
            const VSQLiteCipherDriver::NoLockWait outsideTheEngine;
            outcome = storeNow(next, &failure);
        }
        if (outcome == Waiting && (!limited || next.waited.elapsed() < VSQLiteCipherDriver::DefaultBusyTimeoutMs)) {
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
        keepOnDisk();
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
