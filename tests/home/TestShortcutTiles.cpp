/*
 * Exercises the tiles of the more-functions page through what they visibly do. NormalAppForm lays
 * AddDataRecord tiles into a grid with a fixed number of columns and folds when its header is
 * clicked. Each AddDataCell tile reports presses, frames itself on hover, takes file drops and
 * makes suffix icons. Each test builds records with the records helper and hands them to setData.
 * It then finds child widgets by object name and checks their state. PressReceiver stands in for
 * the parent page and collects every (type, id) pair that reaches its receiveCellPress slot.
 */
#include "home/AddDataCell.h"
#include "home/NormalAppForm.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"

#include <QLabel>
#include <QMimeData>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// These are the indicator pictures that showsPicture compares against. headerFolds first checks
// that both load and that they differ, so a missing resource cannot make the picture checks pass
// by comparing two null images.
const char kUnfolded[] = ":/MoveFuntions/images/MoveFuntions/Unfold_normal.png";
const char kFolded[] = ":/MoveFuntions/images/MoveFuntions/Shrink_normal.png";

// Builds count records with ids 0 to count-1 and captions 项0, 项1 and so on. The grid test expects
// the captions back in that order. The records are allocated on the heap, and none are freed here.
QList<AddDataRecord *> records(int count)
{
    QList<AddDataRecord *> list;
    for (int i = 0; i < count; ++i) {
        auto *record = new AddDataRecord;
        record->id = i;
        record->name = QStringLiteral("项%1").arg(i);
        list << record;
    }
    return list;
}

// Compares pixels, not pixmap objects. Both sides are converted to ARGB32, so a difference in
// format between the loaded resource and the label's pixmap is not a mismatch. Returns false when
// the label has no pixmap.
bool showsPicture(const QLabel *label, const char *resource)
{
    return label->pixmap() && label->pixmap()->toImage().convertToFormat(QImage::Format_ARGB32) ==
                                  QImage(QString::fromLatin1(resource)).convertToFormat(QImage::Format_ARGB32);
}
} // namespace

// The parent a tile list reports to, as the more-functions page is.
class PressReceiver : public QWidget
{
    Q_OBJECT
public:
    // Every reported press in the order it arrived. Tests check either the first entry or the
    // whole list.
    QList<QPair<int, int>> presses;
public slots:
    // dropShowsFile connects to this slot by its string signature, so its name and parameter types
    // must stay as written.
    void receiveCellPress(int type, int id) { presses << qMakePair(type, id); }
};

// The tiles of the more-functions page and the folding list that lays them out.
class TestShortcutTiles : public QObject
{
    Q_OBJECT
private slots:
    void grid_data();
    void grid();
    void pressReachesParent_data();
    void pressReachesParent();
    void hoverFrames();
    void headerFolds();
    void dropShowsFile();
    void suffixIconLeavesNoFile();
};

// The rows follow from count and NormalAppForm::kColumns. These cases imply eight columns per row:
// 8 tiles still fill one row, and 9 spill a single tile onto a second row.
void TestShortcutTiles::grid_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("lastRowTiles");

    // With no records the table has no rows at all, and setData still returns 0.
    QTest::newRow("none") << 0 << 0 << 0;
    QTest::newRow("one") << 1 << 1 << 1;
    QTest::newRow("five") << 5 << 1 << 5;
    QTest::newRow("seven") << 7 << 1 << 7;
    QTest::newRow("eight") << 8 << 1 << 8;
    QTest::newRow("nine") << 9 << 2 << 1;
}

void TestShortcutTiles::grid()
{
    QFETCH(int, count);
    QFETCH(int, rows);
    QFETCH(int, lastRowTiles);

    PressReceiver page;
    auto *list = new NormalAppForm(&page);
    // setData returns 0 for every case here, including the empty list.
    QCOMPARE(list->setData("默认应用项", QString(), records(count)), 0);
    const auto *table = list->findChild<QTableWidget *>("tableWidget");
    QCOMPARE(table->rowCount(), rows);
    QCOMPARE(table->columnCount(), NormalAppForm::kColumns);
    QStringList captions;
    for (int row = 0; row < rows; ++row) {
        QCOMPARE(table->rowHeight(row), NormalAppForm::kCellSize);
        for (int column = 0; column < NormalAppForm::kColumns; ++column) {
            // A cell holds a tile on every row but the last, and on the last row only in its first
            // lastRowTiles columns. For example, count 9 fills all of row 0 and only column 0 of
            // row 1.
            const bool expected = row < rows - 1 || column < lastRowTiles;
            QWidget *cell = table->cellWidget(row, column);
            QCOMPARE(cell != nullptr, expected);
            if (cell) {
                // Column widths are checked only where a tile sits, so the width of an empty
                // trailing column is not constrained.
                QCOMPARE(table->columnWidth(column), NormalAppForm::kCellSize);
                captions << cell->findChild<QLabel *>("label_addname")->text();
            }
        }
    }
    // Every record has its tile, in order.
    QStringList wanted;
    for (int i = 0; i < count; ++i)
        wanted << QStringLiteral("项%1").arg(i);
    QCOMPARE(captions, wanted);
}

// A left press is reported even when it is released far outside the tile. The report therefore
// depends on the press, not on a click completing inside the tile. A right press is never
// reported.
void TestShortcutTiles::pressReachesParent_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("releaseOutside");
    QTest::addColumn<int>("presses");

    QTest::newRow("left inside") << int(Qt::LeftButton) << false << 1;
    QTest::newRow("left released outside") << int(Qt::LeftButton) << true << 1;
    QTest::newRow("right") << int(Qt::RightButton) << false << 0;
}

