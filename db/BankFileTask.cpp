#include "BankFileTask.h"

#include "db/SqliteClass.h"

#include <QThreadPool>

BankFileTask *BankFileTask::restore(const QString &backupPath)
{
    return start([backupPath](BankFileTask *task, QString *refusal) {
        return SqliteClass::instance()->restoreDatabase(
            backupPath, refusal,
            [task](SqliteClass::RestoreStep step, qint64 doneBytes, qint64 totalBytes) {
                task->tellProgress(int(step), doneBytes, totalBytes);
            },
            [task](int) { return !task->m_stopWaiting; });
    });
}

BankFileTask *BankFileTask::openReplacingFile()
{
    return start([](BankFileTask *, QString *) { return SqliteClass::instance()->openReplacingBankFile(); });
}

BankFileTask *BankFileTask::start(Work work)
{
    auto *task = new BankFileTask;
    // Nothing but the worker's last message deletes the task, so it outlives every call the
    // worker posts to it.
    QThreadPool::globalInstance()->start([task, work] {
        QString refusal;
        const int result = work(task, &refusal);
        // Each thread has its own last error: the window reads this work's there.
        const QString error = SqliteClass::instance()->lastError();
        QMetaObject::invokeMethod(
            task, [task, result, refusal, error] { task->end(result, refusal, error); }, Qt::QueuedConnection);
    });
    return task;
}

void BankFileTask::stop()
{
    m_stop = true;
    stopWaiting();
}

void BankFileTask::stopWaiting()
{
    m_stopWaiting = true;
}

void BankFileTask::tellProgress(int step, qint64 doneBytes, qint64 totalBytes)
{
    QMetaObject::invokeMethod(
        this,
        [this, step, doneBytes, totalBytes] {
            if (!m_stop)
                emit progress(step, doneBytes, totalBytes);
        },
        Qt::QueuedConnection);
}

void BankFileTask::end(int result, const QString &refusal, const QString &error)
{
    if (result != 0)
        SqliteClass::instance()->takeLastError(error);
    if (!m_stop)
        emit finished(result, refusal);
    deleteLater();
}
