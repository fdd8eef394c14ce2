/*
 * Tests TagDelegate by painting one cell of a one-row, three-column standard model into an image
 * that starts out pure blue, then sorting the pixels into red keyword, dark ink, white fill or
 * highlight. paintCell stores the text in the chosen column, fills in the option as a table view
 * would and paints the cell. init and cleanup create a new model and delegate for each test, so a
 * highlight colour set in one test does not carry into the next.
 */
#include "widgets/TagDelegate.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QToolTip>
#include <QtTest>

namespace
{
// Pure blue is neither red, ink, white nor grey, so any pixel still this colour was never painted.
const QColor Untouched(0, 0, 255);
const QColor HighlightGrey(245, 244, 244);

bool isRed(const QColor &c)
{
    // The loose thresholds also accept anti-aliased edges of red glyphs.
    return c.red() > 180 && c.green() < 90 && c.blue() < 90;
}

bool isInk(const QColor &c)
{
    // All three channels must be dark, so the red (255, 0, 0) and the untouched blue both fail and
    // are never counted as ink.
    return c.red() < 120 && c.green() < 120 && c.blue() < 120;
}
} // namespace

// The search-hit cells: markup shows as formatting in the second column, the
// first column is standard, both in the middle of the row, and every cell gets the
// white background or the highlight colour, never the style's selection colour.
class TestRichTextDelegate : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void painting_data();
    void painting();
    void backgroundFollowsSelectionAndHover_data();
    void backgroundFollowsSelectionAndHover();
    void textSitsInTheMiddleOfTheRow_data();
    void textSitsInTheMiddleOfTheRow();
    void longTextIsClippedToTheCell();
    void hoverShowsTheTextAsToolTip();

private:
    QImage paintCell(int column, const QString &text, QStyle::State state, const QRect &rect = QRect(0, 0, 300, 30));

    QStandardItemModel *m_model = nullptr;
    TagDelegate *m_delegate = nullptr;
};

void TestRichTextDelegate::init()
{
    m_model = new QStandardItemModel(1, 3);
    m_delegate = new TagDelegate;
}

void TestRichTextDelegate::cleanup()
{
    delete m_delegate;
    delete m_model;
}

QImage TestRichTextDelegate::paintCell(int column, const QString &text, QStyle::State state, const QRect &rect)
{
    m_model->setData(m_model->index(0, column), text);
    // The image is always 300 wide and at least 30 tall, so pixels outside a narrower or shorter
    // cell can be checked as well.
    QImage image(300, qMax(30, rect.height()), QImage::Format_ARGB32);
    image.fill(Untouched);
    QPainter painter(&image);
    // As a table view hands it over: no text of its own, decoration shown selected.
    QStyleOptionViewItem option;
    option.rect = rect;
    option.state = state;
    option.showDecorationSelected = true;
    m_delegate->paint(&painter, option, m_model->index(0, column));
    painter.end();
    return image;
}

void TestRichTextDelegate::painting_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ink");
    QTest::addColumn<bool>("red");

    const QString hit = QStringLiteral("liver <font color=\"#FF0000\">CIRRHOSIS</font> stage");
    // Column 1 renders the markup, giving red keyword pixels and dark pixels for the rest of the
    // text.
    QTest::newRow("keyword in its colour, rest in text colour") << 1 << hit << true << true;
    QTest::newRow("plain text") << 1 << QStringLiteral("liver cirrhosis") << true << false;
    // Column 0 draws the string as plain text, tags included, so it shows ink but no red.
    QTest::newRow("first column is plain, tags and all") << 0 << hit << true << false;
    // Column 2 paints only the fill, even though it holds text.
    QTest::newRow("third column gets only the background") << 2 << hit << false << false;
}

void TestRichTextDelegate::painting()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(bool, ink);
    QFETCH(bool, red);

    const QImage image = paintCell(column, text, QStyle::State_Enabled);
    bool sawInk = false;
    bool sawRed = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            sawInk = sawInk || isInk(c);
            sawRed = sawRed || isRed(c);
        }
    }
    QCOMPARE(sawInk, ink);
    QCOMPARE(sawRed, red);
    // The top-right pixel shows the white fill in every case.
    QCOMPARE(image.pixelColor(299, 0), QColor(Qt::white));
}

