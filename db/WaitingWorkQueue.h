#ifndef WAITINGWORKQUEUE_H
#define WAITINGWORKQUEUE_H

#include "core/FailureLog.h"
#include "db/WaitingFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <memory>
#include <vector>

class QThread;

// What the queues of the learner's work on its way into the bank share (AnswerSaveQueue,
// ReportSaveQueue): the work that met another program's lock waits in the queue, a thread of the
// queue stores it once the lock goes, and while it waits it is also in a file of this run beside
// the bank (a WaitingFile), so that a kill does not lose it. The queue says whether that file
// could be written (keptOnDisk), waits until nothing waits, and gives up what waits when the
// program ends without it. The thread is over before the application object goes, whatever still
// waits then being given up and logged, so it never outlives what it uses: each queue runs
// endWithTheApplication from a routine of the application object's end. [any thread]
class WaitingWorkQueue : public QObject
{
    Q_OBJECT
public:
    // What became of the work that runs killed while it waited left beside the open bank.
    struct LeftWork
    {
        int found = 0;
        int stored = 0;
        int waiting = 0;
        int notStored = 0;
        // Files that could not be read (not in the form this program writes, such as an earlier
        // version's): whatever they held was not stored.
        int unreadFiles = 0;
        // Files that could not follow what became of their work: some or all of it may have been
        // stored, and none is given again.
        int staleFiles = 0;
        // Why what was not stored was not, in the learner's words, each once.
        QStringList causes;
    };

    // Blocks until nothing waits, at most `timeoutMs`; true when nothing waits (and the file
    // beside the bank says so).
    bool waitUntilEmpty(unsigned long timeoutMs);
    int waitingCount();
    // What waits is in this run's file beside the bank (or nothing waits): a kill does not lose it.
    bool keptOnDisk();
    // Gives up everything that waits, each logged as work the program ended without; returns how
    // many, once nothing waits. No signal reports them.
    int giveUpAll();

signals:
    // Work began to wait or waits no more, or its file was written or not (keptOnDisk).
    void waitingChanged();

protected:
    // `threadName` names the queue's thread; `whatWaits` and `measure` count the work in the
    // log's words ("答案", "个").
    WaitingWorkQueue(const QString &threadName, const char *whatWaits, const char *measure, QObject *parent);

    // With `mutex` held: how much waits.
    virtual int countWaiting() const = 0;
    // The queue thread's work: what waits, until nothing is left (then finishIfEmpty is true).
    virtual void storeWaiting() = 0;
    // What waits now, written beside the bank, or the file removed when nothing waits, and then
    // waitingChanged. Called after every change of what waits, outside `mutex`.
    virtual void keepOnDisk() = 0;

