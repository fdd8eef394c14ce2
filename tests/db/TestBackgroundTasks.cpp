/*
 * Runs one DataToUiThreadClass per case on a fresh SmallBankCopy, or on a LargeBankCopy where a
 * list must span several batches, and compares the signal summary its TaskRecorder collected with
 * a table. The anonymous helpers turn a table row's string arguments into the matching setter
 * call, build exam parts that the caller deletes after the run, and group arrivals by event-loop
 * turn. Failure cases break the bank with SQL before the worker is created, then check the
 * summary, the single reported error and lastError(). Batch cases fix the signal count and
 * milliseconds per batch and compare how many lines each turn delivered.
 */
#include "db/BankUpgrade.h"
#include "db/DataToUiThreadClass.h"
#include "db/SqliteClass.h"
#include "support/LargeBankCopy.h"
#include "support/SmallBankCopy.h"
#include "support/TaskRecorder.h"
#include "tools/demobank/DemoBankGenerator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>

namespace
{
// One part of an exam paper for the setter of tasks 7, 8 and 18: "count:type".
QList<ExamPartData *> makeParts(const QStringList &specs)
{
    // A spec such as "2:1" gives count 2 and queTypeId 1, and a missing or non-numeric field
    // becomes 0. The caller owns every returned part.
    QList<ExamPartData *> parts;
    for (const QString &spec : specs) {
        auto *part = new ExamPartData;
        part->count = spec.section(':', 0, 0).toInt();
        part->queTypeId = spec.section(':', 1, 1).toInt();
        parts.append(part);
    }
    return parts;
}

// How many of the recorder's lines arrived in each turn of the event loop, in order.
QList<int> linesPerTurn(const TaskRecorder &recorder)
{
    // Consecutive arrivals with the same turn form one entry: turns 0, 0, 1, 4, 4 give {2, 1, 2},
    // and no arrivals give an empty list.
    QList<int> counts;
    int lastTurn = -1;
    for (const TaskRecorder::Arrival &arrival : recorder.arrivals()) {
        if (arrival.turn != lastTurn)
            counts.append(0);
        ++counts.last();
        lastTurn = arrival.turn;
    }
    return counts;
}

// Gives the thread the task of a table row. `args`: the task's arguments in setter order.
void setTask(DataToUiThreadClass &thread, int task, const QStringList &args, QList<ExamPartData *> &parts)
{
    // A missing argument reads as an empty string and so as 0, which is why rows with no arguments
    // run with id 0.
    const auto number = [&args](int i) { return args.value(i).toInt(); };
    switch (task) {
    case 6:
        thread.setSearchTask(task, args.value(0));
        break;
    case 7:
    case 8:
    case 18:
        // The parts are handed back through `parts` because the worker reads them while it runs,
        // so the caller frees them only after the run.
        parts = makeParts(args);
        thread.setTypeCountTask(task, parts);
        break;
    case 13:
        thread.setPageTask(task, number(0), number(1), number(2));
        break;
    case 16:
    case 17: {
        QList<int> types;
        // The first argument is the id and the rest are types: for example, {"1", "1", "3", "6"}
        // gives id 1 and types {1, 3, 6}. The type list is set before setTask.
        for (int i = 1; i < args.size(); ++i)
            types.append(number(i));
        thread.setTypeList(types);
        thread.setTask(task, number(0));
        break;
    }
    case 20:
        thread.setClearTask(task, number(0), args.value(1));
        break;
    default:
        thread.setTask(task, number(0));
        break;
    }
}
} // namespace

// Every task code of the background query thread, what it emits in which order on the
// small bank, and what a failing task emits instead: no rows not yet handed out, the error
// and an empty result. Lists arrive in batches while they are read; papers arrive whole.
class TestBackgroundTasks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void taskCodes_data();
    void taskCodes();
    void failingTasks_data();
    void failingTasks();
    void reusedObjectSendsOnlyTheNewTask();
    void upgradeTask();
    void batchesPerTask_data();
    void batchesPerTask();
    void largeListsArriveWhileRead_data();
    void largeListsArriveWhileRead();
    void largePaperArrivesWhole();

