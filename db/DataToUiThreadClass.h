#ifndef DATATOUITHREADCLASS_H
#define DATATOUITHREADCLASS_H

#include "core/QuestionRecords.h"

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <functional>

class SqliteClass;

// Runs one database task of a screen away from the GUI thread. The screen creates one
// object (no parent), connects to ITS signals, sets a task with a setter and calls
// start(QThread::InheritPriority); it may reuse the object for the next task once the
// finishing signal came, and deletes it in its own destructor. GUI thread only, except run().
//
// Everything a task produces reaches only the screen that owns the thread, through the
// signals of this object: the rows that the query methods of SqliteClass emit while the
// task runs are taken over here (from this thread only) and handed out again by the
// signals of the same names below, so two screens never receive, and delete, the same
// record. A screen must therefore not connect to SqliteClass's own record signals.
// Records sent by a signal belong to its receiver. They arrive on the thread that owns this
// object (the GUI thread) in batches, each batch's signals within one turn of its event loop,
// and the finishing signal comes after the last batch. Progress (sendClearQuestions,
// sendCopyTable) goes out at once.
//
// Lists stream: a batch leaves as soon as it holds 200 signals or its oldest waited 50 ms
// (checked as each record comes), so a screen shows the first rows while the rest are read.
// That holds for tasks 3, 4, 5, 6, 10, 12, 14 and 15; tasks 1, 13 and 22 read one list and
// send it whole in one signal. Exam papers (tasks 7, 8, 16, 17, 18) are all or nothing:
// their records arrive together after every part was read.
//
// A failing task hands out nothing more: its records not handed out yet are deleted, then
// the screen gets sendTaskError with the failure text and the finishing signal with -1 (and
// empty lists), so it never waits for nothing. Batches of a streaming list that left before
// the failure still arrive, ahead of the error, and belong to the screen. A paper sends
// nothing when any of its parts fails.
//
// cancel() (also run by the destructor) asks the task to stop, which it checks between
// rows, waits for the thread to end and deletes the records nobody received; after it no
// signal of that task arrives. Nothing here ever terminates a thread: ending one inside an
// engine call could leave the engine's mutex locked.
//
// Overloaded names: sendErrorQuestion, sendNoteQuestion and sendNewKnowQuestion exist with
// one int (the task finished) and with (int, MainQuestion *) (one row); connect with
// QOverload<int>::of(&DataToUiThreadClass::sendErrorQuestion) and the like.
class DataToUiThreadClass : public QThread
{
    Q_OBJECT
public:
    DataToUiThreadClass();
    ~DataToUiThreadClass() override;

    // Setters are called only while no task runs.
    void setTask(int task, int id);
    void setPageTask(int task, int cateId, int offset, int count);
    void setSearchTask(int task, const QString &keyword);
    void setClearTask(int task, int cateId, const QString &flags);
    // The parts and their question lists stay the caller's; the task reads `count` and
    // `queTypeId` of each while it runs, so they must live until the finishing signal.
    void setTypeCountTask(int task, const QList<ExamPartData *> &parts);
    // Leaves the task alone: the predicted- and secret-paper pages then call setTask(16 or 17, paper).
    void setTypeList(const QList<int> &types);
    // Task 21 brings the bank file at bankPath (the learner's MedicalDB.db) up to the
    // downloaded bank at referencePath; the bank is replaced only when everything succeeded.
    void setUpgradeTask(int task, const QString &bankPath, const QString &referencePath);

    // The failure text of this object's last failed task ("[Error:]..."); until one failed,
    // the database's last error.
    QString lastError() const;
    // Stops the running task, if any, and drops what it has not handed out yet.
    void cancel();
    // A streaming task's batch leaves at `signalCount` signals or once its oldest waited
    // `milliseconds`. The defaults (200, 50) suit the screens; tests pin them to leave the
    // clock out.
    void setBatchLimits(int signalCount, int milliseconds);

signals:
    // Task 1: the reader's result and the category's groups.
    void sendQuestion(int, QList<MainQuestion *>);
    // Finishing signals with the result, 0 or -1.
    void sendErrorQuestion(int);   // task 3
    void sendMarkQuestion(int);    // task 4
    void sendNoteQuestion(int);    // task 5
    void sendNewKnowQuestion(int); // task 10
    void sendFindQuestions(int);   // task 6
    void sendTalkError(int);       // tasks 7, 8, 16, 17, 18
    void sendSqliteClass(int);     // tasks 12, 14, 20, 21
    // Task 6: one search hit.
    void sendFindQuestion(SqliteData *);
    // Task 14: row index, category row (value6..value8 and time from its summary), parent's name, question text.
    void sendtQueLogAnswerHistory(int, SqliteData *, QString, QString);
    // Task 15: level (1 to 3, then 4 when the tree is complete), top index, chapter index, rows.
    void sendAlltCate(int, int, int, QList<SqliteData *>);
    // Before the finishing signal of a failed task: its code and the failure text.
    void sendTaskError(int task, QString error);

