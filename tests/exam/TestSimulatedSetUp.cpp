/*
 * Drives the simulated-exam set-up page through SimulatedSetUpFixture against a small bank copy.
 * It checks the chapter tree and the count table, which shows each type's stored exam count and
 * the totals of ticked chapters. init gives every test function a new fixture. A test first
 * changes the bank with SmallBankCopy::exec if it needs to, then calls open(), so the page loads
 * those edits. A tick is made by clicking a row and read back four ways: the row's image, the
 * table's third column, the per-type limits and the choose value stored in tCate. Failed stores
 * are checked through SaveFailureBoxes, and the table's layout at two page sizes.
 */
#include "SimulatedSetUpFixture.h"
#include "support/SaveFailureBoxes.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

#include <memory>

// The set-up page's tree and count table: one row per exam type in the bank's order,
// the stored exam counts, and the ticks with what they add to the totals and limits
// and store in the bank.
class TestSimulatedSetUp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsInBankTypeOrder();
    // Each _data slot feeds rows to the slot of the same name, which reads them with QFETCH and
    // runs once per row.
    void storedExamCountStartsTheBox_data();
    void storedExamCountStartsTheBox();
    void typeWithoutRecordStartsAtDefault();
    void storedChooseAtLoad_data();
    void storedChooseAtLoad();
    void chapterTickAddsItsQuestions_data();
    void chapterTickAddsItsQuestions();
    void tickThenUntickRestoresTotalsAndLimits();
    void boxTakesDigitsOnly();
    void parentRowOnlyToggles();
    void childlessUpperRowTicks();
    void failedCountsStillStoreTheTick();
    void tickThatCannotBeStoredIsToldAndUndone_data();
    void tickThatCannotBeStoredIsToldAndUndone();
    void destroyedWhileLoading();
    void clickedRowHighlightedAsOneBand();
    void countTableShowsItsColumnsWhole_data();
    void countTableShowsItsColumnsWhole();

private:
    // Made by init and released by cleanup, so each test function and each data row starts with a
    // fresh page.
    std::unique_ptr<SimulatedSetUpFixture> m_setUp;
};

namespace
{
// The type rows run A1, A2, A4, X, B1, A3, so ticking this chapter gives the totals 2,0,0,1,0,0
// used throughout.
const QString kChapter = QStringLiteral("恒牙的外形"); // cateId 112: A1 101, A1 102, X 103
// The third column with nothing ticked: one zero total for each of the six type rows.
const QString kNoTotals = QStringLiteral("0 题,0 题,0 题,0 题,0 题,0 题");
} // namespace

void TestSimulatedSetUp::init()
{
    m_setUp = std::make_unique<SimulatedSetUpFixture>();
    QVERIFY(m_setUp->isOpen());
}

void TestSimulatedSetUp::cleanup()
{
    m_setUp.reset();
}

void TestSimulatedSetUp::rowsInBankTypeOrder()
{
    QVERIFY(m_setUp->open());

    // The first column follows the bank's type order rather than any sort of the names.
    QCOMPARE(m_setUp->tableColumn(0), QStringLiteral("单项选择题(A1型题),单项选择题(A2型题),案例分析题(A4型题),"
                                                     "多项选择题(X型题),配伍题(B1型题),共用题干单选题(A3型题)"));
    // The second column is each type's stored exam count, shown in its box.
    QCOMPARE(m_setUp->tableColumn(1), QStringLiteral("10,5,1,3,1,2"));
    QCOMPARE(m_setUp->tableColumn(2), kNoTotals);
}

void TestSimulatedSetUp::storedExamCountStartsTheBox_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");

    // A stored 0 is not shown as 0: the box falls back to 5.
    QTest::newRow("0 starts at 5") << 0 << QStringLiteral("5");
    QTest::newRow("7 as stored") << 7 << QStringLiteral("7");
}

