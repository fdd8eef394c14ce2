#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "PracticeFormFixture.h"
#include "db/AnswerSaveQueue.h"
#include "db/VSQLiteCipherDriver.h"
#include "dialogs/ChoiceDialog.h"
#include "practice/QuestionAnswerCellForm.h"
#include "practice/QuestionCellForm.h"
#include "support/BankLockHolder.h"
#include "support/EndWatcher.h"
#include "support/EventWait.h"
#include "support/LoopBound.h"
#include "support/MainWidgetWithStandIns.h"
#include "support/ProgramLog.h"
#include "support/SaveFailureBoxes.h"

// The program's end while an answer given on a practice page waits for another program's
// lock, run as the program runs it: the main window closes and the event loop ends
// (aboutToQuit). The end shows that it waits and stores the answer once the lock goes, or
// the learner quits without it, told how many answers that leaves unsaved, and logs.txt
// names each; an answer given up a moment before the end is told before the window goes,
// and one left out as the lock goes is told before the end is over.
class TestAnswersAtTheEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void endWithAnAnswerWaiting_data();
    void endWithAnAnswerWaiting();
    void givenUpWhileAnotherWaits_data();
    void givenUpWhileAnotherWaits();

private:
    static QString storedAnswer(int queId);
};

namespace
{
// Longer than an answer waits for another program's lock while the program runs.
const int kOutlastingLockMs = 7000;
// Longer than the test: the lock goes when the test lets go of it.
const int kLockHeldToTheEndMs = 600000;
// How the program ends: the learner's exit question with its fade-out, the window closed at
// once (as by the window manager), or the event loop ended with the window still open.
enum ProgramEnd { ExitQuestion, WindowClosed, LoopEnded };
const char kWaitingText[] = "题库正被其他程序占用,还有1个答案等它放开后存入,存好后程序就会退出.\n"
                            "现在退出的话,这1个答案不会保存.";
} // namespace

void TestAnswersAtTheEnd::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

void TestAnswersAtTheEnd::cleanup()
{
    PracticeFormFixture::closeStrayWindows();
    SaveFailureBoxes::reset();
}

QString TestAnswersAtTheEnd::storedAnswer(int queId)
{
    QSqlQuery query(SmallBankCopy::connection());
    if (!query.exec(QStringLiteral("select userAnswer from tQue where queId = %1").arg(queId)) || !query.next())
        return QStringLiteral("(not read)");
    return query.value(0).toString();
}

void TestAnswersAtTheEnd::endWithAnAnswerWaiting_data()
{
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("givenUpBefore");
    QTest::addColumn<bool>("quitWithout");
    QTest::addColumn<QStringList>("waitingTexts");
    QTest::addColumn<QStringList>("noticesRead");
    // What the other program writes into the question while it holds the bank.
    QTest::addColumn<QString>("othersAnswer");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("logged");

    const QStringList waiting{QString::fromUtf8(kWaitingText)};
    QTest::newRow("the lock goes while the end waits") << kOutlastingLockMs << int(ExitQuestion) << false << false
                                                       << waiting << QStringList() << QString() << "B" << QString();
    QTest::newRow("the event loop ends with the window open")
        << kOutlastingLockMs << int(LoopEnded) << false << false << waiting << QStringList() << QString() << "B"
        << QString();
    QTest::newRow("the learner quits without the answer")
        << kLockHeldToTheEndMs << int(WindowClosed) << false << true << waiting << QStringList() << QString()
        << QString() << QStringLiteral("没有保存:题库正被其他程序占用,程序结束时它仍在等待.)");
    QTest::newRow("given up a moment before the end")
        << kOutlastingLockMs << int(WindowClosed) << true << false << QStringList()
        << QStringList{QStringLiteral("答案没有保存:题库正被其他程序占用.")} << QString() << QString()
        << QStringLiteral("没有保存:题库正被其他程序占用.)");
    QTest::newRow("left out for the other program's answer while the end waits")
        << kOutlastingLockMs << int(ExitQuestion) << false << false << waiting
        << QStringList{QStringLiteral("答案没有保存:题库里的答案已换成作答时没有看到的答案.")} << "C"
        << "C" << QStringLiteral("没有存入:题库里这道题现在的答案\"C\"");
}

