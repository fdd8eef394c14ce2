/*
 * Carries the learner's answers into the bank through SqliteClass: save() tries each one at once
 * on the GUI thread, and one that meets a lock goes into `waiting`, which the queue's thread works
 * through in storeWaiting. The queue, lastFailure, withoutLimit and the storedHere marks are
 * shared under `mutex`, and keptFile under `keeping`. Every change to the queue is followed by
 * keepOnDisk, so the file beside the bank follows the queue. storeNow makes every attempt and
 * sorts its result into an Attempt. noteStored records what each stored answer left on its
 * question, which addAnswersBefore reads when a later answer has to wait.
 */
#include "AnswerSaveQueue.h"

#include "core/FailureLog.h"
#include "db/SaveFailureCause.h"
#include "db/SqliteClass.h"
#include "db/VSQLiteCipherDriver.h"
#include "db/WaitingAnswersFile.h"

#include <QDateTime>
#include <QDebug>
#include <QMutexLocker>
#include <QThread>

namespace
{
// The pause between two attempts at a locked bank.
const unsigned long kRetryPauseMs = 50;
} // namespace

AnswerSaveQueue *AnswerSaveQueue::instance()
{
    return sharedQueue<AnswerSaveQueue>();
}

AnswerSaveQueue::AnswerSaveQueue(QObject *parent)
    : WaitingWorkQueue(QStringLiteral("answer saves"), "答案", "个", parent)
{
}

AnswerSaveQueue::Outcome AnswerSaveQueue::save(int queId, const QString &userAnswer, const QString &userStatus,
                                               const QString &type, const AnswerMark &shown, quint64 *order)
{
    // The order is given before any attempt, so an answer stored at once uses up a number too;
    // `over` starts with just what the window showed.
    PendingAnswer answer =
        newAnswer({queId, userAnswer, userStatus, type, QDateTime::currentDateTime(), {shown}}, false);
    if (order)
        *order = answer.order;
    bool behind = false;
    {
        QMutexLocker locker(&mutex);
        // Only read under the lock: the attempt itself runs after the lock is released, so the
        // engine call never holds `mutex`.
        behind = !waiting.isEmpty();
    }
    QString failure;
    // Behind an answer that waits, so that the bank takes them in the learner's order.
    if (!behind) {
        AnswerMark held;
        // With `waited` false, storeNow calls only saveAnswer and so gives only Taken, Locked or
        // Refused; `held` is not filled on that path.
        switch (storeNow(answer, false, &failure, &held)) {
        case Taken:
            return Stored;
        case Locked:
            break;
        case Refused:
        case Overtaken:
        case NoQuestion:
            return Failed;
        }
    }
    // Only an answer that is about to wait gets the answers before it, because only the queue's
    // thread stores it through saveKeptAnswer, which checks `over`. When it went behind without an
    // attempt, `failure` is empty and lastFailure stays as it was.
    addAnswersBefore(answer.given);
    enqueue({answer}, failure);
    return Waiting;
}

AnswerSaveQueue::PendingAnswer AnswerSaveQueue::newAnswer(const WaitingAnswersFile::Answer &given, bool left)
{
    // Pre-increment, so the first answer of the run has order 1. The timer starts here, so the
    // time spent in the attempt made at once counts toward DefaultBusyTimeoutMs.
    PendingAnswer answer{given, left, ++givenCount, QElapsedTimer()};
    answer.waited.start();
    return answer;
}