void TestSimulatedSetUp::storedExamCountStartsTheBox()
{
    QFETCH(int, stored);
    QFETCH(QString, shown);
    // Only the stored count of queTypeId 6 is rewritten, and the types are reloaded so the page
    // sees the change; the reload is expected to return 0.
    QVERIFY(SmallBankCopy::exec({QStringLiteral("update tQueType set exam_count=%1 where queTypeId=6").arg(stored)}));
    QCOMPARE(SqliteClass::instance()->loadQuestionTypes(), 0);

    QVERIFY(m_setUp->open());

    // Box 3 is the fourth row, X in the row order, which is the row this test ties to queTypeId 6.
    QCOMPARE(m_setUp->box(3)->text(), shown);
}

void TestSimulatedSetUp::typeWithoutRecordStartsAtDefault()
{
    // The A2 type leaves the type map but stays in the bank's type table, with a count
    // that a record would show.
    QVERIFY(SmallBankCopy::exec({QStringLiteral("create table keptType as select * from tQueType where queTypeId=2"),
                                 QStringLiteral("update keptType set exam_count=9"),
                                 QStringLiteral("delete from tQueType where queTypeId=2")}));
    // The reload runs while type 2 is absent, so the type map has no record for it; putting the
    // row back afterwards leaves the page a type that is in the table but not in the map.
    QCOMPARE(SqliteClass::instance()->loadQuestionTypes(), 0);
    QVERIFY(SmallBankCopy::exec({QStringLiteral("insert into tQueType select * from keptType")}));

    QVERIFY(m_setUp->open());

    // The A2 row shows 5, the default, and not the 9 put in the table, so a type without a record
    // starts at the default.
    QCOMPARE(m_setUp->tableColumn(1), QStringLiteral("10,5,1,3,1,2"));
    QCOMPARE(m_setUp->tableColumn(2), kNoTotals);
}

void TestSimulatedSetUp::storedChooseAtLoad_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QString>("storedAfterClick");
    QTest::addColumn<QString>("totalsAfterClick");

    // Ticking 112 adds its two A1 and one X.
    const QString counted = QStringLiteral("2 题,0 题,0 题,1 题,0 题,0 题");
    QTest::newRow("0") << "0"
                       << "unticked" << kNoTotals << "1" << counted;
    QTest::newRow("1") << "1"
                       << "ticked" << counted << "0" << kNoTotals;
    // A stored 2 shows as ticked but adds nothing, and a click changes neither the stored value
    // nor the totals.
    QTest::newRow("2, inert") << "2"
                              << "ticked" << kNoTotals << "2" << kNoTotals;
    // Any other value, such as 7, also shows ticked without counting; a click then stores 1 and
    // counts the chapter.
    QTest::newRow("7") << "7"
                       << "ticked" << kNoTotals << "1" << counted;
    // A value that is not a number reads as unticked, and a click ticks it.
    QTest::newRow("x") << "x"
                       << "unticked" << kNoTotals << "1" << counted;
}

void TestSimulatedSetUp::storedChooseAtLoad()
{
    QFETCH(QString, stored);
    QFETCH(QString, image);
    QFETCH(QString, totals);
    QFETCH(QString, storedAfterClick);
    QFETCH(QString, totalsAfterClick);
    // The value is quoted, so choose is written as text and even x can be stored.
    QVERIFY(SmallBankCopy::exec({QStringLiteral("update tCate set choose='%1' where cateId=112").arg(stored)}));

    QVERIFY(m_setUp->open());
    QCOMPARE(m_setUp->image(kChapter), image);
    QCOMPARE(m_setUp->tableColumn(2), totals);
    // Opening the page leaves the stored choose as it was, whatever its value.
    QCOMPARE(SimulatedSetUpFixture::storedChoose(112), stored);

    m_setUp->click(kChapter);

    QCOMPARE(m_setUp->tableColumn(2), totalsAfterClick);
    QCOMPARE(SimulatedSetUpFixture::storedChoose(112), storedAfterClick);
}

