#include <QColor>
#include <QImage>
#include <QLabel>
#include <QtTest>

#include <memory>

#include "CellTestBank.h"

namespace
{
// The skin colour CellTestBank::makeCell gives every cell.
const QColor kSkin(0, 170, 127);
// Behind the right answer once it is shown.
const QColor kAnswerArea(246, 249, 240);
// Colours that only the demo pictures hold: the red pointer of tu1.png, the
// film of the radiograph tu2.png and the crown of the tooth in tu3.png.
const QColor kJawPointer(200, 40, 40);
const QColor kRadiograph(30, 30, 30);
const QColor kToothCrown(245, 242, 230);
} // namespace

// Every cell type, filled from a group of the demo bank with its answer shown,
// paints its number in the skin colour, its right answer on the answer-area
// colour, and the pictures of its texts where those texts are.
class TestCellPaint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void paint_data();
    void paint();

private:
    static bool holds(const QImage &image, const QRect &area, const QColor &colour);
};

void TestCellPaint::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

bool TestCellPaint::holds(const QImage &image, const QRect &area, const QColor &colour)
{
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (image.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

void TestCellPaint::paint_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("pictureIn");
    QTest::addColumn<QColor>("pictureColour");
    QTest::newRow("single choice with an option picture") << 1 << "QuestionAnswerCellForm" << kToothCrown;
    QTest::newRow("single choice with a stem picture") << 7 << "textEdit_title" << kJawPointer;
    QTest::newRow("case group with a stem picture") << 15 << "textEdit_questiontypename" << kRadiograph;
    QTest::newRow("multiple choice") << 11 << "" << QColor();
    QTest::newRow("matching") << 8 << "" << QColor();
    QTest::newRow("fill in the blank") << 6 << "" << QColor();
    QTest::newRow("yes or no") << 5 << "" << QColor();
    QTest::newRow("free text") << 13 << "" << QColor();
}

void TestCellPaint::paint()
{
    QFETCH(int, group);
    QFETCH(QString, pictureIn);
    QFETCH(QColor, pictureColour);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    std::unique_ptr<QWidget> cell = CellTestBank::makeCell(bank.group(group), true);
    cell->resize(700, 200);
    cell->show();
    cell->resize(700, qMax(200, cell->sizeHint().height()));
    QImage image(cell->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    cell->render(&image);

    const auto area = [&cell](QWidget *child) { return QRect(child->mapTo(cell.get(), QPoint(0, 0)), child->size()); };
    auto *number = cell->findChild<QLabel *>(QStringLiteral("label_id"));
    QVERIFY2(holds(image, area(number), kSkin), "the number is not drawn in the skin colour");
    auto *rightAnswer = cell->findChild<QLabel *>(QStringLiteral("label_rigthanswer"));
    QVERIFY(rightAnswer->isVisible());
    QCOMPARE(image.pixelColor(rightAnswer->mapTo(cell.get(), QPoint(1, 1))), kAnswerArea);

    if (pictureIn.isEmpty())
        return;
    // The last widget of that name holds the picture: the option picture is in option E.
    const QList<QWidget *> holders = cell->findChildren<QWidget *>(pictureIn);
    QVERIFY(!holders.isEmpty());
    QVERIFY2(holds(image, area(holders.last()), pictureColour), "the picture is not where its text is");
}

QTEST_MAIN(TestCellPaint)
#include "TestCellPaint.moc"
