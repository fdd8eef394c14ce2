#include <QProgressBar>
#include <QTimer>
#include <QtTest>

#include <csignal>

#include <memory>

#include "ExamWindowFixture.h"
#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "db/AnswerSaveQueue.h"
#include "dialogs/AnswersWaitingDialog.h"
#include "dialogs/SaveFailureNotice.h"
#include "exam/HelpDialog.h"
#include "exam/QuestionTypeTipDialog3.h"
#include "exam/QuestionTypeTipDialog4.h"
#include "practice/QuestionCellForm.h"
#include "practice/ScrollAreaCellForm.h"
#include "support/BankLockHolder.h"
#include "support/EventWait.h"
#include "support/SaveFailureBoxes.h"

// The exam's clock and its end: the countdown with the elapsed time, the hand-in asked
// for and confirmed (also at zero), the score on the card and in its dialog, free
// review afterwards, the report stored, and the calculator and help buttons.
class TestExamHandIn : public QObject
{
    Q_OBJECT
private slots:
    void countdown_data();
    void countdown();
    void clockTicksByItself();
    void zeroWithThePaperOpenAsksToHandIn();
    void zeroAfterHandInShowsNothing();
    void zeroWithAQuestionOpenLeavesOneHandIn_data();
    void zeroWithAQuestionOpenLeavesOneHandIn();
    void zeroWhileTheProgramsEndWaitsAsksOverIt();
    void zeroAsksInFrontOfWhatTells_data();
    void zeroAsksInFrontOfWhatTells();
    void scoreComesInFrontOfWhatTells_data();
    void scoreComesInFrontOfWhatTells();
    void handInAsks_data();
    void handInAsks();
    void scoreReviewAndReport();
    void calculatorRunsOneAtATime();
    void missingCalculatorLeavesTheExamGoing();
    void helpShowsThePartOnScreen();
};

namespace
{

// Longer than the test: the lock goes when the test lets go of it.
const int kLockHeldToTheEndMs = 600000;

void tick(NewTalkExamForm *window, int times)
{
    for (int i = 0; i < times; ++i)
        QMetaObject::invokeMethod(window, "receiveTimeOut", Qt::DirectConnection);
}

QString clockText(NewTalkExamForm *window)
{
    return window->findChild<QLabel *>(QStringLiteral("label_time"))->text();
}

void click(NewTalkExamForm *window, const char *button)
{
    QTest::mouseClick(window->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
}

void pick(NewTalkExamForm *window, int row)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->findChild<QuestionCellForm *>()->chooseOption(row);
}

// The notice of an answer that another program's lock kept out of the bank, as the answer
// queue tells it over the exam window.
void tellAnswerNotSaved(NewTalkExamForm *window)
{
    SaveFailureNotice::failed(SaveFailureNotice::Answer,
                              QStringLiteral("[Error:]insert into tQueLog:database is locked"), window, 104);
}

// The answer card's legend above its sections.
QLabel *legend(NewTalkExamForm *window)
{
    return window->findChild<QWidget *>(QStringLiteral("cardWidget"))->findChild<QLabel *>(QStringLiteral("label"));
}

bool processAlive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

QList<qint64> recordedPids(const QString &file)
{
    QList<qint64> pids;
    QFile list(file);
    if (list.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : list.readAll().split('\n')) {
            if (!line.trimmed().isEmpty())
                pids << line.trimmed().toLongLong();
        }
    }
    return pids;
}
} // namespace

void TestExamHandIn::countdown_data()
{
    QTest::addColumn<SetUp>("setUp");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("seconds");

    QTest::newRow("dialogue exam without a title choice")
        << SetUp([](NewTalkExamForm *w) { w->setTalkExam(2, 0); }) << "01:30:00" << 5400;
    QTest::newRow("dialogue exam of 副高级")
        << SetUp([](NewTalkExamForm *w) { w->setTalkExam(1, 0); }) << "02:00:00" << 7200;
    QTest::newRow("predicted paper") << SetUp([](NewTalkExamForm *w) { w->setYaTiExam(1, 2); }) << "02:00:00" << 7200;
}

