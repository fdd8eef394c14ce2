/*
 * Tests the bank cleanup. removeExtraCategories deletes categories that the tree no longer
 * reaches, and removeExtraData steps 1 to 3 then delete groups, options and questions that have
 * lost their parent row. init gives every test function and every data row a fresh copy of the
 * small demo bank in a new temporary directory, and cleanup closes it, so changes made in one case
 * do not carry into the next. The cases change and read the tables directly through the default
 * connection, and expect SqliteClass to see those changes. A failing call is expected to return
 * -1, log an error and delete nothing.
 */
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "support/DemoBankFixture.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Removing the categories the tree no longer reaches and the groups, questions and
// options that hang from nothing, on the small bank with categories added per case.
class TestOrphanCleanup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void categories_data();
    void categories();
    void emptyTreeRemovesNothing();
    void validBankLosesNothing();
    void strayGroupsQuestionsAndOptions();
    void unknownStepFails_data();
    void unknownStepFails();
    void failedReadDeletesNothing();

private:
    // Looks up the default connection without opening it (false), so the helpers use whatever
    // state the bank currently has instead of reconnecting.
    static QSqlDatabase connection();
    static QList<qlonglong> ids(const QString &sql);
    static int count(const QString &table);

    QScopedPointer<QTemporaryDir> m_dir;
};

QSqlDatabase TestOrphanCleanup::connection()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

// Collects the first column as integers; if exec fails, next() returns false and the list comes
// back empty.
QList<qlonglong> TestOrphanCleanup::ids(const QString &sql)
{
    QSqlQuery query(connection());
    query.exec(sql);
    QList<qlonglong> result;
    while (query.next())
        result.append(query.value(0).toLongLong());
    return result;
}

// Returns -1 when the count cannot be read, so a missing table fails a comparison instead of
// looking like an empty one.
int TestOrphanCleanup::count(const QString &table)
{
    QSqlQuery query(connection());
    query.exec(QStringLiteral("select count(*) from %1").arg(table));
    return query.next() ? query.value(0).toInt() : -1;
}

void TestOrphanCleanup::init()
{
    // Resetting the pointer deletes the previous QTemporaryDir, which removes that directory and
    // the bank copy inside it.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(DemoBankFixture::copySmallBankTo(m_dir->path()));
    // openDatabase must answer 2 for the copy; any other result fails the case before it changes
    // anything.
    QCOMPARE(SqliteClass::instance()->openDatabase(m_dir->path(), SecretSettings::databasePassphrase(), 0), 2);
}

void TestOrphanCleanup::cleanup()
{
    // Closes the bank so that the next init can open a new copy in another directory.
    SqliteClass::instance()->closeDatabase();
}

void TestOrphanCleanup::categories_data()
{
    // Rows added to the small bank's tree: "cateId,faId" ("NULL" for no parent), and
    // "group:cateId" for a question group of that category.
    QTest::addColumn<QStringList>("added");
    // Category ids expected to be gone after the call, whether or not a message was logged for
    // them.
    QTest::addColumn<QList<qlonglong>>("deleted");
    // Ids for which a "delete:cateId N" debug line is required; in these rows only categories
    // still inside the tree are logged, and rows cut off from it are not.
    QTest::addColumn<QList<qlonglong>>("logged");
    using Ids = QList<qlonglong>;
    QTest::newRow("valid three-level tree") << QStringList() << Ids() << Ids();
    QTest::newRow("top without children") << QStringList{"9,0"} << Ids{9} << Ids{9};
    QTest::newRow("chapter without sections") << QStringList{"19,1"} << Ids{19} << Ids{19};
    QTest::newRow("chapter without sections holding questions") << QStringList{"19,1", "group:19"} << Ids() << Ids();
    QTest::newRow("top holding questions") << QStringList{"9,0", "group:9"} << Ids() << Ids();
    QTest::newRow("section without children") << QStringList{"113,11"} << Ids() << Ids();
    QTest::newRow("parent missing") << QStringList{"500,77"} << Ids{500} << Ids();
    // Category 77's parent 66 is missing, so 77 goes; 500 hangs from 77 and goes too, although it
    // holds a group.
    QTest::newRow("grandparent missing") << QStringList{"77,66", "500,77", "group:500"} << Ids{77, 500} << Ids();
    QTest::newRow("fourth level") << QStringList{"1121,112", "group:1121"} << Ids{1121} << Ids();
    // Chapter 99 has no section and is deleted, but top 9 keeps its place in the same run even
    // though its only child disappears.
    QTest::newRow("top whose only chapter goes in the same run") << QStringList{"9,0", "99,9"} << Ids{99} << Ids{99};
    // "NULL" goes into the insert unquoted, so faId is a real NULL, and category 9 is then treated
    // like a top with parent 0.
    QTest::newRow("NULL parent counts as top") << QStringList{"9,NULL", "99,9", "group:99"} << Ids() << Ids();
}

