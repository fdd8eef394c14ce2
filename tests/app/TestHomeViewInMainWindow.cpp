/*
 * Drives the main window, built with the real home view halves and more-functions page, through
 * its public slots and simulated clicks. It checks which page lands in the content area, which
 * dialog ids become visible and which URLs the window records as opened. Each test gets a fresh
 * bank copy, window and loopback HTTP server from init, and cleanup deletes them. The window's
 * web-service host points at that server, so no request leaves the machine. Data-driven rows pair
 * a button object name or menu caption with the expected page or dialog id, using -1 for none.
 */
#include "app/MainWidget.h"
#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "home/CalendarCell.h"
#include "home/HomePageUpUi.h"
#include "home/MoreFuntionsUi.h"
#include "home/MoveFunctionsForm.h"
#include "home/MyCalendarWidget.h"
#include "support/EventWait.h"
#include "support/LayoutSettled.h"
#include "support/LoopbackHttpServer.h"
#include "support/MenuEntry.h"
#include "support/SmallBankCopy.h"
#include "support/StandInWindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPair>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace
{
// The URL that tiles and pop-up buttons leading to a web page, rather than a dialog, must record
// in the window's opened list.
const char kProductPage[] = "http://www.questionbank.example/chanpin";

// The main window with the real home view halves and more-functions page; every other
// screen is a stand-in.
class HomeViewWindow : public StandInWindowFixture
{
protected:
    // Returns the production halves, so the home view under test is the real one.
    HomeHalves createHomeHalves() override { return MainWidget::createHomeHalves(); }
    // Only MorePage gets the real page; every other id goes to the fixture's own createPage, so
    // barButtonsSwitch can compare pageInArea with page(id).
    Page createPage(int id) override
    {
        return id == MorePage ? MainWidget::createPage(id) : StandInWindowFixture::createPage(id);
    }
};

// The more page holds several labels sharing the object name label_addname, so a tile is told
// apart by its visible caption; nullptr when none matches, which callers check.
QLabel *tileNamed(QWidget *page, const QString &caption)
{
    for (QLabel *label : page->findChildren<QLabel *>("label_addname")) {
        if (label->text() == caption)
            return label;
    }
    return nullptr;
}
} // namespace

// The home view and page 5 inside the main window: what their buttons, menu and tiles
// open there, and the pop-up column whose codes the window understands.
class TestHomeViewInMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void barButtonsSwitch_data();
    void barButtonsSwitch();
    void barMenuAndWindowButtons();
    void settingsEntriesOpenWhatTheySay_data();
    void settingsEntriesOpenWhatTheySay();
    void doubleClickKeepsSize();
    void homeViewFollowsTheWindowsSize_data();
    void homeViewFollowsTheWindowsSize();
    void countdownAndSkin();
    void morePageTiles_data();
    void morePageTiles();
    void popUpButtons_data();
    void popUpButtons();
    void popUpGuideAndLeaving();
    void popUpHidesGuideWithoutSyllabus();
    void calendarForms();

private:
    HomePageUpUi *showHome();

    // Created first in init and deleted last in cleanup, so the window is gone before the bank
    // copy is.
    SmallBankCopy *m_bank = nullptr;
    HomeViewWindow *m_window = nullptr;
    LoopbackHttpServer *m_server = nullptr;
};

void TestHomeViewInMainWindow::init()
{
    m_bank = new SmallBankCopy;
    QVERIFY(m_bank->isOpen());
    m_window = new HomeViewWindow;
    m_server = new LoopbackHttpServer;
    QVERIFY(m_server->listen());
    // Every request to the loopback server gets a 200 with status 1 unless a test sets another
    // reply.
    m_server->setReply(200, "{\"status\":\"1\"}");
    // Points the configured API host at the loopback server, so any web call a tested click makes
    // stays local.
    PublicData::writeConfig(PublicIniData::instance()->webServiceApiHost, m_server->baseUrl());
    // homeViewFollowsTheWindowsSize starts from this size: seven tenths of 800 is the 560-pixel
    // upper half it expects.
    m_window->resize(1200, 800);
    m_window->show();
    // Clicks and geometry checks need a mapped window; a failure here stops the test before any of
    // them.
    QVERIFY(QTest::qWaitForWindowExposed(m_window, kEventWaitMs));
}

// Deletes in reverse order of creation: window, then server, then bank.
void TestHomeViewInMainWindow::cleanup()
{
    delete m_window;
    delete m_server;
    delete m_bank;
}