void TestExamHandIn::countdown()
{
    QFETCH(SetUp, setUp);
    QFETCH(QString, total);
    QFETCH(int, seconds);

    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    NewTalkExamForm *window = fixture.open(setUp);
    QVERIFY(window);
    QVERIFY(window->findChild<QTimer *>(QStringLiteral("countdown"))->isActive());
    const QString head = QStringLiteral("考试时间：%1      已用时间：").arg(total);
    QCOMPARE(clockText(window), head + "00:00:00");
    auto *bar = window->findChild<QProgressBar *>(QStringLiteral("progress_time"));
    QCOMPARE(bar->maximum(), seconds);

    const QList<QPair<int, QString>> readings = {
        {59, "00:00:59"}, {1, "00:01:00"}, {3539, "00:59:59"}, {1, "01:00:00"}, {61, "01:01:01"}};
    int elapsed = 0;
    for (const auto &reading : readings) {
        tick(window, reading.first);
        elapsed += reading.first;
        QCOMPARE(clockText(window), head + reading.second);
        QCOMPARE(bar->value(), elapsed);
    }
}

// Unheld, the window's own timer moves the clock once a second from the description on: waited
// for, as a learner would see it move.
void TestExamHandIn::clockTicksByItself()
{
    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    NewTalkExamForm::holdClocks(false);
    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *w) { w->setYaTiExam(1, 2); });
    QVERIFY(window);
    QCOMPARE(window->findChild<QTimer *>(QStringLiteral("countdown"))->interval(), 1000);
    auto *bar = window->findChild<QProgressBar *>(QStringLiteral("progress_time"));
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, kEventWaitMs);
    const QString elapsed = QTime(0, 0).addSecs(bar->value()).toString(QStringLiteral("hh:mm:ss"));
    QCOMPARE(clockText(window), QStringLiteral("考试时间：02:00:00      已用时间：") + elapsed);
}

void TestExamHandIn::zeroWithThePaperOpenAsksToHandIn()
{
    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *w) { w->setTalkExam(2, 0); });
    QVERIFY(window);
    ExamWindowFixture::closeDialogs();

    tick(window, 5399);
    QVERIFY(ExamWindowFixture::shown<QuestionTypeTipDialog3>().isEmpty());
    tick(window, 1);
    QCOMPARE(clockText(window), QStringLiteral("考试时间：01:30:00      已用时间：01:30:00"));
    const QList<QuestionTypeTipDialog3 *> asks = ExamWindowFixture::shown<QuestionTypeTipDialog3>();
    QCOMPARE(asks.size(), 1);
    // The question on screen (number 1) is not listed.
    QVERIFY(ExamWindowFixture::contentOf(asks.first()).startsWith(QStringLiteral("您有[2, 3, ")));

    // The clock went once its last tick was over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window->findChild<QTimer *>(QStringLiteral("countdown")));
    ExamWindowFixture::press(asks.first(), "btn_cancel");
    // Cancelled: the paper stays open, without a clock.
    QCOMPARE(fixture.button(0, 0)->getState(), 1);
    QVERIFY(ExamWindowFixture::shown<QuestionTypeTipDialog4>().isEmpty());
}

void TestExamHandIn::zeroAfterHandInShowsNothing()
{
    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *w) { w->setYaTiExam(1, 2); });
    QVERIFY(window);
    ExamWindowFixture::closeDialogs();
    click(window, "btn_submit");
    ExamWindowFixture::press(ExamWindowFixture::shown<QuestionTypeTipDialog3>().value(0), "btn_confirm");
    ExamWindowFixture::closeDialogs();

    tick(window, 7200);
    QCOMPARE(clockText(window), QStringLiteral("考试时间：02:00:00      已用时间：02:00:00"));
    QVERIFY(ExamWindowFixture::shown<QuestionTypeTipDialog3>().isEmpty());
    QVERIFY(ExamWindowFixture::shown<MyMessageBox>().isEmpty());
}

void TestExamHandIn::zeroWithAQuestionOpenLeavesOneHandIn_data()
{
    QTest::addColumn<QString>("open");
    QTest::newRow("the learner's own hand-in question") << "hand-in";
    QTest::newRow("a part change question") << "part change";
}