void TestOrphanCleanup::categories()
{
    QFETCH(QStringList, added);
    QFETCH(QList<qlonglong>, deleted);
    QFETCH(QList<qlonglong>, logged);

    QSqlQuery query(connection());
    // Each added group gets its own id, counting up from 900.
    int groupId = 900;
    for (const QString &row : added) {
        // mid(6) drops the six characters of "group:", so "group:19" adds a group under category
        // 19; other rows split on the comma, so "9,0" gives cateId 9 and faId 0.
        const QString sql =
            row.startsWith(QLatin1String("group:"))
                ? QStringLiteral(
                      "insert into tCateList (cateListId,cateId,queTypeId,publicQueText) values (%1,%2,1,'')")
                      .arg(groupId++)
                      .arg(row.mid(6))
                : QStringLiteral("insert into tCate (cateId,cateName,faId) values (%1,'x',%2)")
                      .arg(row.section(',', 0, 0), row.section(',', 1, 1));
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
    }
    // Built after the inserts, so the comparison covers the bank's own categories as well as the
    // added ones.
    QList<qlonglong> expected = ids(QStringLiteral("select cateId from tCate order by cateId"));
    for (const qlonglong id : deleted)
        expected.removeAll(id);
    // An ignored message that never arrives fails the test, so each listed id must be logged.
    for (const qlonglong id : logged)
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("delete:cateId %1").arg(id)));

    QCOMPARE(SqliteClass::instance()->removeExtraCategories(), 0);
    QCOMPARE(ids(QStringLiteral("select cateId from tCate order by cateId")), expected);
    // Deleting a category deletes nothing else by itself.
    QCOMPARE(count(QStringLiteral("tCateList")), 19 + added.filter(QStringLiteral("group:")).size());
}

void TestOrphanCleanup::emptyTreeRemovesNothing()
{
    QSqlQuery query(connection());
    // With no categories left, the call must still succeed and leave every group in place.
    QVERIFY(query.exec(QStringLiteral("delete from tCate")));
    QCOMPARE(SqliteClass::instance()->removeExtraCategories(), 0);
    QCOMPARE(count(QStringLiteral("tCateList")), 19);
}

void TestOrphanCleanup::validBankLosesNothing()
{
    // The dialog's whole sequence on a sound bank.
    SqliteClass *db = SqliteClass::instance();
    const QStringList tables = {"tCate", "tCateList", "tQue", "tQueOpt"};
    QList<int> before;
    for (const QString &table : tables)
        before.append(count(table));
    QCOMPARE(db->removeExtraCategories(), 0);
    // The steps go in the order 1, 2, 3, after the category pass; on a sound bank each one must
    // return 0 and change no count.
    for (int step = 1; step <= 3; ++step)
        QCOMPARE(db->removeExtraData(step), 0);
    for (int i = 0; i < tables.size(); ++i)
        QCOMPARE(count(tables.at(i)), before.at(i));
}

void TestOrphanCleanup::strayGroupsQuestionsAndOptions()
{
    // Category 112 holds groups 1 to 3 with questions 101 to 103 and their 15 options.
    SqliteClass *db = SqliteClass::instance();
    QSqlQuery query(connection());
    QVERIFY(query.exec(QStringLiteral("delete from tCate where cateId=112")));
    const int options = count(QStringLiteral("tQueOpt"));

    QCOMPARE(db->removeExtraData(1), 0);
    // Step 1 removes the three groups of the deleted category: 19 - 3 = 16 remain.
    QCOMPARE(ids(QStringLiteral("select cateListId from tCateList where cateListId<=3")), QList<qlonglong>());
    QCOMPARE(count(QStringLiteral("tCateList")), 16);
    QCOMPARE(db->removeExtraData(2), 0);
    // Step 2 removes the 15 options while the 24 questions stay, so options go before their
    // questions.
    QCOMPARE(count(QStringLiteral("tQueOpt")), options - 15);
    QCOMPARE(count(QStringLiteral("tQue")), 24);
    QCOMPARE(db->removeExtraData(3), 0);
    QCOMPARE(ids(QStringLiteral("select queId from tQue where queId<=103")), QList<qlonglong>());
    // Step 3 removes questions 101 to 103: 24 - 3 = 21.
    QCOMPARE(count(QStringLiteral("tQue")), 21);
}

void TestOrphanCleanup::unknownStepFails_data()
{
    QTest::addColumn<int>("step");
    // 0 and 4 are the values just outside steps 1 to 3.
    QTest::newRow("0") << 0;
    QTest::newRow("4") << 4;
}

void TestOrphanCleanup::unknownStepFails()
{
    QFETCH(int, step);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\[Error:\\]removeExtraData")));
    // An unknown step returns -1, logs an error naming removeExtraData and removes no group.
    QCOMPARE(SqliteClass::instance()->removeExtraData(step), -1);
    QCOMPARE(count(QStringLiteral("tCateList")), 19);
}

void TestOrphanCleanup::failedReadDeletesNothing()
{
    QSqlQuery query(connection());
    // With tCateList renamed, the read of the groups fails; the childless top 9 would otherwise be
    // deleted, as in "top without children", but it must stay.
    QVERIFY(query.exec(QStringLiteral("alter table tCateList rename to tGroups")));
    QVERIFY(query.exec(QStringLiteral("insert into tCate (cateId,cateName,faId) values (9,'x',0)")));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\[Error:\\].*tCateList")));
    QCOMPARE(SqliteClass::instance()->removeExtraCategories(), -1);
    QCOMPARE(ids(QStringLiteral("select cateId from tCate where cateId=9")), QList<qlonglong>{9});
}

QTEST_GUILESS_MAIN(TestOrphanCleanup)
#include "TestOrphanCleanup.moc"
