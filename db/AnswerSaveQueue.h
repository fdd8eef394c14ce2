#ifndef ANSWERSAVEQUEUE_H
#define ANSWERSAVEQUEUE_H

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QWaitCondition>

class QThread;

// The learner's answers on their way into the bank. An answer is stored at once when the
// bank takes it. One that meets another program's lock waits here, and so does every answer
// given after it while any waits: a thread of the queue stores them in the order they were
// given once the lock goes. It waits outside the engine, so the window's own statements go on
// meanwhile. An answer still locked out after VSQLiteCipherDriver::DefaultBusyTimeoutMs, or
// refused for another cause, is given up and reported by queuedSaveFailed.
// save() on the GUI thread only; the signals come from the queue's thread.
class AnswerSaveQueue : public QObject
{
    Q_OBJECT
public:
    enum Outcome { Stored, Waiting, Failed };

    // Made on the first call, on the GUI thread; it lives as long as the process, and the
    // program's end waits for the answers that still wait.
    static AnswerSaveQueue *instance();

    // SqliteClass::saveAnswer now, or behind the answers that wait. After Failed the reason
    // is SqliteClass::lastError().
    Outcome save(int queId, const QString &userAnswer, const QString &userStatus, const QString &type);
    // Blocks until no answer waits, at most `timeoutMs`; true when none waits. Any thread.
    bool waitUntilEmpty(unsigned long timeoutMs);

signals:
    void queuedSaveStored(int queId);
    // The engine's report of the last attempt, as SqliteClass::lastError() gave it.
    void queuedSaveFailed(int queId, const QString &errorText);

private:
    explicit AnswerSaveQueue(QObject *parent = nullptr);

    struct PendingAnswer
    {
        int queId = 0;
        QString userAnswer;
        QString userStatus;
        QString type;
        QElapsedTimer waited;
    };
    void enqueue(const PendingAnswer &answer);
    // The queue thread's work: the waiting answers in order, until none is left.
    void storeWaiting();

    QMutex mutex;
    QWaitCondition emptied;
    // The answer at the head is the one being stored; it leaves when its outcome is known.
    QQueue<PendingAnswer> waiting;
    bool storing = false;
    QThread *thread;
};

#endif // ANSWERSAVEQUEUE_H