private:
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestBackgroundTasks::init()
{
    // Each test function starts from a fresh copy with question types loaded; the large-bank tests
    // reset it first.
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
    QCOMPARE(SqliteClass::instance()->loadQuestionTypes(), 0);
}

void TestBackgroundTasks::cleanup()
{
    m_bank.reset();
}

void TestBackgroundTasks::taskCodes_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected");
    using L = QStringList;
    QTest::newRow("0 runs nothing") << 0 << L() << L();
    QTest::newRow("2 runs nothing") << 2 << L{"112"} << L();
    // Codes 0, 2 and 23 still run the worker, but it emits nothing at all.
    QTest::newRow("unknown code runs nothing") << 23 << L{"112"} << L();
    QTest::newRow("1 chapter questions") << 1 << L{"112"} << L{"sendQuestion r=0 n=3"};
    QTest::newRow("1 empty category") << 1 << L{"999"} << L{"sendQuestion r=0 n=0"};
    QTest::newRow("3 wrong answers") << 3 << L() << L{"sendErrorQuestion row*2", "sendErrorQuestion r=0"};
    QTest::newRow("4 favourites") << 4 << L() << L{"sendCollectoQuestion row*2", "sendMarkQuestion r=0"};
    QTest::newRow("5 notes") << 5 << L() << L{"sendNoteQuestion row", "sendNoteQuestion r=0"};
    QTest::newRow("6 search") << 6 << L{"牙根"} << L{"sendFindQuestion row*2", "sendFindQuestions r=0"};
    // A search without hits still sends its finishing signal.
    QTest::newRow("6 search without hit") << 6 << L{"没有这个词"} << L{"sendFindQuestions r=0"};
    QTest::newRow("7 dialogue exam") << 7 << L{"2:1", "1:3"} << L{"sendTalkQuesion*3", "sendTalkError r=0"};
    QTest::newRow("7 without parts") << 7 << L() << L{"sendTalkError r=0"};
    QTest::newRow("8 lesson dialogue exam") << 8 << L{"1:1"} << L{"sendTalkQuesion", "sendTalkError r=0"};
    QTest::newRow("10 answered") << 10 << L() << L{"sendNewKnowQuestion row*4", "sendNewKnowQuestion r=0"};
    QTest::newRow("12 quick review") << 12 << L{"121"} << L{"sendQuickQuestion row*2", "sendSqliteClass r=0"};
    QTest::newRow("13 page") << 13 << L{"112", "0", "2"} << L{"sendQuestionBycateIdBycount n=2"};
    QTest::newRow("13 page past the end") << 13 << L{"112", "5", "2"} << L{"sendQuestionBycateIdBycount n=0"};
    QTest::newRow("14 recent history") << 14 << L() << L{"sendtQueLogAnswerHistory row*2", "sendSqliteClass r=0"};
    QTest::newRow("15 chapter tree") << 15 << L()
                                     << L{"sendAlltCate 1",   "sendAlltCate 2", "sendAlltCate 3*2", "sendAlltCate 2",
                                          "sendAlltCate 3*2", "sendAlltCate 2", "sendAlltCate 3",   "sendAlltCate 4"};
    QTest::newRow("16 predicted paper") << 16 << L{"1", "1", "3", "6"} << L{"sendTalkQuesion*4", "sendTalkError r=0"};
    QTest::newRow("16 without types") << 16 << L{"1"} << L{"sendTalkError r=0"};
    QTest::newRow("17 secret paper") << 17 << L{"2", "1", "7", "11"} << L{"sendTalkQuesion*3", "sendTalkError r=0"};
    QTest::newRow("18 simulated exam") << 18 << L{"2:1", "1:6"} << L{"sendTalkQuesion*2", "sendTalkError r=0"};
    QTest::newRow("20 clear records") << 20 << L{"112", "1,1,1"} << L{"sendClearQuestions*3", "sendSqliteClass r=0"};
    QTest::newRow("22 category test") << 22 << L{"112"} << L{"sendQuestionTest n=3"};
}

