/*
 * Checks the single-figure queries of SqliteClass: question, answered and right counts per
 * category and for the whole bank, last answer times, child counts, the last sibling by ord, name
 * and text lookups and the -1 error path, each against a fresh small bank copy from init. The
 * central check, childTotalsAsPerCategoryCounts, rebuilds every child row of every parent with
 * plain per-category statements and requires getChildCategoriesWithStats to give the same strings.
 * It does so on the small bank, a large studied bank and a bank storing everything as text, each
 * with edge rows added. Setup statements and reference reads go through the static SmallBankCopy
 * helpers, which are also used while the large or untyped copy is the one open.
 */
#include "db/SqliteClass.h"
#include "support/LargeBankCopy.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"
#include "support/UntypedBankCopy.h"

#include <QSqlQuery>
#include <QtTest>

// Counts, lookups and tree navigation over the small demo bank: a category counts only the
// live questions of its own groups; answered means a status other than '0', right means '1'.
class TestCategoryStatistics : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void categoryCounts_data();
    void categoryCounts();
    void childTotalsAsPerCategoryCounts_data();
    void childTotalsAsPerCategoryCounts();
    void bankCounts_data();
    void bankCounts();
    void bankCountsOfAnUntypedBank();
    void childCategoryCount_data();
    void childCategoryCount();
    void lastSibling_data();
    void lastSibling();
    void lookups();
    void failedStatementReturnsMinusOne();

private:
    static QStringList perCategoryRows();
    static QStringList childRowsWithStats();

    // Declared before m_bank, so it outlives the bank copy.
    TempWorkDir m_workDir;
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestCategoryStatistics::init()
{
    // Runs before each test and each data row, so setup changes never carry over.
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestCategoryStatistics::cleanup()
{
    m_bank.reset();
}

void TestCategoryStatistics::categoryCounts_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<int>("cateId");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("answered");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("lastTime");

    // 112 as shipped: three live questions, all answered, one right, last answered at this time.
    QTest::newRow("section with right and wrong answers")
        << QStringList() << 112 << 3 << 3 << 1 << "2024-05-06 09:15:00";
    // 11 owns no group, so its sections' questions are not counted for it.
    QTest::newRow("parent whose questions all sit in sub-categories") << QStringList() << 11 << 0 << 0 << 0 << "";
    QTest::newRow("top level") << QStringList() << 3 << 0 << 0 << 0 << "";
    QTest::newRow("chapter with a group of its own") << QStringList() << 31 << 1 << 0 << 0 << "";
    // Question 116 is deleted, so answering it changes neither the count of 2 nor the answered
    // figure of 311.
    QTest::newRow("answered deleted question counts nowhere")
        << QStringList{"update tQue set userStatus = 1, userTime = '2024-06-01 10:00:00' where queId = 116"} << 311 << 2
        << 0 << 0 << "";
    // 211 goes from one answered and right to two answered, one right, and the new time becomes
    // the latest.
    QTest::newRow("status 2 is answered, not right")
        << QStringList{"update tQue set userStatus = 2, userTime = '2024-06-02 08:00:00' where queId = 113"} << 211 << 3
        << 2 << 1 << "2024-06-02 08:00:00";
    // In SQL, NULL != '0' is not true, so 107 counts as a question but not as answered, and its
    // time is ignored.
    QTest::newRow("NULL status is neither answered nor unanswered")
        << QStringList{"update tQue set userStatus = NULL, userTime = '2024-06-03 08:00:00' where queId = 107"} << 121
        << 4 << 0 << 0 << "";
    // Likewise IsDel != '1' is not true for a NULL IsDel, so question 124 drops out of every
    // figure even once answered, leaving 321 four questions.
    QTest::newRow("NULL IsDel is skipped like a deleted question")
        << QStringList{"update tQue set userStatus = 1, userTime = '2024-06-04 08:00:00' where queId = 124"} << 321 << 4
        << 0 << 0 << "";
    // A new empty section 313 under 31 gives zeros and no time.
    QTest::newRow("leaf without questions")
        << QStringList{"insert into tCate (cateId, cateName, faId, ord) values (313, '空节', 31, 3)"} << 313 << 0 << 0
        << 0 << "";
    // An unknown id gives zeros, not -1.
    QTest::newRow("no such category") << QStringList() << 999 << 0 << 0 << 0 << "";
}