void TestShortcutTiles::pressReachesParent()
{
    QFETCH(int, button);
    QFETCH(bool, releaseOutside);
    QFETCH(int, presses);

    PressReceiver page;
    auto *list = new NormalAppForm(&page);
    QList<AddDataRecord *> items = records(3);
    // The third tile gets its own type and id, so the reported pair proves which record was
    // pressed and not just that some tile was.
    items.at(2)->type = 4;
    items.at(2)->id = 42;
    list->setData("默认应用项", QString(), items);
    // The page is sized and shown, and the test waits for it to be exposed, so the grid is laid
    // out before any mouse events are sent.
    page.resize(900, 300);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page, kEventWaitMs));
    auto *table = list->findChild<QTableWidget *>("tableWidget");
    QWidget *tile = table->cellWidget(0, 2);
    // (50, 50) lies inside the tile, while (500, 250) lies well outside it in the tile's
    // coordinates.
    QTest::mousePress(tile, Qt::MouseButton(button), {}, QPoint(50, 50));
    // The release goes to the widget that took the press, wherever the pointer is.
    QTest::mouseRelease(tile, Qt::MouseButton(button), {}, releaseOutside ? QPoint(500, 250) : QPoint(50, 50));
    QCOMPARE(page.presses.size(), presses);
    if (presses)
        QCOMPARE(page.presses.first(), qMakePair(4, 42));
    // A press on a tile does not fold the list.
    QVERIFY(!list->isFolded());
}

// Enter gives the inner frame a 1px solid border. Leave must leave exactly the zero-border sheet,
// so the hover look has to be undone by replacing the sheet, not by adding to it.
void TestShortcutTiles::hoverFrames()
{
    AddDataCell tile;
    auto *frame = tile.findChild<QWidget *>("widget");
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&tile, &enter);
    QVERIFY(frame->styleSheet().contains("1px solid"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tile, &leave);
    QCOMPARE(frame->styleSheet(), QString("QWidget{border:0px;}"));
}

void TestShortcutTiles::headerFolds()
{
    PressReceiver page;
    auto *list = new NormalAppForm(&page);
    list->setData("默认应用项", QString(), records(3));
    page.resize(900, 300);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page, kEventWaitMs));
    auto *indicator = list->findChild<QLabel *>("label_Stretch");
    auto *table = list->findChild<QTableWidget *>("tableWidget");
    auto *strip = list->findChild<QLabel *>("label_label");
    auto *header = list->findChild<QWidget *>("widget_Stretch");
    QVERIFY(!QImage(kFolded).isNull());
    QVERIFY(QImage(kFolded) != QImage(kUnfolded));
    QVERIFY(showsPicture(indicator, kUnfolded));

    // A click at the header's centre folds the list: the table and the strip are hidden, and the
    // indicator shows the folded picture.
    QTest::mouseClick(list, Qt::LeftButton, {}, header->geometry().center());
    QVERIFY(list->isFolded());
    QVERIFY(table->isHidden() && strip->isHidden());
    QVERIFY(showsPicture(indicator, kFolded));

    // A press elsewhere on the list released over the header also toggles.
    QTest::mousePress(list, Qt::LeftButton, {}, QPoint(5, header->height() + 1));
    QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!list->isFolded());
    QVERIFY(table->isVisible() && strip->isVisible());
    QVERIFY(showsPicture(indicator, kUnfolded));

    // Released below the header: nothing.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(5, header->height() + 50));
    QVERIFY(!list->isFolded());
}

void TestShortcutTiles::dropShowsFile()
{
    // The file name has a space and non-ASCII letters. The caption must show the local name
    // decoded back from the URL text.
    QTemporaryDir dir;
    const QString path = dir.filePath("课程 表.pdf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    PressReceiver page;
    auto *tile = new AddDataCell(&page);
    // With this string-based connect, the signatures must match the signal and the slot exactly,
    // or no press is recorded.
    connect(tile, SIGNAL(sendPressSignal(int, int)), &page, SLOT(receiveCellPress(int, int)));
    auto *record = new AddDataRecord;
    record->id = 3;
    tile->setData(record);

    QMimeData data;
    // The drop carries the file's URL as plain text, not through setUrls. The tile must accept
    // that text at drag enter.
    data.setText(QUrl::fromLocalFile(path).toString());
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(tile, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(tile, &drop);
    QCOMPARE(tile->findChild<QLabel *>("label_addname")->text(), QString("课程 表.pdf"));
    QVERIFY(tile->findChild<QLabel *>("label_addicon")->pixmap());

    // Only the look changed: a press still reports the record.
    QTest::mouseClick(tile, Qt::LeftButton);
    // The record's type was never set and reports as 0, and its id is 3. The drop changed the
    // caption and the icon but not the record.
    QCOMPARE(page.presses, (QList<QPair<int, int>>{qMakePair(0, 3)}));

    // Mime data that carries neither text nor URLs must be refused at drag enter.
    QMimeData none;
    none.setData("application/x-other", "x");
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &none, Qt::LeftButton, {});
    QApplication::sendEvent(tile, &refused);
    QVERIFY(!refused.isAccepted());
}

void TestShortcutTiles::suffixIconLeavesNoFile()
{
    // Nothing named applicationName_*.tileprobe may exist in the temp folder before iconForSuffix
    // runs. That way a stale file cannot fail the test, and any such file afterwards was left by
    // the call itself.
    const QDir temp = QDir::temp();
    const QString pattern = QCoreApplication::applicationName() + "_*.tileprobe";
    QCOMPARE(temp.entryList({pattern}).size(), 0);
    AddDataCell::iconForSuffix("tileprobe");
    QCOMPARE(temp.entryList({pattern}), QStringList());
}

QTEST_MAIN(TestShortcutTiles)
#include "TestShortcutTiles.moc"