void TestExamHandIn::zeroWithAQuestionOpenLeavesOneHandIn()
{
    QFETCH(QString, open);
    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *w) { w->setYaTiExam(1, 2); });
    QVERIFY(window);
    ExamWindowFixture::closeDialogs();
    if (open == QLatin1String("hand-in")) {
        click(window, "btn_submit");
        QCOMPARE(ExamWindowFixture::shown<QuestionTypeTipDialog3>().size(), 1);
    } else {
        // Both questions of the first part answered, Next asks to enter the second.
        for (int question = 0; question < 2; ++question) {
            pick(window, 0);
            click(window, "btn_next");
        }
        QCOMPARE(ExamWindowFixture::shown<QuestionTypeTipDialog2>().size(), 1);
    }

    tick(window, 7200);
    const QList<QuestionTypeTipDialog3 *> asks = ExamWindowFixture::shown<QuestionTypeTipDialog3>();
    QCOMPARE(asks.size(), 1);
    ExamWindowFixture::press(asks.first(), "btn_confirm");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Only the score is over the scored paper.
    QCOMPARE(ExamWindowFixture::shown<QuestionTypeTipDialog4>().size(), 1);
    QVERIFY(ExamWindowFixture::shown<QuestionTypeTipDialog3>().isEmpty());
    QVERIFY(ExamWindowFixture::shown<QuestionTypeTipDialog2>().isEmpty());
}

