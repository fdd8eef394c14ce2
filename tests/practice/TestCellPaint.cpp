#include <QImage>
#include <QtTest>

#include <memory>

#include "CellTestBank.h"

// Every cell type lays itself out and paints, with its answer shown, for a
// group of the demo bank, pictures included.
class TestCellPaint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void paint_data();
    void paint();
};

void TestCellPaint::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

void TestCellPaint::paint_data()
{
    QTest::addColumn<int>("group");
    QTest::newRow("single choice with an option picture") << 1;
    QTest::newRow("single choice with a stem picture") << 7;
    QTest::newRow("case group with a stem picture") << 15;
    QTest::newRow("multiple choice") << 11;
    QTest::newRow("matching") << 8;
    QTest::newRow("fill in the blank") << 6;
    QTest::newRow("yes or no") << 5;
    QTest::newRow("free text") << 13;
}

void TestCellPaint::paint()
{
    QFETCH(int, group);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    std::unique_ptr<QWidget> cell = CellTestBank::makeCell(bank.group(group), true);
    cell->resize(700, 200);
    cell->show();
    cell->resize(700, qMax(200, cell->sizeHint().height()));
    QImage image(cell->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    cell->render(&image);
    QVERIFY(!image.isNull());
    int inked = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++inked;
        }
    }
    QVERIFY(inked > 100);
}

QTEST_MAIN(TestCellPaint)
#include "TestCellPaint.moc"
