/*
 * Tests the folding chapter model against a fresh SmallBankCopy for each test. loadData builds a
 * flat list of rows, and each row's Qt::UserRole carries a NavNode pointer that the helpers unpack
 * through ItemPointer. A click through expandCollapse or expandCollapseRow either emits
 * sendChildrenSignals for a sub-chapter row or removes and reinserts a chapter's sub-chapter rows.
 * QSignalSpy objects record which of these model signals fire. init opens the copy before each
 * test and cleanup releases it.
 */
#include "widgets/ItemPointer.h"
#include "widgets/NavModel.h"

#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QSignalSpy>
#include <QtTest>

// The folding chapter tree on the small bank. Chapters in their order: 3 牙体牙髓病学
// (sub-chapters 32, 31), 1 口腔解剖生理学 (12, 11), 2 口腔组织病理学 (21); all expanded
// after loading: rows 3, 32, 31, 1, 12, 11, 2, 21.
class TestNavModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsAfterLoading_data();
    void rowsAfterLoading();
    void itemData_data();
    void itemData();
    void subChapterClickEmitsAndKeepsRows();
    void chapterClickFoldsAndUnfolds();
    void rowsOutsideTheListDoNothing_data();
    void rowsOutsideTheListDoNothing();
    void chapterWithoutSubChaptersDoesNothing();
    void failingChapterQueryLeavesAnEmptyTree();

private:
    static QStringList labels(const NavModel &model);
    static const NavNode *nodeAt(const NavModel &model, int row);

    // Lives as long as the test object, while m_bank is renewed for each test.
    TempWorkDir m_workDir;
    // Held by pointer so that cleanup can drop one SmallBankCopy and init can create the next,
    // giving each test its own copy object.
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestNavModel::init()
{
    m_bank.reset(new SmallBankCopy);
    // A copy that does not open fails the current test before its body runs.
    QVERIFY(m_bank->isOpen());
}

void TestNavModel::cleanup()
{
    m_bank.reset();
}

QStringList TestNavModel::labels(const NavModel &model)
{
    QStringList result;
    // Walks the current rows only, so the labels of folded sub-chapters are absent from the
    // result.
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.index(row, 0).data().toString();
    return result;
}

const NavNode *TestNavModel::nodeAt(const NavModel &model, int row)
{
    // Turns the UserRole variant back into the node pointer; rowsAfterLoading checks it with
    // QVERIFY before reading fields through it.
    return ItemPointer::fromVariant<NavNode>(model.index(row, 0).data(Qt::UserRole));
}

void TestNavModel::rowsAfterLoading_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("cateId");
    QTest::addColumn<int>("childCount");
    QTest::addColumn<bool>("lastChild");
    // Row 5 (sub-chapter 11) is not listed; the rows given cover each chapter and the first and
    // last rows of each group.
    QTest::newRow("first chapter") << 0 << "牙体牙髓病学" << 1 << 3 << 2 << false;
    QTest::newRow("its first sub-chapter") << 1 << "牙髓病和根尖周病" << 2 << 32 << 1 << false;
    QTest::newRow("its last sub-chapter") << 2 << "龋病" << 2 << 31 << 2 << true;
    QTest::newRow("second chapter") << 3 << "口腔解剖生理学" << 1 << 1 << 2 << false;
    // Chapter 1 lists sub-chapter 12 before 11, so the larger cateId comes first and only ord can
    // explain the order.
    QTest::newRow("ord, not id, orders sub-chapters") << 4 << "颌面部解剖" << 2 << 12 << 1 << false;
    QTest::newRow("last chapter") << 6 << "口腔组织病理学" << 1 << 2 << 1 << false;
    // lastChild marks the final row of a group, here the single sub-chapter of chapter 2.
    QTest::newRow("only sub-chapter closes its group") << 7 << "牙体组织" << 2 << 21 << 1 << true;
}

void TestNavModel::rowsAfterLoading()
{
    QFETCH(int, row);
    QFETCH(QString, label);
    QFETCH(int, level);
    QFETCH(int, cateId);
    QFETCH(int, childCount);
    QFETCH(bool, lastChild);

    NavModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.loadData();
    // Three chapters plus five sub-chapters give 8 rows.
    QCOMPARE(model.rowCount(), 8);
    // All rows arrive in one insertion, with first row 0 and last row 7, rather than one signal
    // per row.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), 0);
    QCOMPARE(inserted.first().at(2).toInt(), 7);

    QCOMPARE(model.index(row, 0).data().toString(), label);
    const NavNode *node = nodeAt(model, row);
    QVERIFY(node);
    QCOMPARE(node->name, label);
    QCOMPARE(node->level, level);
    QCOMPARE(node->cateId, cateId);
    QCOMPARE(node->childCount, childCount);
    QCOMPARE(node->lastChild, lastChild);
    // Every node starts expanded after loading.
    QVERIFY(!node->collapsed);
}

void TestNavModel::itemData_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("valid");
    // Only the display and user roles answer; tooltip and decoration give an invalid variant.
    QTest::newRow("display role") << 1 << int(Qt::DisplayRole) << true;
    QTest::newRow("user role") << 1 << int(Qt::UserRole) << true;
    QTest::newRow("other role") << 1 << int(Qt::ToolTipRole) << false;
    QTest::newRow("decoration role") << 0 << int(Qt::DecorationRole) << false;
}