    // With `mutex` held: the queue's thread runs, or is started.
    void startStoring();
    // With `mutex` held, on the queue's thread: when nothing waits, the thread's run is over.
    bool finishIfEmpty();
    // What waits now, as `itemsNow` gives it with `mutex` held, written to `file` (claimed beside
    // the bank when there is none), or the file removed when nothing waits, and then
    // waitingChanged; a failure is logged, and keptOnDisk says so. Writes one at a time, the last
    // with what waits after the last change. Nothing is written before a bank is known (keptIn).
    template <class File, class ItemsNow> void keepWaitingIn(std::unique_ptr<File> &file, const ItemsNow &itemsNow)
    {
        {
            QMutexLocker writing(&keeping);
            QString bankFolder;
            decltype(itemsNow()) items;
            {
                QMutexLocker locker(&mutex);
                items = itemsNow();
                bankFolder = keptIn;
            }
            if (bankFolder.isEmpty())
                return;
            bool kept = true;
            if (items.isEmpty()) {
                if (file && !file->discard())
                    FailureLog::write(
                        QStringLiteral("等待保存的%1文件[%2]删不掉,下次启动不再读取它").arg(m_whatWaits, file->path()));
                file.reset();
            } else {
                QString reason;
                if (!file)
                    file = File::claim(bankFolder, &reason);
                kept = file && file->keep(items, &reason);
                if (!kept)
                    FailureLog::write(QStringLiteral("等待保存的%1%2%3没有写入[%4]:%5")
                                          .arg(QString::number(items.size()), m_measure, m_whatWaits,
                                               file ? file->path() : QDir::toNativeSeparators(bankFolder), reason));
            }
            QMutexLocker locker(&mutex);
            m_onDisk = kept;
        }
        emit waitingChanged();
    }
    // The open bank's folder, from now on the one the waiting work is kept in, when the work
    // that runs which are over left there can be taken back now; empty when no bank is open or
    // work of this run waits.
    QString folderToTakeBackFrom();
    // The work in the files of `File`'s kind that runs which are over left in `bankFolder`, each
    // file held in `files` until the caller has done with it; files that are not taken are
    // counted in `taken`, logged and removed.
    template <class File, class Item>
    QList<Item> takeLeftFiles(const QString &bankFolder, std::vector<std::unique_ptr<File>> &files, LeftWork &taken)
    {
        files = File::leftIn(bankFolder);
        QList<Item> left;
        for (const std::unique_ptr<File> &file : files) {
            QList<Item> found;
            QString fault;
            const WaitingFile::ReadResult read = file->read(&found, &fault);
            switch (read) {
            case WaitingFile::Nothing:
                file->discard();
                break;
            case WaitingFile::Stale:
            case WaitingFile::Refused:
                ++(read == WaitingFile::Stale ? taken.staleFiles : taken.unreadFiles);
                FailureLog::write(QStringLiteral("上次运行等待保存的%1文件[%2]没有读取:%3,%4")
                                      .arg(m_whatWaits, file->path(), fault,
                                           file->discard() ? QStringLiteral("已删除") : QStringLiteral("它留在原处")));
                break;
            case WaitingFile::Found:
                left.append(found);
                break;
            }
        }
        return left;
    }
    // On the queue's thread, with `mutex` held by `locker`: when the program ends without what
    // waits (giveUpAll), every item of `waiting` goes to `logGivenUp` with the last failure and
    // the queue is emptied, `locker` then let go; false, with nothing done, otherwise.
    template <class Items, class Log> bool giveUpIfAsked(QMutexLocker &locker, Items &waiting, const Log &logGivenUp)
    {
        if (!givingUp)
            return false;
        // Nothing is added meanwhile: the thread that gives up waits for this.
        const Items left = waiting;
        const QString failure = lastFailure;
        locker.unlock();
        for (const auto &item : left)
            logGivenUp(item, failure);
        locker.relock();
        waiting.clear();
        locker.unlock();
        keepOnDisk();
        return true;
    }
    // Run as the application object goes: nothing of the queue may run after it.
    void endWithTheApplication();
    // The one queue of the kind `Queue`, made at its first use; its thread ends with the
    // application object. `Queue` makes this class its friend for its constructor.
    template <class Queue> static Queue *sharedQueue()
    {
        static Queue *const queue = [] {
            auto *made = new Queue;
            // Run by the application object's destructor, before the statics the thread uses go.
            if (QCoreApplication::instance())
                qAddPostRoutine([] { sharedQueue<Queue>()->endWithTheApplication(); });
            return made;
        }();
        return queue;
    }

    QMutex mutex;
    // Held while the file is written: the last write takes what waits after the last change.
    QMutex keeping;
    QWaitCondition emptied;
    // The folder of the bank the waiting work is for, where its file is kept.
    QString keptIn;
    // The queue's thread has work, or is about to.
    bool storing = false;
    // giveUpAll waits for the queue's thread to give up what waits.
    bool givingUp = false;
    // The engine's report of the last attempt that failed.
    QString lastFailure;

private:
    const QString m_whatWaits;
    const QString m_measure;
    bool m_onDisk = true;
    QThread *const m_thread;
};

#endif // WAITINGWORKQUEUE_H