void AnswerSaveQueue::addAnswersBefore(WaitingAnswersFile::Answer &given)
{
    const QString bankFolder = SqliteClass::instance()->getDatabaseDir();
    QList<AnswerMark> before;
    {
        QMutexLocker locker(&mutex);
        // A mark counts only if it was noted for the bank now open; marks from a bank opened
        // earlier are not used.
        if (storedIn == bankFolder && storedHere.contains(given.queId))
            before.append(storedHere.value(given.queId));
        // Those waiting here go in before it, or leave the bank as they found it.
        for (const PendingAnswer &earlier : qAsConst(waiting)) {
            if (earlier.given.queId == given.queId)
                before << earlier.given.over << SqliteClass::markOf(earlier.given.userAnswer, earlier.given.givenAt);
        }
    }
    QString ownFile;
    {
        // This run's own file is passed on so that waitingBeside leaves it out: its answers are
        // already counted from `waiting`.
        QMutexLocker writing(&keeping);
        if (keptFile)
            ownFile = keptFile->path();
    }
    for (const WaitingAnswersFile::Answer &elsewhere : WaitingAnswersFile::waitingBeside(bankFolder, ownFile)) {
        if (elsewhere.queId == given.queId)
            before.append(SqliteClass::markOf(elsewhere.userAnswer, elsewhere.givenAt));
    }
    // Each mark is added only once, whatever number of sources gave it.
    for (const AnswerMark &mark : qAsConst(before)) {
        if (!given.over.contains(mark))
            given.over.append(mark);
    }
}

AnswerSaveQueue::Attempt AnswerSaveQueue::storeNow(const PendingAnswer &answer, bool waited, QString *failure,
                                                   AnswerMark *held)
{
    SqliteClass *sqlite = SqliteClass::instance();
    const WaitingAnswersFile::Answer &given = answer.given;
    if (!waited) {
        // A zero from saveAnswer means stored; any other value leads to the engine's text below.
        if (sqlite->saveAnswer(given.queId, given.userAnswer, given.userStatus, given.type, given.givenAt) == 0) {
            noteStored(given);
            return Taken;
        }
    } else {
        switch (sqlite->saveKeptAnswer(given.queId, given.userAnswer, given.userStatus, given.type, given.givenAt,
                                       given.over, held)) {
        case SqliteClass::KeptAnswerStored:
        // An answer the bank already holds counts as taken, so it is noted and reported as stored,
        // not as left out.
        case SqliteClass::KeptAnswerAlreadyStored:
            noteStored(given);
            return Taken;
        case SqliteClass::KeptAnswerOvertaken:
            return Overtaken;
        case SqliteClass::KeptAnswerNoQuestion:
            return NoQuestion;
        case SqliteClass::KeptAnswerFailed:
            break;
        }
    }
    *failure = sqlite->lastError();
    // Both a nonzero saveAnswer and KeptAnswerFailed end here; the engine's text decides between a
    // lock to wait out and a refusal to give up on.
    return SaveFailureCause::isInUse(*failure) ? Locked : Refused;
}

void AnswerSaveQueue::noteStored(const WaitingAnswersFile::Answer &given)
{
    const QString bankFolder = SqliteClass::instance()->getDatabaseDir();
    QMutexLocker locker(&mutex);
    // On a change of bank folder the old marks are dropped, so storedHere only holds marks of the
    // bank named in storedIn.
    if (storedIn != bankFolder) {
        storedHere.clear();
        storedIn = bankFolder;
    }
    // A later answer to the same question replaces the earlier mark.
    storedHere.insert(given.queId, SqliteClass::markOf(given.userAnswer, given.givenAt));
}

QString AnswerSaveQueue::leftOutCause(Attempt attempt)
{
    // Only called for Overtaken and NoQuestion, so every value other than NoQuestion means
    // overtaken.
    return attempt == NoQuestion ? SaveFailureCause::questionMissing() : SaveFailureCause::answerOvertaken();
}

void AnswerSaveQueue::logLeftOut(const PendingAnswer &answer, Attempt attempt, const AnswerMark &held)
{
    const QString why = attempt == NoQuestion
                            ? SaveFailureCause::questionMissing()
                            : QStringLiteral("题库里这道题现在的答案\"%1\"(%2)既不是作答时看到的,也不是在它之前给出的")
                                  .arg(held.answer, held.time.isEmpty() ? QStringLiteral("没有时间") : held.time);
    // An answer from a run that is over gets a leading phrase that says so; this run's answers get
    // none.
    FailureLog::write(QStringLiteral("%1题目%2的答案\"%3\"没有存入:%4.")
                          .arg(answer.left ? QStringLiteral("上次运行等待保存的") : QString(),
                               QString::number(answer.given.queId), answer.given.userAnswer, why));
}