void TestNavModel::itemData()
{
    QFETCH(int, row);
    QFETCH(int, role);
    QFETCH(bool, valid);
    NavModel model;
    model.loadData();
    QCOMPARE(model.index(row, 0).data(role).isValid(), valid);
    // An index of another model for a row this one does not have yields nothing.
    NavModel other;
    // The other model is never loaded, so its index for row 8 cannot point into this model's rows
    // and must yield nothing.
    QVERIFY(!model.data(other.index(8, 0), Qt::UserRole).isValid());
    QVERIFY(!model.data(QModelIndex(), Qt::DisplayRole).isValid());
}

void TestNavModel::subChapterClickEmitsAndKeepsRows()
{
    NavModel model;
    model.loadData();
    const QStringList before = labels(model);
    QSignalSpy children(&model, &NavModel::sendChildrenSignals);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    // Both click entry points are used on row 2 (sub-chapter 31), and each one emits once, hence
    // the count of 2.
    model.expandCollapse(model.index(2, 0));
    model.expandCollapseRow(2);
    // Each emission carries the sub-chapter's cateId and name.
    QCOMPARE(children.count(), 2);
    for (const QList<QVariant> &arguments : qAsConst(children))
        QCOMPARE(arguments, (QList<QVariant>{31, QStringLiteral("龋病")}));
    // currentRow remembers the clicked sub-chapter row.
    QCOMPARE(model.currentRow(), 2);
    QCOMPARE(labels(model), before);
    // A sub-chapter click never changes the row list.
    QCOMPARE(removed.count() + inserted.count(), 0);
}

void TestNavModel::chapterClickFoldsAndUnfolds()
{
    NavModel model;
    model.loadData();
    const QStringList before = labels(model);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy children(&model, &NavModel::sendChildrenSignals);

    // Row 3 is chapter 1; its sub-chapters at rows 4 and 5 go in a single removal (first 4, last
    // 5), leaving 6 rows.
    model.expandCollapseRow(3);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 4);
    QCOMPARE(removed.first().at(2).toInt(), 5);
    QCOMPARE(labels(model),
             (QStringList{"牙体牙髓病学", "牙髓病和根尖周病", "龋病", "口腔解剖生理学", "口腔组织病理学", "牙体组织"}));
    QVERIFY(nodeAt(model, 3)->collapsed);

    // The second click on the same chapter reinserts rows 4 and 5 at the same place.
    model.expandCollapseRow(3);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), 4);
    QCOMPARE(inserted.first().at(2).toInt(), 5);
    QCOMPARE(labels(model), before);
    // The sub-chapters come back in their order, the last one again closing the group.
    QVERIFY(nodeAt(model, 5)->lastChild);
    QVERIFY(!nodeAt(model, 4)->lastChild);
    // Chapter clicks never emit sendChildrenSignals.
    QCOMPARE(children.count(), 0);
}

void TestNavModel::rowsOutsideTheListDoNothing_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("negative") << -1;
    // 8 equals rowCount, so it is the first row that does not exist.
    QTest::newRow("one past the end") << 8;
    QTest::newRow("far beyond") << 1000;
}

void TestNavModel::rowsOutsideTheListDoNothing()
{
    QFETCH(int, row);
    NavModel model;
    model.loadData();
    // A sub-chapter click first sets currentRow to 5 and leaves the rows as they are, so the test
    // can see that an out-of-range click keeps it.
    model.expandCollapseRow(5);
    const QStringList before = labels(model);
    QSignalSpy children(&model, &NavModel::sendChildrenSignals);
    // Any fold would announce itself through rowsAboutToBeRemoved before the rows go.
    QSignalSpy layout(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    model.expandCollapseRow(row);
    QCOMPARE(children.count(), 0);
    QCOMPARE(layout.count(), 0);
    QCOMPARE(labels(model), before);
    QCOMPARE(model.currentRow(), 5);
}

void TestNavModel::chapterWithoutSubChaptersDoesNothing()
{
    // The new chapter has faId 0, so it is top level, and ord 9 places it last, as row 8 of 9.
    QVERIFY(
        SmallBankCopy::exec({"insert into tCate (cateId, cateName, faId, ord, choose) values (4, '空章节', 0, 9, 0)"}));
    NavModel model;
    model.loadData();
    QCOMPARE(model.rowCount(), 9);
    const NavNode *empty = nodeAt(model, 8);
    QCOMPARE(empty->name, QStringLiteral("空章节"));
    // A chapter without sub-chapters closes its own group.
    QVERIFY(empty->lastChild);
    QSignalSpy children(&model, &NavModel::sendChildrenSignals);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // A click on a chapter with no sub-chapters neither folds it nor emits, and collapsed stays
    // false.
    model.expandCollapseRow(8);
    QVERIFY(!empty->collapsed);
    QCOMPARE(children.count() + removed.count() + inserted.count(), 0);
}

void TestNavModel::failingChapterQueryLeavesAnEmptyTree()
{
    // With the database closed the chapter query fails, so loadData returns false and inserts
    // nothing.
    SqliteClass::instance()->closeDatabase();
    NavModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QVERIFY(!model.loadData());
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(inserted.count(), 0);
    // A click on row 0 of the empty tree has to return quietly; the test only needs it not to
    // crash.
    model.expandCollapseRow(0);
}

QTEST_MAIN(TestNavModel)
#include "TestNavModel.moc"