void TestBackgroundTasks::taskCodes()
{
    QFETCH(int, task);
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);

    DataToUiThreadClass thread;
    TaskRecorder recorder(&thread);
    QList<ExamPartData *> parts;
    setTask(thread, task, args, parts);
    // Nothing reaches whoever listens to the singleton instead of the thread.
    QSignalSpy broadcast(SqliteClass::instance(), &SqliteClass::sendErrorQuestion);
    QVERIFY(recorder.runToEnd());
    // Parts are freed only after runToEnd, since the worker reads them until it ends.
    qDeleteAll(parts);

    QCOMPARE(recorder.summary(), expected);
    QVERIFY(recorder.errors().isEmpty());
    // Task 3 is the one case whose rows also appear on the singleton's sendErrorQuestion, once for
    // each of its two rows; every other task must leave that signal silent.
    QCOMPARE(broadcast.size(), task == 3 ? 2 : 0);
}

void TestBackgroundTasks::failingTasks_data()
{
    QTest::addColumn<QStringList>("breakBank");
    QTest::addColumn<int>("task");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("signalsPerBatch");
    QTest::addColumn<QStringList>("expected");
    using L = QStringList;
    // Renaming a table makes every query on it fail. noOptions keeps tQue readable, so steps that
    // read only other tables can succeed before a step that needs tQueOpt fails.
    const L noQuestions{QStringLiteral("alter table tQue rename to tQueGone")};
    const L noOptions{QStringLiteral("alter table tQueOpt rename to tQueOptGone")};
    // One batch for everything: what a failure still sends when nothing was handed over.
    const int whole = INT_MAX;
    QTest::newRow("1") << noQuestions << 1 << L{"112"} << whole << L{"sendTaskError", "sendQuestion r=-1 n=0"};
    QTest::newRow("3") << noQuestions << 3 << L() << whole << L{"sendTaskError", "sendErrorQuestion r=-1"};
    QTest::newRow("4") << noQuestions << 4 << L() << whole << L{"sendTaskError", "sendMarkQuestion r=-1"};
    QTest::newRow("5") << noQuestions << 5 << L() << whole << L{"sendTaskError", "sendNoteQuestion r=-1"};
    QTest::newRow("6") << noQuestions << 6 << L{"牙根"} << whole << L{"sendTaskError", "sendFindQuestions r=-1"};
    // Both orders of the same two parts must give the same output: a part that succeeded sends
    // nothing once another part has failed.
    QTest::newRow("7 first part fails, second succeeds")
        << noOptions << 7 << L{"1:1", "1:99"} << whole << L{"sendTaskError", "sendTalkError r=-1"};
    QTest::newRow("7 first part succeeds, second fails")
        << noOptions << 7 << L{"1:99", "1:1"} << whole << L{"sendTaskError", "sendTalkError r=-1"};
    QTest::newRow("10") << noQuestions << 10 << L() << whole << L{"sendTaskError", "sendNewKnowQuestion r=-1"};
    QTest::newRow("12 after some groups")
        << noOptions << 12 << L{"121"} << whole << L{"sendTaskError", "sendSqliteClass r=-1"};
    QTest::newRow("13") << noOptions << 13 << L{"112", "0", "2"} << whole
                        << L{"sendTaskError", "sendQuestionBycateIdBycount n=0"};
    QTest::newRow("14") << noQuestions << 14 << L() << whole << L{"sendTaskError", "sendSqliteClass r=-1"};
    QTest::newRow("15 at the third level") << noQuestions << 15 << L() << whole << L{"sendTaskError", "sendAlltCate 4"};
    QTest::newRow("16") << L{"alter table ytCateList rename to ytGroupsGone"} << 16 << L{"1", "1", "3"} << whole
                        << L{"sendTaskError", "sendTalkError r=-1"};
    QTest::newRow("20") << noQuestions << 20 << L{"112", "1,1,1"} << whole
                        << L{"sendTaskError", "sendSqliteClass r=-1"};
    QTest::newRow("22") << noOptions << 22 << L{"112"} << whole << L{"sendTaskError", "sendQuestionTest n=0"};
    // A list hands over what it read before the failure; a paper sends nothing of a part
    // that was read before another failed.
    QTest::newRow("15 at the third level, each handed over")
        << noQuestions << 15 << L() << 1 << L{"sendAlltCate 1", "sendAlltCate 2", "sendTaskError", "sendAlltCate 4"};
    QTest::newRow("7 group part read, question part fails")
        << noOptions << 7 << L{"2:3", "1:1"} << 1 << L{"sendTaskError", "sendTalkError r=-1"};
    // The statements break the bank in list order, so the category update runs before tQueOpt is
    // renamed.
    QTest::newRow("18 group part read, question part fails")
        << (L{"update tCate set choose = '1'"} + noOptions) << 18 << L{"2:3", "1:1"} << 1
        << L{"sendTaskError", "sendTalkError r=-1"};
}

