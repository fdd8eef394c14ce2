/*
 * Checks ViewReport both as a frameless top-level window and as a child widget. As a window, its
 * position and maximised state follow mouse gestures on the title row, toolbar and summary, but
 * not on the text; as a child, it ignores them. place turns a named area into the widget the mouse
 * meets there and a point inside it, and dragBy or QTest::mouseDClick then sends events to that
 * widget. Drag events go through QApplication::notify marked spontaneous, so an event the inner
 * widget ignores passes on to its parents, as real input would.
 */
#include "exam/ViewReport.h"
#include "support/EventWait.h"
#include "support/TempWorkDir.h"

#include "ViewReportFixture.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

#include <memory>

// The report as a frameless window of its own: dragged and maximised from its title row
// and toolbar, never from its text; its buttons minimise, maximise and close (hide) it.
// Embedded in a page, it stays where the page's layout put it.
class TestViewReportWindowFrame : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void frameless();
    void drag_data();
    void drag();
    void doubleClick_data();
    void doubleClick();
    void titleButtons();
    void embeddedViewStaysInPlace();

private:
    // A point of the window and the widget the mouse meets there.
    struct Place
    {
        QWidget *widget;
        QPoint point;
    };
    // The toolbar's free space, the summary label, the title, the text.
    static Place place(const ViewReport &window, const QString &name);
    // Presses, moves by `travel` and releases, as the system sends it (the events pass on
    // from the widget met to the window).
    static void dragBy(const Place &place, Qt::MouseButton button, const QPoint &travel);

    // Created in init and destroyed in cleanup, one folder per test.
    std::unique_ptr<TempWorkDir> m_folder;
};

void TestViewReportWindowFrame::init()
{
    m_folder = std::make_unique<TempWorkDir>();
}

void TestViewReportWindowFrame::cleanup()
{
    m_folder.reset();
}

TestViewReportWindowFrame::Place TestViewReportWindowFrame::place(const ViewReport &window, const QString &name)
{
    // Any name other than the three below falls through to the text.
    if (name == "summary")
        return {ViewReportFixture::summary(window), QPoint(5, 5)};
    if (name == "title row")
        return {window.findChild<QWidget *>("label_title"), QPoint(5, 5)};
    if (name == "toolbar") {
        // The free space between the font box and the size box.
        const QRect fonts = ViewReportFixture::fontBox(window)->geometry();
        auto *toolbar = window.findChild<QWidget *>("widget_title");
        // Five pixels right of the font box, at its vertical centre. The font box's geometry is in
        // its parent's coordinates, so this point lands correctly only while that parent is
        // widget_title.
        return {toolbar, QPoint(fonts.right() + 5, fonts.center().y())};
    }
    const QPoint centre = ViewReportFixture::editor(window)->geometry().center();
    // childAt returns the deepest visible child at that point, so the events reach the widget a
    // real click would hit first.
    QWidget *text = window.childAt(centre);
    return {text, text->mapFrom(&window, centre)};
}

void TestViewReportWindowFrame::dragBy(const Place &place, Qt::MouseButton button, const QPoint &travel)
{
    QWidget *widget = place.widget;
    const QPoint start = widget->mapToGlobal(place.point);
    // Each event carries the point in the widget's coordinates plus the global one. Marking it
    // spontaneous lets notify pass an ignored event on to the parent widgets.
    const auto send = [widget](QEvent::Type type, const QPoint &global, Qt::MouseButton which, Qt::MouseButtons held) {
        QMouseEvent event(type, widget->mapFromGlobal(global), global, which, held, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(widget, &event);
    };
    send(QEvent::MouseButtonPress, start, button, button);
    // A single move of the full travel; a window that follows the drag moves by exactly that
    // amount.
    send(QEvent::MouseMove, start + travel, Qt::NoButton, button);
    send(QEvent::MouseButtonRelease, start + travel, button, Qt::NoButton);
    // After the release the window no longer follows the mouse.
    send(QEvent::MouseMove, start + travel + QPoint(40, 40), Qt::NoButton, Qt::NoButton);
}

void TestViewReportWindowFrame::frameless()
{
    ViewReport window;
    QVERIFY(window.isWindow());
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(window.windowTitle(), QString("题目详情"));
    QCOMPARE(window.findChild<QLabel *>("label_title")->text(), QString("【题目详情】"));
    window.setTitle("龋病");
    QCOMPARE(window.findChild<QLabel *>("label_title")->text(), QString("龋病"));
}

void TestViewReportWindowFrame::drag_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("moves");

    QTest::newRow("toolbar, left button") << "toolbar" << int(Qt::LeftButton) << true;
    QTest::newRow("summary, left button") << "summary" << int(Qt::LeftButton) << true;
    QTest::newRow("title row, left button") << "title row" << int(Qt::LeftButton) << true;
    QTest::newRow("toolbar, right button") << "toolbar" << int(Qt::RightButton) << false;
    QTest::newRow("text, left button") << "text" << int(Qt::LeftButton) << false;
}

