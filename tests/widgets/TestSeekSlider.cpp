/*
 * Tests the mouse seeking of CusSlider. A left press jumps the value to the pixel under the cursor
 * and sends sendCusSliderPress. A drag sends sendCusSliderMove with the mapped value before
 * clamping. Every button release sends sendCusSliderRelease. Mouse events are built by hand and
 * delivered synchronously through send, so each check runs straight after its event. Keyboard
 * steps, other buttons, a disabled slider, a zero width and the full int range are checked for the
 * signals they must not send or the values they must keep.
 */
#include "widgets/CusSlider.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

// The seek bar: where a click and a drag put the value, and which of its own
// signals each mouse action sends.
class TestSeekSlider : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pressMapsToValue_data();
    void pressMapsToValue();
    void dragMapsToValue_data();
    void dragMapsToValue();
    void pressAtTheCurrentValueOnlyReleases();
    void clickWithoutDragReleasesTheLastDragValue();
    void otherButtonsDoNotSeek();
    void disabledSliderDoesNotSeek();
    void doubleClickReleasesTwice();
    void keyboardStepsSendNoSeekSignals();
    void sliderWithoutWidthKeepsItsValue();
    void fullIntRangeDoesNotOverflow();

private:
    void send(QEvent::Type type, Qt::MouseButton button, int x);

    CusSlider *m_slider = nullptr;
};

void TestSeekSlider::init()
{
    m_slider = new CusSlider;
    // At 200 pixels over 0 to 1000, each pixel is worth 5, so x = 60 maps to 300.
    m_slider->resize(200, 20);
    m_slider->setRange(0, 1000);
}

void TestSeekSlider::cleanup()
{
    delete m_slider;
}

void TestSeekSlider::send(QEvent::Type type, Qt::MouseButton button, int x)
{
    // y = 10 is halfway down the 20-pixel-high slider.
    const QPoint at(x, 10);
    // Press and move events hold the button; a release holds none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, m_slider->mapToGlobal(at), button == Qt::NoButton ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(m_slider, &event);
}

void TestSeekSlider::pressMapsToValue_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("value");

    // Each start differs from the value the press maps to, because a press at the current value
    // sends no press signal (see pressAtTheCurrentValueOnlyReleases).
    QTest::newRow("left end") << 0 << 1000 << 600 << 0 << 0;
    QTest::newRow("quarter") << 0 << 1000 << 600 << 50 << 250;
    QTest::newRow("middle") << 0 << 1000 << 0 << 100 << 500;
    // 199 × 5 = 995; x = 200 would already be past the last pixel.
    QTest::newRow("last pixel stops short of the maximum") << 0 << 1000 << 0 << 199 << 995;
    QTest::newRow("offset range, middle") << 100 << 300 << 100 << 100 << 200;
    QTest::newRow("offset range, left end") << 100 << 300 << 300 << 0 << 100;
    // The value is taken toward zero: -100 + 3 × 201 / 200 = -96.985, which becomes -96, not -97.
    QTest::newRow("negative value truncated toward zero") << -100 << 101 << 0 << 3 << -96;
}

void TestSeekSlider::pressMapsToValue()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, start);
    QFETCH(int, x);
    QFETCH(int, value);

    m_slider->setRange(minimum, maximum);
    m_slider->setValue(start);
    QSignalSpy pressed(m_slider, &CusSlider::sendCusSliderPress);
    QSignalSpy moved(m_slider, &CusSlider::sendCusSliderMove);
    QSignalSpy changed(m_slider, &QSlider::valueChanged);
    // A jump sets the value once, and QSlider's own sliderPressed is not emitted.
    QSignalSpy standardPress(m_slider, &QSlider::sliderPressed);

    send(QEvent::MouseButtonPress, Qt::LeftButton, x);

    QCOMPARE(m_slider->value(), value);
    QCOMPARE(pressed.count(), 1);
    // The press signal carries the new value.
    QCOMPARE(pressed.first().first().toInt(), value);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(standardPress.count(), 0);
}