void TestSimulatedSetUp::chapterTickAddsItsQuestions_data()
{
    QTest::addColumn<QStringList>("chapters");
    QTest::addColumn<QString>("totals");

    QTest::newRow("two A1, one X") << QStringList{kChapter} << "2 题,0 题,0 题,1 题,0 题,0 题";
    // 龋病病因 adds one A2 but nothing for its deleted A1.
    QTest::newRow("a deleted A1 counts nothing") << QStringList{"龋病病因"} << "0 题,1 题,0 题,0 题,0 题,0 题";
    // Taken together with the next row, 颌骨与神经 adds one A1 and three B1, and 牙髓炎 adds three A4.
    QTest::newRow("a group counts its questions")
        << QStringList{"颌骨与神经", "牙髓炎"} << "1 题,0 题,3 题,0 题,3 题,0 题";
    QTest::newRow("totals add up") << QStringList{kChapter, "颌骨与神经"} << "3 题,0 题,0 题,1 题,3 题,0 题";
}

void TestSimulatedSetUp::chapterTickAddsItsQuestions()
{
    QFETCH(QStringList, chapters);
    QFETCH(QString, totals);
    QVERIFY(m_setUp->open());

    // Each click toggles a row, so a chapter listed twice in one data row would end unticked.
    for (const QString &chapter : chapters)
        m_setUp->click(chapter);

    QCOMPARE(m_setUp->tableColumn(2), totals);
    for (const QString &chapter : chapters)
        QCOMPARE(m_setUp->image(chapter), QStringLiteral("ticked"));
}

void TestSimulatedSetUp::tickThenUntickRestoresTotalsAndLimits()
{
    QVERIFY(m_setUp->open());
    QCOMPARE(m_setUp->limits(), QStringLiteral("none,none,none,none,none,none"));

    m_setUp->click(kChapter);
    QCOMPARE(SimulatedSetUpFixture::storedChoose(112), QStringLiteral("1"));
    // After the tick each box's limit equals its type's total; before any tick there is none.
    QCOMPARE(m_setUp->limits(), QStringLiteral("2,0,0,1,0,0"));
    // The limit refuses what has more digits than the total.
    QCOMPARE(m_setUp->type(0, "100"), QStringLiteral("1"));

    // The second click unticks the chapter and stores 0.
    m_setUp->click(kChapter);
    QCOMPARE(SimulatedSetUpFixture::storedChoose(112), QStringLiteral("0"));
    QCOMPARE(m_setUp->image(kChapter), QStringLiteral("unticked"));
    QCOMPARE(m_setUp->tableColumn(2), kNoTotals);
    // After the untick every limit is 0, not none as before the first tick.
    QCOMPARE(m_setUp->limits(), QStringLiteral("0,0,0,0,0,0"));
}

void TestSimulatedSetUp::boxTakesDigitsOnly()
{
    QVERIFY(m_setUp->open());

    // type returns what the box holds after the keys: letters are refused whole, and leading zeros
    // are kept.
    QCOMPARE(m_setUp->type(0, "abc"), QString());
    QCOMPARE(m_setUp->type(0, "007"), QStringLiteral("007"));
    // Before any tick no total limits the box.
    QCOMPARE(m_setUp->type(0, "100"), QStringLiteral("100"));
}

