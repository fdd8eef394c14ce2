/*
 * Tests the round progress ring both as the CRoundProcessBar widget and as the
 * DelegateRoundProcessBar painter object. Widget renders go onto white images and are probed 16 px
 * from the centre (25, 25) at 45, 135, 225 and 315 degrees clockwise from twelve o'clock, so a red
 * probe means the sector covers that quadrant. spanAngle and colorFromText are checked as plain
 * functions. The delegate paints at an offset, and its 52 x 52 crop must equal the widget's render
 * pixel for pixel; the last test counts paint events.
 */
#include "support/EventWait.h"
#include "widgets/CRoundProcessBar.h"
#include "widgets/DelegateRoundProcessBar.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>

// The round progress ring, as a widget and as a painter object: what the sector
// covers for a value, a maximum and a colour, and that both forms draw the same.
class TestRoundProcessBar : public QObject
{
    Q_OBJECT
private slots:
    void freshWidget();
    void sector_data();
    void sector();
    void spanAngle_data();
    void spanAngle();
    void colorText_data();
    void colorText();
    void delegateDrawsTheWidgetsPicture_data();
    void delegateDrawsTheWidgetsPicture();
    void onlyTheValueTextRepaints();

private:
    static QImage renderWidget(CRoundProcessBar &bar);
    // The point at `radius` pixels from the ring's centre, `degrees` clockwise from twelve o'clock.
    static QPoint onRing(const QPoint &centre, double radius, double degrees);
    // The thresholds leave room for anti-aliasing while rejecting the white background.
    static bool isRed(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 90 && qBlue(pixel) < 90; }
};

QImage TestRoundProcessBar::renderWidget(CRoundProcessBar &bar)
{
    // The image matches the widget's size, so the crop taken from the delegate can be compared
    // with it directly.
    QImage image(bar.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Without the window background: only what the ring paints.
    bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QPoint TestRoundProcessBar::onRing(const QPoint &centre, double radius, double degrees)
{
    const double radians = degrees * M_PI / 180.0;
    // x uses sin and y uses minus cos because image y grows downward; 90 degrees at radius 16 from
    // (25, 25) gives (41, 25).
    return QPoint(qRound(centre.x() + radius * std::sin(radians)), qRound(centre.y() - radius * std::cos(radians)));
}

void TestRoundProcessBar::freshWidget()
{
    CRoundProcessBar bar;
    QCOMPARE(bar.size(), QSize(52, 52));
    QCOMPARE(bar.getValueText(), QStringLiteral("90"));
    // The default colour has alpha 0, so it is fully transparent.
    QCOMPARE(bar.getColor(), QStringLiteral("0,0,0,0"));
    QCOMPARE(bar.getMaxValue(), 100.0f);
    // "90" of 100, but transparent: nothing of the sector shows.
    const QImage image = renderWidget(bar);
    // A value of 90 of 100 would cover the 45-degree probe, but nothing shows through the
    // transparent colour.
    QVERIFY(!isRed(image.pixel(onRing(QPoint(25, 25), 16, 45))));
    // The constructor's second argument sets the colour.
    QCOMPARE(CRoundProcessBar(nullptr, QStringLiteral("1,2,3,4")).getColor(), QStringLiteral("1,2,3,4"));
}

void TestRoundProcessBar::sector_data()
{
    QTest::addColumn<QString>("color");
    QTest::addColumn<float>("max");
    QTest::addColumn<QString>("value");
    // Sector present at 45, 135, 225 and 315 degrees clockwise from twelve o'clock.
    QTest::addColumn<QList<bool>>("covered");

    const QString red = QStringLiteral("255,0,0,255");
    QTest::newRow("zero") << red << 100.0f << "0" << QList<bool>{false, false, false, false};
    // 25 of 100 sweeps from twelve to three o'clock, so only the 45-degree probe is covered.
    QTest::newRow("quarter") << red << 100.0f << "25" << QList<bool>{true, false, false, false};
    // 2 of 3 is 240 degrees, which reaches past 225 but not to 315.
    QTest::newRow("two thirds") << red << 3.0f << "2" << QList<bool>{true, true, true, false};
    QTest::newRow("equal to maximum") << red << 4.0f << "4" << QList<bool>{true, true, true, true};
    QTest::newRow("above maximum") << red << 4.0f << "9" << QList<bool>{true, true, true, true};
    // A maximum of 0 draws no sector, whatever the value.
    QTest::newRow("maximum 0") << red << 0.0f << "3" << QList<bool>{false, false, false, false};
    QTest::newRow("maximum 0, value 0") << red << 0.0f << "0" << QList<bool>{false, false, false, false};
    QTest::newRow("no number") << red << 100.0f << "abc" << QList<bool>{false, false, false, false};
    // A colour with three parts gets alpha 0 (see colorText), so the full sector stays invisible.
    QTest::newRow("three colour parts") << "255,0,0" << 4.0f << "4" << QList<bool>{false, false, false, false};
    QTest::newRow("colour with blanks") << "255, 0, 0, 255" << 4.0f << "4" << QList<bool>{true, true, true, true};
}

void TestRoundProcessBar::sector()
{
    QFETCH(QString, color);
    QFETCH(float, max);
    QFETCH(QString, value);
    QFETCH(QList<bool>, covered);

    CRoundProcessBar bar;
    bar.setColor(color);
    bar.setMaxValue(max);
    bar.setValueText(value);
    const QImage image = renderWidget(bar);
    // Between the inner disc (12.74) and the sector's edge (18.2) of a 52 x 52 ring centred at (25, 25).
    for (int i = 0; i < covered.size(); ++i) {
        const QPoint probe = onRing(QPoint(25, 25), 16, 45 + 90 * i);
        // The message names the angle of the probe that failed.
        QVERIFY2(isRed(image.pixel(probe)) == covered.at(i),
                 qPrintable(QStringLiteral("at %1 degrees").arg(45 + 90 * i)));
    }
    // Outside the background disc (radius 20.8) nothing is drawn.
    QCOMPARE(image.pixel(2, 2), QColor(Qt::white).rgb());
}

void TestRoundProcessBar::spanAngle_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<float>("max");
    QTest::addColumn<int>("span");
    QTest::newRow("quarter") << "25" << 100.0f << -1440;
    QTest::newRow("one third") << "1" << 3.0f << -1920;
    // Angles are in sixteenths of a degree, negative for clockwise: 360 / 7 * 16 is 822.86, which
    // becomes -822; 25 of 100 gives 90 * 16 = -1440.
    QTest::newRow("truncated toward zero") << "1" << 7.0f << -822;
    QTest::newRow("full") << "100" << 100.0f << -5760;
    QTest::newRow("beyond full") << "250" << 100.0f << -5760;
    // Only the full circle is clamped, so a negative value turns the other way, giving +1440.
    QTest::newRow("negative value") << "-25" << 100.0f << 1440;
    QTest::newRow("maximum 0") << "5" << 0.0f << 0;
    QTest::newRow("negative maximum") << "5" << -10.0f << 0;
    QTest::newRow("no number") << "x" << 100.0f << 0;
    QTest::newRow("empty") << "" << 100.0f << 0;
}

void TestRoundProcessBar::spanAngle()
{
    QFETCH(QString, value);
    QFETCH(float, max);
    QFETCH(int, span);
    QCOMPARE(DelegateRoundProcessBar::spanAngle(value, max), span);
}

void TestRoundProcessBar::colorText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::newRow("four parts") << "95,182,2,255" << QColor(95, 182, 2, 255);
    QTest::newRow("blanks") << "0, 159, 168,255" << QColor(0, 159, 168, 255);
    // Parts that are not given count as 0, alpha included.
    QTest::newRow("three parts") << "255,10,20" << QColor(255, 10, 20, 0);
    QTest::newRow("one part") << "200" << QColor(200, 0, 0, 0);
    QTest::newRow("empty") << "" << QColor(0, 0, 0, 0);
    QTest::newRow("no numbers") << "a,b,c,d" << QColor(0, 0, 0, 0);
    QTest::newRow("five parts") << "1,2,3,4,5" << QColor(1, 2, 3, 4);
    // Each part is clamped to 0 to 255, and parts past the fourth are ignored.
    QTest::newRow("out of range") << "300,-5,7,999" << QColor(255, 0, 7, 255);
}

