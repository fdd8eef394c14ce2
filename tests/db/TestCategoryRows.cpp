/*
 * Exercises the SqliteClass calls that build list rows of categories, each against a fresh copy of
 * the small demo bank that init opens and cleanup releases. Setup statements go through
 * SmallBankCopy::exec before the call under test, so edits from one test never reach the next.
 * Returned rows are heap SqliteData records that the test frees with qDeleteAll or a
 * QScopedPointer. They are compared as whole strings built by cells() or ids(), so a value landing
 * in the wrong field fails the comparison.
 */
#include "db/SqliteClass.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QtTest>

// Category rows for the list pages over the small demo bank: which cell holds what, the
// order of the rows, the next chapter, the recent categories and the paper-set trees.
class TestCategoryRows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void summary_data();
    void summary();
    void summaryOfUnknownCategoryLeavesPointer();
    void nextSummary_data();
    void nextSummary();
    void childrenWithChoose();
    void childrenWithStats();
    void failedCountKeepsEarlierRows();
    void childCategories();
    void recentCategories_data();
    void recentCategories();
    void paperSetCategories_data();
    void paperSetCategories();

private:
    static QString cells(const SqliteData *row);
    static QString ids(const QList<SqliteData *> &rows);

    // Declared before m_bank, so it is built first and destroyed after the bank copy.
    TempWorkDir m_workDir;
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestCategoryRows::init()
{
    // Qt runs init before each test function and each data row, so every row starts from the bank
    // as shipped.
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestCategoryRows::cleanup()
{
    m_bank.reset();
}

// value1 to value9 joined by "|", then the time (or "null").
QString TestCategoryRows::cells(const SqliteData *row)
{
    // Unset fields show as nothing between bars: "31|龋病|1|0|0|||||null" is value1 31, value2 the
    // name, value3 to value5 counts, value6 to value9 empty and no time.
    return QStringList{
        row->value1,
        row->value2,
        row->value3,
        row->value4,
        row->value5,
        row->value6,
        row->value7,
        row->value8,
        row->value9,
        row->time.isNull() ? QStringLiteral("null") : row->time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))}
        .join(QLatin1Char('|'));
}

QString TestCategoryRows::ids(const QList<SqliteData *> &rows)
{
    // Only value1 of each row, in list order; an empty list gives "".
    QStringList values;
    for (const SqliteData *row : rows)
        values.append(row->value1);
    return values.join(QLatin1Char(','));
}

void TestCategoryRows::summary_data()
{
    QTest::addColumn<int>("cateId");
    QTest::addColumn<QString>("expected");
    // value3 to value5 hold questions, right and answered: 112 has three questions, one right,
    // three answered, and its latest answer time.
    QTest::newRow("answered section") << 112 << "112|恒牙的外形|3|1|3|||||2024-05-06 09:15:00";
    QTest::newRow("chapter without answers") << 31 << "31|龋病|1|0|0|||||null";
    // 11 shows zeros though its sections 111 and 112 have answers, because only its own groups
    // count.
    QTest::newRow("parent without groups of its own") << 11 << "11|牙体解剖|0|0|0|||||null";
}

void TestCategoryRows::summary()
{
    QFETCH(int, cateId);
    QFETCH(QString, expected);
    SqliteData *row = nullptr;
    QCOMPARE(SqliteClass::instance()->getCategorySummary(row, cateId), 0);
    // Taking ownership before the QVERIFY means a failing check, which returns early, still frees
    // the row.
    QScopedPointer<SqliteData> owner(row);
    QVERIFY(row);
    QCOMPARE(cells(row), expected);
}

void TestCategoryRows::summaryOfUnknownCategoryLeavesPointer()
{
    SqliteData kept;
    // Pointing at a stack object shows that an unknown id neither replaces nor clears the pointer,
    // and nothing gets deleted.
    SqliteData *row = &kept;
    QCOMPARE(SqliteClass::instance()->getCategorySummary(row, 999), 0);
    QCOMPARE(row, &kept);
}