void TestSeekSlider::dragMapsToValue_data()
{
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("emitted");
    QTest::addColumn<int>("value");

    QTest::newRow("middle") << 100 << 500 << 500;
    QTest::newRow("right end") << 200 << 1000 << 1000;
    // 250 pixels maps to 1250. That is emitted as is, while the slider itself clamps to 1000.
    QTest::newRow("past the right end") << 250 << 1250 << 1000;
    QTest::newRow("left end") << 0 << 0 << 0;
    // -20 pixels maps to -100, which the slider clamps to 0.
    QTest::newRow("past the left end") << -20 << -100 << 0;
}

void TestSeekSlider::dragMapsToValue()
{
    QFETCH(int, to);
    QFETCH(int, emitted);
    QFETCH(int, value);

    send(QEvent::MouseButtonPress, Qt::LeftButton, 60);
    QCOMPARE(m_slider->value(), 300);
    QSignalSpy moved(m_slider, &CusSlider::sendCusSliderMove);
    QSignalSpy released(m_slider, &CusSlider::sendCusSliderRelease);

    send(QEvent::MouseMove, Qt::LeftButton, to);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.first().first().toInt(), emitted);
    QCOMPARE(m_slider->value(), value);

    // Beyond an end the slider stays clamped, so every further move differs and is reported.
    send(QEvent::MouseMove, Qt::LeftButton, to);
    QCOMPARE(moved.count(), emitted == value ? 1 : 2);

    send(QEvent::MouseButtonRelease, Qt::LeftButton, to);
    QCOMPARE(released.count(), 1);
    // The release carries the same unclamped value as the last move.
    QCOMPARE(released.first().first().toInt(), emitted);

    // Released: moves no longer seek.
    send(QEvent::MouseMove, Qt::NoButton, 150);
    QCOMPARE(m_slider->value(), value);
}

void TestSeekSlider::pressAtTheCurrentValueOnlyReleases()
{
    m_slider->setValue(500);
    QSignalSpy pressed(m_slider, &CusSlider::sendCusSliderPress);
    QSignalSpy released(m_slider, &CusSlider::sendCusSliderRelease);

    // x = 100 maps to 500, the current value, so only the release signal goes out.
    send(QEvent::MouseButtonPress, Qt::LeftButton, 100);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, 100);

    QCOMPARE(pressed.count(), 0);
    QCOMPARE(released.count(), 1);
    QCOMPARE(m_slider->value(), 500);
}

void TestSeekSlider::clickWithoutDragReleasesTheLastDragValue()
{
    send(QEvent::MouseButtonPress, Qt::LeftButton, 20);
    send(QEvent::MouseMove, Qt::LeftButton, 40);
    // This drag ends at x = 40, value 200.
    send(QEvent::MouseButtonRelease, Qt::LeftButton, 40);

    QSignalSpy released(m_slider, &CusSlider::sendCusSliderRelease);
    send(QEvent::MouseButtonPress, Qt::LeftButton, 150);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, 150);

    QCOMPARE(m_slider->value(), 750);
    QCOMPARE(released.count(), 1);
    // The click at 150 moved the value to 750, yet the release reports 200, the value of the
    // earlier drag.
    QCOMPARE(released.first().first().toInt(), 200);
}

void TestSeekSlider::otherButtonsDoNotSeek()
{
    m_slider->setValue(100);
    QSignalSpy pressed(m_slider, &CusSlider::sendCusSliderPress);
    QSignalSpy moved(m_slider, &CusSlider::sendCusSliderMove);
    QSignalSpy released(m_slider, &CusSlider::sendCusSliderRelease);

    send(QEvent::MouseButtonPress, Qt::RightButton, 150);
    send(QEvent::MouseMove, Qt::RightButton, 180);
    send(QEvent::MouseButtonRelease, Qt::RightButton, 180);

    QCOMPARE(m_slider->value(), 100);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(moved.count(), 0);
    // The right button leaves the value alone and sends no press or move, but its release still
    // sends a release signal.
    QCOMPARE(released.count(), 1);
}