void TestCategoryStatistics::categoryCounts()
{
    QFETCH(QStringList, setup);
    QFETCH(int, cateId);
    QFETCH(int, questions);
    QFETCH(int, answered);
    QFETCH(int, right);
    QFETCH(QString, lastTime);
    QVERIFY(SmallBankCopy::exec(setup));

    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->getCategoryQuestionCount(cateId), questions);
    QCOMPARE(sqlite->getCategoryAnsweredCount(cateId), answered);
    QCOMPARE(sqlite->getCategoryRightCount(cateId), right);
    // Starting from the current time proves the call overwrites it, with a null value when nothing
    // is answered.
    QDateTime time = QDateTime::currentDateTime();
    QCOMPARE(sqlite->getCategoryLastAnswerTime(time, cateId), 0);
    // An empty string parses to a null QDateTime, so rows without a time expect null; the next
    // line makes that explicit.
    QCOMPARE(time, QDateTime::fromString(lastTime, QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    QCOMPARE(time.isNull(), lastTime.isEmpty());
}

void TestCategoryStatistics::childTotalsAsPerCategoryCounts_data()
{
    QTest::addColumn<QString>("bank");
    QTest::addColumn<QStringList>("setup");

    // Deleted and answered, status '2', NULL status, NULL IsDel, a section without questions.
    const QStringList smallEdges{
        "update tQue set userStatus = 1, userTime = '2024-06-01 10:00:00' where queId = 116",
        "update tQue set userStatus = 2, userTime = '2024-06-02 08:00:00' where queId = 113",
        "update tQue set userStatus = NULL, userTime = '2024-06-03 08:00:00' where queId = 107",
        "update tQue set userStatus = 1, userTime = '2024-06-04 08:00:00' where queId = 124",
        "insert into tCate (cateId, cateName, faId, ord) values (313, '空节', 31, 3)"};
    QTest::newRow("small bank as shipped") << "small" << QStringList();
    QTest::newRow("small bank, edge rows") << "small" << smallEdges;
    QTest::newRow("large bank after a long study") << "large" << QStringList();
    // Every seventh question gets a NULL status, every eleventh is deleted, every thirteenth gets
    // a NULL IsDel with a time that must not become any category's latest answer.
    QTest::newRow("large bank, NULL states and deleted questions")
        << "large"
        << QStringList{"update tQue set userStatus = NULL where queId % 7 = 0",
                       "update tQue set IsDel = '1' where queId % 11 = 0",
                       "update tQue set IsDel = NULL, userTime = '2025-01-01 00:00:00' where queId % 13 = 0"};
    QTest::newRow("untyped bank as shipped") << "untyped" << QStringList();
    // Values are written as quoted text, as this bank stores them.
    QTest::newRow("untyped bank, texts and NULLs")
        << "untyped"
        << QStringList{"update tQue set userStatus = '2', userTime = '2024-07-01 08:00:00' where queId = '104'",
                       "update tQue set userStatus = NULL where queId = '101'",
                       "update tQue set userStatus = '1', IsDel = NULL where queId = '118'",
                       // Without a key a question id may stand twice; it counts once as answered.
                       "insert into tQue (queId, cateListId, IsDel, userStatus) values ('103', '3', '0', '2')"};
}

void TestCategoryStatistics::childTotalsAsPerCategoryCounts()
{
    QFETCH(QString, bank);
    QFETCH(QStringList, setup);
    QScopedPointer<LargeBankCopy> large;
    QScopedPointer<UntypedBankCopy> untyped;
    if (bank != QLatin1String("small")) {
        // The small copy is released before another is opened, so only one bank copy is open at a
        // time.
        m_bank.reset();
        if (bank == QLatin1String("large")) {
            large.reset(new LargeBankCopy);
            // A failed open is reported through the SqliteClass error text here and through the
            // copy's own text for the untyped bank.
            QVERIFY2(large->isOpen(), qPrintable(SqliteClass::instance()->lastError()));
        } else {
            untyped.reset(new UntypedBankCopy);
            QVERIFY2(untyped->isOpen(), qPrintable(untyped->errorText()));
        }
    }
    // Setup runs on whichever copy is open.
    QVERIFY(SmallBankCopy::exec(setup));

    const QStringList expected = perCategoryRows();
    // Requiring more than three rows keeps an empty or failing tree from passing by matching an
    // equally short reference.
    QVERIFY(expected.size() > 3);
    // Whole lists are compared, so order, missing or extra rows and any error text added by
    // childRowsWithStats all show.
    QCOMPARE(childRowsWithStats(), expected);
}

// Every child of every parent as "faId|cateId|questions|right|answered|latest answer", counted
// one category at a time with the statements that served the chapter trees before.
QStringList TestCategoryStatistics::perCategoryRows()
{
    QStringList rows;
    // Parent 0 for the top level joins every faId in use; union drops duplicates and order by 1
    // sorts them, so each parent appears once in a fixed order.
    const QList<int> parents = SmallBankCopy::column("select 0 union select faId from tCate order by 1");
    for (int faId : parents) {
        // Children in ord order, the order getChildCategoriesWithStats returns.
        const QList<int> children =
            SmallBankCopy::column(QStringLiteral("select cateId from tCate where faId = '%1' order by ord").arg(faId));
        for (int cateId : children) {
            // Puts the category id in for %1 and reads the single value as text, such as "3".
            const auto count = [cateId](const char *sql) {
                return SmallBankCopy::scalar(QString::fromLatin1(sql).arg(cateId)).toString();
            };
            // Latest time of a live answered question, read through the parser SqliteClass uses
            // for stored times; no answer gives a null time and an empty ISO string.
            const QDateTime latest =
                SqliteClass::parseStoredTime(
                    SmallBankCopy::scalar(
                        QStringLiteral(
                            "select max(c.userTime) from tCate a, tCateList b, tQue c where a.cateId = b.cateId "
                            "and b.cateListId = c.cateListId and  a.cateId = '%1' and c.userStatus != '0' and "
                            "c.IsDel != '1'")
                            .arg(cateId)))
                    .toDateTime();
            // Fields run faId, cateId, questions, right, answered, latest, e.g.
            // "11|112|3|1|3|2024-05-06T09:15:00"; right and answered join tQue to itself on queId
            // and count distinct ids, so an id stored twice counts once.
            rows.append(QStringList{
                QString::number(faId), QString::number(cateId),
                count("select count(a.queId) from tQue a, tCateList b, tCate c where a.cateListId = b.cateListId "
                      "and b.cateId = c.cateId and c.cateId = '%1' and a.IsDel != '1' "),
                count("select count(distinct(a.queId)) from tQue a, tCateList b, tCate c, tQue d where a.queId = "
                      "d.queId and d.cateListId = b.cateListId and b.cateId = c.cateId and c.cateId = '%1' and "
                      "a.userStatus = '1' and a.IsDel != '1' "),
                count("select count(distinct(a.queId)) from tQue a, tCateList b, tCate c, tQue d where a.queId = "
                      "d.queId and d.cateListId = b.cateListId and b.cateId = c.cateId and c.cateId = '%1' and "
                      "a.userStatus !='0' and a.IsDel != '1'"),
                latest.toString(Qt::ISODate)}
                            .join(QLatin1Char('|')));
        }
    }
    return rows;
}

// The same rows from getChildCategoriesWithStats.
QStringList TestCategoryStatistics::childRowsWithStats()
{
    QStringList rows;
    const QList<int> parents = SmallBankCopy::column("select 0 union select faId from tCate order by 1");
    for (int faId : parents) {
        QList<SqliteData *> records;
        // A failing call adds its error text as a row, which then shows in the comparison.
        const int result = SqliteClass::instance()->getChildCategoriesWithStats(records, faId);
        if (result != 0)
            rows.append(SqliteClass::instance()->lastError());
        // value3, value4 and value5 are questions, right and answered.
        for (const SqliteData *record : qAsConst(records))
            rows.append(QStringList{QString::number(faId), record->value1, record->value3, record->value4,
                                    record->value5, record->time.toString(Qt::ISODate)}
                            .join(QLatin1Char('|')));
        qDeleteAll(records);
    }
    return rows;
}

void TestCategoryStatistics::bankCounts_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("answered");
    QTest::addColumn<int>("right");

    // The whole bank as shipped: 22 live questions, 4 answered, 2 right.
    QTest::newRow("as shipped") << QStringList() << 22 << 4 << 2;
    QTest::newRow("answered deleted question")
        << QStringList{"update tQue set userStatus = 1 where queId = 116"} << 22 << 4 << 2;
    QTest::newRow("another wrong answer")
        << QStringList{"update tQue set userStatus = 2 where queId = 104"} << 22 << 5 << 2;
    // 101 was a right answer; with a NULL status it leaves both answered and right.
    QTest::newRow("NULL status") << QStringList{"update tQue set userStatus = NULL where queId = 101"} << 22 << 3 << 1;
    // Group 999 does not exist, yet the question counts, since the bank figures read tQue alone.
    QTest::newRow("question of no group counts for the bank")
        << QStringList{"insert into tQue (queId, cateListId, queText, IsDel, userStatus) values (900, 999, 'x', 0, 1)"}
        << 23 << 5 << 3;
    // With tQue gone every figure is -1.
    QTest::newRow("no question table") << QStringList{"drop table tQue"} << -1 << -1 << -1;
}

