#include "db/BankUpgrade.h"
#include "db/DataToUiThreadClass.h"
#include "db/SqliteClass.h"
#include "support/EventWait.h"
#include "support/FileBytes.h"
#include "support/LargeBankCopy.h"
#include "support/SmallBankCopy.h"
#include "support/TaskRecorder.h"
#include "tools/demobank/DemoBankGenerator.h"

#include <QFile>
#include <QSemaphore>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>

namespace
{
// A screen as the pages are: it owns its query thread and deletes it when it goes.
class Screen : public QObject
{
public:
    Screen()
        : thread(new DataToUiThreadClass)
        , recorder(new TaskRecorder(thread))
    {
    }
    ~Screen() override
    {
        delete thread;
        delete recorder;
    }
    DataToUiThreadClass *thread;
    TaskRecorder *recorder;
};

// Closes a screen from a slot connected to one of its thread's signals, after the
// screen's own receiver has taken that signal's records.
class ScreenCloser : public QObject
{
    Q_OBJECT
public:
    Screen *screen = nullptr;
public slots:
    void close()
    {
        delete screen;
        screen = nullptr;
    }
};

} // namespace

// Who owns what a query thread hands out: each screen gets only its own task's records,
// also while two long lists stream at once, a receiver may delete the records and even the
// screen itself, and a screen destroyed or cancelled while its task runs stops the task,
// frees every record and leaves the bank as it was. Run under AddressSanitizer, these tests
// also catch every double free and leak.
class TestBackgroundOwnership : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void twoScreensGetTheirOwnRecords();
    void twoScreensStreamTheirOwnRecords();
    void cancelMidList();
    void receiverDeletesItsScreen_data();
    void receiverDeletesItsScreen();
    void screenDestroyedMidTask_data();
    void screenDestroyedMidTask();
    void cancelledObjectIsReused();

private:
    // Makes the screen's task wait, at the first `signal` of the singleton emitted on its
    // thread, until it is asked to stop; `reached` is released when it gets there.
    void pauseAt(const QString &signal, DataToUiThreadClass *thread, QSemaphore &reached);

    QScopedPointer<SmallBankCopy> m_bank;
    QObject m_hooks;
};

void TestBackgroundOwnership::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
    QCOMPARE(SqliteClass::instance()->loadQuestionTypes(), 0);
}

void TestBackgroundOwnership::cleanup()
{
    m_hooks.disconnect();
    SqliteClass::instance()->disconnect(&m_hooks);
    m_bank.reset();
}

void TestBackgroundOwnership::twoScreensGetTheirOwnRecords()
{
    Screen first;
    Screen second;
    first.thread->setTask(3, 0);
    second.thread->setTask(3, 0);
    first.thread->start(QThread::InheritPriority);
    second.thread->start(QThread::InheritPriority);
    QVERIFY(first.thread->wait(kEventWaitMs));
    QVERIFY(second.thread->wait(kEventWaitMs));
    // Both tasks are over before anything is received: every record of both is alive now.
    QCoreApplication::sendPostedEvents();

    QCOMPARE(first.recorder->summary(), QStringList({"sendErrorQuestion row*2", "sendErrorQuestion r=0"}));
    QCOMPARE(second.recorder->summary(), first.recorder->summary());
    const QList<const void *> all = first.recorder->records() + second.recorder->records();
    QCOMPARE(QSet<const void *>(all.begin(), all.end()).size(), 4);
}

