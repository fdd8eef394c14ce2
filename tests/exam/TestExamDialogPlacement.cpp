/*
 * Checks that each dialog or window an exam screen opens is centred on the window it was opened
 * from, not on the screen. Each test first moves the opener away from the screen's middle, runs a
 * chain of steps through a fixture, and finds the result with shownWindow. WindowCentre::offCentre
 * then gives an empty text when the window is centred, or a message that becomes the failure text.
 * Cleanup closes any dialogs left open and clears the exam-window flag in the database singleton,
 * so each test starts fresh.
 */
#include "ExamWindowFixture.h"
#include "PaperPagesFixture.h"
#include "ReportListFixture.h"
#include "SimulatedSetUpFixture.h"
#include "TalkEntryFixture.h"

#include <QtTest>

#include "dialogs/ChoiceDialog.h"
#include "exam/HelpDialog.h"
#include "exam/QuestionTypeTipDialog3.h"
#include "exam/QuestionTypeTipDialog4.h"
#include "exam/YaTiCell.h"
#include "support/EventWait.h"
#include "support/WindowCentre.h"

namespace
{
// Where the learner left the window a page is in: away from the middle of the screen,
// so a window placed on the screen's middle is told apart from one placed on its opener.
const QPoint kOpenerPlace(120, 200);

// The one shown top-level widget of that class name; null when there is none or more.
QWidget *shownWindow(const char *className)
{
    // The search goes through every visible top-level widget, and subclasses also match because
    // the test uses inherits().
    QWidget *found = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->inherits(className)) {
            // A second match gives null, so a duplicate window fails the test just as a missing
            // one does.
            if (found)
                return nullptr;
            found = widget;
        }
    }
    return found;
}
} // namespace

// Every dialog and window the exam screens open shows on the middle of the window it
// is opened from: the dialogue exam's road from its page (the title chooser on the
// log-in screen), the exam window's own dialogs, and the windows and messages of the
// report list, the paper pages and the simulated-exam set-up.
class TestExamDialogPlacement : public QObject
{
    Q_OBJECT
public:
    // Runs before the application object is created, so the large screen is in place before any
    // window is placed.
    static void initMain() { WindowCentre::useLargeScreen(); }

private slots:
    void cleanup();
    void talkRoad_data();
    void talkRoad();
    void examWindowDialogs_data();
    void examWindowDialogs();
    void reportListConfirmation();
    void paperPageExamWindow();
    void simulatedExamMessage();
};

void TestExamDialogPlacement::cleanup()
{
    ExamWindowFixture::closeDialogs();
    // Without this reset, a later row could find an exam window still counted as open and be
    // refused.
    SqliteClass::instance()->setExamWindowOpen(false);
}

void TestExamDialogPlacement::talkRoad_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<QByteArray>("opener");

    // These two steps reach the log-in dialog; the other rows build on them.
    const QStringList toLogIn = {"进入人机对话", "登录"};
    QTest::newRow("welcome") << "H" << QStringList{"进入人机对话"} << QByteArray("TalkWelcomeDialog")
                             << QByteArray("TalkWidget");
    QTest::newRow("log-in") << "H" << toLogIn << QByteArray("TalkLoginDialog") << QByteArray("TalkWidget");
    // The log-in screen moved by the learner first: the chooser follows it, not the page.
    QTest::newRow("title chooser") << "H" << toLogIn + QStringList{"挪动登录", "开始考试"}
                                   << QByteArray("RadioExamForm") << QByteArray("TalkLoginDialog");
    QTest::newRow("exam window") << "M" << toLogIn + QStringList{"开始考试"} << QByteArray("NewTalkExamForm")
                                 << QByteArray("TalkWidget");
    QTest::newRow("exam window after the title") << "H" << toLogIn + QStringList{"开始考试", "确定"}
                                                 << QByteArray("NewTalkExamForm") << QByteArray("TalkWidget");
    // The first step counts another exam window as open, so entering gives a message box, which
    // must be centred on the page.
    QTest::newRow("second exam window refused")
        << "H" << QStringList{"另一考试窗口", "进入人机对话"} << QByteArray("MyMessageBox") << QByteArray("TalkWidget");
}

void TestExamDialogPlacement::talkRoad()
{
    QFETCH(QString, edition);
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, opener);
    TalkEntryFixture road(edition);
    QVERIFY(road.isOpen());
    // The page takes the default window size at kOpenerPlace, off the screen's middle.
    road.page()->setGeometry(QRect(kOpenerPlace, QSize(1024, 700)));
    QVERIFY(QTest::qWaitForWindowExposed(road.page(), kEventWaitMs));
    for (const QString &step : steps) {
        // This step is not a page action: it moves the log-in dialog to (300, 420), so the chooser
        // centred on it can be told apart from one centred on the page.
        if (step == QStringLiteral("挪动登录"))
            shownWindow("TalkLoginDialog")->move(300, 420);
        else
            QVERIFY2(road.act(step), qPrintable(step));
    }
    QWidget *window = shownWindow(shown.constData());
    QVERIFY2(window, shown.constData());
    // "TalkWidget" stands for the fixture's page itself; any other opener is looked up as a shown
    // top-level window.
    QWidget *from = opener == "TalkWidget" ? road.page() : shownWindow(opener.constData());
    QVERIFY2(from, opener.constData());
    const QString off = WindowCentre::offCentre(window, from);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