// The program ends while an answer waits for another program's lock, and the clock runs out
// meanwhile: the hand-in question shows alone, with the keyboard, not under the end's waiting
// dialog, which comes back once the question is answered.
void TestExamHandIn::zeroWhileTheProgramsEndWaitsAsksOverIt()
{
    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *w) { w->setTalkExam(2, 0); });
    QVERIFY(window);
    ExamWindowFixture::closeDialogs();
    tick(window, 5399);
    AnswerMark shown;
    QCOMPARE(SqliteClass::instance()->getAnswerMark(104, shown), 0);
    auto lock = std::make_unique<BankLockHolder>(
        SqliteClass::instance()->getDatabaseDir() + QStringLiteral("/MedicalDB.db"), kLockHeldToTheEndMs);
    QVERIFY(lock->held());
    QCOMPARE(
        AnswerSaveQueue::instance()->save(104, QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("001"), shown),
        AnswerSaveQueue::Waiting);

    // What the learner sees at each step, once the window system has handed over the keyboard.
    QStringList seen;
    QElapsedTimer settling;
    QTimer watcher;
    watcher.setInterval(20);
    connect(&watcher, &QTimer::timeout, [&] {
        QDialog *waiting = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("AnswersWaitingDialog"))
                waiting = qobject_cast<QDialog *>(widget);
        }
        const QList<QuestionTypeTipDialog3 *> asks = ExamWindowFixture::shown<QuestionTypeTipDialog3>();
        QWidget *asking = asks.isEmpty() ? waiting : asks.first();
        if (!asking || !asking->isVisible())
            return;
        if (!settling.isValid())
            settling.start();
        const bool alone = QApplication::activeWindow() == asking && (asking == waiting || !waiting->isVisible());
        if (!alone && settling.elapsed() < kEventWaitMs)
            return;
        settling.invalidate();
        const QString how = alone ? QStringLiteral("alone and active") : QStringLiteral("not alone or not active");
        if (asking == waiting && seen.isEmpty()) {
            seen << QStringLiteral("waiting dialog %1").arg(how);
            tick(window, 1);
        } else if (asking != waiting) {
            seen << QStringLiteral("hand-in question %1").arg(how);
            ExamWindowFixture::press(asking, "btn_cancel");
        } else {
            seen << QStringLiteral("waiting dialog back %1").arg(how);
            watcher.stop();
            lock.reset();
        }
    });
    watcher.start();
    QTimer::singleShot(0, window, [window] {
        AnswersWaitingDialog::waitAtEnd(window);
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();

    const QStringList expected{QStringLiteral("waiting dialog alone and active"),
                               QStringLiteral("hand-in question alone and active"),
                               QStringLiteral("waiting dialog back alone and active")};
    QCOMPARE(seen, expected);
    QCOMPARE(AnswerSaveQueue::instance()->waitingCount(), 0);
}

void TestExamHandIn::zeroAsksInFrontOfWhatTells_data()
{
    QTest::addColumn<bool>("saveNotice");
    QTest::newRow("a save notice") << true;
    QTest::newRow("the paper's description") << false;
}

// The clock runs out while a window that only tells is open, one that stays on top: the
// hand-in question comes in front of it with the keyboard, and the Enter the learner presses
// answers the question, not the window behind it, which stays to be read.
void TestExamHandIn::zeroAsksInFrontOfWhatTells()
{
    QFETCH(bool, saveNotice);
    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *w) { w->setTalkExam(2, 0); });
    QVERIFY(window);
    SaveFailureBoxes::reset();
    if (saveNotice) {
        ExamWindowFixture::closeDialogs();
        tellAnswerNotSaved(window);
    }
    QWidget *telling = saveNotice ? static_cast<QWidget *>(ExamWindowFixture::shown<MyMessageBox>().value(0))
                                  : ExamWindowFixture::shown<QuestionTypeTipDialog>().value(0);
    QVERIFY(telling);
    QVERIFY(telling->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    tick(window, 5400);
    const QPointer<QuestionTypeTipDialog3> question = ExamWindowFixture::shown<QuestionTypeTipDialog3>().value(0);
    QVERIFY(question);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), question.data(), kEventWaitMs);
    QCOMPARE(QApplication::activeModalWidget(), question.data());
    // On the layer of the window that tells, raised over it.
    QVERIFY(question->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(QApplication::focusWidget(), question->findChild<QPushButton *>(QStringLiteral("btn_cancel")));
    // The press answers it; the question is gone before the key is let go.
    QTest::keyPress(question->windowHandle(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!question);
    QVERIFY(telling->isVisible());
    QVERIFY(ExamWindowFixture::shown<QuestionTypeTipDialog4>().isEmpty());
    SaveFailureBoxes::reset();
}

void TestExamHandIn::scoreComesInFrontOfWhatTells_data()
{
    QTest::addColumn<bool>("atZero");
    QTest::newRow("the clock's hand-in at zero over the paper's description and a notice") << true;
    QTest::newRow("the learner's own hand-in, a notice come while it asked") << false;
}

// The paper is handed in while windows that tell are open or wait to show: the score comes in
// front of them with the keyboard, so the learner's next Enter closes the score they read, and
// what told before stays (or then shows) to be read.
void TestExamHandIn::scoreComesInFrontOfWhatTells()
{
    QFETCH(bool, atZero);
    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *w) { w->setTalkExam(2, 0); });
    QVERIFY(window);
    SaveFailureBoxes::reset();
    const QPointer<QuestionTypeTipDialog> description = ExamWindowFixture::shown<QuestionTypeTipDialog>().value(0);
    QVERIFY(description);
    if (!atZero) {
        ExamWindowFixture::closeDialogs();
        click(window, "btn_submit");
    }
    tellAnswerNotSaved(window);
    QPointer<MyMessageBox> notice;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("saveFailureMessageBox"))
            notice = qobject_cast<MyMessageBox *>(widget);
    }
    QVERIFY(notice);
    if (atZero)
        tick(window, 5400);

    // The learner moves from 取消 to 确定 and presses Enter.
    const QPointer<QuestionTypeTipDialog3> question = ExamWindowFixture::shown<QuestionTypeTipDialog3>().value(0);
    QVERIFY(question);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), question.data(), kEventWaitMs);
    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), question->findChild<QPushButton *>(QStringLiteral("btn_confirm")));
    // The press answers it; the question is gone before the key is let go.
    QTest::keyPress(QGuiApplication::focusWindow(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!question, kEventWaitMs);

    const QPointer<QuestionTypeTipDialog4> score = ExamWindowFixture::shown<QuestionTypeTipDialog4>().value(0);
    QVERIFY(score);
    // In front with the keyboard: on the layer of the windows that tell, raised over them, and
    // nothing that tells comes over it while it shows.
    QVERIFY(score->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(QApplication::activeModalWidget(), score.data());
    QCOMPARE(QApplication::activeWindow(), score.data());
    QCOMPARE(QGuiApplication::focusWindow(), score->windowHandle());
    QCOMPARE(notice->isVisible(), atZero);
    QCOMPARE(description && description->isVisible(), atZero);

    QTest::keyPress(QGuiApplication::focusWindow(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!score, kEventWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(notice && notice->isVisible(), kEventWaitMs);
    QCOMPARE(description && description->isVisible(), atZero);
    SaveFailureBoxes::reset();
}

void TestExamHandIn::handInAsks_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("question");

    // Predicted paper 1: numbers 1, 2 | 3 | 4.1, 4.2.
    const QString toLast = "pick 0;next;pick 1;next;confirm;pick 0;pick 1;next;confirm;pick 0;next";
    QTest::newRow("nothing answered, the button") << "submit"
                                                  << "您有[2, 3, 4.1, 4.2, 项]没有选择答案.确定要提交试卷吗?";
    QTest::newRow("one answered, key 4") << "pick 0;next;key4"
                                         << "您有[3, 4.1, 4.2, 项]没有选择答案.确定要提交试卷吗?";
    QTest::newRow("Next on the last question, the one on screen unanswered") << toLast + ";next"
                                                                             << "您确定要提交试卷吗?";
    QTest::newRow("everything answered") << toLast + ";pick 1;submit"
                                         << "您确定要提交试卷吗?";
}

void TestExamHandIn::handInAsks()
{
    QFETCH(QString, script);
    QFETCH(QString, question);

    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *w) { w->setYaTiExam(1, 2); });
    QVERIFY(window);
    ExamWindowFixture::closeDialogs();
    for (const QString &step : script.split(QLatin1Char(';'))) {
        if (step.startsWith(QLatin1String("pick"))) {
            pick(window, step.mid(5).toInt());
        } else if (step == QLatin1String("next")) {
            click(window, "btn_next");
        } else if (step == QLatin1String("submit")) {
            click(window, "btn_submit");
        } else if (step == QLatin1String("key4")) {
            QApplication::setActiveWindow(window);
            QTest::keyClick(window, Qt::Key_4);
        } else {
            QuestionTypeTipDialog2 *ask = ExamWindowFixture::shown<QuestionTypeTipDialog2>().value(0);
            QVERIFY2(ask, qPrintable(step + ": " + ExamWindowFixture::takeNotices()));
            ExamWindowFixture::press(ask, "btn_confirm");
        }
    }
    // A button's shortcut clicks it a moment later, as its press shows.
    QTRY_VERIFY_WITH_TIMEOUT(!ExamWindowFixture::shown<QuestionTypeTipDialog3>().isEmpty(), kEventWaitMs);
    const QList<QuestionTypeTipDialog3 *> asks = ExamWindowFixture::shown<QuestionTypeTipDialog3>();
    QCOMPARE(asks.size(), 1);
    QCOMPARE(ExamWindowFixture::contentOf(asks.first()), question);
    ExamWindowFixture::press(asks.first(), "btn_cancel");
    QVERIFY(ExamWindowFixture::shown<QuestionTypeTipDialog4>().isEmpty());
    QCOMPARE(legend(window)->styleSheet(),
             QStringLiteral("border-image: url(:/machine/images/machine/ic_card_status.png);"));
}

