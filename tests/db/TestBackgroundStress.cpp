/*
 * Starts DataToUiThreadClass workers against the SqliteClass singleton and restarts each one as
 * soon as it is idle, while the GUI thread writes to the same bank between turns of the event
 * loop. A TaskRecorder attached to each worker collects what it emits, and its errors must stay
 * empty. The first test then reads the bank back through SmallBankCopy to check its integrity and
 * the last round's values. The second keeps one list streaming while throwaway workers are built
 * and destroyed.
 */
#include "db/DataToUiThreadClass.h"
#include "db/SqliteClass.h"
#include "support/EventWait.h"
#include "support/SmallBankCopy.h"
#include "support/TaskRecorder.h"

#include <QtTest>

#include <memory>
#include <vector>

// Several screens' query threads run their tasks over and over on the one shared
// connection while the GUI thread saves answers, favourites and notes and receives the
// rows as they stream in, each in a batch of its own: afterwards the bank is sound, every
// write is there and no task failed.
class TestBackgroundStress : public QObject
{
    Q_OBJECT
private slots:
    void tasksAndWritesTogether();
    void workersComeAndGoWhileRowsStream();
};

void TestBackgroundStress::tasksAndWritesTogether()
{
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    SqliteClass *db = SqliteClass::instance();
    QCOMPARE(db->loadQuestionTypes(), 0);
    const QList<int> questions = SmallBankCopy::column(QStringLiteral("select queId from tQue order by queId"));
    // Baseline of the answer log: each saveAnswer below adds one row, so 4 rounds over, say, 10
    // questions must grow the log by 40.
    const int logRows = SmallBankCopy::scalar(QStringLiteral("select count(*) from tQueLog")).toInt();

    // Read-only tasks with their setters; writing tasks would race the checks below.
    const QList<std::function<void(DataToUiThreadClass &)>> tasks = {
        [](DataToUiThreadClass &t) { t.setTask(1, 112); },
        [](DataToUiThreadClass &t) { t.setTask(3, 0); },
        [](DataToUiThreadClass &t) { t.setTask(4, 0); },
        [](DataToUiThreadClass &t) { t.setTask(5, 0); },
        [](DataToUiThreadClass &t) { t.setSearchTask(6, QStringLiteral("牙")); },
        [](DataToUiThreadClass &t) { t.setTask(10, 0); },
        [](DataToUiThreadClass &t) { t.setTask(12, 121); },
        [](DataToUiThreadClass &t) { t.setPageTask(13, 112, 0, 5); },
        [](DataToUiThreadClass &t) { t.setTask(14, 0); },
        [](DataToUiThreadClass &t) { t.setTask(15, 0); },
        [](DataToUiThreadClass &t) { t.setTask(22, 112); },
    };
    const int threadCount = 4;
    std::vector<std::unique_ptr<DataToUiThreadClass>> threads;
    std::vector<std::unique_ptr<TaskRecorder>> recorders;
    QList<int> started;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back(new DataToUiThreadClass);
        // One signal per batch and no time allowance, so every row is posted on its own and GUI
        // work interleaves with delivery as finely as possible.
        threads.back()->setBatchLimits(1, 0);
        recorders.emplace_back(new TaskRecorder(threads.back().get()));
        started.append(0);
    }
    // Reaps each finished worker and delivers its still-queued signals with sendPostedEvents, so
    // they reach the recorder before the next task is set, then starts that task. (started + i) %
    // tasks.size() offsets the workers: for example, worker 2 on its third start runs tasks[4],
    // the search.
    const auto startIdleThreads = [&] {
        for (int i = 0; i < threadCount; ++i) {
            DataToUiThreadClass &thread = *threads.at(i);
            if (thread.isRunning())
                continue;
            thread.wait();
            QCoreApplication::sendPostedEvents(&thread, QEvent::MetaCall);
            tasks.at((started.at(i) + i) % tasks.size())(thread);
            ++started[i];
            thread.start(QThread::InheritPriority);
        }
    };

    const int rounds = 4;
    for (int round = 0; round < rounds; ++round) {
        for (const int queId : questions) {
            startIdleThreads();
            const QString answer = QStringLiteral("R%1").arg(round);
            // Status alternates between "2" on even rounds and "1" on odd ones, and the favourite
            // flag between 0 and 1, so each round overwrites the one before.
            QCOMPARE(db->saveAnswer(queId, answer, round % 2 ? "1" : "2", QStringLiteral("001")), 0);
            QCOMPARE(db->setUserFav(queId, round % 2), 0);
            QCOMPARE(db->setUserNote(queId, QStringLiteral("笔记 %1 '%2'").arg(queId).arg(round)), 0);
            // Lets queued batches arrive between writes, so receiving rows overlaps the writes on
            // the shared connection.
            QCoreApplication::processEvents();
        }
    }
    for (int i = 0; i < threadCount; ++i) {
        QVERIFY(threads.at(i)->wait(kEventWaitMs));
        QCoreApplication::sendPostedEvents(threads.at(i).get(), QEvent::MetaCall);
        QVERIFY2(recorders.at(i)->errors().isEmpty(), qPrintable(recorders.at(i)->errors().join('\n')));
        QVERIFY(started.at(i) > 0);
    }
    threads.clear();

    QCOMPARE(SmallBankCopy::scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // rounds - 1 is 3, an odd round, so every question must end with answer R3, status 1,
    // favourite 1 and a note ending in '3'.
    const int last = rounds - 1;
    QCOMPARE(SmallBankCopy::scalar(QStringLiteral("select count(*) from tQueLog")).toInt(),
             logRows + rounds * questions.size());
    QSqlQuery query(SmallBankCopy::connection());
    QVERIFY(query.exec(QStringLiteral("select queId, userAnswer, userStatus, userFav, userNote from tQue")));
    int checked = 0;
    while (query.next()) {
        const int queId = query.value(0).toInt();
        QCOMPARE(query.value(1).toString(), QStringLiteral("R%1").arg(last));
        QCOMPARE(query.value(2).toInt(), last % 2 ? 1 : 2);
        QCOMPARE(query.value(3).toInt(), last % 2);
        QCOMPARE(query.value(4).toString(), QStringLiteral("笔记 %1 '%2'").arg(queId).arg(last));
        ++checked;
    }
    // Matching the count proves every question row was checked and that none appeared or vanished.
    QCOMPARE(checked, questions.size());
}