void TestCategoryStatistics::bankCounts()
{
    QFETCH(QStringList, setup);
    QFETCH(int, questions);
    QFETCH(int, answered);
    QFETCH(int, right);
    QVERIFY(SmallBankCopy::exec(setup));

    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->getQuestionCount(), questions);
    QCOMPARE(sqlite->getAnsweredCount(), answered);
    QCOMPARE(sqlite->getRightCount(), right);
    // getStudyCounts gives the three figures at once and must agree with the single calls, -1
    // included.
    const SqliteClass::StudyCounts together = sqlite->getStudyCounts();
    QCOMPARE(together.questions, questions);
    QCOMPARE(together.answered, answered);
    QCOMPARE(together.right, right);
}

// A shipped bank stores ids, flags and states as texts: the three figures read together agree
// with the three statements that read them one at a time.
void TestCategoryStatistics::bankCountsOfAnUntypedBank()
{
    // Only one bank copy is open at a time, so the small one goes first.
    m_bank.reset();
    UntypedBankCopy untyped;
    QVERIFY2(untyped.isOpen(), qPrintable(untyped.errorText()));
    // Expected figures come from plain statements on the same copy.
    const int questions = SmallBankCopy::scalar("select count(queId) from tQue where IsDel != '1'").toInt();
    const int answered =
        SmallBankCopy::scalar("select count(queId) from tQue where userStatus != '0' and IsDel != '1'").toInt();
    const int right =
        SmallBankCopy::scalar("select count(queId) from tQue where userStatus = '1' and IsDel != '1'").toInt();
    // Strict order makes the three figures differ, so swapping two of them would fail.
    QVERIFY(0 < right && right < answered && answered < questions);
    // Its id is no row key there: the index holds it, so the counts read no page of the table.
    QSqlQuery plan(SmallBankCopy::connection());
    QVERIFY(plan.exec("explain query plan select count(queId), count(case when userStatus != '0' then queId end) "
                      "from tQue where IsDel != '1'"));
    QVERIFY(plan.next());
    // Column 3 of SQLite's query plan output is the detail text.
    QVERIFY2(plan.value(3).toString().contains("COVERING INDEX"), qPrintable(plan.value(3).toString()));

    const SqliteClass::StudyCounts together = SqliteClass::instance()->getStudyCounts();
    QCOMPARE(together.questions, questions);
    QCOMPARE(together.answered, answered);
    QCOMPARE(together.right, right);
}