void TestExamHandIn::scoreReviewAndReport()
{
    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    const int reportsBefore = SmallBankCopy::scalar("select count(*) from ConfigTable where V2 = '2'").toInt();
    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *w) { w->setYaTiExam(1, 2); });
    QVERIFY(window);
    ExamWindowFixture::closeDialogs();
    // 2001 is A (right), 2002 is B (answered A, wrong); the rest is left.
    pick(window, 0);
    click(window, "btn_next");
    pick(window, 0);
    click(window, "btn_submit");
    QuestionTypeTipDialog3 *ask = ExamWindowFixture::shown<QuestionTypeTipDialog3>().value(0);
    QVERIFY(ask);
    QCOMPARE(ExamWindowFixture::contentOf(ask), QStringLiteral("您有[3, 4.1, 4.2, 项]没有选择答案.确定要提交试卷吗?"));
    ExamWindowFixture::press(ask, "btn_confirm");

    QuestionTypeTipDialog4 *score = ExamWindowFixture::shown<QuestionTypeTipDialog4>().value(0);
    QVERIFY(score);
    QCOMPARE(ExamWindowFixture::contentOf(score), QStringLiteral("本次共[5]题\n正确: 1题  错误: 1题  未答: 3题"));
    ExamWindowFixture::press(score, "btn_confirm");
    // Right blue, wrong orange, unanswered grey; no orange mark for the question on screen.
    QCOMPARE(fixture.cardStates(), QStringLiteral("21|0|00"));
    QCOMPARE(legend(window)->styleSheet(),
             QStringLiteral("border-image: url(:/machine/images/machine/ic_card_status2.png);"));
    QCOMPARE(SmallBankCopy::scalar("select count(*) from ConfigTable where V2 = '2'").toInt(), reportsBefore + 1);

    // Review: every number is taken, Next and Last cross the parts, the answer shows.
    QTest::mouseClick(fixture.button(2, 1)->findChild<QPushButton *>(), Qt::LeftButton);
    QCOMPARE(window->findChild<ScrollAreaCellForm *>()->getNumber(), 1);
    click(window, "btn_last");
    click(window, "btn_last");
    click(window, "btn_last");
    QCOMPARE(window->findChild<ScrollAreaCellForm *>()->getNumber(), 1);
    click(window, "btn_next");
    click(window, "btn_next");
    QCOMPARE(window->findChild<ScrollAreaCellForm *>()->getNumber(), 0);
    QCOMPARE(fixture.cardStates(), QStringLiteral("21|0|00"));

    // A second hand-in is told it happened already.
    QString told;
    QTimer::singleShot(0, [&told] {
        for (MyMessageBox *box : ExamWindowFixture::shown<MyMessageBox>()) {
            told = box->findChild<QLabel *>(QStringLiteral("label_message"))->text();
            box->close();
        }
    });
    click(window, "btn_submit");
    QCOMPARE(told, QStringLiteral("您已经提交过了。"));
    QVERIFY(ExamWindowFixture::shown<QuestionTypeTipDialog3>().isEmpty());
}