void TestBackgroundTasks::failingTasks()
{
    QFETCH(QStringList, breakBank);
    QFETCH(int, task);
    QFETCH(QStringList, args);
    QFETCH(int, signalsPerBatch);
    QFETCH(QStringList, expected);
    // Each breaking statement must succeed, or the case would run on an intact bank.
    QVERIFY(SmallBankCopy::exec(breakBank));

    DataToUiThreadClass thread;
    TaskRecorder recorder(&thread);
    QList<ExamPartData *> parts;
    setTask(thread, task, args, parts);
    // INT_MAX milliseconds leaves the signal count alone to close a batch.
    thread.setBatchLimits(signalsPerBatch, INT_MAX);
    // These tasks also write their failure to the log.
    if (task == 15 || task == 16)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\[Error:\\]")));
    QVERIFY(recorder.runToEnd());
    qDeleteAll(parts);

    QCOMPARE(recorder.summary(), expected);
    // Exactly one error, with the same prefix as the debug line, and its text must remain readable
    // through lastError() after the run.
    QCOMPARE(recorder.errors().size(), 1);
    QVERIFY(recorder.errors().first().startsWith(QStringLiteral("[Error:]")));
    QCOMPARE(thread.lastError(), recorder.errors().first());
}

void TestBackgroundTasks::reusedObjectSendsOnlyTheNewTask()
{
    DataToUiThreadClass thread;
    TaskRecorder recorder(&thread);
    thread.setTask(1, 112);
    QVERIFY(recorder.runToEnd());
    // Same object, new task: setTask between runs replaces the task, and the recorder keeps
    // collecting across both runs.
    thread.setTask(1, 121);
    QVERIFY(recorder.runToEnd());
    // The second run must report only its own 2 questions, not 3 + 2.
    QCOMPARE(recorder.summary(), QStringList({"sendQuestion r=0 n=3", "sendQuestion r=0 n=2"}));
    // Records are distinct objects per run; the first run's are the first receiver's alone.
    QCOMPARE(recorder.records().size(), 5);
}

void TestBackgroundTasks::upgradeTask()
{
    QTemporaryDir pair;
    DemoBankGenerator generator;
    QVERIFY(generator.writeUpgradePair(pair.path()));
    const QString bank = DemoBankGenerator::olderBankFolder(pair.path()) + QStringLiteral("/MedicalDB.db");
    const QString reference = DemoBankGenerator::newerBankFolder(pair.path()) + QStringLiteral("/MedicalDB.db");

    DataToUiThreadClass thread;
    TaskRecorder recorder(&thread);
    // Spies on the singleton's progress signal, so the number of progress lines the recorder got
    // can be matched against the broadcasts.
    QSignalSpy broadcast(SqliteClass::instance(), &SqliteClass::sendCopyTable);
    // Task 21 takes the bank to upgrade and the newer reference bank, both written fresh by the
    // generator into a temporary directory.
    thread.setUpgradeTask(21, bank, reference);
    QVERIFY(recorder.runToEnd());
    QCOMPARE(recorder.summary().last(), QStringLiteral("sendSqliteClass r=0"));
    QVERIFY(recorder.progress().contains(QStringLiteral("插入新的[tKnowPoint]表及字段")));
    QCOMPARE(recorder.progress().size(), broadcast.size());
    // After a successful upgrade, the working copy beside the bank must be gone.
    QVERIFY(!QFile::exists(BankUpgrade::workingCopyPath(bank)));
}