void TestAnswersAtTheEnd::endWithAnAnswerWaiting()
{
    QFETCH(int, heldMs);
    QFETCH(int, end);
    QFETCH(bool, givenUpBefore);
    QFETCH(bool, quitWithout);
    QFETCH(QStringList, waitingTexts);
    QFETCH(QStringList, noticesRead);
    QFETCH(QString, othersAnswer);
    QFETCH(QString, kept);
    QFETCH(QString, logged);

    PracticeFormFixture fixture({{QStringLiteral("questionCellCount"), QStringLiteral("10")}});
    QVERIFY(fixture.isOpen());
    ProgramLog log;
    MainWidgetWithStandIns window;
    window.show();
    SingleQuestionModelFrom page;
    page.initData(fixture.section(111), 0, QStringLiteral("牙体解剖"));
    page.show();
    QuestionCellForm *cell = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((cell = page.findChild<QuestionCellForm *>()) != nullptr, kEventWaitMs);
    const int queId = cell->getQueId();
    QCOMPARE(storedAnswer(queId), QString());

    auto lock = std::make_unique<BankLockHolder>(
        SqliteClass::instance()->getDatabaseDir() + QStringLiteral("/MedicalDB.db"), heldMs);
    QVERIFY(lock->held());
    if (!othersAnswer.isEmpty())
        QVERIFY(lock->write(QStringLiteral("update tQue set userAnswer = '%1', userTime = '2030-03-04 08:00:00' "
                                           "where queId = %2")
                                .arg(othersAnswer)
                                .arg(queId)));
    auto *options = cell->findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"));
    auto *optionB = qobject_cast<QuestionAnswerCellForm *>(options->cellWidget(1, 0));
    QTest::mouseClick(optionB->findChild<QLabel *>(QStringLiteral("label_text")), Qt::LeftButton);
    QVERIFY(!AnswerSaveQueue::instance()->waitUntilEmpty(0));
    if (givenUpBefore) {
        // Given up while the window's thread is busy: its report has not reached the window.
        QVERIFY(AnswerSaveQueue::instance()->waitUntilEmpty(kEventWaitMs));
    }

    // The end as the program has it, within the event loop, which then ends.
    EndWatcher watcher(&window, quitWithout);
    QTimer::singleShot(0, &window, [&window, end] {
        if (end == LoopEnded) {
            QCoreApplication::exit(0);
            return;
        }
        if (end == WindowClosed) {
            window.close();
            return;
        }
        window.findChild<QPushButton *>(QStringLiteral("pushButton_exit"))->click();
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *question = qobject_cast<ChoiceDialog *>(widget);
            if (question && question->isVisible())
                QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("pushButton_save")),
                                  Qt::LeftButton);
        }
    });
    QCoreApplication::exec();
    QVERIFY(!watcher.timedOut);

    QCOMPARE(watcher.windowWent, end != LoopEnded);
    QCOMPARE(watcher.waitingTitles,
             waitingTexts.isEmpty() ? QStringList() : QStringList{QStringLiteral("正在保存答案")});
    QCOMPARE(watcher.waitingTexts, waitingTexts);
    QCOMPARE(watcher.linesBroken, QStringList());
    if (quitWithout) {
        const QStringList keys{"pushButton_wait", "pushButton_wait", "pushButton_wait", "pushButton_quit",
                               "pushButton_wait"};
        QCOMPARE(watcher.keysOnTheDialog, keys);
    }
    QCOMPARE(watcher.noticesRead, noticesRead);
    lock.reset();
    QCOMPARE(storedAnswer(queId), kept);
    const QStringList lines = ProgramLog::linesWith(QStringLiteral("题目%1的答案\"B\"").arg(queId));
    if (logged.isEmpty()) {
        QCOMPARE(lines, QStringList());
    } else {
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(logged), qPrintable(lines.first()));
    }
}

void TestAnswersAtTheEnd::givenUpWhileAnotherWaits_data()
{
    QTest::addColumn<bool>("sameQuestion");
    // The window took the queue's report before the end began, so the notice was open first.
    QTest::addColumn<bool>("toldBeforeTheEnd");
    QTest::addColumn<QStringList>("seen");

    const QString told = QStringLiteral("notice shown alone and active: 答案没有保存:题库正被其他程序占用.");
    const QString taken = QStringLiteral("notice taken back once the lock went");
    const QString stays = QStringLiteral("notice stays until read");
    // The learner's later answer to the same question is in the bank: the notice is no longer true.
    QTest::newRow("the same question answered again") << true << false << QStringList{told, taken};
    QTest::newRow("another question answered") << false << false << QStringList{told, stays};
    QTest::newRow("the same question, told before the end") << true << true << QStringList{told, taken};
    QTest::newRow("another question, told before the end") << false << true << QStringList{told, stays};
}

