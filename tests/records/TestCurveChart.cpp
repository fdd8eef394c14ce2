/*
 * Tests DrawCurveForm's slot counting and painting. answered builds heap MainQuestion objects,
 * each with one SubQuestion, from time-and-verdict strings. setCurveData returns the totals as
 * text, and paint renders the chart at a fixed size onto a white image. hasColour searches a
 * rectangle of that image for a colour within a per-channel tolerance, so the paint checks look at
 * a few pixel areas rather than whole images. The curve test finds its expected pixel positions by
 * repeating the chart's layout arithmetic from its font metrics.
 */
#include <QImage>
#include <QLocale>
#include <QtTest>

#include <memory>

#include "records/DrawCurveForm.h"

// The review chart: which answers count in which slot of each period and the totals it
// returns, the fixed Chinese weekday labels, and what it paints (axes and scale, curves,
// axis colour) checked on a few pixels.
class TestCurveChart : public QObject
{
    Q_OBJECT
private slots:
    void totalsPerPeriod_data();
    void totalsPerPeriod();
    void weekdayLabelsIgnoreTheLocale();
    void withoutDataOnlyTheAxesArePainted();
    void rightAnswersRiseGreenAtTheirSlot();
    void shortAxisColourPaintsBlack();

private:
    // Questions answered at the given "yyyy-MM-dd hh:mm:ss" times, right ("r") or wrong ("w").
    static QList<MainQuestion *> answered(const QStringList &answers);
    static QImage paint(DrawCurveForm &chart);
    static bool hasColour(const QImage &image, const QColor &colour, const QRect &area, int tolerance = 0);
};

// Each string yields one new question; the caller deletes them, as the tests do with qDeleteAll
// after setCurveData.
QList<MainQuestion *> TestCurveChart::answered(const QStringList &answers)
{
    QList<MainQuestion *> questions;
    for (const QString &answer : answers) {
        auto *question = new MainQuestion;
        auto *sub = new SubQuestion;
        // The first 19 characters are the time and the last one the verdict: "2024-06-02 00:10:00
        // r" gives that time and status 1; any ending other than 'r' gives 2.
        sub->userTime = StoredTime::fromText(answer.left(19));
        sub->userStatus = answer.endsWith(QLatin1Char('r')) ? 1 : 2;
        question->queList.append(sub);
        questions.append(question);
    }
    return questions;
}