void TestCategoryRows::nextSummary_data()
{
    QTest::addColumn<int>("cateId");
    QTest::addColumn<QString>("expected");
    // Counts sit in value6 (questions), value7 (answered) and value8 (right); value3 to value5 stay.
    QTest::newRow("next sibling by ord") << 32 << "31|龋病|kept|kept|kept|1|0|0||null";
    // 21 is the only child of 2, so the category itself comes back.
    QTest::newRow("only child gives itself") << 21 << "21|牙体组织|kept|kept|kept|0|0|0||null";
    // Under 11 the ord order is 112 then 111, so 111 is last and returns itself.
    QTest::newRow("last child gives itself") << 111 << "111|牙的分类与萌出|kept|kept|kept|3|0|0||null";
    QTest::newRow("next section") << 311 << "312|龋病的诊断与治疗|kept|kept|kept|2|0|0||null";
    // The top level runs 3, 1, 2 by ord, so an unknown id gives 2.
    QTest::newRow("unknown category gives the last top level") << 999 << "2|口腔组织病理学|kept|kept|kept|0|0|0||null";
}

void TestCategoryRows::nextSummary()
{
    QFETCH(int, cateId);
    QFETCH(QString, expected);
    SqliteData row;
    // Presetting value3 to value5 shows the call fills the given row and leaves those fields
    // alone.
    row.value3 = row.value4 = row.value5 = QStringLiteral("kept");
    QCOMPARE(SqliteClass::instance()->getNextCategorySummary(cateId, &row), 0);
    QCOMPARE(cells(&row), expected);
}

void TestCategoryRows::childrenWithChoose()
{
    // Category 1 is marked chosen so value8 can be seen to carry the flag.
    QVERIFY(SmallBankCopy::exec({"update tCate set choose = 1 where cateId = 1"}));
    SqliteData *earlier = new SqliteData;
    // The call appends after this row rather than clearing the list.
    QList<SqliteData *> rows{earlier};
    QCOMPARE(SqliteClass::instance()->getChildCategoriesWithChoose(rows, 0), 0);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.first(), earlier);
    // Rows come in ord order 3, 1, 2; value3 matches the child count, 2 for 3 (32 and 31) and 1
    // for 2.
    QCOMPARE(cells(rows.at(1)), QStringLiteral("3|牙体牙髓病学|2|||||0||null"));
    QCOMPARE(cells(rows.at(2)), QStringLiteral("1|口腔解剖生理学|2|||||1||null"));
    QCOMPARE(cells(rows.at(3)), QStringLiteral("2|口腔组织病理学|1|||||0||null"));
    // Frees the appended rows and the earlier one alike.
    qDeleteAll(rows);
    rows.clear();

    // A leaf gives result 0 and an empty list.
    QCOMPARE(SqliteClass::instance()->getChildCategoriesWithChoose(rows, 112), 0);
    QVERIFY(rows.isEmpty());
}

void TestCategoryRows::childrenWithStats()
{
    QList<SqliteData *> rows;
    QCOMPARE(SqliteClass::instance()->getChildCategoriesWithStats(rows, 11), 0);
    QCOMPARE(rows.size(), 2);
    // 112 precedes 111 by ord, with the same 3, 1, 3 as its summary.
    QCOMPARE(cells(rows.at(0)), QStringLiteral("112|恒牙的外形|3|1|3|0||0||2024-05-06 09:15:00"));
    QCOMPARE(cells(rows.at(1)), QStringLiteral("111|牙的分类与萌出|3|0|0|0||0||null"));
    qDeleteAll(rows);
}

void TestCategoryRows::failedCountKeepsEarlierRows()
{
    // The category statement still runs; the first count of the first row fails.
    QVERIFY(SmallBankCopy::exec({"drop table tQue"}));
    QList<SqliteData *> rows;
    SqliteClass *sqlite = SqliteClass::instance();
    // tCate still exists, so the category statement runs; the count over tQue fails and the call
    // returns -1.
    QCOMPARE(sqlite->getChildCategoriesWithStats(rows, 0), -1);
    QVERIFY(rows.isEmpty());
    QVERIFY2(sqlite->lastError().contains(QStringLiteral("tQue")), qPrintable(sqlite->lastError()));
    // The read transaction ended with the failure.
    QVERIFY(SmallBankCopy::exec({"BEGIN", "ROLLBACK"}));

    SqliteData row;
    // The sibling is found before the counts fail, so a -1 result can come with value1 already set
    // to 31.
    QCOMPARE(sqlite->getNextCategorySummary(32, &row), -1);
    QCOMPARE(row.value1, QStringLiteral("31"));
}

void TestCategoryRows::childCategories()
{
    QList<SqliteData *> rows;
    // Here the category id comes before the list, unlike the other calls.
    QCOMPARE(SqliteClass::instance()->getChildCategories(3, rows), 0);
    QCOMPARE(ids(rows), QStringLiteral("32,31"));
    QCOMPARE(cells(rows.at(0)), QStringLiteral("32|牙髓病和根尖周病||||||||null"));
    qDeleteAll(rows);
}