// Switches to the home view through the same slot the window's strip uses, then waits for
// layoutSettled so clicks land where the bar finally rests; returns nullptr when the bar is
// missing or the layout does not settle within the wait.
HomePageUpUi *TestHomeViewInMainWindow::showHome()
{
    m_window->receiveButtonSlot(MainWidget::HomePage);
    auto *bar = m_window->findChild<HomePageUpUi *>();
    // Used once its slide-in has ended.
    return bar && layoutSettled(m_window) ? bar : nullptr;
}

void TestHomeViewInMainWindow::barButtonsSwitch_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");   // -1: none
    QTest::addColumn<int>("dialog"); // -1: none

    // A row names either a page id or a dialog id; the other column is -1, and its check is
    // skipped.
    QTest::newRow("predicted papers") << "pushButton_2" << 1 << -1;
    QTest::newRow("video lessons") << "pushButton_3" << 2 << -1;
    QTest::newRow("feedback") << "pushButton_yijianfankui" << -1 << 8;
    QTest::newRow("subject") << "pushButton_choosesubect_1" << -1 << 9;
    QTest::newRow("exam date") << "pushButton_setExamTime" << -1 << 10;
}

void TestHomeViewInMainWindow::barButtonsSwitch()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(int, dialog);

    HomePageUpUi *bar = showHome();
    QVERIFY(bar);
    QTest::mouseClick(bar->findChild<QPushButton *>(button), Qt::LeftButton);
    if (page >= 0) {
        // The page must exist before the comparison, so that a null page cannot match a null
        // pageInArea.
        QVERIFY(m_window->page(page));
        QCOMPARE(m_window->pageInArea(), static_cast<QWidget *>(m_window->page(page)));
    }
    // The list must equal exactly this one id, so the comparison also fails if the click opened a
    // second dialog.
    if (dialog >= 0)
        QCOMPARE(MainWidgetWithStandIns::visibleDialogs(), QList<int>{dialog});
}

void TestHomeViewInMainWindow::barMenuAndWindowButtons()
{
    HomePageUpUi *bar = showHome();
    QVERIFY(bar);
    // The home bar's own gear button carries a QMenu; its second action (index 1) must open the
    // backup dialog.
    QMenu *menu = bar->findChild<QPushButton *>("pushButton_config")->menu();
    menu->actions().at(1)->trigger();
    QCOMPARE(MainWidgetWithStandIns::visibleDialogs(), QList<int>{MainWidget::BackupDialog});
    // The skin button is checked through the window's count of skin choosers made, not through a
    // dialog id.
    QTest::mouseClick(bar->findChild<QPushButton *>("pushButton_skin"), Qt::LeftButton);
    QCOMPARE(m_window->skinChoosersMade, 1);
}

void TestHomeViewInMainWindow::settingsEntriesOpenWhatTheySay_data()
{
    QTest::addColumn<bool>("onHomeBar"); // else the window's title strip
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("dialog");

    // Each caption is looked up as menu text by menuEntry and paired with the dialog it must open.
    const QList<QPair<QString, int>> entries{{"选择科目", MainWidget::SubjectDialog},
                                             {"数据备份", MainWidget::BackupDialog},
                                             {"意见反馈", MainWidget::FeedbackDialog},
                                             {"关于软件", MainWidget::AboutDialog}};
    // Eight rows: the same four entries on each of the two gear buttons.
    for (const bool onHomeBar : {false, true}) {
        for (const auto &entry : entries) {
            QTest::addRow("%s, %s", onHomeBar ? "home bar" : "title strip", qPrintable(entry.first))
                << onHomeBar << entry.first << entry.second;
        }
    }
}

void TestHomeViewInMainWindow::settingsEntriesOpenWhatTheySay()
{
    QFETCH(bool, onHomeBar);
    QFETCH(QString, entry);
    QFETCH(int, dialog);

    HomePageUpUi *bar = showHome();
    QVERIFY(bar);
    QPushButton *gear = nullptr;
    // The window holds two buttons named pushButton_config; the one inside the home bar is chosen
    // when onHomeBar is true, and the other otherwise.
    for (QPushButton *button : m_window->findChildren<QPushButton *>("pushButton_config")) {
        if (bar->isAncestorOf(button) == onHomeBar)
            gear = button;
    }
    QVERIFY(gear && gear->menu());
    QAction *action = menuEntry(gear->menu(), entry);
    QVERIFY2(action, "the menu has no such entry");
    action->trigger();
    QCOMPARE(MainWidgetWithStandIns::visibleDialogs(), QList<int>{dialog});
    // Nothing else: the window does not begin to fade out and close.
    for (const QPropertyAnimation *fade : m_window->findChildren<QPropertyAnimation *>())
        QVERIFY2(fade->propertyName() != "windowOpacity", "the entry began to end the program");
    // The window still being shown confirms that the entry did not close it outright.
    QVERIFY(m_window->isVisible());
}