// An answer given up a moment before the end while a later one still waits: its notice comes
// while the end's waiting dialog is open, over it and with the keyboard; once the lock goes
// the later answer is stored, and a notice that no longer holds goes by itself.
void TestAnswersAtTheEnd::givenUpWhileAnotherWaits()
{
    QFETCH(bool, sameQuestion);
    QFETCH(bool, toldBeforeTheEnd);
    QFETCH(QStringList, seen);

    PracticeFormFixture fixture({{QStringLiteral("questionCellCount"), QStringLiteral("10")}});
    QVERIFY(fixture.isOpen());
    MainWidgetWithStandIns window;
    window.show();
    SingleQuestionModelFrom page;
    page.initData(fixture.section(111), 0, QStringLiteral("牙体解剖"));
    page.show();
    QuestionCellForm *cell = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((cell = page.findChild<QuestionCellForm *>()) != nullptr, kEventWaitMs);
    const int firstId = cell->getQueId();
    int laterId = firstId;
    if (!sameQuestion) {
        QSqlQuery query(SmallBankCopy::connection());
        QVERIFY(query.exec(QStringLiteral("select queId from tQue where queId <> %1 limit 1").arg(firstId)));
        QVERIFY(query.next());
        laterId = query.value(0).toInt();
    }

    AnswerMark laterShown;
    QCOMPARE(SqliteClass::instance()->getAnswerMark(laterId, laterShown), 0);
    auto lock = std::make_unique<BankLockHolder>(
        SqliteClass::instance()->getDatabaseDir() + QStringLiteral("/MedicalDB.db"), kLockHeldToTheEndMs);
    QVERIFY(lock->held());
    AnswerSaveQueue *queue = AnswerSaveQueue::instance();
    cell->chooseOption(1);
    // The learner answers again a while later, here or on another page: the first answer
    // reaches its limit first.
    QTest::qWait(VSQLiteCipherDriver::DefaultBusyTimeoutMs / 2);
    if (sameQuestion)
        cell->chooseOption(2);
    else
        QCOMPARE(queue->save(laterId, QStringLiteral("C"), QStringLiteral("2"), QStringLiteral("001"), laterShown),
                 AnswerSaveQueue::Waiting);
    QCOMPARE(queue->waitingCount(), 2);
    // The first is given up while the window's thread is busy: its report has not reached
    // the window when the program ends.
    QElapsedTimer limit;
    limit.start();
    while (queue->waitingCount() > 1 && limit.elapsed() < kEventWaitMs)
        QThread::msleep(5);
    QCOMPARE(queue->waitingCount(), 1);
    if (toldBeforeTheEnd)
        QTRY_COMPARE_WITH_TIMEOUT(SaveFailureBoxes::shown().size(), 1, kEventWaitMs);

    QStringList watched;
    QTimer watcher;
    watcher.setInterval(20);
    QElapsedTimer sighted;
    connect(&watcher, &QTimer::timeout, [&] {
        QDialog *waiting = nullptr;
        MyMessageBox *notice = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("AnswersWaitingDialog"))
                waiting = qobject_cast<QDialog *>(widget);
            if (widget->isVisible() && widget->objectName() == QLatin1String("saveFailureMessageBox"))
                notice = qobject_cast<MyMessageBox *>(widget);
        }
        if (lock) {
            if (!notice)
                return;
            if (!sighted.isValid())
                sighted.start();
            // The window system takes its time over the activation.
            const bool alone = QApplication::activeWindow() == notice && waiting && !waiting->isVisible();
            if (!alone && sighted.elapsed() < kEventWaitMs)
                return;
            watched << QStringLiteral("notice shown %1: %2")
                           .arg(alone ? QStringLiteral("alone and active") : QStringLiteral("under another window"),
                                notice->findChild<QLabel *>(QStringLiteral("label_message"))->text());
            lock.reset();
        } else if (notice && !waiting) {
            // The end waits for it alone now.
            watched << QStringLiteral("notice stays until read");
            notice->close();
            watcher.stop();
        }
    });
    watcher.start();
    // The end as the program has it, within the event loop, which then ends.
    QTimer::singleShot(0, &window, &QWidget::close);
    LoopBound bound;
    QCoreApplication::exec();
    QVERIFY(!bound.timedOut);
    // The end went on without waiting for it.
    if (!lock && SaveFailureBoxes::shown().isEmpty() && !watched.contains(QStringLiteral("notice stays until read")))
        watched << QStringLiteral("notice taken back once the lock went");

    QCOMPARE(watched, seen);
    QCOMPARE(storedAnswer(laterId), QStringLiteral("C"));
    if (!sameQuestion)
        QCOMPARE(storedAnswer(firstId), QString());
}

QTEST_MAIN(TestAnswersAtTheEnd)
#include "TestAnswersAtTheEnd.moc"