void TestExamHandIn::calculatorRunsOneAtATime()
{
    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    const QString pidFile = fixture.folder() + "/pids";
    const QString stub = fixture.folder() + "/calculator";
    QFile script(stub);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho $$ >> '%1'\nexec sleep 60\n").arg(pidFile).toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    PublicData::writeConfig(PublicIniData::instance()->examCalculatorProgram, stub);

    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *w) { w->setYaTiExam(1, 2); });
    QVERIFY(window);
    ExamWindowFixture::closeDialogs();
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_2);
    QTRY_COMPARE_WITH_TIMEOUT(recordedPids(pidFile).size(), 1, kEventWaitMs);
    click(window, "pushButton");
    QTRY_COMPARE_WITH_TIMEOUT(recordedPids(pidFile).size(), 2, kEventWaitMs);
    const QList<qint64> pids = recordedPids(pidFile);
    QTRY_VERIFY_WITH_TIMEOUT(!processAlive(pids.at(0)), kEventWaitMs);
    QVERIFY(processAlive(pids.at(1)));

    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.window(), kEventWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!processAlive(pids.at(1)), kEventWaitMs);
}

void TestExamHandIn::missingCalculatorLeavesTheExamGoing()
{
    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    PublicData::writeConfig(PublicIniData::instance()->examCalculatorProgram, fixture.folder() + "/no-such-program");
    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *w) { w->setYaTiExam(1, 2); });
    QVERIFY(window);
    ExamWindowFixture::closeDialogs();
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("did not start"));
    click(window, "pushButton");
    QTRY_VERIFY_WITH_TIMEOUT(window->findChild<QProcess *>()->state() == QProcess::NotRunning, kEventWaitMs);
    QVERIFY(ExamWindowFixture::shown<QDialog>().isEmpty());
    pick(window, 0);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("label_question_count"))->text(),
             QStringLiteral("试题总数：5题      已答：1题"));
}

void TestExamHandIn::helpShowsThePartOnScreen()
{
    ExamWindowFixture fixture;
    QVERIFY(fixture.isOpen());
    NewTalkExamForm *window = fixture.open([](NewTalkExamForm *w) { w->setYaTiExam(1, 2); });
    QVERIFY(window);
    ExamWindowFixture::closeDialogs();
    click(window, "pushButton_2");
    QPointer<HelpDialog> first;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<HelpDialog *>(widget))
            first = qobject_cast<HelpDialog *>(widget);
    }
    QVERIFY(first);
    // Its 确定 hides it; the exam window keeps it until the next help.
    ExamWindowFixture::press(first, "btn_confirm");
    QVERIFY(first);
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_3);
    // The key's click comes a moment later and replaces the dialog.
    QTRY_VERIFY_WITH_TIMEOUT(!first, kEventWaitMs);
    QList<HelpDialog *> helps;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *help = qobject_cast<HelpDialog *>(widget))
            helps << help;
    }
    QCOMPARE(helps.size(), 1);
    QCOMPARE(helps.first()->findChild<QLabel *>(QStringLiteral("label_text"))->text(),
             QStringLiteral("单句型最佳选择题：每道题有A、B、C、D、E五个备选答案，请选出一个最佳答案。"));
}

QTEST_MAIN(TestExamHandIn)
#include "TestExamHandIn.moc"