// Screens make and destroy their query threads while another screen's list streams in: the
// rows reach only the streaming thread, and a thread going away meanwhile is never called.
void TestBackgroundStress::workersComeAndGoWhileRowsStream()
{
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    SqliteClass *db = SqliteClass::instance();
    QCOMPARE(db->loadQuestionTypes(), 0);
    // Answered questions make the learner list that streams.
    for (const int queId : SmallBankCopy::column(QStringLiteral("select queId from tQue")))
        QCOMPARE(db->saveAnswer(queId, QStringLiteral("A"), "1", QStringLiteral("001")), 0);
    DataToUiThreadClass streaming;
    streaming.setBatchLimits(1, 0);
    TaskRecorder recorder(&streaming);
    int lists = 0;
    // Each time the streaming worker is idle, it is reaped, drained and restarted on task 10,
    // until 30 lists have been started.
    while (lists < 30) {
        if (!streaming.isRunning()) {
            streaming.wait();
            QCoreApplication::sendPostedEvents(&streaming, QEvent::MetaCall);
            streaming.setTask(10, 0);
            streaming.start(QThread::InheritPriority);
            ++lists;
        }
        // Twenty workers are built and destroyed on each pass without ever starting, each living
        // for one loop iteration only.
        for (int i = 0; i < 20; ++i)
            DataToUiThreadClass passing;
        QCoreApplication::processEvents();
    }
    // Waits for the 30th list and delivers what it still queued before its errors are checked.
    QVERIFY(streaming.wait(kEventWaitMs));
    QCoreApplication::sendPostedEvents(&streaming, QEvent::MetaCall);
    QVERIFY2(recorder.errors().isEmpty(), qPrintable(recorder.errors().join('\n')));
}

QTEST_GUILESS_MAIN(TestBackgroundStress)
#include "TestBackgroundStress.moc"
