/*
 * Tests TitleWidget hosted in a 603-pixel-wide window at kHome: the number sendTitleWidget carries
 * for each button and double-click, dragging with the left button, and the hover slide. The
 * helpers deliver enter, leave and move events straight to the bar with QApplication::sendEvent,
 * so no real pointer is needed. The slide tests call setHoverMax first, then watch sendHoverIn and
 * sendHoverOut, whose second argument is a frame number. They treat frame 3 as a slide's last
 * frame, and expect the bar to move 10 pixels per step to 30 below home.
 */
#include "support/EventWait.h"
#include "video/ui/TitleWidget.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The title bar inside a host window: the numbers it sends, its drag, and its
// slide down and up by whole steps, also when a slide is reversed midway.
class TestTitleWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void buttonsAndDoubleClicksSendTheirNumbers_data();
    void buttonsAndDoubleClicksSendTheirNumbers();
    void dragNeedsALeftPress();
    void slideMakesThreeEqualSteps();
    void enteringTwiceStartsOneSlide();
    void reversedSlideEndsInPlace_data();
    void reversedSlideEndsInPlace();

private:
    QWidget *m_host = nullptr;
    TitleWidget *m_bar = nullptr;
};

namespace
{
// The y of 10 keeps the bar below the host's top edge, and every slide position is measured from
// here.
const QPoint kHome(0, 10);

void enter(QWidget *widget)
{
    // Local, window and global position all point at (5, 5) inside the bar.
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &event);
}

// A pointer move as the window system delivers it, with the buttons held.
void moveTo(QWidget *widget, const QPoint &pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}
} // namespace

// The bar spans the host's full width; waiting for exposure makes geometry and sent events take
// effect on a shown window.
void TestTitleWidget::init()
{
    m_host = new QWidget;
    m_host->resize(603, 300);
    m_bar = new TitleWidget(m_host);
    m_bar->setGeometry(QRect(kHome, QSize(603, 35)));
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host, kEventWaitMs));
}

// Deleting the host also deletes the bar, which is its child.
void TestTitleWidget::cleanup()
{
    delete m_host;
}

// "sent" lists the number of every emission in order; a left double-click sends the same 1 as
// maximize, and a right double-click sends nothing.
void TestTitleWidget::buttonsAndDoubleClicksSendTheirNumbers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("mouseButton");
    QTest::addColumn<QList<int>>("sent");

    QTest::newRow("minimize") << "pushButton_min" << int(Qt::LeftButton) << QList<int>{0};
    QTest::newRow("maximize") << "pushButton_max" << int(Qt::LeftButton) << QList<int>{1};
    QTest::newRow("exit") << "pushButton_exit" << int(Qt::LeftButton) << QList<int>{2};
    QTest::newRow("left double-click") << QString() << int(Qt::LeftButton) << QList<int>{1};
    QTest::newRow("right double-click") << QString() << int(Qt::RightButton) << QList<int>{};
}

void TestTitleWidget::buttonsAndDoubleClicksSendTheirNumbers()
{
    QFETCH(QString, button);
    QFETCH(int, mouseButton);
    QFETCH(QList<int>, sent);
    QSignalSpy spy(m_bar, &TitleWidget::sendTitleWidget);
    if (button.isEmpty())
        QTest::mouseDClick(m_bar, Qt::MouseButton(mouseButton), {}, QPoint(50, 15));
    else
        QTest::mouseClick(m_bar->findChild<QPushButton *>(button), Qt::MouseButton(mouseButton));
    QList<int> got;
    for (const QList<QVariant> &arguments : spy)
        got << arguments.at(0).toInt();
    QCOMPARE(got, sent);
}

// Hovering moves and a right-button drag both leave the bar at home; a left press at (100, 20) and
// a move to (140, 25) shift it by the same (40, 5), and moves after release do nothing.
void TestTitleWidget::dragNeedsALeftPress()
{
    moveTo(m_bar, QPoint(100, 20), Qt::NoButton);
    moveTo(m_bar, QPoint(140, 25), Qt::NoButton);
    QCOMPARE(m_bar->pos(), kHome);
    QTest::mousePress(m_bar, Qt::RightButton, {}, QPoint(100, 20));
    moveTo(m_bar, QPoint(140, 25), Qt::RightButton);
    QTest::mouseRelease(m_bar, Qt::RightButton, {}, QPoint(140, 25));
    QCOMPARE(m_bar->pos(), kHome);

    QTest::mousePress(m_bar, Qt::LeftButton, {}, QPoint(100, 20));
    moveTo(m_bar, QPoint(140, 25), Qt::LeftButton);
    QCOMPARE(m_bar->pos(), kHome + QPoint(40, 5));
    QTest::mouseRelease(m_bar, Qt::LeftButton, {}, QPoint(140, 25));
    moveTo(m_bar, QPoint(10, 10), Qt::NoButton);
    QCOMPARE(m_bar->pos(), kHome + QPoint(40, 5));
}