void TestBackgroundOwnership::twoScreensStreamTheirOwnRecords()
{
    m_bank.reset();
    LargeBankCopy bank;
    QVERIFY(bank.isOpen());
    const int notes = LargeBankCopy::liveQuestions(QStringLiteral("userNote != ''"));
    const int wrong = LargeBankCopy::liveQuestions(QStringLiteral("userStatus = '2'"));
    Screen notesList;
    Screen wrongList;
    notesList.thread->setTask(5, 0);
    wrongList.thread->setTask(3, 0);
    wrongList.thread->start(QThread::InheritPriority);
    QVERIFY(notesList.recorder->runInEventLoop());
    QTRY_VERIFY_WITH_TIMEOUT(wrongList.recorder->lines().endsWith(QStringLiteral("sendErrorQuestion r=0")),
                             kEventWaitMs);

    // A record that went to the wrong screen would show under the other signal's name, or as
    // one too many there and one too few here.
    QCOMPARE(notesList.recorder->summary(),
             QStringList({QStringLiteral("sendNoteQuestion row*%1").arg(notes), "sendNoteQuestion r=0"}));
    QCOMPARE(wrongList.recorder->summary(),
             QStringList({QStringLiteral("sendErrorQuestion row*%1").arg(wrong), "sendErrorQuestion r=0"}));
    for (const Screen *screen : {&notesList, &wrongList})
        QVERIFY2(screen->recorder->arrivals().first().whileRunning, "a list came only after its task ended");
}

void TestBackgroundOwnership::cancelMidList()
{
    m_bank.reset();
    LargeBankCopy bank;
    QVERIFY(bank.isOpen());
    Screen screen;
    // Batches by count alone, so that the pauses below fall between batches.
    screen.thread->setBatchLimits(200, INT_MAX);
    // The task waits after rows 400 and 1400 until the test lets it go on or cancels it.
    // `rows` is the worker's alone.
    QSemaphore reached;
    QSemaphore goOn;
    int rows = 0;
    DataToUiThreadClass *thread = screen.thread;
    connect(
        SqliteClass::instance(), &SqliteClass::sendNewKnowQuestion, &m_hooks,
        [&, thread] {
            if (QThread::currentThread() != thread || (++rows != 400 && rows != 1400))
                return;
            reached.release();
            while (!goOn.tryAcquire(1, 1) && !thread->isInterruptionRequested()) {
            }
        },
        Qt::DirectConnection);
    thread->setTask(10, 0);
    thread->start(QThread::InheritPriority);

    QVERIFY(reached.tryAcquire(1, kEventWaitMs));
    QCoreApplication::sendPostedEvents(thread, QEvent::MetaCall);
    QCOMPARE(screen.recorder->lines().size(), 400);
    goOn.release();
    QVERIFY(reached.tryAcquire(1, kEventWaitMs));
    // Five more batches wait for the GUI thread now; cancel() must free them unseen.
    thread->cancel();
    QVERIFY(thread->isFinished());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(screen.recorder->summary(), QStringList{"sendNewKnowQuestion row*400"});
}

void TestBackgroundOwnership::receiverDeletesItsScreen_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("received");
    QTest::newRow("rows of the singleton") << 3 << 0 << SIGNAL(sendErrorQuestion(int, MainQuestion *)) << 1;
    QTest::newRow("groups of the thread") << 1 << 112 << SIGNAL(sendQuestion(int, QList<MainQuestion *>)) << 3;
    QTest::newRow("tree levels") << 15 << 0 << SIGNAL(sendAlltCate(int, int, int, QList<SqliteData *>)) << 3;
    QTest::newRow("history rows") << 14 << 0 << SIGNAL(sendtQueLogAnswerHistory(int, SqliteData *, QString, QString))
                                  << 1;
}

void TestBackgroundOwnership::receiverDeletesItsScreen()
{
    QFETCH(int, task);
    QFETCH(int, id);
    QFETCH(QString, signal);
    QFETCH(int, received);
    ScreenCloser closer;
    closer.screen = new Screen;
    int records = 0;
    closer.screen->recorder->onRecord = [&records](const void *) { ++records; };
    // The first signal closes the screen; what the task sent after it must be freed unseen.
    QVERIFY(connect(closer.screen->thread, signal.toLatin1().constData(), &closer, SLOT(close())));
    closer.screen->thread->setTask(task, id);
    closer.screen->thread->start(QThread::InheritPriority);
    QTRY_VERIFY_WITH_TIMEOUT(!closer.screen, kEventWaitMs);
    QCoreApplication::processEvents();
    QCOMPARE(records, received);
}

