#include "app/MainWidget.h"
#include "dialogs/ChoiceDialog.h"
#include "support/EventWait.h"
#include "support/StandInWindowFixture.h"
#include "widgets/Inherit_QLabel.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

// The main window's frame: its form, drag, maximise, page area, home slide and exit.
class TestMainWindowFrame : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void namedChildren_data();
    void namedChildren();
    void windowAndPageArea();
    void drag_data();
    void drag();
    void dragNeedsTheLeftButton();
    void releaseReachesEveryPage();
    void doubleClick_data();
    void doubleClick();
    void pagesSwitchAndMissingPagesChangeNothing();
    void homePageSlidesInAndOut();
    // Last: confirming ends the event loop of the process.
    void escAsksAndConfirmClosesAfterTheFade();

private:
    // Delivers one event synchronously to the window at an exact global point, so the drag and
    // double-click handling can be driven without a real pointer.
    void mouse(QEvent::Type type, Qt::MouseButton button, const QPoint &global);

    // Owned here: made in init and deleted in cleanup, so each test starts with a fresh window
    // whose page area holds only its spacer.
    StandInWindowFixture *m_window = nullptr;
};

void TestMainWindowFrame::init()
{
    m_window = new StandInWindowFixture;
    m_window->move(50, 40);
    m_window->show();
    // Geometry and mapToGlobal are only meaningful once the window is on screen; the test fails if
    // that takes longer than kEventWaitMs.
    QVERIFY(QTest::qWaitForWindowExposed(m_window, kEventWaitMs));
}

void TestMainWindowFrame::cleanup()
{
    delete m_window;
}

void TestMainWindowFrame::mouse(QEvent::Type type, Qt::MouseButton button, const QPoint &global)
{
    // Buttons held are none after a release and the given button otherwise, moves included, so a
    // move with LeftButton reads as a left-button drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // A move carries no triggering button. The local position is derived back from the global one,
    // so the global of window point (500, 400) arrives as (500, 400).
    QMouseEvent event(type, m_window->mapFromGlobal(global), global, type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    QApplication::sendEvent(m_window, &event);
}

void TestMainWindowFrame::namedChildren_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QSize>("size");
    QTest::newRow("widget_title") << "widget_title"
                                  << "QWidget" << QSize(1024, 100);
    QTest::newRow("widget_user") << "widget_user"
                                 << "QWidget" << QSize(220, 100);
    QTest::newRow("widget_2") << "widget_2"
                              << "QWidget" << QSize(152, 70);
    QTest::newRow("label_onlymylogo") << "label_onlymylogo"
                                      << "QLabel" << QSize(128, 44);
    QTest::newRow("label_proxy") << "label_proxy"
                                 << "QLabel" << QSize(110, 32);
    QTest::newRow("label_mylogo") << "label_mylogo"
                                  << "QLabel" << QSize(110, 32);
    // All six navigation labels share one size; each row is named after its object name.
    for (const char *label :
         {"label_HomePage", "label_Questions", "label_YaTi", "label_Video", "label_MiJuan", "label_movefuntions"})
        QTest::newRow(label) << label << "Inherit_QLabel" << QSize(106, 100);
    for (const char *button :
         {"pushButton_skin", "pushButton_config", "pushButton_min", "pushButton_max", "pushButton_exit"})
        QTest::newRow(button) << button << "QPushButton" << QSize(30, 20);
}

void TestMainWindowFrame::namedChildren()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QSize, size);
    // findChild searches recursively, so children nested in layouts or sub-widgets are found by
    // object name alone.
    QWidget *child = m_window->findChild<QWidget *>(name);
    QVERIFY(child);
    // inherits also accepts subclasses, so a row naming QLabel passes for any QLabel subclass.
    QVERIFY(child->inherits(className.toLatin1()));
    QCOMPARE(child->size(), size);
}

