#include "widgets/TagDelegate.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QToolTip>
#include <QtTest>

namespace
{
const QColor Untouched(0, 0, 255);
const QColor HighlightGrey(245, 244, 244);

bool isRed(const QColor &c)
{
    return c.red() > 180 && c.green() < 90 && c.blue() < 90;
}

bool isInk(const QColor &c)
{
    return c.red() < 120 && c.green() < 120 && c.blue() < 120;
}
} // namespace

// The search-hit cells: markup shows as formatting in the second column, the
// first column is standard, and every cell gets the white or grey background.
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
    QImage image(300, 30, QImage::Format_ARGB32);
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
    QTest::newRow("keyword in its colour, rest in text colour") << 1 << hit << true << true;
    QTest::newRow("plain text") << 1 << QStringLiteral("liver cirrhosis") << true << false;
    QTest::newRow("first column is plain, tags and all") << 0 << hit << true << false;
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
    QCOMPARE(image.pixelColor(299, 0), QColor(Qt::white));
}

void TestRichTextDelegate::backgroundFollowsSelectionAndHover_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("background");

    QTest::newRow("plain") << int(QStyle::State_Enabled) << QColor(Qt::white);
    QTest::newRow("selected") << int(QStyle::State_Enabled | QStyle::State_Selected) << HighlightGrey;
    QTest::newRow("under the pointer") << int(QStyle::State_Enabled | QStyle::State_MouseOver) << HighlightGrey;
}

void TestRichTextDelegate::backgroundFollowsSelectionAndHover()
{
    QFETCH(int, state);
    QFETCH(QColor, background);
    // The third column shows the fill alone; the others draw the style's item panel over it.
    const QImage image = paintCell(2, QStringLiteral("text"), QStyle::State(state));
    QCOMPARE(image.pixelColor(150, 15), background);
    QCOMPARE(image.pixelColor(0, 0), background);
}

void TestRichTextDelegate::longTextIsClippedToTheCell()
{
    const QString longText = QStringLiteral("<font color=\"#FF0000\">%1</font>").arg(QString(80, QLatin1Char('W')));
    const QImage image = paintCell(1, longText, QStyle::State_Enabled, QRect(0, 0, 80, 30));
    bool redInside = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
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
    paintCell(1, hit, QStyle::State_Enabled | QStyle::State_MouseOver);
    QCOMPARE(QToolTip::text(), hit);
    QCOMPARE(QToolTip::font().family(), QStringLiteral("Microsoft Yahei"));
    QCOMPARE(QToolTip::font().pointSize(), 12);
    QToolTip::hideText();
}

QTEST_MAIN(TestRichTextDelegate)
#include "TestRichTextDelegate.moc"