void TestViewReportWindowFrame::drag()
{
    QFETCH(QString, where);
    QFETCH(int, button);
    QFETCH(bool, moves);

    ViewReport window;
    // A known start position makes the expected end position exact.
    window.setGeometry(100, 100, 800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    window.setReportHtml("报告");
    QVERIFY(ViewReportFixture::waitUntilShown(window));

    dragBy(place(window, where), Qt::MouseButton(button), QPoint(30, 20));
    // (100, 100) plus the travel (30, 20) gives (130, 120). The right-button and text rows must
    // stay at (100, 100).
    QCOMPARE(window.pos(), moves ? QPoint(130, 120) : QPoint(100, 100));
}

void TestViewReportWindowFrame::doubleClick_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("maximises");
    QTest::newRow("title row") << "title row" << true;
    QTest::newRow("toolbar") << "toolbar" << true;
    QTest::newRow("summary") << "summary" << true;
    QTest::newRow("text") << "text" << false;
}

void TestViewReportWindowFrame::doubleClick()
{
    QFETCH(QString, where);
    QFETCH(bool, maximises);

    ViewReport window;
    window.setGeometry(100, 100, 800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    window.setReportHtml("报告");
    QVERIFY(ViewReportFixture::waitUntilShown(window));

    // place is called anew for each argument; the same name yields the same widget and point.
    QTest::mouseDClick(place(window, where).widget, Qt::LeftButton, Qt::NoModifier, place(window, where).point);
    QCOMPARE(window.isMaximized(), maximises);
    // The second double-click must leave the window not maximised in every row, including the text
    // row, where nothing was maximised.
    QTest::mouseDClick(place(window, where).widget, Qt::LeftButton, Qt::NoModifier, place(window, where).point);
    QVERIFY(!window.isMaximized());
}

void TestViewReportWindowFrame::titleButtons()
{
    ViewReport window;
    window.setGeometry(100, 100, 800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));

    QTest::mouseClick(window.findChild<QPushButton *>("pushButton_max"), Qt::LeftButton);
    QVERIFY(window.isMaximized());
    QTest::mouseClick(window.findChild<QPushButton *>("pushButton_max"), Qt::LeftButton);
    QVERIFY(!window.isMaximized());
    QTest::mouseClick(window.findChild<QPushButton *>("pushButton_min"), Qt::LeftButton);
    QVERIFY(window.isMinimized());
    // Restores the window from minimised, so the close button is clicked on a normal window.
    window.showNormal();

    // Closing only hides: the quick-review page shows the same window again.
    QPointer<ViewReport> alive(&window);
    QTest::mouseClick(window.findChild<QPushButton *>("pushButton_exit"), Qt::LeftButton);
    // Runs any pending deferred deletes, so the QPointer check would see a deletion if closing had
    // caused one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive);
    QVERIFY(!window.isVisible());
    window.show();
    QVERIFY(window.isVisible());
}

void TestViewReportWindowFrame::embeddedViewStaysInPlace()
{
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    auto *view = new ViewReport(&page);
    layout->addWidget(view);
    page.setGeometry(100, 100, 800, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page, kEventWaitMs));
    view->hideTitleBar();
    view->setReportHtml("保存的报告");
    QVERIFY(ViewReportFixture::waitUntilShown(*view));
    // Lets the layout settle before the geometry is recorded.
    QCoreApplication::processEvents();
    const QRect placed = view->geometry();
    const QPoint pagePlace = page.pos();

    // The same gestures that move and maximise a top-level window: the view must keep its
    // geometry, and the page must neither move nor maximise.
    dragBy(place(*view, "toolbar"), Qt::LeftButton, QPoint(30, 20));
    QTest::mouseDClick(place(*view, "toolbar").widget, Qt::LeftButton, Qt::NoModifier, place(*view, "toolbar").point);
    QCOMPARE(view->geometry(), placed);
    QCOMPARE(page.pos(), pagePlace);
    QVERIFY(!page.isMaximized());
}

QTEST_MAIN(TestViewReportWindowFrame)
#include "TestViewReportWindowFrame.moc"
