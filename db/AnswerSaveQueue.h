#ifndef ANSWERSAVEQUEUE_H
#define ANSWERSAVEQUEUE_H

#include "db/SqliteClass.h"
#include "db/WaitingAnswersFile.h"
#include "db/WaitingWorkQueue.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>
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
// A waiting answer goes in only over what the question held when the learner gave it (as the
// window showed it) or over an answer given before it: one of this run, or one that waited
// beside the bank for another copy of the program when it was given. It is left out when the
// bank has taken anything else for the question since, whatever the order in which the copies
// get to the bank and whatever the clock says: logged, and reported by queuedSaveLeftOut. An
// answer that waited is stored with the moment it was given.
// While answers wait they are also on disk beside the bank in a file of this run
// (WaitingAnswersFile, as WaitingWorkQueue keeps it), rewritten at every change, so that a kill of
// the program does not lose them: the next start hands them back (takeBackLeftAnswers) under the
// same rule. An answer stored or given up leaves the file.
// save() on the GUI thread only; the signals come from the queue's thread; the rest [any thread].
class AnswerSaveQueue : public WaitingWorkQueue
{
    Q_OBJECT
public:
    enum Outcome { Stored, Waiting, Failed };
    using LeftAnswers = LeftWork;

    // Made on the first call, on the GUI thread, after the application object; it lives as
    // long as the process.
    static AnswerSaveQueue *instance();

    // SqliteClass::saveAnswer now, or behind the answers that wait. `shown` is what the window
    // showed for the question when the learner gave this answer, as the bank held it when the
    // window read it. After Failed the reason is SqliteClass::lastError(). `order`, when given,
    // receives the answer's place in the order of all answers given, which the signals report
    // again.
    Outcome save(int queId, const QString &userAnswer, const QString &userStatus, const QString &type,
                 const AnswerMark &shown, quint64 *order = nullptr);
    // The answers that runs killed while they waited left beside the open bank, given again,
    // each run's in the order they were given: each stored now, waiting again, or left out when the bank
    // has since taken another answer to its question or has no such question. The files of
    // copies of the program that still run are left to them. One line of logs.txt tells how
    // many; a file the queue did not write is logged and removed (a folder is left). At the
    // start, once the bank is open; nothing is read while answers of this run wait.
    LeftAnswers takeBackLeftAnswers();
    // An answer to the question waits.
    bool isWaiting(int queId);
    // While on, an answer locked out is not given up for the time it waited: the program's end
    // shows that it waits and waits as long as the learner lets it.
    void waitWithoutLimit(bool on);

signals:
    // `order` as save() gave it.
    void queuedSaveStored(int queId, quint64 order, const QString &userAnswer);
    // `errorText` is the engine's report of the last attempt, as SqliteClass::lastError() gave it.
    void queuedSaveFailed(int queId, quint64 order, const QString &errorText);
    // The question holds `heldAnswer` of `heldTime`, which the answer may not go in over; `why`
    // says so in the learner's words (SaveFailureCause).
    void queuedSaveLeftOut(int queId, quint64 order, const QString &why, const QString &heldAnswer,
                           const QString &heldTime);

private:
    friend class WaitingWorkQueue;

    explicit AnswerSaveQueue(QObject *parent = nullptr);

    struct PendingAnswer
    {
        WaitingAnswersFile::Answer given;
        // Left by a run that is over.
        bool left = false;
        quint64 order = 0;
        QElapsedTimer waited;
    };
    // What one attempt to store an answer came to.
    enum Attempt { Taken, Locked, Refused, Overtaken, NoQuestion };
    // The answer with its place in the order of all answers given.
    PendingAnswer newAnswer(const WaitingAnswersFile::Answer &given, bool left);
    // What the answer may go in over besides what the window showed: the answers given before it
    // that this run stored or keeps waiting, and those waiting beside the bank for other copies.
    void addAnswersBefore(WaitingAnswersFile::Answer &given);
    // SqliteClass::saveAnswer now for an answer that has not waited, else saveKeptAnswer, with the
    // engine's text in `failure` after Locked and Refused, and what the question holds in `held`
    // after Overtaken.
    Attempt storeNow(const PendingAnswer &answer, bool waited, QString *failure, AnswerMark *held);
    // The learner's words for why an answer was left out.
    static QString leftOutCause(Attempt attempt);
    // One line of logs.txt naming an answer left out and why.
    static void logLeftOut(const PendingAnswer &answer, Attempt attempt, const AnswerMark &held);
    // Behind whatever waits, in their order; the queue's thread is started when it is not running.
    void enqueue(const QList<PendingAnswer> &answers, const QString &failure);
    void keepOnDisk() override;
    int countWaiting() const override;
    // The waiting answers in order, until none is left.
    void storeWaiting() override;
    // One line of logs.txt naming the question and the answer that the bank did not take.
    static void logGivenUp(const PendingAnswer &answer, const QString &failure, bool atTheEnd);
    // Notes what a stored answer left on its question.
    void noteStored(const WaitingAnswersFile::Answer &given);
    // The answer at the head is the one being stored; it leaves when its outcome is known.
    QQueue<PendingAnswer> waiting;
    // This run's file while answers wait; only with `keeping` held.
    std::unique_ptr<WaitingAnswersFile> keptFile;
    // What the answer this run stored last left on each question of the bank in `storedIn`.
    QHash<int, AnswerMark> storedHere;
    QString storedIn;
    quint64 givenCount = 0;
    bool withoutLimit = false;
};

#endif // ANSWERSAVEQUEUE_H
