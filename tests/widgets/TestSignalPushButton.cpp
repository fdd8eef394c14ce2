/*
 * Tests the click and hover signals of Inherit_QPushButton with hand-built mouse and Leave events.
 * A left press shows a closed-hand cursor without putting the button down. The release sends
 * myclicked only if it lands inside the button with no Leave in between. QPushButton's own clicked
 * signal is never expected. myhovered is sent by the first mouse move after each Leave.
 */
#include "widgets/Inherit_QPushButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

// The push button that reports clicks and hovers through its own signals.
class TestSignalPushButton : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void click_data();
    void click();
    void doubleClickIsTwoClicks();
    void hoverOnlyAfterLeaving();

private:
    void send(QEvent::Type type, const QPoint &at);
    void leave();

    Inherit_QPushButton *m_button = nullptr;
};

void TestSignalPushButton::init()
{
    m_button = new Inherit_QPushButton;
    m_button->resize(80, 30);
    m_button->show();
}

void TestSignalPushButton::cleanup()
{
    delete m_button;
}

void TestSignalPushButton::send(QEvent::Type type, const QPoint &at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // Press and double click hold the left button; release and move hold none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
                                      ? Qt::MouseButtons(Qt::LeftButton)
                                      : Qt::MouseButtons(Qt::NoButton);
    QMouseEvent event(type, at, m_button->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(m_button, &event);
}

void TestSignalPushButton::leave()
{
    // Sent directly, so no real pointer movement is needed for the button to see a Leave.
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(m_button, &event);
}

void TestSignalPushButton::click_data()
{
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("leaveBetween");
    QTest::addColumn<int>("clicks");

    QTest::newRow("released on the button") << QPoint(40, 15) << false << 1;
    // The button is 80 by 30, so (79, 29) is its last pixel and x = 80 is just outside it.
    QTest::newRow("released on its last pixel") << QPoint(79, 29) << false << 1;
    QTest::newRow("released outside") << QPoint(80, 15) << false << 0;
    QTest::newRow("left between press and release") << QPoint(40, 15) << true << 0;
}

void TestSignalPushButton::click()
{
    QFETCH(QPoint, release);
    QFETCH(bool, leaveBetween);
    QFETCH(int, clicks);

    QSignalSpy myclicked(m_button, &Inherit_QPushButton::myclicked);
    QSignalSpy clicked(m_button, &QPushButton::clicked);
    send(QEvent::MouseButtonPress, QPoint(40, 15));
    QCOMPARE(m_button->cursor().shape(), Qt::ClosedHandCursor);
    // The press changes the cursor but does not put the button into its down state.
    QVERIFY(!m_button->isDown());
    if (leaveBetween)
        leave();
    send(QEvent::MouseButtonRelease, release);

    QCOMPARE(myclicked.count(), clicks);
    QCOMPARE(clicked.count(), 0);
    // The cursor returns to an open hand on every release, inside the button or not.
    QCOMPARE(m_button->cursor().shape(), Qt::OpenHandCursor);
}

void TestSignalPushButton::doubleClickIsTwoClicks()
{
    QSignalSpy myclicked(m_button, &Inherit_QPushButton::myclicked);
    send(QEvent::MouseButtonPress, QPoint(40, 15));
    send(QEvent::MouseButtonRelease, QPoint(40, 15));
    // The double click counts as a press, so its release makes the second myclicked.
    send(QEvent::MouseButtonDblClick, QPoint(40, 15));
    send(QEvent::MouseButtonRelease, QPoint(40, 15));
    QCOMPARE(myclicked.count(), 2);
}

void TestSignalPushButton::hoverOnlyAfterLeaving()
{
    QSignalSpy hovered(m_button, &Inherit_QPushButton::myhovered);
    send(QEvent::MouseMove, QPoint(10, 10));
    // A move before any Leave sends no hover, though the cursor is already an open hand.
    QCOMPARE(hovered.count(), 0);
    QCOMPARE(m_button->cursor().shape(), Qt::OpenHandCursor);

    leave();
    send(QEvent::MouseMove, QPoint(12, 10));
    send(QEvent::MouseMove, QPoint(14, 10));
    // Only the first of the two moves after the Leave sends a hover.
    QCOMPARE(hovered.count(), 1);

    leave();
    send(QEvent::MouseMove, QPoint(16, 10));
    QCOMPARE(hovered.count(), 2);
}

QTEST_MAIN(TestSignalPushButton)
#include "TestSignalPushButton.moc"