    // The rows of the query methods, as SqliteClass emits them, for this object's owner only.
    void sendQuestionTest(QList<MainQuestion *>);                          // task 22
    void sendTalkQuesion(int radiomul, QList<MainQuestion *> manquestion); // tasks 7, 8, 16, 17, 18
    void sendQuickQuestion(MainQuestion *);                                // task 12
    void sendQuestionBycateIdBycount(QList<MainQuestion *>, int, int);     // task 13
    void sendNewKnowQuestion(int, MainQuestion *);                         // task 10
    void sendCollectoQuestion(int, MainQuestion *);                        // task 4
    void sendErrorQuestion(int, MainQuestion *);                           // task 3
    void sendNoteQuestion(int, MainQuestion *);                            // task 5
    void sendClearQuestions(int, int);                                     // task 20, progress
    void sendCopyTable(int, int, QString);                                 // task 21, progress

protected:
    void run() override;

private:
    // One signal on its way to the owner: `deliver` emits it (its records then belong to the
    // receiver), `discard` deletes the records when it will never be delivered.
    struct Delivery
    {
        std::function<void()> deliver;
        std::function<void()> discard;
    };
    // Signals that reach the owner within one turn of its event loop.
    struct Batch
    {
        quint64 serial = 0;
        QList<Delivery> deliveries;
    };
    using Finishing = std::function<void(int result)>;

    // Once per process: the singleton's row signals reach the worker whose thread emits them.
    static void relaySqliteSignals();
    // The worker whose task runs on the calling thread, or null.
    static DataToUiThreadClass *runningWorker();
    // Relays a learner-list signal of the singleton (a running index and one record) as the worker's own.
    static void relayIndexedRecord(void (SqliteClass::*from)(int, MainQuestion *),
                            void (DataToUiThreadClass::*to)(int, MainQuestion *));
    // Worker side: add a signal with records to the running batch, which a streaming task
    // hands over when it is full or old enough (deleted at once when the task is being
    // stopped); send progress at once.
    void hold(std::function<void()> deliver, std::function<void()> discard);
    void sendNow(std::function<void()> deliver);
    // Ends the task: the last batch and then `finishing`(0) go out, or, after a failure, the
    // error and `finishing`(-1) without the batch; nothing goes out after cancel().
    void finishTask(int result, const Finishing &finishing);
    void enqueue(const QList<Delivery> &deliveries);
    // GUI side: emits the signals of the batches handed over, up to batch `serial`.
    void deliverBatch(quint64 serial);
    static void discard(const QList<Delivery> &deliveries);
    bool stopping() const { return isInterruptionRequested(); }
    static bool isExamPaper(int code);

    void loadChapterQuestions();
    void loadSearchHits();
    void loadRandomParts(bool lessonBank);
    void loadChosenParts();
    void loadPaperParts(bool secret);
    void loadAnswerHistory();
    void loadAllCategories();

    // Task fields, set by the setters and read by run().
    int task = 0;
    int id = 0;
    QString keyword;
    QList<ExamPartData *> parts;
    QString clearFlags;
    int pageCateId = 0;
    int pageOffset = 0;
    int pageCount = 0;
    QList<int> typeList;
    QString bankPath;
    QString referencePath;

    // Touched by the worker only: the batch being filled, since when, and whether the
    // running task hands batches over before it ends. The limits are set while idle.
    QList<Delivery> m_batch;
    QElapsedTimer m_batchAge;
    bool m_streaming = false;
    int m_batchSignals = 200;
    int m_batchMilliseconds = 50;

    mutable QMutex m_mutex;
    // Under m_mutex: batches waiting for the GUI thread, in order, and the last failure text.
    QList<Batch> m_pending;
    quint64 m_nextSerial = 0;
    QString m_lastError;
};

#endif // DATATOUITHREADCLASS_H