void TestHomeViewInMainWindow::doubleClickKeepsSize()
{
    HomePageUpUi *bar = showHome();
    QVERIFY(bar);
    const QSize before = m_window->size();
    // A double-click at (20, 10) on the home bar must neither maximise the window nor change its
    // size.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(20, 10));
    QVERIFY(!m_window->isMaximized());
    QCOMPARE(m_window->size(), before);
}

void TestHomeViewInMainWindow::homeViewFollowsTheWindowsSize_data()
{
    // true waits for the bar to reach its resting geometry before resizing; false resizes at once,
    // while the bar may still be sliding in.
    QTest::addColumn<bool>("slideEnded");
    QTest::newRow("maximised on the home view") << true;
    QTest::newRow("maximised while it slides in") << false;
}

void TestHomeViewInMainWindow::homeViewFollowsTheWindowsSize()
{
    QFETCH(bool, slideEnded);
    m_window->receiveButtonSlot(MainWidget::HomePage);
    auto *upper = m_window->findChild<HomePageUpUi *>();
    QVERIFY(upper);
    QWidget *lower = m_window->findChild<QWidget *>(QStringLiteral("HomePageDownUi"));
    QVERIFY(lower);
    // At 1200 x 800 the upper half rests at 1200 x 560, seven tenths of the height.
    if (slideEnded)
        QTRY_COMPARE_WITH_TIMEOUT(upper->geometry(), QRect(0, 0, 1200, 560), kEventWaitMs);
    // As large as a maximised window on a 1920 x 1080 screen: seven tenths above, three below.
    m_window->resize(1920, 1080);
    QTRY_COMPARE_WITH_TIMEOUT(upper->geometry(), QRect(0, 0, 1920, 756), kEventWaitMs);
    // The lower half starts where the upper ends (756) and takes the remaining 324 rows, inset by
    // one pixel on each side: 1 + 1918 + 1 = 1920.
    QTRY_COMPARE_WITH_TIMEOUT(lower->geometry(), QRect(1, 756, 1918, 324), kEventWaitMs);
}

void TestHomeViewInMainWindow::countdownAndSkin()
{
    HomePageUpUi *bar = showHome();
    QVERIFY(bar);
    // An exam date twelve days from today must appear as a countdown of 12 in the exam-date
    // button's text.
    m_window->receiveDateTime(QDate::currentDate().addDays(12));
    QCOMPARE(bar->findChild<QPushButton *>("pushButton_setExamTime")->text(), QString("距离考试还有12天"));
    // The second argument is the colour that must appear, wrapped in rgb(...), in the bar's style
    // sheet.
    m_window->receiveSkinDialogColor("pink", "240,120,160,255", "250,230,240,255");
    QVERIFY(bar->styleSheet().contains("rgb(240,120,160,255)"));
}

void TestHomeViewInMainWindow::morePageTiles_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("dialog"); // -1: a web page
    QTest::addColumn<QString>("opened");

    // A dialog of -1 means no dialog may show and the product page must be the one URL opened;
    // otherwise the opened list must stay empty.
    QTest::newRow("online exam") << "在线考试" << -1 << kProductPage;
    QTest::newRow("data repair") << "数据修复" << int(MainWidget::DataRepairDialog) << QString();
    QTest::newRow("subject") << "选择科目" << int(MainWidget::SubjectDialog) << QString();
}