void TestCategoryStatistics::childCategoryCount_data()
{
    QTest::addColumn<QString>("faId");
    QTest::addColumn<int>("children");
    // The top level has three children: 3, 1 and 2.
    QTest::newRow("top level") << "0" << 3;
    QTest::newRow("chapter with two sections") << "31" << 2;
    // A leaf and an unknown id both give 0.
    QTest::newRow("leaf") << "112" << 0;
    QTest::newRow("no such category") << "999" << 0;
}

void TestCategoryStatistics::childCategoryCount()
{
    QFETCH(QString, faId);
    QFETCH(int, children);
    QCOMPARE(SqliteClass::instance()->getChildCategoryCount(faId), children);
}

void TestCategoryStatistics::lastSibling_data()
{
    QTest::addColumn<int>("cateId");
    QTest::addColumn<int>("last");
    // Siblings go by ord, not by id: the top level is 3, 1, 2; under 3 it is 32, 31; under 11 112, 111.
    QTest::newRow("last child returns itself") << 31 << 31;
    // Under 3 the order is 32 then 31, so from 32 the last is 31.
    QTest::newRow("first child returns the last") << 32 << 31;
    QTest::newRow("only child returns itself") << 321 << 321;
    // Under 11 the ord order is 112 then 111, so 111 is last though its id is smaller.
    QTest::newRow("ord decides over id") << 112 << 111;
    QTest::newRow("top level") << 3 << 2;
    // An unknown id falls back to the last top-level category, 2.
    QTest::newRow("no such category gives the last top level") << 999 << 2;
}