void AnswerSaveQueue::enqueue(const QList<PendingAnswer> &answers, const QString &failure)
{
    const QString bankFolder = SqliteClass::instance()->getDatabaseDir();
    {
        QMutexLocker locker(&mutex);
        // The folder is noted only when the queue starts from empty; answers added to a queue that
        // is not empty keep the folder already noted.
        if (waiting.isEmpty())
            keptIn = bankFolder;
        waiting.append(answers);
        // An answer that went behind the others without an attempt of its own has none.
        if (!failure.isEmpty())
            lastFailure = failure;
        // Started under the lock, so the thread cannot find the queue empty and finish between the
        // append and the start.
        startStoring();
    }
    // Rewritten only once the new answers are in the queue, so the file holds all of them.
    keepOnDisk();
}

void AnswerSaveQueue::keepOnDisk()
{
    keepWaitingIn(keptFile, [this] {
        QList<WaitingAnswersFile::Answer> answers;
        for (const PendingAnswer &answer : qAsConst(waiting))
            answers.append(answer.given);
        return answers;
    });
}

AnswerSaveQueue::LeftAnswers AnswerSaveQueue::takeBackLeftAnswers()
{
    LeftAnswers taken;
    const QString bankFolder = folderToTakeBackFrom();
    // An empty folder means nothing is taken back, and `taken` keeps the counts it was made with.
    if (bankFolder.isEmpty())
        return taken;
    std::vector<std::unique_ptr<WaitingAnswersFile>> files;
    const QList<WaitingAnswersFile::Answer> left =
        takeLeftFiles<WaitingAnswersFile, WaitingAnswersFile::Answer>(bankFolder, files, taken);
    if (left.isEmpty())
        return taken;
    // Each run's answers in the order given. Those of two runs to one question need no order
    // between them: each goes in only over what it may, whichever comes first.
    QList<PendingAnswer> locked;
    QString failure;
    for (const WaitingAnswersFile::Answer &given : qAsConst(left)) {
        const PendingAnswer answer = newAnswer(given, true);
        // Once one meets the lock the rest wait behind it, all handed over at once: this run's
        // file then holds every one of them still.
        if (!locked.isEmpty()) {
            locked.append(answer);
            continue;
        }
        AnswerMark held;
        const Attempt attempt = storeNow(answer, true, &failure, &held);
        switch (attempt) {
        case Taken:
            ++taken.stored;
            break;
        case Locked:
            locked.append(answer);
            break;
        case Refused:
            logGivenUp(answer, failure, false);
            ++taken.notStored;
            // Each cause is listed once, however many answers it kept out.
            if (!taken.causes.contains(SaveFailureCause::ofEngineText(failure)))
                taken.causes.append(SaveFailureCause::ofEngineText(failure));
            break;
        case Overtaken:
        case NoQuestion:
            logLeftOut(answer, attempt, held);
            ++taken.notStored;
            if (!taken.causes.contains(leftOutCause(attempt)))
                taken.causes.append(leftOutCause(attempt));
            break;
        }
    }
    // Those waiting again are in this run's file before the files they came from go.
    if (!locked.isEmpty())
        enqueue(locked, failure);
    // Every file read is discarded, including those whose answers were all stored or left out.
    for (const std::unique_ptr<WaitingAnswersFile> &file : files)
        file->discard();
    // Each answer is counted once as stored, waiting or not stored, so found = stored + waiting +
    // notStored; for example 6 found, 3 stored, 1 refused, then one locked with one more behind
    // it, gives waiting 2.
    taken.found = left.size();
    taken.waiting = locked.size();
    qDebug().noquote() << QStringLiteral("上次运行留下%1个等待保存的答案:%2个已存入题库,%3个等待题库放开,%4个没有保存.")
                              .arg(QString::number(taken.found), QString::number(taken.stored),
                                   QString::number(taken.waiting), QString::number(taken.notStored));
    return taken;
}

