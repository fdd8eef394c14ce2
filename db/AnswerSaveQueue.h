#ifndef ANSWERSAVEQUEUE_H
#define ANSWERSAVEQUEUE_H

#include "db/SqliteClass.h"
#include "db/WaitingAnswersFile.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QWaitCondition>

#include <memory>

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
// While answers wait they are also on disk beside the bank in a file of this run
// (WaitingAnswersFile), rewritten at every change, so that a kill of the program does not lose
// them: the next start hands them back (takeBackLeftAnswers), each only while the bank holds
// nothing later for its question. An answer stored or given up leaves the file. A file that
// cannot be written is logged, and the answers wait in memory all the same.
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
    // The answers that runs killed while they waited left beside the open bank, given again
    // in the order they were given: each stored now, waiting again, or left out when the bank
    // has since taken a later answer to its question (or this one) or has no such question.
    // The files of copies of the program that still run are left to them. One line of logs.txt
    // tells how many; a file the queue did not write is logged and removed (a folder is left).
    // At the start, once the bank is open; nothing is read while answers of this run wait.
    void takeBackLeftAnswers();
    // Blocks until no answer waits, at most `timeoutMs`; true when none waits (and the file
    // beside the bank says so).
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
        WaitingAnswersFile::Answer given;
        // Left by a run that is over: stored only while the bank holds nothing later for it.
        bool left = false;
        quint64 order = 0;
        QElapsedTimer waited;
    };
    // What one attempt to store an answer came to.
    enum Attempt { Taken, Locked, Refused, Overtaken, NoQuestion };
    // The answer with its place in the order of all answers given.
    PendingAnswer newAnswer(const WaitingAnswersFile::Answer &given, bool left);
    // SqliteClass::saveAnswer now (saveKeptAnswer for an answer left by a run that is over),
    // with the engine's text in `failure` after Locked and Refused.
    Attempt storeNow(const PendingAnswer &answer, QString *failure);
    // One line of logs.txt naming an answer left by a run that is over and why it stays out.
    static void logLeftOut(const PendingAnswer &answer, Attempt attempt);
    // Behind whatever waits, in their order; the queue's thread is started when it is not running.
    void enqueue(const QList<PendingAnswer> &answers, const QString &failure);
    // What waits now, written beside the bank, or the file removed when nothing waits. Called
    // after every change of what waits, outside `mutex`.
    void keepOnDisk();
    // The queue thread's work: the waiting answers in order, until none is left.
    void storeWaiting();
    // One line of logs.txt naming the question and the answer that the bank did not take.
    static void logGivenUp(const PendingAnswer &answer, const QString &failure, bool atTheEnd);
    // Run as the application object goes: nothing of the queue may run after it.
    static void endWithTheApplication();

    QMutex mutex;
    // Held while the file is written: the last write takes what waits after the last change.
    QMutex keeping;
    QWaitCondition emptied;
    // The answer at the head is the one being stored; it leaves when its outcome is known.
    QQueue<PendingAnswer> waiting;
    // The folder of the bank the waiting answers are for, where their file is kept.
    QString keptIn;
    // This run's file while answers wait; only with `keeping` held.
    std::unique_ptr<WaitingAnswersFile> keptFile;
    // What the answers left by runs that are over last left on each question, in this bank.
    QHash<int, SqliteClass::AnswerMark> leftAnswerMarks;
    // The engine's report of the last attempt that failed.
    QString lastFailure;
    quint64 givenCount = 0;
    bool storing = false;
    bool withoutLimit = false;
    bool givingUp = false;
    QThread *thread;
};

#endif // ANSWERSAVEQUEUE_H
