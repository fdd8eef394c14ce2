/*
 * Stores exam reports in the bank, waiting in order whenever another program holds its lock. save
 * tries a report at once unless others already wait; otherwise it appends the report to the shared
 * waiting list, which keepOnDisk mirrors to a file and storeWaiting drains from its head.
 * storeWaiting copies the head under the mutex, stores it without holding the mutex, and pauses
 * and retries while the bank is in use. It drops the head only once the report is taken or
 * refused. takeBackLeftReports reads files left by an earlier run, stores what it can and queues
 * the locked rest. waiting, keptIn and lastFailure are changed under mutex.
 */
#include "ReportSaveQueue.h"

#include "core/FailureLog.h"
#include "db/SaveFailureCause.h"
#include "db/SqliteClass.h"
#include "db/VSQLiteCipherDriver.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThread>

namespace
{
// The pause between two attempts at a locked bank: each costs one refused BEGIN.
const unsigned long kReportRetryPauseMs = 100;
} // namespace

ReportSaveQueue *ReportSaveQueue::instance()
{
    return sharedQueue<ReportSaveQueue>();
}

ReportSaveQueue::ReportSaveQueue(QObject *parent)
    : WaitingWorkQueue(QStringLiteral("report saves"), "考试报告", "份", parent)
{
}

ReportSaveQueue::Outcome ReportSaveQueue::save(const Report &report)
{
    // If reports already wait, a new one must not pass them, so it joins the end of the list. The
    // mutex is released before the bank is called.
    bool behind = false;
    {
        QMutexLocker locker(&mutex);
        behind = !waiting.isEmpty();
    }
    if (!behind) {
        QString failure;
        // Taken maps to Stored and Refused to Failed, and the failure text is dropped. Locked
        // falls through to the queue.
        switch (storeNow(report, false, &failure)) {
        case Taken:
            return Stored;
        case Refused:
            return Failed;
        case Locked:
            break;
        }
    }
    enqueue({report});
    return Waiting;
}

ReportSaveQueue::Attempt ReportSaveQueue::storeNow(const Report &report, bool waited, QString *failure)
{
    SqliteData row;
    row.value3 = QString::number(report.kind);
    row.value4 = report.text;
    row.value5 = report.counts;
    row.time = report.madeAt;
    SqliteClass *sqlite = SqliteClass::instance();
    // Passing waited on to insertExamReport; a return of 0 means the row was taken, and the kind
    // is stored as decimal text.
    if (sqlite->insertExamReport(&row, waited) == 0)
        return Taken;
    *failure = sqlite->lastError();
    // Only a failure that SaveFailureCause reads as the bank being in use is retried. Any other is
    // final.
    return SaveFailureCause::isInUse(*failure) ? Locked : Refused;
}

void ReportSaveQueue::enqueue(const QList<Report> &reports)
{
    // keptIn is set only when the list goes from empty to non-empty, so it holds the folder of the
    // oldest waiting report.
    const QString bankFolder = SqliteClass::instance()->getDatabaseDir();
    {
        QMutexLocker locker(&mutex);
        if (waiting.isEmpty())
            keptIn = bankFolder;
        waiting.append(reports);
        startStoring();
    }
    keepOnDisk();
}

void ReportSaveQueue::keepOnDisk()
{
    keepWaitingIn(keptFile, [this] { return waiting; });
}

ReportSaveQueue::LeftReports ReportSaveQueue::takeBackLeftReports()
{
    LeftReports taken;
    const QString bankFolder = folderToTakeBackFrom();
    if (bankFolder.isEmpty())
        return taken;
    std::vector<std::unique_ptr<WaitingReportsFile>> files;
    const QList<Report> left = takeLeftFiles<WaitingReportsFile, Report>(bankFolder, files, taken);
    if (left.isEmpty())
        return taken;
    QList<Report> locked;
    // Reports are tried in file order, and the first lock stops further tries so their order is
    // kept.
    for (const Report &report : qAsConst(left)) {
        // Once one meets the lock the rest wait behind it, all handed over at once.
        if (!locked.isEmpty()) {
            locked.append(report);
            continue;
        }
        QString failure;
        switch (storeNow(report, true, &failure)) {
        case Taken:
            ++taken.stored;
            break;
        case Locked:
            locked.append(report);
            break;
        case Refused:
            logGivenUp(report, failure, false);
            ++taken.notStored;
            // Each distinct cause is listed once, however many reports share it.
            if (!taken.causes.contains(SaveFailureCause::ofEngineText(failure)))
                taken.causes.append(SaveFailureCause::ofEngineText(failure));
            break;
        }
    }
    // Those waiting again are in this run's file before the files they came from go.
    if (!locked.isEmpty())
        enqueue(locked);
    for (const std::unique_ptr<WaitingReportsFile> &file : files)
        file->discard();
    // found is always stored + waiting + notStored. For example, with 5 left where 2 are taken and
    // the third meets the lock, waiting is 3 and notStored is 0.
    taken.found = left.size();
    taken.waiting = locked.size();
    qDebug().noquote() << QStringLiteral(
                              "上次运行留下%1份等待保存的考试报告:%2份已存入题库,%3份等待题库放开,%4份没有保存.")
                              .arg(QString::number(taken.found), QString::number(taken.stored),
                                   QString::number(taken.waiting), QString::number(taken.notStored));
    return taken;
}

int ReportSaveQueue::countWaiting() const
{
    return waiting.size();
}

void ReportSaveQueue::storeWaiting()
{
    for (;;) {
        Report next;
        {
            QMutexLocker locker(&mutex);
            if (finishIfEmpty())
                return;
            if (giveUpIfAsked(locker, waiting,
                              [](const Report &report, const QString &failure) { logGivenUp(report, failure, true); }))
                continue;
            // The head is copied, not removed, so it stays in the list and in the last copy
            // keepOnDisk wrote until its store finishes.
            next = waiting.first();
        }
        QString failure;
        Attempt attempt = Taken;
        {
            const VSQLiteCipherDriver::NoLockWait outsideTheEngine;
            attempt = storeNow(next, true, &failure);
        }
        if (attempt == Locked) {
            {
                QMutexLocker locker(&mutex);
                // Each failure from a locked try replaces the last one, under the mutex.
                lastFailure = failure;
            }
            // The loop sleeps 100 ms between two tries at a locked bank, then takes the head
            // afresh.
            QThread::msleep(kReportRetryPauseMs);
            continue;
        }
        if (attempt == Refused)
            logGivenUp(next, failure, false);
        {
            QMutexLocker locker(&mutex);
            // The head leaves the list only after a final result, Taken or Refused, so a locked
            // report is never lost or reordered.
            waiting.removeFirst();
        }
        keepOnDisk();
        // Signals go out after the disk copy is rewritten, and without the mutex held.
        if (attempt == Taken)
            emit reportStored(next.kind);
        else
            emit reportFailed(next.kind, failure);
    }
}

void ReportSaveQueue::logGivenUp(const Report &report, const QString &failure, bool atTheEnd)
{
    const QString notKept =
        QStringLiteral("第%1类考试报告(%2交卷,%3)没有保存:%4")
            .arg(QString::number(report.kind), report.madeAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                 report.counts, SaveFailureCause::ofEngineText(failure));
    // The engine's text comes first, then the report's kind, time, counts and cause. atTheEnd adds
    // a clause saying the report still waited when the program ended.
    FailureLog::write(QStringLiteral("%1 (%2%3.)")
                          .arg(failure, notKept, atTheEnd ? QStringLiteral(",程序结束时它仍在等待") : QString()));
}
