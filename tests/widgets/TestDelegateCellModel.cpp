/*
 * Checks DelegateCellModel against a copy of the small bank that init makes before each test
 * function and data row and that cleanup drops after it. loadData fills one row per section under
 * a category id, and getData hands out each row's SqliteData record, or nullptr outside the list.
 * data() exposes that record only under Qt::UserRole, and updateRow rereads a single row in place.
 * Tests that change the bank run SQL through SmallBankCopy::exec between loading and rereading,
 * then watch dataChanged or modelReset with QSignalSpy.
 */
#include "widgets/DelegateCellModel.h"
#include "widgets/ItemPointer.h"

#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QSignalSpy>
#include <QtTest>

// The section list of one sub-chapter on the small bank: sub-chapter 11 holds
// 112 恒牙的外形 (3 questions: 101 right, 102 and 103 wrong, last answer
// 2024-05-06 09:15:00) and 111 牙的分类与萌出 (3 questions, none answered).
class TestDelegateCellModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowCounts_data();
    void rowCounts();
    void sectionRecords_data();
    void sectionRecords();
    void itemData_data();
    void itemData();
    void getDataOutsideTheList_data();
    void getDataOutsideTheList();
    void updateRowAfterAReset();
    void updateRowOutsideTheListChangesNothing_data();
    void updateRowOutsideTheListChangesNothing();
    void updateRowKeepsTheRecordWhenTheReadFails();
    void reloadGivesFreshRecords();

private:
    TempWorkDir m_workDir;
    // Rebuilt in init for every test function and data row, so SQL run by one test never reaches
    // the next.
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestDelegateCellModel::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestDelegateCellModel::cleanup()
{
    m_bank.reset();
}

void TestDelegateCellModel::rowCounts_data()
{
    QTest::addColumn<int>("faId");
    QTest::addColumn<int>("count");
    QTest::newRow("sub-chapter with two sections") << 11 << 2;
    QTest::newRow("sub-chapter with one section") << 12 << 1;
    // A section id and an id absent from the bank both give an empty list rather than an error.
    QTest::newRow("a section has no children") << 111 << 0;
    QTest::newRow("unknown category") << 9999 << 0;
}

void TestDelegateCellModel::rowCounts()
{
    QFETCH(int, faId);
    QFETCH(int, count);
    DelegateCellModel model;
    model.loadData(faId);
    QCOMPARE(model.rowCount(), count);
    QCOMPARE(model.count(), count);
    // Row `count` is one past the end, so getData must give nullptr there; for the empty lists
    // this is row 0.
    QCOMPARE(model.getData(count), nullptr);
}

void TestDelegateCellModel::sectionRecords_data()
{
    QTest::addColumn<int>("faId");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("time");
    // The cells are value1 to value5: section id, name, question count, right answers and answered
    // questions, so 112 with one right and two wrong of three gives 3, 1, 3.
    QTest::newRow("answered section") << 11 << 0 << QStringList{"112", "恒牙的外形", "3", "1", "3"}
                                      << "2024-05-06 09:15:00";
    // An empty string stands for a null time, since QDateTime::toString on a null value yields an
    // empty string.
    QTest::newRow("section without answers") << 11 << 1 << QStringList{"111", "牙的分类与萌出", "3", "0", "0"} << "";
    // The expected total of 2 leaves out a question the bank holds as deleted.
    QTest::newRow("a deleted question does not count")
        << 31 << 0 << QStringList{"311", "龋病病因", "2", "0", "0"} << "";
    QTest::newRow("other chapter") << 21 << 0 << QStringList{"211", "釉质与牙本质", "3", "1", "1"}
                                   << "2024-05-07 20:05:00";
}

void TestDelegateCellModel::sectionRecords()
{
    QFETCH(int, faId);
    QFETCH(int, row);
    QFETCH(QStringList, cells);
    QFETCH(QString, time);
    DelegateCellModel model;
    model.loadData(faId);
    const SqliteData *record = model.getData(row);
    QVERIFY(record);
    // The extra parentheses stop the commas inside the braces from splitting the QCOMPARE macro
    // arguments.
    QCOMPARE((QStringList{record->value1, record->value2, record->value3, record->value4, record->value5}), cells);
    QCOMPARE(record->time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), time);
}

void TestDelegateCellModel::itemData_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("valid");
    // Only Qt::UserRole carries the record; the other roles give an invalid QVariant.
    QTest::newRow("user role") << int(Qt::UserRole) << true;
    QTest::newRow("display role") << int(Qt::DisplayRole) << false;
    QTest::newRow("tool tip role") << int(Qt::ToolTipRole) << false;
}