void TestCategoryRows::recentCategories_data()
{
    QTest::addColumn<int>("extraCategories");
    QTest::addColumn<int>("rows");
    QTest::newRow("as shipped") << 0 << 2;
    // Two shipped plus nine new give eleven; ten or more new still give eleven, so the list stops
    // there.
    QTest::newRow("eleven practised") << 9 << 11;
    QTest::newRow("twelve practised") << 10 << 11;
    QTest::newRow("fifteen practised") << 13 << 11;
}

void TestCategoryRows::recentCategories()
{
    QFETCH(int, extraCategories);
    QFETCH(int, rows);
    // Each extra category has one answered question, answered a day after the previous one.
    QStringList setup;
    for (int i = 1; i <= extraCategories; ++i) {
        const int cateId = 1000 + i;
        // For i = 1: category 1001 under 3 with ord 11, group 1001, question 5001 answered on
        // 2024-06-01; the day is padded so 9 gives 09, and all these times follow the shipped May
        // answers.
        setup << QStringLiteral("insert into tCate (cateId, cateName, faId, ord) values (%1, 'c%1', 3, %2)")
                     .arg(cateId)
                     .arg(10 + i)
              << QStringLiteral("insert into tCateList (cateListId, cateId, queTypeId, publicQueText, ord) values "
                                "(%1, %1, 1, '', 1)")
                     .arg(cateId)
              << QStringLiteral("insert into tQue (queId, cateListId, queText, IsDel, userStatus, userTime) values "
                                "(%1, %2, 'q', 0, 1, '2024-06-%3 08:00:00')")
                     .arg(5000 + i)
                     .arg(cateId)
                     .arg(i, 2, 10, QLatin1Char('0'));
    }
    QVERIFY(SmallBankCopy::exec(setup));

    QList<SqliteData *> list;
    QCOMPARE(SqliteClass::instance()->getRecentCategories(list), 0);
    QCOMPARE(list.size(), rows);
    for (int i = 1; i < list.size(); ++i)
        QVERIFY(list.at(i - 1)->time >= list.at(i)->time);
    // The shipped ones, oldest, come last when they fit.
    if (extraCategories == 0) {
        // value3 holds a question id (111) and value4 the parent category (21).
        QCOMPARE(cells(list.at(0)), QStringLiteral("211|釉质与牙本质|111|21||||||2024-05-07 20:05:00"));
        QCOMPARE(cells(list.at(1)), QStringLiteral("112|恒牙的外形|103|11||||||2024-05-06 09:15:00"));
    } else {
        // The newest row is the last category inserted, with its question 5000 + extraCategories
        // in value3.
        QCOMPARE(list.first()->value1, QString::number(1000 + extraCategories));
        QCOMPARE(list.first()->value3, QString::number(5000 + extraCategories));
    }
    qDeleteAll(list);
}

void TestCategoryRows::paperSetCategories_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("hType");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("expected");
    QTest::newRow("predicted papers, no filter") << "ytCate" << 0 << 0 << "2,1";
    QTest::newRow("predicted papers, H_type 1") << "ytCate" << 1 << 0 << "1";
    QTest::newRow("predicted papers, H_type 2") << "ytCate" << 2 << 0 << "2";
    // mjCate orders 1 before 2; H_type 2 matches nothing there, still result 0 with an empty list.
    QTest::newRow("secret papers, H_type 1") << "mjCate" << 1 << 0 << "1,2";
    QTest::newRow("secret papers, H_type 2") << "mjCate" << 2 << 0 << "";
    // Only ytCate and mjCate are accepted; other names, SQL text included, return -1 with no rows.
    QTest::newRow("bank categories are not a paper set") << "tCate" << 0 << -1 << "";
    QTest::newRow("lesson bank is not a paper set") << "vtCate" << 0 << -1 << "";
    QTest::newRow("statement text as a table name") << "ytCate where 1=1 --" << 0 << -1 << "";
}

void TestCategoryRows::paperSetCategories()
{
    QFETCH(QString, table);
    QFETCH(int, hType);
    QFETCH(int, result);
    QFETCH(QString, expected);
    QList<SqliteData *> rows;
    QCOMPARE(SqliteClass::instance()->getCategoriesOfTable(rows, 0, hType, table), result);
    QCOMPARE(ids(rows), expected);
    if (!rows.isEmpty())
        QCOMPARE(rows.first()->value2.isEmpty(), false);
    qDeleteAll(rows);
}

QTEST_GUILESS_MAIN(TestCategoryRows)
#include "TestCategoryRows.moc"