void TestSimulatedSetUp::parentRowOnlyToggles()
{
    QVERIFY(m_setUp->open());
    // 龋病 has children, so its row opens expanded.
    QTreeWidgetItem *parent = m_setUp->row(QStringLiteral("龋病"));
    QVERIFY(parent->isExpanded());
    const QString before = SimulatedSetUpFixture::storedChoose(31);

    // Clicking a parent only folds or opens it: it shows no image, the totals stay zero and its
    // stored choose is unchanged.
    m_setUp->click(QStringLiteral("龋病"));
    QVERIFY(!parent->isExpanded());
    QCOMPARE(m_setUp->image(QStringLiteral("龋病")), QStringLiteral("none"));
    QCOMPARE(m_setUp->image(QStringLiteral("龋病病因")), QStringLiteral("unticked"));
    QCOMPARE(m_setUp->tableColumn(2), kNoTotals);
    QCOMPARE(SimulatedSetUpFixture::storedChoose(31), before);

    m_setUp->click(QStringLiteral("龋病"));
    QVERIFY(parent->isExpanded());
    QCOMPARE(m_setUp->tableColumn(2), kNoTotals);
}

void TestSimulatedSetUp::childlessUpperRowTicks()
{
    // A top category of its own with one A1 question placed in it directly.
    QVERIFY(SmallBankCopy::exec(
        {QStringLiteral("insert into tCate (cateId, cateName, faId, ord) values (4, '口腔预防医学', 0, 4)"),
         QStringLiteral("update tCateList set cateId=4 where cateListId=16")}));
    // Category 4 sits at the top (faId 0) with no children, and question list 16 is moved into it.
    QVERIFY(m_setUp->open());
    // Before the click this childless top row shows no image, unlike a chapter's unticked one.
    QCOMPARE(m_setUp->image(QStringLiteral("口腔预防医学")), QStringLiteral("none"));

    // A childless top row takes a tick like a chapter: the image turns ticked, its A1 is counted
    // and choose 1 is stored.
    m_setUp->click(QStringLiteral("口腔预防医学"));

    QCOMPARE(m_setUp->image(QStringLiteral("口腔预防医学")), QStringLiteral("ticked"));
    QCOMPARE(m_setUp->tableColumn(2), QStringLiteral("1 题,0 题,0 题,0 题,0 题,0 题"));
    QCOMPARE(SimulatedSetUpFixture::storedChoose(4), QStringLiteral("1"));
}

void TestSimulatedSetUp::failedCountsStillStoreTheTick()
{
    QVERIFY(m_setUp->open());
    // tQue is renamed after the page has opened, so counting the chapter's questions fails while
    // tCate stays writable.
    QVERIFY(SmallBankCopy::exec({QStringLiteral("alter table tQue rename to tQueAway")}));

    m_setUp->click(kChapter);

    // The tick stands and is stored even though the totals stay zero.
    QCOMPARE(m_setUp->image(kChapter), QStringLiteral("ticked"));
    QCOMPARE(m_setUp->tableColumn(2), kNoTotals);
    QCOMPARE(SimulatedSetUpFixture::storedChoose(112), QStringLiteral("1"));
}

void TestSimulatedSetUp::tickThatCannotBeStoredIsToldAndUndone_data()
{
    QTest::addColumn<bool>("readOnly"); // else the disk is full
    QTest::addColumn<QString>("notice");
    QTest::newRow("bank read-only") << true << "模拟考试设置没有保存:题库文件或其所在的文件夹不能写入.";
    QTest::newRow("disk full") << false << "模拟考试设置没有保存:磁盘空间不足.";
}

void TestSimulatedSetUp::tickThatCannotBeStoredIsToldAndUndone()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, notice);
    // Clears the record of notices so that only this row's notices are compared; the record is
    // cleared again at the end for later tests.
    SaveFailureBoxes::reset();
    QVERIFY(m_setUp->open());
    // Either the bank is reopened read-only, or writes to tCate fail as they would on a full disk.
    if (readOnly)
        QVERIFY(m_setUp->reopenReadOnly());
    else
        QVERIFY(SmallBankCopy::failWritesAsOnAFullDisk({"tCate"}));
    // The chapter is clicked twice, yet exactly one notice is expected, and after both clicks the
    // row is unticked and choose is still 0.
    m_setUp->click(kChapter);
    m_setUp->click(kChapter);

    QCOMPARE(SaveFailureBoxes::shown(), QStringList{notice});
    QCOMPARE(m_setUp->image(kChapter), QStringLiteral("unticked"));
    QCOMPARE(m_setUp->tableColumn(2), kNoTotals);
    QCOMPARE(SimulatedSetUpFixture::storedChoose(112), QStringLiteral("0"));
    SaveFailureBoxes::reset();
}