void TestRichTextDelegate::backgroundFollowsSelectionAndHover_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("highlight");
    QTest::addColumn<QColor>("background");

    const int selected = QStyle::State_Enabled | QStyle::State_Selected;
    const int hovered = QStyle::State_Enabled | QStyle::State_MouseOver;
    const QColor skinLight(254, 242, 245);
    for (int column = 0; column < 3; ++column) {
        // Five cases for each of the three columns give 15 rows in all.
        QTest::addRow("column %d plain", column)
            << column << int(QStyle::State_Enabled) << QColor() << QColor(Qt::white);
        QTest::addRow("column %d selected", column) << column << selected << QColor() << HighlightGrey;
        QTest::addRow("column %d under the pointer", column) << column << hovered << QColor() << HighlightGrey;
        // Never the style's own selection colour over it.
        QTest::addRow("column %d selected, skin colour", column) << column << selected << skinLight << skinLight;
        QTest::addRow("column %d under the pointer, skin colour", column)
            << column << hovered << skinLight << skinLight;
    }
}

void TestRichTextDelegate::backgroundFollowsSelectionAndHover()
{
    QFETCH(int, column);
    QFETCH(int, state);
    QFETCH(QColor, highlight);
    QFETCH(QColor, background);
    if (highlight.isValid())
        m_delegate->setHighlightColor(highlight);
    // A short text at the left: the right of the cell shows the fill alone.
    const QImage image = paintCell(column, QStringLiteral("t"), QStyle::State(state));
    // The middle of the right-hand side and both right corners lie away from the one-letter text,
    // so they must all show the fill.
    QCOMPARE(image.pixelColor(250, 15), background);
    QCOMPARE(image.pixelColor(299, 0), background);
    QCOMPARE(image.pixelColor(299, 29), background);
}

void TestRichTextDelegate::textSitsInTheMiddleOfTheRow_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("plain first column") << 0;
    QTest::newRow("rich second column") << 1;
}

void TestRichTextDelegate::textSitsInTheMiddleOfTheRow()
{
    QFETCH(int, column);
    // As tall as a row of the search page.
    const QImage image = paintCell(column, QStringLiteral("liver <font color=\"#FF0000\">X</font>"),
                                   QStyle::State_Enabled, QRect(0, 0, 300, 40));
    int top = -1;
    int bottom = -1;
    // Each scanline stops at its first text pixel; top keeps the first scanline with text and
    // bottom the last one.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 300; ++x) {
            if (isInk(image.pixelColor(x, y)) || isRed(image.pixelColor(x, y))) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    QVERIFY(top >= 0);
    // The space above the text and the space below it (39 - bottom) may differ by at most 3 px;
    // text on rows 14 to 25, for example, gives 14 and 14.
    QVERIFY2(qAbs(top - (39 - bottom)) <= 3, qPrintable(QStringLiteral("text from row %1 to %2").arg(top).arg(bottom)));
}

void TestRichTextDelegate::longTextIsClippedToTheCell()
{
    // Eighty W characters are far wider than the 80 px cell.
    const QString longText = QStringLiteral("<font color=\"#FF0000\">%1</font>").arg(QString(80, QLatin1Char('W')));
    const QImage image = paintCell(1, longText, QStyle::State_Enabled, QRect(0, 0, 80, 30));
    bool redInside = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Everything to the right of the cell must remain untouched, while red must still
            // appear inside it.
            if (x >= 80)
                QCOMPARE(c, Untouched);
            else
                redInside = redInside || isRed(c);
        }
    }
    QVERIFY(redInside);
}

void TestRichTextDelegate::hoverShowsTheTextAsToolTip()
{
    const QString hit = QStringLiteral("a <font color=\"#FF0000\">b</font>");
    // Painting with the pointer over the cell shows the raw markup string as a tooltip as a side
    // effect.
    paintCell(1, hit, QStyle::State_Enabled | QStyle::State_MouseOver);
    QCOMPARE(QToolTip::text(), hit);
    // The tooltip font is fixed as well: a set family at 12 points.
    QCOMPARE(QToolTip::font().family(), QStringLiteral("Microsoft Yahei"));
    QCOMPARE(QToolTip::font().pointSize(), 12);
    // Hiding the tooltip keeps it from lasting past this test.
    QToolTip::hideText();
}

QTEST_MAIN(TestRichTextDelegate)
#include "TestRichTextDelegate.moc"