void TestBackgroundTasks::batchesPerTask_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("signalCount");
    QTest::addColumn<int>("milliseconds");
    QTest::addColumn<QList<int>>("linesPerTurn");
    using L = QStringList;
    using N = QList<int>;
    // With room for one signal per batch, a list sends each row in its own turn and the
    // finishing signal in one more; one list, or a paper, arrives in a single turn.
    QTest::newRow("3 wrong answers") << 3 << L() << 1 << INT_MAX << N{1, 1, 1};
    // A limit of 1000 signals with 0 milliseconds still sends each row alone, since no time is
    // allowed to gather a second one.
    QTest::newRow("3 wrong answers, each row waited long enough") << 3 << L() << 1000 << 0 << N{1, 1, 1};
    // With 1000 signals and unlimited time, the two rows and the finishing signal arrive in one
    // turn.
    QTest::newRow("3 wrong answers, room for all") << 3 << L() << 1000 << INT_MAX << N{3};
    QTest::newRow("4 favourites") << 4 << L() << 1 << INT_MAX << N{1, 1, 1};
    QTest::newRow("5 notes") << 5 << L() << 1 << INT_MAX << N{1, 1};
    QTest::newRow("6 search") << 6 << L{"牙根"} << 1 << INT_MAX << N{1, 1, 1};
    // Two signals per batch: four rows and the finishing signal make 5 lines, split 2, 2, 1.
    QTest::newRow("10 answered") << 10 << L() << 2 << INT_MAX << N{2, 2, 1};
    QTest::newRow("12 quick review") << 12 << L{"121"} << 1 << INT_MAX << N{1, 1, 1};
    QTest::newRow("14 recent history") << 14 << L() << 1 << INT_MAX << N{1, 1, 1};
    // Ten lines, one per turn: the sendAlltCate summary in taskCodes counts 1 + 1 + 2 + 1 + 2 + 1
    // + 1 + 1 = 10.
    QTest::newRow("15 chapter tree") << 15 << L() << 1 << INT_MAX << N{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Tasks that send a single signal arrive in one turn whatever the limits.
    QTest::newRow("1 chapter questions") << 1 << L{"112"} << 1 << INT_MAX << N{1};
    QTest::newRow("13 page") << 13 << L{"112", "0", "2"} << 1 << INT_MAX << N{1};
    QTest::newRow("22 category test") << 22 << L{"112"} << 1 << INT_MAX << N{1};
    // Papers ignore the limits, so 0 milliseconds still gives one turn: three questions plus the
    // finishing signal make 4 lines.
    QTest::newRow("7 dialogue exam") << 7 << L{"2:1", "1:3"} << 1 << 0 << N{4};
    QTest::newRow("8 lesson dialogue exam") << 8 << L{"1:1", "1:3"} << 1 << 0 << N{3};
    // Four questions and the finishing signal of the predicted paper arrive as 5 lines in one
    // turn.
    QTest::newRow("16 predicted paper") << 16 << L{"1", "1", "3", "6"} << 1 << 0 << N{5};
    QTest::newRow("17 secret paper") << 17 << L{"2", "1", "7", "11"} << 1 << 0 << N{4};
    // The two questions and the finishing signal make 3 lines.
    QTest::newRow("18 simulated exam") << 18 << L{"2:1", "1:6"} << 1 << 0 << N{3};
}