void TestDelegateCellModel::itemData()
{
    QFETCH(int, role);
    QFETCH(bool, valid);
    DelegateCellModel model;
    model.loadData(11);
    for (int row = 0; row < model.count(); ++row) {
        const QVariant value = model.index(row, 0).data(role);
        QCOMPARE(value.isValid(), valid);
        if (valid)
            QCOMPARE(ItemPointer::fromVariant<SqliteData>(value), model.getData(row));
    }
    // The full address survives the trip through the variant.
    QCOMPARE(ItemPointer::fromVariant<SqliteData>(ItemPointer::toVariant(model.getData(1))), model.getData(1));
    // An index made by `other` is foreign to `model`; after `model` reloads sub-chapter 12, which
    // has a single row, that index's row 1 is out of range too, and data() must still give an
    // invalid QVariant.
    DelegateCellModel other;
    other.loadData(31);
    QVERIFY(!model.data(QModelIndex(), Qt::UserRole).isValid());
    model.loadData(12);
    QVERIFY(!model.data(other.index(1, 0), Qt::UserRole).isValid());
}

void TestDelegateCellModel::getDataOutsideTheList_data()
{
    QTest::addColumn<int>("faId");
    QTest::addColumn<int>("row");
    QTest::newRow("empty list, row 0") << 111 << 0;
    QTest::newRow("one past the end") << 11 << 2;
    QTest::newRow("negative") << 11 << -1;
}

void TestDelegateCellModel::getDataOutsideTheList()
{
    QFETCH(int, faId);
    QFETCH(int, row);
    DelegateCellModel model;
    model.loadData(faId);
    QCOMPARE(model.getData(row), nullptr);
}

void TestDelegateCellModel::updateRowAfterAReset()
{
    DelegateCellModel model;
    model.loadData(11);
    // Clears the answers behind the model's back; the model keeps its old figures until updateRow
    // rereads.
    QVERIFY(SmallBankCopy::exec({"update tQue set userStatus = '0', userAnswer = null, userTime = null "
                                 "where cateListId in (1, 2, 3)"}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Rereading only row 0 (section 112) drops its right and answered counts to 0 and nulls its
    // time, while the list keeps both rows.
    model.updateRow(0);
    const SqliteData *record = model.getData(0);
    QCOMPARE((QStringList{record->value1, record->value2, record->value3, record->value4, record->value5}),
             (QStringList{"112", "恒牙的外形", "3", "0", "0"}));
    QVERIFY(record->time.isNull());
    // The row repaints with its new figures at once.
    QCOMPARE(changed.count(), 1);
    // The changed range is exactly the one cell, index(0, 0) to index(0, 0).
    QCOMPARE(changed.first().at(0).toModelIndex(), model.index(0, 0));
    QCOMPARE(changed.first().at(1).toModelIndex(), model.index(0, 0));
    QCOMPARE(model.count(), 2);
}

void TestDelegateCellModel::updateRowOutsideTheListChangesNothing_data()
{
    QTest::addColumn<int>("row");
    // For sub-chapter 11, count() is 2, so both cases lie just outside rows 0 and 1.
    QTest::newRow("count") << 2;
    QTest::newRow("negative") << -1;
}

void TestDelegateCellModel::updateRowOutsideTheListChangesNothing()
{
    QFETCH(int, row);
    DelegateCellModel model;
    model.loadData(11);
    const SqliteData *first = model.getData(0);
    const SqliteData *second = model.getData(1);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.updateRow(row);
    QCOMPARE(model.count(), 2);
    // Same addresses: an out-of-range updateRow neither replaces nor frees any record.
    QCOMPARE(model.getData(0), first);
    QCOMPARE(model.getData(1), second);
    QCOMPARE(changed.count(), 0);
}

void TestDelegateCellModel::updateRowKeepsTheRecordWhenTheReadFails()
{
    DelegateCellModel model;
    model.loadData(11);
    const SqliteData *first = model.getData(0);
    // Closing the shared database makes the reread fail; row 0 must keep its old record, still
    // showing 3 answered, and emit nothing.
    SqliteClass::instance()->closeDatabase();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.updateRow(0);
    QCOMPARE(model.getData(0), first);
    QCOMPARE(first->value5, QStringLiteral("3"));
    QCOMPARE(changed.count(), 0);
}

void TestDelegateCellModel::reloadGivesFreshRecords()
{
    DelegateCellModel model;
    model.loadData(11);
    QVERIFY(
        SmallBankCopy::exec({"update tQue set userStatus = '1', userTime = '2025-01-02 03:04:05' where queId = 104"}));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Loading the same id again resets the model once and builds its records afresh from the bank.
    model.loadData(11);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.count(), 2);
    QCOMPARE(model.getData(1)->value4, QStringLiteral("1"));
    QCOMPARE(model.getData(1)->time, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
}

QTEST_MAIN(TestDelegateCellModel)
#include "TestDelegateCellModel.moc"