void TestMainWindowFrame::windowAndPageArea()
{
    QCOMPARE(m_window->size(), QSize(1024, 700));
    QCOMPARE(m_window->windowTitle(), QString("Velmarstar"));
    QVERIFY(m_window->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(m_window->findChild<QLabel *>("label_onlymylogo")->pos(), QPoint(40, 10));
    QLayout *pages = m_window->findChild<QLayout *>("verticalLayout_Main");
    QVERIFY(pages);
    // Until a page is chosen, the main layout holds only a spacer item. Page switches later
    // replace it with exactly one page widget.
    QCOMPARE(pages->count(), 1);
    QVERIFY(pages->itemAt(0)->spacerItem());
}

void TestMainWindowFrame::drag_data()
{
    QTest::addColumn<QPoint>("travel");
    QTest::addColumn<bool>("moves");
    // A travel of (5, 5) is about 7.1 pixels long yet leaves the window in place, while (6, 0)
    // moves it. The threshold is therefore judged per axis, somewhere above 5, and not on the
    // combined distance.
    QTest::newRow("5 both ways stays") << QPoint(5, 5) << false;
    QTest::newRow("5 back and up stays") << QPoint(-5, -5) << false;
    QTest::newRow("6 across moves") << QPoint(6, 0) << true;
    QTest::newRow("6 up moves") << QPoint(0, -6) << true;
    QTest::newRow("far moves") << QPoint(120, 80) << true;
}

void TestMainWindowFrame::drag()
{
    QFETCH(QPoint, travel);
    QFETCH(bool, moves);
    const QPoint start = m_window->pos();
    // Once past the threshold the window follows the pointer one to one, ending at start + travel.
    const QPoint press = m_window->mapToGlobal(QPoint(500, 400));
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, press);
    mouse(QEvent::MouseMove, Qt::LeftButton, press + travel);
    QCOMPARE(m_window->pos(), moves ? start + travel : start);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, press + travel);
    // A further buttonless move of (50, 50) after the release must leave the position unchanged,
    // so the drag has to end on release.
    mouse(QEvent::MouseMove, Qt::NoButton, press + travel + QPoint(50, 50));
    QCOMPARE(m_window->pos(), moves ? start + travel : start);
}

void TestMainWindowFrame::dragNeedsTheLeftButton()
{
    const QPoint start = m_window->pos();
    const QPoint press = m_window->mapToGlobal(QPoint(500, 400));
    // A right-button press and move, even 40 pixels in each axis, never drags the window.
    mouse(QEvent::MouseButtonPress, Qt::RightButton, press);
    mouse(QEvent::MouseMove, Qt::RightButton, press + QPoint(40, 40));
    QCOMPARE(m_window->pos(), start);
}

void TestMainWindowFrame::releaseReachesEveryPage()
{
    // The question-bank page closes its search pop-up on any release over the window.
    m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    // Both page 0 and page 5 exist now, with page 0 no longer on show, so the release must reach
    // hidden pages too.
    m_window->receiveButtonSlot(MainWidget::MorePage);
    const QPoint at = m_window->mapToGlobal(QPoint(500, 400));
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, at);
    mouse(QEvent::MouseButtonPress, Qt::LeftButton, at);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, at);
    // The right-button release and the left-button release each count once, giving 2 on both
    // pages; the press adds nothing.
    QCOMPARE(m_window->page(0)->released, 2);
    QCOMPARE(m_window->page(5)->released, 2);
}

void TestMainWindowFrame::doubleClick_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("toggles");
    // y 50 lies inside the 100-pixel-high title widget; y 300 lies below it, where a double-click
    // is ignored.
    QTest::newRow("on the navigation strip") << QPoint(600, 50) << true;
    QTest::newRow("below the strip") << QPoint(600, 300) << false;
}

void TestMainWindowFrame::doubleClick()
{
    QFETCH(QPoint, at);
    QFETCH(bool, toggles);
    QPushButton *maximise = m_window->findChild<QPushButton *>("pushButton_max");

    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, m_window->mapToGlobal(at));
    QCOMPARE(m_window->isMaximized(), toggles);
    // While maximised, the maximise button's style sheet names the restore picture.
    QCOMPARE(maximise->styleSheet().contains("zuidahua_max_normal.png"), toggles);

    // The second double-click restores a maximised window, or is ignored again below the strip.
    // Either way the window ends un-maximised with the normal picture.
    mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, m_window->mapToGlobal(at));
    QVERIFY(!m_window->isMaximized());
    QVERIFY(!maximise->styleSheet().contains("zuidahua_max_normal.png"));
}