QImage TestCurveChart::paint(DrawCurveForm &chart)
{
    chart.resize(618, 236);
    // The fill is needed because a new ARGB32 image is uninitialised; without it, pixels the chart
    // leaves alone could match a colour by chance.
    QImage image(chart.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    chart.render(&image);
    return image;
}

bool TestCurveChart::hasColour(const QImage &image, const QColor &colour, const QRect &area, int tolerance)
{
    // Clipping keeps pixelColor inside the image when a computed rectangle runs past an edge; an
    // area wholly outside returns false.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Alpha is ignored; with tolerance 0 only an exact RGB match counts.
            if (qAbs(pixel.red() - colour.red()) <= tolerance && qAbs(pixel.green() - colour.green()) <= tolerance &&
                qAbs(pixel.blue() - colour.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

void TestCurveChart::totalsPerPeriod_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("totals");
    // 2024-06-02 is a Sunday, 2024-06-08 a Saturday.
    const QStringList mixed = {"2024-06-02 00:10:00 r", "2024-06-08 23:59:59 w", "2024-05-31 12:00:00 r",
                               "2024-12-01 08:00:00 w", "2024-13-40 25:00:00 r"};
    QTest::newRow("today: hours 00 and 23") << 0 << mixed << "4,2,2";
    QTest::newRow("week: Sunday and Saturday") << 1 << mixed << "4,2,2";
    QTest::newRow("month: days 01 to 31") << 2 << mixed << "4,2,2";
    QTest::newRow("all: months 01 to 12") << 3 << mixed << "4,2,2";
    // Period 7 matches none of the four views, so every answer is skipped.
    QTest::newRow("unknown period counts nothing") << 7 << mixed << "0,0,0";
    QTest::newRow("no questions") << 0 << QStringList() << "0,0,0";
    QTest::newRow("only an invalid time") << 3 << QStringList{"2024-13-40 25:00:00 r"} << "0,0,0";
}

void TestCurveChart::totalsPerPeriod()
{
    QFETCH(int, period);
    QFETCH(QStringList, answers);
    QFETCH(QString, totals);
    DrawCurveForm chart;
    const QList<MainQuestion *> questions = answered(answers);

    QCOMPARE(chart.setCurveData(period, questions), totals);
    qDeleteAll(questions);
}

void TestCurveChart::weekdayLabelsIgnoreTheLocale()
{
    // An English default locale shows that the labels are fixed Chinese strings rather than locale
    // day names; the default is reset to the system locale at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const StoredTime sunday = StoredTime::fromText(QStringLiteral("2024-06-02 09:00:00"));
    const StoredTime saturday = StoredTime::fromText(QStringLiteral("2024-06-08 09:00:00"));

    QCOMPARE(DrawCurveForm::slotKey(PeriodWeek, sunday), QStringLiteral("周日"));
    QCOMPARE(DrawCurveForm::slotKey(PeriodWeek, saturday), QStringLiteral("周六"));
    // Week slots run Sunday to Saturday, with a "-" slot at each end.
    QCOMPARE(DrawCurveForm::slotLabels(PeriodWeek),
             (QStringList{"-", "周日", "周一", "周二", "周三", "周四", "周五", "周六", "-"}));
    QLocale::setDefault(QLocale::system());
}

void TestCurveChart::withoutDataOnlyTheAxesArePainted()
{
    DrawCurveForm chart;
    chart.setCurveColors(QColor(107, 107, 107), QColor(119, 183, 51), QColor(255, 0, 0));
    chart.setSkinColor(QStringLiteral("0,0,255,255"));
    const QImage image = paint(chart);

    for (const QColor &curve : {QColor(107, 107, 107), QColor(119, 183, 51), QColor(255, 0, 0)})
        QVERIFY(!hasColour(image, curve, image.rect()));
    // The y axis and the grid in the axis colour; the scale's numbers left of the axis.
    QVERIFY(hasColour(image, Qt::blue, image.rect()));
    // wNum is the column left of the y axis kept for scale numbers: the width of "200" plus 5.
    // Tolerance 60 allows for anti-aliased text pixels.
    const int wNum = chart.fontMetrics().horizontalAdvance(QStringLiteral("200")) + 5;
    QVERIFY(hasColour(image, Qt::blue, QRect(0, 0, wNum + 14, 20), 60));
}

void TestCurveChart::rightAnswersRiseGreenAtTheirSlot()
{
    DrawCurveForm chart;
    const QColor green(119, 183, 51);
    chart.setCurveColors(QColor(107, 107, 107), green, QColor(255, 0, 0));
    chart.setSkinColor(QStringLiteral("0,0,255,255"));
    chart.resize(618, 236);
    // Month view, day 15: 1000 of the scale's 2000, all right.
    QStringList answers;
    for (int i = 0; i < 1000; ++i)
        answers << QStringLiteral("2024-06-15 08:00:00 r");
    const QList<MainQuestion *> questions = answered(answers);
    QCOMPARE(chart.setCurveData(PeriodMonth, questions), QStringLiteral("1000,1000,0"));
    qDeleteAll(questions);
    const QImage image = paint(chart);

    const QFontMetrics fm = chart.fontMetrics();
    const int fh = fm.ascent() + fm.descent();
    const int wNum = fm.horizontalAdvance(QStringLiteral("200")) + 5;
    // The plot width is the chart width less the scale column, the "(日)" unit label and 20 more.
    // The month view splits it into 33 steps, so day d sits at wNum + 20 + d·xStep.
    const int w = chart.width() - wNum - fm.horizontalAdvance(QStringLiteral("(日)")) - 20;
    const int hp = chart.height() - 3 * fh - 10;
    const double xStep = static_cast<double>(w) / 33;
    const int x = wNum + static_cast<int>(20 + 15 * xStep);
    // The x axis lies 1.75 font heights below the plot height hp. A count of 1000 on the 2000
    // scale rises half of hp, plus 10, above it.
    const int originY = static_cast<int>(hp + 1.75 * fh);
    const int topY = originY - static_cast<int>(1000 * static_cast<double>(hp) / 2000 + 10);
    // Green just below the top point of day 15, none far above it, and none over day 5.
    QVERIFY(hasColour(image, green, QRect(x - 2, topY + 2, 5, 6), 10));
    QVERIFY(!hasColour(image, green, QRect(x - 2, topY - 30, 5, 10), 10));
    QVERIFY(!hasColour(image, green, QRect(wNum + static_cast<int>(20 + 5 * xStep) - 2, topY, 5, 20), 10));
}

void TestCurveChart::shortAxisColourPaintsBlack()
{
    DrawCurveForm chart;
    // An axis colour with three parts instead of four is not taken; the chart paints black, and no
    // blue appears even within tolerance 60.
    chart.setSkinColor(QStringLiteral("0,0,255"));
    const QImage image = paint(chart);

    QVERIFY(hasColour(image, Qt::black, image.rect()));
    QVERIFY(!hasColour(image, Qt::blue, image.rect(), 60));
}

QTEST_MAIN(TestCurveChart)
#include "TestCurveChart.moc"