void TestSeekSlider::disabledSliderDoesNotSeek()
{
    m_slider->setEnabled(false);
    QSignalSpy pressed(m_slider, &CusSlider::sendCusSliderPress);
    send(QEvent::MouseButtonPress, Qt::LeftButton, 150);
    send(QEvent::MouseMove, Qt::LeftButton, 180);
    // The value stays at 0, the minimum set in init.
    QCOMPARE(m_slider->value(), 0);
    QCOMPARE(pressed.count(), 0);
}

void TestSeekSlider::doubleClickReleasesTwice()
{
    QSignalSpy pressed(m_slider, &CusSlider::sendCusSliderPress);
    QSignalSpy released(m_slider, &CusSlider::sendCusSliderRelease);

    send(QEvent::MouseButtonPress, Qt::LeftButton, 50);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, 50);
    m_slider->setValue(0);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, 50);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, 50);

    QCOMPARE(pressed.count(), 2);
    QCOMPARE(released.count(), 2);
    // setValue(0) makes the double click at x = 50 differ from the value again, so the double
    // click counts as a second press, back to 250.
    QCOMPARE(m_slider->value(), 250);
}

void TestSeekSlider::keyboardStepsSendNoSeekSignals()
{
    QSignalSpy pressed(m_slider, &CusSlider::sendCusSliderPress);
    QSignalSpy moved(m_slider, &CusSlider::sendCusSliderMove);
    QSignalSpy released(m_slider, &CusSlider::sendCusSliderRelease);

    QTest::keyClick(m_slider, Qt::Key_Right);
    QTest::keyClick(m_slider, Qt::Key_End);

    // Right steps by one, then End jumps to the maximum, with none of the custom signals sent.
    QCOMPARE(m_slider->value(), 1000);
    QCOMPARE(pressed.count() + moved.count() + released.count(), 0);
}

void TestSeekSlider::sliderWithoutWidthKeepsItsValue()
{
    // A zero width gives no pixel scale to map by, so nothing is expected to move.
    m_slider->resize(0, 20);
    QCOMPARE(m_slider->width(), 0);
    m_slider->setValue(400);
    QSignalSpy pressed(m_slider, &CusSlider::sendCusSliderPress);
    QSignalSpy moved(m_slider, &CusSlider::sendCusSliderMove);
    QSignalSpy released(m_slider, &CusSlider::sendCusSliderRelease);

    send(QEvent::MouseButtonPress, Qt::LeftButton, 0);
    send(QEvent::MouseMove, Qt::LeftButton, 5);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, 5);

    QCOMPARE(m_slider->value(), 400);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(moved.count(), 0);
    QCOMPARE(released.count(), 1);
    // The release still reports the current value, 400.
    QCOMPARE(released.first().first().toInt(), 400);
}

void TestSeekSlider::fullIntRangeDoesNotOverflow()
{
    // max - min does not fit in an int, which is what this test exercises.
    m_slider->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    m_slider->setValue(0);

    send(QEvent::MouseButtonPress, Qt::LeftButton, 150);
    // x = 150 is three quarters of the way along, so the value lands above zero.
    QVERIFY(m_slider->value() > 0);
    QSignalSpy moved(m_slider, &CusSlider::sendCusSliderMove);
    send(QEvent::MouseMove, Qt::LeftButton, 1000);
    send(QEvent::MouseMove, Qt::LeftButton, -1000);

    QCOMPARE(moved.count(), 2);
    QCOMPARE(moved.at(0).first().toInt(), std::numeric_limits<int>::max());
    // Far past either end, the emitted value stops at the int limits instead of wrapping.
    QCOMPARE(moved.at(1).first().toInt(), std::numeric_limits<int>::min());
    QCOMPARE(m_slider->value(), std::numeric_limits<int>::min());
}

QTEST_MAIN(TestSeekSlider)
#include "TestSeekSlider.moc"