void TestCategoryStatistics::lastSibling()
{
    QFETCH(int, cateId);
    QFETCH(int, last);
    QCOMPARE(SqliteClass::instance()->getLastSiblingCategoryId(cateId), last);
}

void TestCategoryStatistics::lookups()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QString text = QStringLiteral("kept");
    // An unknown id returns 0 and leaves the text as it was.
    QCOMPARE(sqlite->getCategoryName(text, 999), 0);
    QCOMPARE(text, QStringLiteral("kept"));
    QCOMPARE(sqlite->getCategoryName(text, 112), 0);
    QCOMPARE(text, QStringLiteral("恒牙的外形"));

    // The stored question text comes back with its bracketed marker.
    QCOMPARE(sqlite->getQuestionText(text, 107), 0);
    QVERIFY2(text.contains(QStringLiteral("[tu1.png]")), qPrintable(text));

    QString memo = QStringLiteral("kept");
    // Type 5 leaves the memo untouched; type 6 fills it.
    QCOMPARE(sqlite->getQuestionTypeMemo(memo, 5), 0);
    QCOMPARE(memo, QStringLiteral("kept"));
    QCOMPARE(sqlite->getQuestionTypeMemo(memo, 6), 0);
    QVERIFY(memo.startsWith(QStringLiteral("多项选择题")));
}

void TestCategoryStatistics::failedStatementReturnsMinusOne()
{
    // Dropping tCateList breaks the per-category statements, which join through it.
    QVERIFY(SmallBankCopy::exec({"drop table tCateList"}));
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->getCategoryQuestionCount(112), -1);
    // The error text starts with a marker followed by the failing statement.
    QVERIFY2(sqlite->lastError().startsWith(QStringLiteral("[Error:]select count(a.queId)")),
             qPrintable(sqlite->lastError()));
    QDateTime time;
    // The last answer time fails the same way and returns -1.
    QCOMPARE(sqlite->getCategoryLastAnswerTime(time, 112), -1);
    // The bank-wide counts read tQue alone.
    QCOMPARE(sqlite->getQuestionCount(), 22);
}

QTEST_GUILESS_MAIN(TestCategoryStatistics)
#include "TestCategoryStatistics.moc"