void TestMainWindowFrame::pagesSwitchAndMissingPagesChangeNothing()
{
    // YaTiPage is marked as a page the fixture cannot provide, so asking for it must change
    // nothing.
    m_window->missing = {MainWidget::YaTiPage};
    QLayout *pages = m_window->findChild<QLayout *>("verticalLayout_Main");
    auto *questions = m_window->findChild<Inherit_QLabel *>("label_Questions");
    auto *more = m_window->findChild<Inherit_QLabel *>("label_movefuntions");

    m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    QCOMPARE(pages->count(), 1);
    // The page area always holds exactly one widget: each shown page takes the place of the one
    // before.
    QCOMPARE(pages->itemAt(0)->widget(), m_window->page(0));
    QVERIFY(m_window->page(0)->isVisible());
    QVERIFY(questions->isSelected());

    m_window->receiveButtonSlot(MainWidget::MorePage);
    QCOMPARE(pages->count(), 1);
    QCOMPARE(pages->itemAt(0)->widget(), m_window->page(5));
    QVERIFY(!m_window->page(0)->isVisible());
    QVERIFY(!questions->isSelected());
    QVERIFY(more->isSelected());

    // ignoreMessage both expects this debug line and keeps it out of the log. The failed switch
    // leaves page 5 in the area and its tab selected.
    QTest::ignoreMessage(QtDebugMsg, "页面1尚未提供");
    m_window->receiveButtonSlot(MainWidget::YaTiPage);
    QCOMPARE(pages->itemAt(0)->widget(), m_window->page(5));
    QVERIFY(more->isSelected());
    QVERIFY(!m_window->findChild<Inherit_QLabel *>("label_YaTi")->isSelected());

    // Switching back reuses page 0 and makes it visible again.
    m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    QCOMPARE(pages->itemAt(0)->widget(), m_window->page(0));
    QVERIFY(m_window->page(0)->isVisible());
}

void TestMainWindowFrame::homePageSlidesInAndOut()
{
    m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    // Run at two sizes, so the slide targets must follow the window size rather than fixed
    // numbers.
    for (const QSize size : {QSize(1024, 700), QSize(1200, 800)}) {
        m_window->resize(size);
        const int w = size.width();
        const int h = size.height();
        // The upper half takes int(h * 0.7): 490 at 700 high, 560 at 800. The lower half starts
        // there, is inset by 1 pixel on each side (w - 2) and takes int(h * 0.3): 210 or 240.
        const int split = int(h * 0.7);
        m_window->receiveButtonSlot(MainWidget::HomePage);
        QVERIFY(m_window->upper);
        QVERIFY(m_window->findChild<Inherit_QLabel *>("label_HomePage")->isSelected());
        // The halves reach these rectangles through an animation, so the geometry is polled until
        // it matches.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->upper->geometry(), QRect(0, 0, w, split), kEventWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->lower->geometry(), QRect(1, split, w - 2, int(h * 0.3)), kEventWaitMs);

        m_window->receiveButtonSlot(MainWidget::QuestionsPage);
        // Leaving home slides the upper half to a 20-pixel strip just above the window and
        // collapses the lower half to zero height 20 pixels below the bottom, at y 720 for a
        // 700-high window.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->upper->geometry(), QRect(0, -20, w, 20), kEventWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_window->lower->geometry(), QRect(1, h + 20, w - 2, 0), kEventWaitMs);
    }
}

void TestMainWindowFrame::escAsksAndConfirmClosesAfterTheFade()
{
    QApplication::setActiveWindow(m_window);
    // Waiting for activation keeps the key click from depending on whichever window was active
    // before.
    QVERIFY(QTest::qWaitForWindowActive(m_window, kEventWaitMs));
    // Returns the first ChoiceDialog among the top-level widgets, or null while none exists.
    const auto exitDialog = [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<ChoiceDialog *>(widget))
                return dialog;
        }
        return static_cast<ChoiceDialog *>(nullptr);
    };

    // Esc that nothing inside the window takes asks to quit.
    QTest::keyClick(m_window, Qt::Key_Escape);
    // The dialog appears after the key event has been handled, so its presence is polled.
    QTRY_VERIFY_WITH_TIMEOUT(exitDialog() && exitDialog()->isVisible(), kEventWaitMs);
    ChoiceDialog *dialog = exitDialog();
    QCOMPARE(dialog->findChild<QLabel *>("label_message")->text(), QString("确定要退出程序吗？"));

    // pushButton_save_2 declines: the dialog hides and the window stays.
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_save_2"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(m_window->isVisible());

    QApplication::setActiveWindow(m_window);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), kEventWaitMs);
    // A second Esc shows the same dialog object again instead of making a new one.
    QCOMPARE(exitDialog(), dialog);
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    // pushButton_save confirms, but the window is still visible straight afterwards. It hides only
    // once its opacity has faded to 0.
    QVERIFY(m_window->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), kEventWaitMs);
    QCOMPARE(m_window->windowOpacity(), 0.0);
}

QTEST_MAIN(TestMainWindowFrame)
#include "TestMainWindowFrame.moc"