void TestExamDialogPlacement::examWindowDialogs_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("shown");

    // Predicted paper 1: two A1 questions, then an X part.
    QTest::newRow("paper description") << QStringList{} << QByteArray("QuestionTypeTipDialog");
    // After the description is closed and the window moved, two Next clicks go past the two A1
    // questions and reach the X part notice.
    QTest::newRow("part rule notice") << QStringList{"读完描述", "挪动窗口", "btn_next", "btn_next"}
                                      << QByteArray("QuestionTypeTipDialog5");
    QTest::newRow("hand-in question") << QStringList{"读完描述", "挪动窗口", "btn_submit"}
                                      << QByteArray("QuestionTypeTipDialog3");
    // Here the window is moved after the hand-in question is already open, so the score dialog
    // must follow the window's new place.
    QTest::newRow("score") << QStringList{"读完描述", "btn_submit", "挪动窗口", "交卷"}
                           << QByteArray("QuestionTypeTipDialog4");
    QTest::newRow("help") << QStringList{"读完描述", "挪动窗口", "pushButton_2"} << QByteArray("HelpDialog");
}

void TestExamDialogPlacement::examWindowDialogs()
{
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, shown);
    ExamWindowFixture exam;
    QVERIFY(exam.isOpen());
    NewTalkExamForm *window = exam.open([](NewTalkExamForm *form) {
        form->move(kOpenerPlace);
        form->setYaTiExam(1, 2);
    });
    QVERIFY(window);
    for (const QString &step : steps) {
        if (step == QStringLiteral("读完描述")) {
            // The description is confirmed twice, once for each of its two pages.
            for (int page = 0; page < 2; ++page)
                ExamWindowFixture::press(shownWindow("QuestionTypeTipDialog"), "btn_confirm");
        } else if (step == QStringLiteral("挪动窗口")) {
            // Moving the exam window away from its first place shows that dialogs are centred on
            // where the window is now.
            window->move(260, 380);
        } else if (step == QStringLiteral("交卷")) {
            ExamWindowFixture::press(shownWindow("QuestionTypeTipDialog3"), "btn_confirm");
        } else {
            // Any other step is the object name of a push button in the exam window.
            QTest::mouseClick(window->findChild<QPushButton *>(step), Qt::LeftButton);
        }
    }
    QWidget *dialog = shownWindow(shown.constData());
    QVERIFY2(dialog, shown.constData());
    const QString off = WindowCentre::offCentre(dialog, window);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

void TestExamDialogPlacement::reportListConfirmation()
{
    ReportListFixture list;
    QVERIFY(list.isOpen());
    // Storing one report makes sure the list of kind 0 has a cell to click.
    QVERIFY(ReportListFixture::store(1, QStringLiteral("2024-05-06 09:10:00"), 0, QStringLiteral("<p>r</p>")));
    list.page()->move(kOpenerPlace);
    list.page()->setReportType(0);
    QVERIFY(list.cell(0));
    // The cell's button opens the ChoiceDialog confirmation that is checked below.
    QTest::mouseClick(list.cell(0)->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QWidget *confirm = shownWindow("ChoiceDialog");
    QVERIFY(confirm);
    const QString off = WindowCentre::offCentre(confirm, list.page());
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

void TestExamDialogPlacement::paperPageExamWindow()
{
    PaperPagesFixture papers(QStringLiteral("predicted"));
    QVERIFY(papers.isOpen());
    papers.page()->move(kOpenerPlace);
    papers.openPapers();
    QVERIFY(!papers.rows().isEmpty());
    QTest::mouseClick(papers.rows().first()->findChild<QPushButton *>(QStringLiteral("pushButton_startquestion")),
                      Qt::LeftButton);
    // Exactly one exam window must open from one click on the first paper row.
    QCOMPARE(PaperPagesFixture::examWindows().size(), 1);
    const QString off = WindowCentre::offCentre(PaperPagesFixture::examWindows().first(), papers.page());
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

void TestExamDialogPlacement::simulatedExamMessage()
{
    SimulatedSetUpFixture setUp;
    QVERIFY(setUp.isOpen());
    SimulatedExaminatinWidget *page = setUp.open();
    QVERIFY(page);
    page->move(kOpenerPlace);
    // Nothing ticked: the page says so.
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("pushButton_startExam")), Qt::LeftButton);
    // The simulated-exam page's message box is found by class name, like the other windows.
    QWidget *message = shownWindow("MyMessageBox");
    QVERIFY(message);
    const QString off = WindowCentre::offCentre(message, page);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

QTEST_MAIN(TestExamDialogPlacement)
#include "TestExamDialogPlacement.moc"
