#ifndef BANKFILETASK_H
#define BANKFILETASK_H

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

// Work on the open bank that reads whole files and so lasts seconds on a large bank: a restore
// from the backup (SqliteClass::restoreDatabase), or the opening of a file another program
// renamed over the bank (SqliteClass::openReplacingBankFile), whose check reads every page. It
// runs on a worker thread of the global pool, so that the window never waits for it and can
// show how far it got.
//
// Made and stopped on the GUI thread, where its signals arrive. It deletes itself once the work
// has ended; a screen that goes away first stops it and forgets it. The work then goes on to
// its end unheard, and the program waits for it before it ends; a restore that still waits
// for another program's lock ends then and is not done, so that the end is not held up.
class BankFileTask : public QObject
{
    Q_OBJECT
public:
    static BankFileTask *restore(const QString &backupPath);
    static BankFileTask *openReplacingFile();
    // Nothing is signalled after this.
    void stop();
    // A restore that waits for another program to let go of the bank stops waiting: it ends
    // with SqliteClass::RestoreWaitStopped, nothing changed. One already past its wait goes on.
    void stopWaiting();

signals:
    // Where a restore is: a SqliteClass::RestoreStep, and while the backup is copied how many
    // of its bytes are.
    void progress(int step, qint64 doneBytes, qint64 totalBytes);
    // The work's result (0 or -1 with SqliteClass::lastError on the GUI thread) and, for a refused restore, why,
    // in the learner's words.
    void finished(int result, const QString &refusal);

private:
    using Work = std::function<int(BankFileTask *task, QString *refusal)>;
    static BankFileTask *start(Work work);
    BankFileTask() = default;
    // Queued to the GUI thread from the worker.
    void tellProgress(int step, qint64 doneBytes, qint64 totalBytes);
    // `error` is the worker's SqliteClass::lastError(), the window thread's from now on after a failure.
    void end(int result, const QString &refusal, const QString &error);

    std::atomic_bool m_stop{false};
    // Read by the worker at each try of the restore's wait.
    std::atomic_bool m_stopWaiting{false};
};

#endif // BANKFILETASK_H