void TestTitleWidget::slideMakesThreeEqualSteps()
{
    m_bar->setHoverMax();
    QList<int> ys;
    // Each frame must keep the bar's x at home; its y is recorded to check the 10-pixel step.
    connect(m_bar, &TitleWidget::sendHoverIn, this, [this, &ys](int x, int) {
        QCOMPARE(x, kHome.x());
        ys << m_bar->y();
    });
    enter(m_bar);
    QVERIFY(m_bar->isHoverIn());
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->pos(), kHome + QPoint(0, 30), kEventWaitMs);
    QCOMPARE(ys.last(), kHome.y() + 30);
    for (int y : ys)
        QVERIFY((y - kHome.y()) % 10 == 0);

    leave(m_bar);
    QVERIFY(!m_bar->isHoverIn());
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->pos(), kHome, kEventWaitMs);
    // Waits past the end of the slide up to catch any frame still moving the bar.
    QTest::qWait(100);
    QCOMPARE(m_bar->pos(), kHome);
}

// A second enter during the slide down must not start a second slide: exactly one frame numbered 3
// may be sent.
void TestTitleWidget::enteringTwiceStartsOneSlide()
{
    m_bar->setHoverMax();
    QSignalSpy frames(m_bar, &TitleWidget::sendHoverIn);
    enter(m_bar);
    enter(m_bar);
    QTRY_COMPARE_WITH_TIMEOUT(m_bar->pos(), kHome + QPoint(0, 30), kEventWaitMs);
    // Long enough for a second slide, if one had started, to finish.
    QTest::qWait(400);
    QCOMPARE(m_bar->pos(), kHome + QPoint(0, 30));
    int lastFrames = 0;
    for (const QList<QVariant> &arguments : frames)
        lastFrames += arguments.at(1).toInt() == 3 ? 1 : 0;
    QCOMPARE(lastFrames, 1);
}

void TestTitleWidget::reversedSlideEndsInPlace_data()
{
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<int>("travel");

    // travel is the expected final offset: 0 when the last move is a leave, 30 when it is an
    // enter; "wait" lets the slide down reach the bottom first.
    QTest::newRow("leave during the slide down") << QStringList{"enter", "leave"} << 0;
    QTest::newRow("enter during the slide up") << QStringList{"enter", "wait", "leave", "enter"} << 30;
    QTest::newRow("back and forth") << QStringList{"enter", "leave", "enter", "leave", "enter"} << 30;
}

void TestTitleWidget::reversedSlideEndsInPlace()
{
    QFETCH(QStringList, moves);
    QFETCH(int, travel);
    m_bar->setHoverMax();
    // The frames of the slide the last move started, which alone runs to its end.
    QList<int> lastSlideFrames;
    // One recorder serves both directions, since only the last slide's frames matter.
    const auto noteFrame = [&lastSlideFrames](int, int frame) { lastSlideFrames << frame; };
    connect(m_bar, &TitleWidget::sendHoverIn, this, noteFrame);
    connect(m_bar, &TitleWidget::sendHoverOut, this, noteFrame);
    for (const QString &move : moves) {
        if (move == QLatin1String("enter"))
            enter(m_bar);
        else if (move == QLatin1String("leave"))
            leave(m_bar);
        else
            QTRY_COMPARE_WITH_TIMEOUT(m_bar->pos(), kHome + QPoint(0, 30), kEventWaitMs);
        // Cleared right after each move, so frames from the previous, reversed slide that come
        // earlier are dropped.
        lastSlideFrames.clear();
        // A 120 ms gap puts the next move inside the slide the previous move started, which forces
        // a reversal midway.
        QTest::qWait(120);
    }
    // However slow the machine, the end is waited for, not a time.
    QTRY_VERIFY_WITH_TIMEOUT(lastSlideFrames.contains(3), kEventWaitMs);
    QCOMPARE(m_bar->pos(), kHome + QPoint(0, travel));
}

QTEST_MAIN(TestTitleWidget)
#include "TestTitleWidget.moc"