void TestBackgroundTasks::batchesPerTask()
{
    QFETCH(int, task);
    QFETCH(QStringList, args);
    QFETCH(int, signalCount);
    QFETCH(int, milliseconds);
    QFETCH(QList<int>, linesPerTurn);

    DataToUiThreadClass thread;
    TaskRecorder recorder(&thread);
    QList<ExamPartData *> parts;
    setTask(thread, task, args, parts);
    thread.setBatchLimits(signalCount, milliseconds);
    QVERIFY(recorder.runToEnd());
    qDeleteAll(parts);

    QVERIFY2(recorder.errors().isEmpty(), qPrintable(recorder.errors().join('\n')));
    // The scope operator is needed because the fetched local linesPerTurn hides the helper of the
    // same name.
    QCOMPARE(::linesPerTurn(recorder), linesPerTurn);
}

void TestBackgroundTasks::largeListsArriveWhileRead_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("finishing");
    QTest::addColumn<bool>("readWhileSent");
    using L = QStringList;
    QTest::newRow("3 wrong answers") << 3 << L() << "userStatus = '2'"
                                     << "sendErrorQuestion row"
                                     << "sendErrorQuestion r=0" << true;
    // The search reads every hit before the first goes out: its batches only spare the window.
    QTest::newRow("6 search") << 6 << L{"牙周炎"} << "queText like '%牙周炎%'"
                              << "sendFindQuestion row"
                              << "sendFindQuestions r=0" << false;
}

void TestBackgroundTasks::largeListsArriveWhileRead()
{
    QFETCH(int, task);
    QFETCH(QStringList, args);
    QFETCH(QString, condition);
    QFETCH(QString, row);
    QFETCH(QString, finishing);
    QFETCH(bool, readWhileSent);
    // Frees the small copy made by init before the large one opens.
    m_bank.reset();
    LargeBankCopy bank;
    QVERIFY(bank.isOpen());
    const int expectedRows = LargeBankCopy::liveQuestions(condition);
    // More than 400 rows guarantee at least three batches of at most 200 signals.
    QVERIFY2(expectedRows > 2 * 200, "the bank must hold a list of several batches");

    DataToUiThreadClass thread;
    TaskRecorder recorder(&thread);
    QList<ExamPartData *> parts;
    setTask(thread, task, args, parts);
    // Receives while the worker runs, so each arrival can be marked as having come before or after
    // the task ended.
    QVERIFY(recorder.runInEventLoop());

    QCOMPARE(recorder.summary(), QStringList({QStringLiteral("%1*%2").arg(row).arg(expectedRows), finishing}));
    const QList<int> turns = ::linesPerTurn(recorder);
    QVERIFY2(turns.size() > 1, "the list came in one piece");
    QVERIFY2(*std::max_element(turns.begin(), turns.end()) <= 200, "a batch held more than 200 signals");
    if (readWhileSent)
        QVERIFY2(recorder.arrivals().first().whileRunning, "the first rows came only after the task ended");
}

void TestBackgroundTasks::largePaperArrivesWhole()
{
    m_bank.reset();
    LargeBankCopy bank;
    QVERIFY(bank.isOpen());
    DataToUiThreadClass thread;
    TaskRecorder recorder(&thread);
    // 1000 questions of type 1 and 500 of type 6, far more than one list batch may hold.
    const QList<ExamPartData *> parts = makeParts({"1000:1", "500:6"});
    thread.setTypeCountTask(7, parts);
    QVERIFY(recorder.runInEventLoop());
    qDeleteAll(parts);

    QCOMPARE(recorder.summary(), QStringList({"sendTalkQuesion*1500", "sendTalkError r=0"}));
    // All 1500 questions plus the finishing signal, 1501 lines, must arrive in a single turn.
    QCOMPARE(::linesPerTurn(recorder), QList<int>{1501});
}

// Runs the slots with a QCoreApplication, so queued signals are delivered without any GUI.
QTEST_GUILESS_MAIN(TestBackgroundTasks)
#include "TestBackgroundTasks.moc"