void TestSimulatedSetUp::destroyedWhileLoading()
{
    // The page is deleted right after it is built, while it is still loading; processEvents then
    // runs whatever the load left posted.
    auto *page = new SimulatedExaminatinWidget(nullptr);
    delete page;
    QCoreApplication::processEvents();

    // The load was stopped, not killed: the bank still answers.
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tCate where faId=0").toInt(), 3);
}

void TestSimulatedSetUp::countTableShowsItsColumnsWhole_data()
{
    QTest::addColumn<QSize>("pageSize");
    // The page inside the main window at the default size (1024 x 700) and maximised at 1920 x 1080.
    QTest::newRow("default window") << QSize(850, 560);
    QTest::newRow("maximised") << QSize(1746, 940);
}

void TestSimulatedSetUp::countTableShowsItsColumnsWhole()
{
    QFETCH(QSize, pageSize);
    QVERIFY(m_setUp->open());
    // Events are processed after the resize so the layout settles before the column widths are
    // read.
    m_setUp->page()->resize(pageSize);
    QApplication::processEvents();
    QTableWidget *table = m_setUp->table();
    // Rows are named by their type: no row numbers, and no corner cell beside the header.
    QVERIFY(!table->verticalHeader()->isVisible());
    // A scroll maximum of 0 means the columns fit the viewport with no horizontal scrolling.
    QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
    QHeaderView *header = table->horizontalHeader();
    for (int column = 0; column < table->columnCount(); ++column) {
        const QString title = table->horizontalHeaderItem(column)->text();
        // The column's right edge in viewport pixels, compared with the viewport width below.
        const int end = header->sectionViewportPosition(column) + header->sectionSize(column);
        // Each section must be wider than its title text, so no header is cut off.
        QVERIFY2(header->sectionSize(column) > header->fontMetrics().horizontalAdvance(title),
                 qPrintable(QStringLiteral("\"%1\" in %2 px").arg(title).arg(header->sectionSize(column))));
        QVERIFY2(end <= table->viewport()->width(),
                 qPrintable(
                     QStringLiteral("\"%1\" ends at %2 of %3 px").arg(title).arg(end).arg(table->viewport()->width())));
    }
}

// QTEST_MAIN builds the application and runs every private slot; the moc include is needed because
// the QObject class is declared in this .cpp.
QTEST_MAIN(TestSimulatedSetUp)
#include "TestSimulatedSetUp.moc"

// The clicked chapter's indentation looks like any other row's: the style's
// highlight blue there, left of a row, reads as a stray mark.
void TestSimulatedSetUp::clickedRowHighlightedAsOneBand()
{
    QVERIFY(m_setUp->open());
    const QString clicked = QStringLiteral("牙髓炎");
    const QString other = QStringLiteral("龋病病因");
    m_setUp->click(clicked);
    QTreeWidget *tree = m_setUp->tree();
    const QRect clickedRow = tree->visualItemRect(m_setUp->row(clicked));
    const QRect otherRow = tree->visualItemRect(m_setUp->row(other));
    // Both rows start at the same x, so the same pixel column can be compared between them.
    QCOMPARE(clickedRow.left(), otherRow.left());
    const QImage shown = tree->viewport()->grab().toImage();
    // Six pixels left of the row's edge falls in the indentation, where a highlight would show.
    const int x = clickedRow.left() - 6;
    // Pixels at the clicked row's height and at the other row's height must match.
    QCOMPARE(shown.pixelColor(x, clickedRow.center().y()), shown.pixelColor(x, otherRow.center().y()));
}
