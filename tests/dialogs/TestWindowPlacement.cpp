/*
 * Each case shows an opener window at a set geometry, sizes a plain dialog, calls
 * WindowPlacement::centreOn before showing it, and then checks where the dialog landed. Centring
 * is checked against the opener's top-level window through WindowCentre::offCentre. Edge cases
 * compare the dialog's frame corner with a corner worked out from the primary screen's available
 * geometry. Cases without a shown opener never show the dialog and check its position against the
 * screen's middle.
 */
#include "dialogs/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include "support/EventWait.h"
#include "support/WindowCentre.h"

// Where a window opened from another goes: on the middle of its opener's window, kept
// inside the screen, and on the middle of the screen when there is no shown opener.
class TestWindowPlacement : public QObject
{
    Q_OBJECT
private slots:
    void centredOnTheOpenersWindow_data();
    void centredOnTheOpenersWindow();
    void keptInsideTheScreen_data();
    void keptInsideTheScreen();
    void withoutAShownOpenerOnTheScreensMiddle();
};

void TestWindowPlacement::centredOnTheOpenersWindow_data()
{
    QTest::addColumn<QRect>("opener");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("openedFromAChild");
    QTest::newRow("small dialog") << QRect(100, 80, 500, 400) << QSize(300, 150) << false;
    QTest::newRow("dialog as large as its opener") << QRect(50, 40, 600, 450) << QSize(600, 450) << false;
    // The size differences, 210 and 252, are even, so the centred offset (105,126) comes out
    // whole.
    QTest::newRow("odd sizes") << QRect(101, 77, 511, 403) << QSize(301, 151) << false;
    // The dialog is still checked against openerWindow, so centreOn has to reach the page's
    // top-level window.
    QTest::newRow("from a page inside the window") << QRect(100, 80, 500, 400) << QSize(300, 150) << true;
}

void TestWindowPlacement::centredOnTheOpenersWindow()
{
    QFETCH(QRect, opener);
    QFETCH(QSize, window);
    QFETCH(bool, openedFromAChild);
    QWidget openerWindow;
    auto *page = new QWidget(&openerWindow);
    // The page's centre (60,60) lies far from the window's centre, so centring on the page itself
    // would fail the check.
    page->setGeometry(10, 10, 100, 100);
    openerWindow.setGeometry(opener);
    openerWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&openerWindow, kEventWaitMs));
    QWidget dialog;
    dialog.resize(window);

    WindowPlacement::centreOn(&dialog, openedFromAChild ? page : &openerWindow);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, kEventWaitMs));
    const QString off = WindowCentre::offCentre(&dialog, &openerWindow);
    QVERIFY2(off.isEmpty(), qPrintable(off));
}

void TestWindowPlacement::keptInsideTheScreen_data()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::addColumn<QRect>("opener");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("framed");
    QTest::addColumn<QPoint>("frameCorner");
    // This platform draws a frame of 2 pixels around a framed window, as the opener has.
    QTest::newRow("opener at the left edge")
        << QRect(screen.left(), 100, 200, 200) << QSize(400, 100) << false << QPoint(screen.left(), 150);
    // Unframed, the centred top is 100+100-50=150; framed, that top is kept for the client area
    // and the frame starts 2 pixels above it, at 148.
    QTest::newRow("framed, opener at the left edge")
        << QRect(screen.left(), 100, 200, 200) << QSize(400, 100) << true << QPoint(screen.left(), 148);
    // Centred x is 300+100-150=250, so the frame starts at 248; centred y would be 100 pixels
    // above the screen, so it is pulled down to screen.top().
    QTest::newRow("framed, opener at the top edge")
        << QRect(300, screen.top(), 200, 100) << QSize(300, 300) << true << QPoint(248, screen.top());
    QTest::newRow("opener at the bottom right")
        << QRect(screen.right() - 199, screen.bottom() - 99, 200, 100) << QSize(300, 300) << false
        << QPoint(screen.right() + 1 - 300, screen.bottom() + 1 - 300);
    // The frame adds 2 pixels on each side, so the 304-pixel-wide frame ends at the screen's right
    // edge.
    QTest::newRow("framed, opener at the bottom right")
        << QRect(screen.right() - 199, screen.bottom() - 99, 200, 100) << QSize(300, 300) << true
        << QPoint(screen.right() + 1 - 304, screen.bottom() + 1 - 304);
    // The window can't fit, so it is pinned at the screen's top-left.
    QTest::newRow("window larger than the screen")
        << QRect(100, 100, 200, 200) << screen.size() + QSize(100, 100) << false << screen.topLeft();
}

void TestWindowPlacement::keptInsideTheScreen()
{
    QFETCH(QRect, opener);
    QFETCH(QSize, window);
    QFETCH(bool, framed);
    QFETCH(QPoint, frameCorner);
    QWidget openerWindow;
    openerWindow.setGeometry(opener);
    openerWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&openerWindow, kEventWaitMs));
    QWidget dialog;
    // Framed rows keep the default flags, so the platform draws its frame around the dialog.
    if (!framed)
        dialog.setWindowFlags(Qt::FramelessWindowHint);
    dialog.resize(window);
    WindowPlacement::centreOn(&dialog, &openerWindow);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, kEventWaitMs));
    // The title bar of a framed window is inside the screen too.
    QCOMPARE(dialog.frameGeometry().topLeft(), frameCorner);
    // Placement only moves the dialog; its size must never shrink to fit.
    QCOMPARE(dialog.size(), window);
}

void TestWindowPlacement::withoutAShownOpenerOnTheScreensMiddle()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint middle = screen.topLeft() + QPoint(screen.width() / 2, screen.height() / 2);
    QWidget hidden;
    hidden.setGeometry(10, 10, 200, 200);
    for (QWidget *opener : {static_cast<QWidget *>(nullptr), &hidden}) {
        QWidget dialog;
        dialog.resize(300, 200);
        WindowPlacement::centreOn(&dialog, opener);
        // Half of 300x200 is (150,100), so this is the dialog's centre. A null opener and a hidden
        // one must both land on the screen's middle.
        QCOMPARE(dialog.pos() + QPoint(150, 100), middle);
    }
}

QTEST_MAIN(TestWindowPlacement)
#include "TestWindowPlacement.moc"