void TestBackgroundOwnership::pauseAt(const QString &signal, DataToUiThreadClass *thread, QSemaphore &reached)
{
    auto pause = [thread, &reached, done = std::make_shared<bool>(false)] {
        if (QThread::currentThread() != thread || *done)
            return;
        *done = true;
        reached.release();
        while (!thread->isInterruptionRequested())
            QThread::msleep(1);
    };
    SqliteClass *db = SqliteClass::instance();
    if (signal == QLatin1String("sendErrorQuestion"))
        connect(db, &SqliteClass::sendErrorQuestion, &m_hooks, pause, Qt::DirectConnection);
    else if (signal == QLatin1String("sendTalkQuesion"))
        connect(db, &SqliteClass::sendTalkQuesion, &m_hooks, pause, Qt::DirectConnection);
    else if (signal == QLatin1String("sendClearQuestions"))
        connect(db, &SqliteClass::sendClearQuestions, &m_hooks, pause, Qt::DirectConnection);
    else
        connect(
            db, &SqliteClass::sendCopyTable, &m_hooks,
            [pause](int, int, const QString &text) {
                if (text.startsWith(QStringLiteral("更新数据表")))
                    pause();
            },
            Qt::DirectConnection);
}

void TestBackgroundOwnership::screenDestroyedMidTask_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<QString>("pauseAtSignal");
    QTest::newRow("list rows") << 3 << "sendErrorQuestion";
    QTest::newRow("exam parts") << 7 << "sendTalkQuesion";
    QTest::newRow("clearing with progress") << 20 << "sendClearQuestions";
    QTest::newRow("upgrade") << 21 << "sendCopyTable";
}

void TestBackgroundOwnership::screenDestroyedMidTask()
{
    QFETCH(int, task);
    QFETCH(QString, pauseAtSignal);
    QTemporaryDir pair;
    QString bank;
    QByteArray bankBytes;
    QList<ExamPartData *> parts;

    auto *screen = new Screen;
    switch (task) {
    case 7:
        for (const int type : {1, 3, 6}) {
            parts.append(new ExamPartData);
            parts.last()->count = 2;
            parts.last()->queTypeId = type;
        }
        screen->thread->setTypeCountTask(task, parts);
        break;
    case 20:
        screen->thread->setClearTask(task, 112, QStringLiteral("1,1,1"));
        break;
    case 21: {
        DemoBankGenerator generator;
        QVERIFY(generator.writeUpgradePair(pair.path()));
        bank = DemoBankGenerator::olderBankFolder(pair.path()) + QStringLiteral("/MedicalDB.db");
        bankBytes = fileBytes(bank);
        screen->thread->setUpgradeTask(
            task, bank, DemoBankGenerator::newerBankFolder(pair.path()) + QStringLiteral("/MedicalDB.db"));
        break;
    }
    default:
        screen->thread->setTask(task, 0);
        break;
    }
    QSemaphore reached;
    pauseAt(pauseAtSignal, screen->thread, reached);
    screen->thread->start(QThread::InheritPriority);
    QVERIFY(reached.tryAcquire(1, kEventWaitMs));

    delete screen;
    QCoreApplication::processEvents();
    qDeleteAll(parts);
    if (task == 21) {
        QCOMPARE(fileBytes(bank), bankBytes);
        QVERIFY(!QFile::exists(BankUpgrade::workingCopyPath(bank)));
    }
}

void TestBackgroundOwnership::cancelledObjectIsReused()
{
    Screen screen;
    QSemaphore reached;
    pauseAt(QStringLiteral("sendErrorQuestion"), screen.thread, reached);
    screen.thread->setTask(3, 0);
    screen.thread->start(QThread::InheritPriority);
    QVERIFY(reached.tryAcquire(1, kEventWaitMs));
    screen.thread->cancel();

    screen.thread->setTask(1, 112);
    QVERIFY(screen.recorder->runToEnd());
    QCOMPARE(screen.recorder->summary(), QStringList{"sendQuestion r=0 n=3"});
}

QTEST_GUILESS_MAIN(TestBackgroundOwnership)
#include "TestBackgroundOwnership.moc"
