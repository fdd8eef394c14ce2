/*
 * Tests the SqliteClass calls behind the simulated-exam settings: counting a type's groups,
 * storing an exam count per type in tQueType, and setting the choose flag on tCate categories.
 * Each test runs on a fresh bank copy built in init() and dropped in cleanup().
 */
#include "db/SqliteClass.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QtTest>

// The simulated-exam settings kept in the bank: questions per type and chosen categories.
class TestExamSettings : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void groupCountOfType_data();
    void groupCountOfType();
    void typeExamCount();
    void categoryChoose();

private:
    TempWorkDir m_workDir;
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestExamSettings::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestExamSettings::cleanup()
{
    m_bank.reset();
}

void TestExamSettings::groupCountOfType_data()
{
    QTest::addColumn<int>("queTypeId");
    QTest::addColumn<int>("groups");
    // Groups, not questions: group 17 holds three A4 questions; group 14's only question is deleted.
    QTest::newRow("A1, a group of a deleted question included") << 1 << 8;
    QTest::newRow("A4") << 4 << 1;
    QTest::newRow("B1") << 7 << 1;
    // A type that no group uses counts 0.
    QTest::newRow("type no group uses") << 5 << 0;
}

void TestExamSettings::groupCountOfType()
{
    QFETCH(int, queTypeId);
    QFETCH(int, groups);
    QCOMPARE(SqliteClass::instance()->getGroupCountOfType(queTypeId), groups);
}

void TestExamSettings::typeExamCount()
{
    SqliteClass *sqlite = SqliteClass::instance();
    // A count of 0 is stored as the value 0, not as NULL or an empty field.
    QCOMPARE(sqlite->setTypeExamCount(1, 0), 0);
    QCOMPARE(sqlite->setTypeExamCount(6, 25), 0);
    QCOMPARE(SmallBankCopy::scalar("select exam_count from tQueType where queTypeId = 1").toString(),
             QStringLiteral("0"));
    // The types are loaded after the writes, so getQuestionType returns the stored 25.
    QCOMPARE(sqlite->loadQuestionTypes(), 0);
    QuestionTypeData *type = nullptr;
    QCOMPARE(sqlite->getQuestionType(type, 6), 0);
    QVERIFY(type);
    QCOMPARE(type->examCount, 25);

    // Setting a count on type 5 returns 0 and adds no row: the table still holds 11 types.
    QCOMPARE(sqlite->setTypeExamCount(5, 3), 0);
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQueType").toInt(), 11);
}

void TestExamSettings::categoryChoose()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->setCategoryChoose(112, 1), 0);
    QCOMPARE(sqlite->setCategoryChoose(3, 1), 0);
    // Clearing category 3 right after setting it leaves it unchosen, and the unknown id 999
    // returns 0 without adding a row.
    QCOMPARE(sqlite->setCategoryChoose(3, 0), 0);
    QCOMPARE(sqlite->setCategoryChoose(999, 1), 0);
    // Only 112 is left chosen; the flag is matched as the text '1'.
    QCOMPARE(SmallBankCopy::column("select cateId from tCate where choose = '1'"), QList<int>{112});
}

QTEST_GUILESS_MAIN(TestExamSettings)
#include "TestExamSettings.moc"