void TestRoundProcessBar::colorText()
{
    QFETCH(QString, text);
    QFETCH(QColor, color);
    QCOMPARE(CRoundProcessBar::colorFromText(text), color);
}

void TestRoundProcessBar::delegateDrawsTheWidgetsPicture_data()
{
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("max");
    QTest::newRow("at the origin") << QPoint(0, 0) << "3"
                                   << "8";
    QTest::newRow("moved") << QPoint(17, 9) << "7"
                           << "10";
    // "many" converts to 0 for the widget's maximum, while the delegate gets the raw text, so both
    // must handle a maximum that is not a number in the same way.
    QTest::newRow("maximum no number") << QPoint(5, 5) << "7"
                                       << "many";
}

void TestRoundProcessBar::delegateDrawsTheWidgetsPicture()
{
    QFETCH(QPoint, origin);
    QFETCH(QString, value);
    QFETCH(QString, max);

    CRoundProcessBar bar;
    bar.setColor(QStringLiteral("39,153,250,255"));
    bar.setMaxValue(max.toFloat());
    bar.setValueText(value);
    const QImage fromWidget = renderWidget(bar);

    QImage fromDelegate(QSize(100, 100), QImage::Format_ARGB32);
    fromDelegate.fill(Qt::white);
    {
        QPainter painter(&fromDelegate);
        DelegateRoundProcessBar ring;
        ring.setRingData(QRect(origin, QSize(52, 52)), value, max);
        ring.setColor(QColor(39, 153, 250, 255));
        ring.paint(&painter);
    }
    // The delegate draws relative to its rectangle, so the crop at the origin must equal the
    // widget's picture.
    QCOMPARE(fromDelegate.copy(QRect(origin, QSize(52, 52))), fromWidget);
}

void TestRoundProcessBar::onlyTheValueTextRepaints()
{
    struct PaintCounter : QObject
    {
        int paints = 0;
        // Counts paint events and passes every event on.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;

    CRoundProcessBar bar;
    bar.show();
    // Waiting for exposure lets the first paint finish before the filter starts counting.
    QVERIFY(QTest::qWaitForWindowExposed(&bar, kEventWaitMs));
    bar.installEventFilter(&counter);

    bar.setColor(QStringLiteral("255,0,0,255"));
    bar.setMaxValue(10);
    // No paint is counted after the colour and maximum change, while setValueText paints at once,
    // since the count reaches 1 with no event loop run in between.
    QCOMPARE(counter.paints, 0);
    bar.setValueText(QStringLiteral("5"));
    QCOMPARE(counter.paints, 1);
    QCOMPARE(bar.getValueText(), QStringLiteral("5"));
}

QTEST_MAIN(TestRoundProcessBar)
#include "TestRoundProcessBar.moc"
