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
// refused for another cause, is given up: the queue's thread logs it there and then, and
// reports it by queuedSaveFailed. At the program's end the window waits for the answers
// without that limit (waitWithoutLimit) until the learner quits without them (giveUpAll).
// The queue's thread is over before the application object goes, whatever still waits then
// being given up and logged, so it never outlives what it uses.
// save() on the GUI thread only; the signals come from the queue's thread; the rest [any thread].
class AnswerSaveQueue : public QObject
{
    Q_OBJECT
public:
    enum Outcome { Stored, Waiting, Failed };

    // Made on the first call, on the GUI thread, after the application object; it lives as
    // long as the process.
    static AnswerSaveQueue *instance();

    // SqliteClass::saveAnswer now, or behind the answers that wait. After Failed the reason
    // is SqliteClass::lastError(). `order`, when given, receives the answer's place in the
    // order of all answers given, which the signals report again.
    Outcome save(int queId, const QString &userAnswer, const QString &userStatus, const QString &type,
                 quint64 *order = nullptr);
    // Blocks until no answer waits, at most `timeoutMs`; true when none waits.
    bool waitUntilEmpty(unsigned long timeoutMs);
    int waitingCount();
    // An answer to the question waits.
    bool isWaiting(int queId);
    // While on, an answer locked out is not given up for the time it waited: the program's end
    // shows that it waits and waits as long as the learner lets it.
    void waitWithoutLimit(bool on);
    // Gives up every answer that waits, each logged as one the program ended without; returns
    // how many, once none waits. No signal reports them.
    int giveUpAll();

signals:
    // `order` as save() gave it.
    void queuedSaveStored(int queId, quint64 order, const QString &userAnswer);
    // `errorText` is the engine's report of the last attempt, as SqliteClass::lastError() gave it.
    void queuedSaveFailed(int queId, quint64 order, const QString &errorText);

private:
    explicit AnswerSaveQueue(QObject *parent = nullptr);

    struct PendingAnswer
    {
        int queId = 0;
        QString userAnswer;
        QString userStatus;
        QString type;
        quint64 order = 0;
        QElapsedTimer waited;
    };
    void enqueue(const PendingAnswer &answer, const QString &failure);
    // The queue thread's work: the waiting answers in order, until none is left.
    void storeWaiting();
    // One line of logs.txt naming the question and the answer that the bank did not take.
    static void logGivenUp(const PendingAnswer &answer, const QString &failure, bool atTheEnd);
    // Run as the application object goes: nothing of the queue may run after it.
    static void endWithTheApplication();

    QMutex mutex;
    QWaitCondition emptied;
    // The answer at the head is the one being stored; it leaves when its outcome is known.
    QQueue<PendingAnswer> waiting;
    // The engine's report of the last attempt that failed.
    QString lastFailure;
    quint64 given = 0;
    bool storing = false;
    bool withoutLimit = false;
    bool givingUp = false;
    QThread *thread;
};

#endif // ANSWERSAVEQUEUE_H