int AnswerSaveQueue::countWaiting() const
{
    return waiting.size();
}

bool AnswerSaveQueue::isWaiting(int queId)
{
    QMutexLocker locker(&mutex);
    for (const PendingAnswer &answer : qAsConst(waiting)) {
        if (answer.given.queId == queId)
            return true;
    }
    return false;
}

void AnswerSaveQueue::waitWithoutLimit(bool on)
{
    QMutexLocker locker(&mutex);
    withoutLimit = on;
}

void AnswerSaveQueue::storeWaiting()
{
    for (;;) {
        PendingAnswer next;
        bool limited = true;
        {
            QMutexLocker locker(&mutex);
            // Checked under the lock before anything else, so the thread ends just when nothing
            // waits.
            if (finishIfEmpty())
                return;
            if (giveUpIfAsked(locker, waiting, [](const PendingAnswer &answer, const QString &failure) {
                    logGivenUp(answer, failure, true);
                }))
                continue;
            // Copied, not dequeued: the answer stays at the head while it is stored, so save()
            // puts new answers behind it and isWaiting still finds it.
            next = waiting.head();
            limited = !withoutLimit;
        }
        QString failure;
        AnswerMark held;
        Attempt attempt = Taken;
        {
            // Scoped to the one attempt, so the engine's own wait is off only while this thread
            // calls it.
            const VSQLiteCipherDriver::NoLockWait outsideTheEngine;
            attempt = storeNow(next, true, &failure, &held);
        }
        // A lock is waited out for as long as the answer is within DefaultBusyTimeoutMs of when it
        // was given, or for any time while waitWithoutLimit is on; otherwise it is given up below
        // like a refusal.
        if (attempt == Locked && (!limited || next.waited.elapsed() < VSQLiteCipherDriver::DefaultBusyTimeoutMs)) {
            {
                QMutexLocker locker(&mutex);
                // Kept under the lock so that the text of the latest lock can be read while the
                // thread pauses.
                lastFailure = failure;
            }
            QThread::msleep(kRetryPauseMs);
            continue;
        }
        // Logged before the answer leaves the queue and the file, so a give-up is in logs.txt
        // before its answer is gone from the disk.
        if (attempt == Locked || attempt == Refused)
            logGivenUp(next, failure, false);
        else if (attempt != Taken)
            logLeftOut(next, attempt, held);
        {
            QMutexLocker locker(&mutex);
            waiting.dequeue();
        }
        // The file is rewritten before the signal goes out, so a receiver never sees an answer
        // reported that the file still holds.
        keepOnDisk();
        switch (attempt) {
        case Taken:
            emit queuedSaveStored(next.given.queId, next.order, next.given.userAnswer);
            break;
        case Locked:
        case Refused:
            emit queuedSaveFailed(next.given.queId, next.order, failure);
            break;
        case Overtaken:
        case NoQuestion:
            emit queuedSaveLeftOut(next.given.queId, next.order, leftOutCause(attempt), held.answer, held.time);
            break;
        }
    }
}

void AnswerSaveQueue::logGivenUp(const PendingAnswer &answer, const QString &failure, bool atTheEnd)
{
    const QString notKept =
        QStringLiteral("题目%1的答案\"%2\"没有保存:%3")
            .arg(QString::number(answer.given.queId), answer.given.userAnswer, SaveFailureCause::ofEngineText(failure));
    // `atTheEnd` adds the phrase saying that the answer was still waiting when the program ended.
    FailureLog::write(QStringLiteral("%1 (%2%3.)")
                          .arg(failure, notKept, atTheEnd ? QStringLiteral(",程序结束时它仍在等待") : QString()));
}
