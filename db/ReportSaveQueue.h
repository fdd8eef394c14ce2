#ifndef REPORTSAVEQUEUE_H
#define REPORTSAVEQUEUE_H

#include "db/WaitingReportsFile.h"
#include "db/WaitingWorkQueue.h"

#include <QList>
#include <QString>

#include <memory>

// The reports of handed-in exams on their way into the bank. A report is all that is kept of an
// exam, and the learner cannot make it again: one that meets another program's lock is never
// given up for that. It waits here, and a thread of the queue stores it once the lock goes,
// however long that takes, trying outside the engine so that the window's own statements go on
// meanwhile. A report refused for another cause (a full disk, a bank that cannot be written) is
// given up: the queue's thread logs it there and then, and reports it by reportFailed. At the
// program's end the window waits for the reports until the learner quits without them
// (giveUpAll), each then logged as not kept.
// While reports wait they are also on disk beside the bank in a file of this run
// (WaitingReportsFile, as WaitingWorkQueue keeps it), rewritten at every change, so that a kill of
// the program does not lose them: the next start stores them (takeBackLeftReports). The bank takes
// a report once: one that went in just before a kill is not stored again
// (SqliteClass::insertExamReport).
// save() on the GUI thread only; the signals come from the queue's thread; the rest [any thread].
class ReportSaveQueue : public WaitingWorkQueue
{
    Q_OBJECT
public:
    using Report = WaitingReportsFile::Report;
    enum Outcome { Stored, Waiting, Failed };
    using LeftReports = LeftWork;

    // Made on the first call, on the GUI thread, after the application object; it lives as
    // long as the process.
    static ReportSaveQueue *instance();

    // SqliteClass::insertExamReport now, or behind the reports that wait. After Failed the reason
    // is SqliteClass::lastError().
    Outcome save(const Report &report);
    // The reports that runs killed while they waited left beside the open bank, each stored now,
    // waiting again, or given up for a cause other than a lock. The files of copies of the program
    // that still run are left to them. At the start, once the bank is open; nothing is read while
    // reports of this run wait.
    LeftReports takeBackLeftReports();

signals:
    void reportStored(int kind);
    // `errorText` is the engine's report of the attempt, as SqliteClass::lastError() gave it.
    void reportFailed(int kind, const QString &errorText);

private:
    friend class WaitingWorkQueue;

    explicit ReportSaveQueue(QObject *parent = nullptr);

    enum Attempt { Taken, Locked, Refused };
    // SqliteClass::insertExamReport, with the engine's text in `failure` after Locked and Refused;
    // a report that `waited` goes in only when the bank does not hold it yet.
    static Attempt storeNow(const Report &report, bool waited, QString *failure);
    void enqueue(const QList<Report> &reports);
    void keepOnDisk() override;
    int countWaiting() const override;
    // The waiting reports in order, until none is left.
    void storeWaiting() override;
    static void logGivenUp(const Report &report, const QString &failure, bool atTheEnd);

    // The report at the head is the one being stored; it leaves when its outcome is known.
    QList<Report> waiting;
    // This run's file while reports wait; only with `keeping` held.
    std::unique_ptr<WaitingReportsFile> keptFile;
};

#endif // REPORTSAVEQUEUE_H