void TestHomeViewInMainWindow::morePageTiles()
{
    QFETCH(QString, caption);
    QFETCH(int, dialog);
    QFETCH(QString, opened);

    m_window->receiveButtonSlot(MainWidget::MorePage);
    // The cast succeeds only if createPage routed MorePage to the real page; isAncestorOf then
    // checks that it was placed inside the window.
    auto *page = qobject_cast<MoreFuntionsUi *>(m_window->pageInArea());
    QVERIFY(page);
    QVERIFY(m_window->isAncestorOf(page));
    QLabel *caption_ = tileNamed(page, caption);
    QVERIFY(caption_);
    // The click goes to the widget two levels above the caption label, not to the label itself.
    QTest::mouseClick(caption_->parentWidget()->parentWidget(), Qt::LeftButton);
    QCOMPARE(MainWidgetWithStandIns::visibleDialogs(), dialog < 0 ? QList<int>() : QList<int>{dialog});
    // An empty expected string means nothing may be opened; otherwise the URL must be the only
    // entry.
    QCOMPARE(m_window->opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
}

void TestHomeViewInMainWindow::popUpButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("dialog"); // -1: a web page
    QTest::addColumn<QString>("opened");

    QTest::newRow("0 online courses") << "pushButton_zaixiankecheng" << -1 << kProductPage;
    QTest::newRow("1 backup") << "pushButton_4" << int(MainWidget::BackupDialog) << QString();
    QTest::newRow("2 feedback") << "pushButton_Feedback" << int(MainWidget::FeedbackDialog) << QString();
    QTest::newRow("3 exam news") << "pushButton_examabout" << -1 << kProductPage;
    QTest::newRow("4 about") << "pushButton_about" << int(MainWidget::AboutDialog) << QString();
    QTest::newRow("5 data repair") << "pushButton_DataRecovery" << int(MainWidget::DataRepairDialog) << QString();
}

void TestHomeViewInMainWindow::popUpButtons()
{
    QFETCH(QString, button);
    QFETCH(int, dialog);
    QFETCH(QString, opened);

    // The pop-up is built on its own and reaches the window only through
    // sendMoveFunctionOutOutline, so a click's effect is observed on the window's dialogs and
    // opened list.
    MoveFunctionsForm popUp;
    connect(&popUp, &MoveFunctionsForm::sendMoveFunctionOutOutline, m_window,
            &MainWidget::receiveMoveFunctionOutOutline);
    popUp.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popUp, kEventWaitMs));
    QTest::mouseClick(popUp.findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(MainWidgetWithStandIns::visibleDialogs(), dialog < 0 ? QList<int>() : QList<int>{dialog});
    QCOMPARE(m_window->opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
    // Only the guide closes the column on a click.
    QVERIFY(popUp.isVisible());
}

void TestHomeViewInMainWindow::popUpGuideAndLeaving()
{
    MoveFunctionsForm popUp;
    popUp.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popUp, kEventWaitMs));
    QStringList shown;
    // Only visible buttons are counted, because the form also holds hidden ones such as
    // pushButton_set.
    for (QPushButton *button : popUp.findChildren<QPushButton *>()) {
        if (button->isVisible())
            shown << button->objectName();
    }
    QCOMPARE(shown.size(), 7);
    QVERIFY(!shown.contains("pushButton_set"));

    // The guide button must emit sendExamOutline exactly once, with -1 as its argument, and hide
    // the column.
    QSignalSpy guide(&popUp, &MoveFunctionsForm::sendExamOutline);
    QTest::mouseClick(popUp.findChild<QPushButton *>("pushButton_kaishizhinan"), Qt::LeftButton);
    QCOMPARE(guide.size(), 1);
    QCOMPARE(guide.first().first().toInt(), -1);
    QVERIFY(!popUp.isVisible());

    popUp.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popUp, kEventWaitMs));
    // A synthetic Leave event, sent without moving the mouse, must hide the column.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&popUp, &leave);
    QVERIFY(!popUp.isVisible());
}

void TestHomeViewInMainWindow::popUpHidesGuideWithoutSyllabus()
{
    // Emptying examOutline before the form is built must hide the guide and pushButton_set at
    // construction, while other buttons such as about stay.
    QVERIFY(SmallBankCopy::exec({"delete from examOutline"}));
    MoveFunctionsForm popUp;
    QVERIFY(popUp.findChild<QPushButton *>("pushButton_kaishizhinan")->isHidden());
    QVERIFY(popUp.findChild<QPushButton *>("pushButton_set")->isHidden());
    QVERIFY(!popUp.findChild<QPushButton *>("pushButton_about")->isHidden());
}

void TestHomeViewInMainWindow::calendarForms()
{
    // The calendar is checked without the window: two combo boxes, an empty table and the cell
    // label's fixed geometry.
    MyCalendarWidget calendar;
    QCOMPARE(calendar.findChildren<QComboBox *>().size(), 2);
    QCOMPARE(calendar.findChild<QTableWidget *>("tableWidget")->rowCount(), 0);
    CalendarCell cell;
    QCOMPARE(cell.findChild<QLabel *>("label")->geometry(), QRect(10, 10, 51, 31));
}

QTEST_MAIN(TestHomeViewInMainWindow)
#include "TestHomeViewInMainWindow.moc"
