/*
 * Exercises the bank's keyword search, the outline reader, the outline counter and the
 * question-type check, each against a fresh copy of a small bank. Every data row carries SQL that
 * edits the copy before the call, and init and cleanup run around each row, so a row sees only its
 * own edits. Results are reduced to sets of ids so that order is not compared. A size check beside
 * each set catches duplicates the set alone would hide.
 */
#include "db/SqliteClass.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QtTest>

// Keyword search over the question texts, the syllabus outline level by level,
// and the question-type test of the simulated-exam set-up.
class TestSearchAndOutline : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void search_data();
    void search();
    void searchHitCells();
    void outlineLevel_data();
    void outlineLevel();
    void outlineContent_data();
    void outlineContent();
    void outlineCount();
    void hasQuestionType_data();
    void hasQuestionType();

private:
    // Declared before m_bank, so it is constructed before any bank copy exists and destroyed only
    // after the last copy is gone.
    TempWorkDir m_workDir;
    // Replaced in init and emptied in cleanup, so no row inherits the setup statements of an
    // earlier one.
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestSearchAndOutline::init()
{
    // QtTest calls init before every data row, so each row starts from an untouched copy of the
    // bank.
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestSearchAndOutline::cleanup()
{
    // Drops this row's copy before the next init makes a new one.
    m_bank.reset();
}

void TestSearchAndOutline::search_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("keyword");
    // The queId values the search must return, compared as a set.
    QTest::addColumn<QSet<int>>("expected");

    // Each row stores the character under test in one question and then searches for that
    // character alone. For example, a '%' read as a LIKE wildcard would return every live question
    // here, not just {101}.
    QTest::newRow("percent sign found literally")
        << QStringList{"update tQue set queText = '含氟牙膏浓度0.1%' where queId = 101"} << "%" << QSet<int>{101};
    // q106, a fill-in-the-blank question, shows its blank as "____".
    QTest::newRow("underscore found literally")
        << QStringList{"update tQue set queText = 'A_B型' where queId = 102"} << "_" << QSet<int>{102, 106};
    // The doubled quote in the SQL literal stores a single apostrophe, and that apostrophe alone
    // is the keyword.
    QTest::newRow("apostrophe found literally")
        << QStringList{"update tQue set queText = 'the patient''s tooth' where queId = 104"} << "'" << QSet<int>{104};
    // In C++, "\\" is one backslash, both in the stored text and in the keyword.
    QTest::newRow("backslash found literally")
        << QStringList{"update tQue set queText = 'C:\\牙片' where queId = 105"} << "\\" << QSet<int>{105};
    // q107 holds '10%_' and q108 holds '10xy'. Read literally, the keyword matches only 107; read
    // as a LIKE pattern, '10%_' would match 108 too.
    QTest::newRow("wildcards inside a word") << QStringList{"update tQue set queText = '10%_浓度' where queId = 107",
                                                            "update tQue set queText = '10xy浓度' where queId = 108"}
                                             << "10%_" << QSet<int>{107};
    // The stored text is upper case and the keyword lower case, yet the question is still found.
    QTest::newRow("ASCII case ignored") << QStringList{"update tQue set queText = 'ABC 分类' where queId = 109"}
                                        << "abc" << QSet<int>{109};
    // The word lives only in publicQueText of group 15, so the group stem is not searched and
    // nothing is found.
    QTest::newRow("word in the group stem only")
        << QStringList{"update tCateList set publicQueText = '题干独有词' where cateListId = 15"} << "题干独有词"
        << QSet<int>{};
    // Neither 116 nor 124 comes back, matching the live set below, which also leaves both out.
    QTest::newRow("deleted and NULL-deleted questions never found")
        << QStringList{"update tQue set queText = '已删除题' where queId in (116, 124)"} << "已删除题" << QSet<int>{};
    // Group 1 is pointed at type 99, which has no tQueType row, so q101 drops out even though its
    // text matches.
    QTest::newRow("type without a tQueType row never found")
        << QStringList{"update tQue set queText = '无题型' where queId = 101",
                       "update tCateList set queTypeId = 99 where cateListId = 1"}
        << "无题型" << QSet<int>{};
    // Ids 101 through 123 minus 116: 22 questions.
    QSet<int> live;
    for (int queId = 101; queId <= 123; ++queId) {
        if (queId != 116)
            live.insert(queId);
    }
    // An empty keyword filters nothing beyond the deleted and untyped rules, so it returns all 22.
    QTest::newRow("empty keyword finds every live question") << QStringList{} << "" << live;
}

void TestSearchAndOutline::search()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, keyword);
    QFETCH(QSet<int>, expected);
    // With an empty list this succeeds and changes nothing.
    QVERIFY(SmallBankCopy::exec(setup));

    QList<SqliteData *> hits;
    // The call returns 0 on success and fills hits with objects this test must free.
    QCOMPARE(SqliteClass::instance()->searchQuestions(keyword, hits), 0);
    QSet<int> found;
    for (SqliteData *hit : qAsConst(hits))
        found.insert(hit->value6.toInt());
    // Equal sizes prove that no question was returned twice.
    QCOMPARE(hits.size(), found.size());
    // The hits are freed before the last comparison, so a failing QCOMPARE does not leak them.
    qDeleteAll(hits);
    QCOMPARE(found, expected);
}

void TestSearchAndOutline::searchHitCells()
{
    // Sets the text and prompt of q118 and the stem of its group 15, so every cell of the single
    // hit can be checked.
    QVERIFY(SmallBankCopy::exec({"update tQue set queText = '只此一题', prompt = '解析文字' where queId = 118",
                                 "update tCateList set publicQueText = '病例题干' where cateListId = 15"}));
    QList<SqliteData *> hits;
    QCOMPARE(SqliteClass::instance()->searchQuestions("只此一题", hits), 0);
    // The text is unique, so exactly one hit must come back.
    QCOMPARE(hits.size(), 1);
    const SqliteData *hit = hits.first();
    // value1 is the category name, value2 the text, value3 the type name with its code 3 in
    // value7, value5 the group stem, value6 the question id and value8 the prompt set above.
    QCOMPARE(hit->value1, QStringLiteral("龋病的诊断与治疗"));
    QCOMPARE(hit->value2, QStringLiteral("只此一题"));
    QCOMPARE(hit->value3, QStringLiteral("A3型题"));
    QCOMPARE(hit->value4, QStringLiteral("312"));
    QCOMPARE(hit->value5, QStringLiteral("病例题干"));
    QCOMPARE(hit->value6, QStringLiteral("118"));
    QCOMPARE(hit->value7, QStringLiteral("3"));
    QCOMPARE(hit->value8, QStringLiteral("解析文字"));
    qDeleteAll(hits);
}

void TestSearchAndOutline::outlineLevel_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QSet<QString>>("expected");
    // Ids grow by three characters per level, and the pattern is a LIKE pattern: "00_" takes the
    // three-character top-level ids.
    QTest::newRow("top level") << QStringList{} << "00_" << QSet<QString>{"001", "002"};
    // As a plain LIKE, "001%_" would also match 001001001; only the two six-character ids are
    // expected, so the method narrows the match to one level below.
    QTest::newRow("children only, not grandchildren") << QStringList{} << "001%_" << QSet<QString>{"001001", "001002"};
    QTest::newRow("third level") << QStringList{} << "001001%_" << QSet<QString>{"001001001", "001001002"};
    QTest::newRow("other branch") << QStringList{} << "002%_" << QSet<QString>{"002001", "002002"};
    // 002002 has nothing below it, so the set is empty.
    QTest::newRow("an entry without entries below") << QStringList{} << "002002%_" << QSet<QString>{};
    // 0021 counts as a child of 002 despite its length of four, while 00211 sits below 0021 and is
    // left out; 010 does not start with 002.
    QTest::newRow("ids of uneven length") << QStringList{"insert into examOutline values ('0021', '短编号', '内容')",
                                                         "insert into examOutline values ('00211', '更深', '内容')",
                                                         "insert into examOutline values ('010', '不在顶层', '内容')"}
                                          << "002%_" << QSet<QString>{"0021", "002001", "002002"};
}

void TestSearchAndOutline::outlineLevel()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, pattern);
    QFETCH(QSet<QString>, expected);
    QVERIFY(SmallBankCopy::exec(setup));

    QList<ExamOutlineData *> entries;
    // Returns 0 on success and allocates the entries this test frees below.
    QCOMPARE(SqliteClass::instance()->getExamOutlineRecords(entries, pattern), 0);
    QSet<QString> ids;
    for (const ExamOutlineData *entry : qAsConst(entries)) {
        ids.insert(entry->id);
        // Each entry's name must equal the title column read straight from the copy.
        QCOMPARE(entry->name,
                 SmallBankCopy::scalar("select title from examOutline where id = '" + entry->id + "'").toString());
    }
    // Catches an id returned twice.
    QCOMPARE(entries.size(), ids.size());
    qDeleteAll(entries);
    QCOMPARE(ids, expected);
}

void TestSearchAndOutline::outlineContent_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("found");
    QTest::newRow("an entry") << "001001001" << true;
    // A parent entry is still found, and its content must equal the column's value.
    QTest::newRow("an entry with entries below has empty content") << "001001" << true;
    // The id is taken literally, so '%' matches no row and the content keeps its sentinel.
    QTest::newRow("a wildcard is no id") << "001001%" << false;
    QTest::newRow("an underscore is no wildcard") << "00100100_" << false;
    // A quote neither breaks the statement nor matches a row.
    QTest::newRow("a quote") << "001'" << false;
}

void TestSearchAndOutline::outlineContent()
{
    QFETCH(QString, id);
    QFETCH(bool, found);
    // The sentinel shows that the method leaves content untouched when no row matches.
    QString content = QStringLiteral("before");
    // The result is 0 even when no row is found.
    QCOMPARE(SqliteClass::instance()->getExamOutlineContent(content, id), 0);
    if (found)
        QCOMPARE(content, SmallBankCopy::scalar("select content from examOutline where id = '" + id + "'").toString());
    else
        QCOMPARE(content, QStringLiteral("before"));
}

void TestSearchAndOutline::outlineCount()
{
    SqliteClass *sqlite = SqliteClass::instance();
    // The copy holds 9 outline rows.
    QCOMPARE(sqlite->getExamOutlineCount(), 9);
    QVERIFY(SmallBankCopy::exec({"delete from examOutline"}));
    // An empty table counts 0.
    QCOMPARE(sqlite->getExamOutlineCount(), 0);
    QVERIFY(SmallBankCopy::exec({"drop table examOutline"}));
    // With the table gone the count is -1, which keeps a failure apart from an empty table.
    QCOMPARE(sqlite->getExamOutlineCount(), -1);
}

void TestSearchAndOutline::hasQuestionType_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("expected");
    QTest::newRow("a type of the bank") << QStringList{} << 1 << true;
    QTest::newRow("a group type of the bank") << QStringList{} << 7 << true;
    // No group of the bank has type 5, so the answer is false.
    QTest::newRow("a type no group has") << QStringList{} << 5 << false;
    // Group 1 is set to code 0, yet asking for 0 still answers false.
    QTest::newRow("code 0 never counts") << QStringList{"update tCateList set queTypeId = 0 where cateListId = 1"} << 0
                                         << false;
    // With tCateList dropped the query cannot run, and the method answers true for code 5, which
    // is false on the intact bank.
    QTest::newRow("a failing statement keeps the part") << QStringList{"drop table tCateList"} << 5 << true;
}

void TestSearchAndOutline::hasQuestionType()
{
    QFETCH(QStringList, setup);
    QFETCH(int, code);
    QFETCH(bool, expected);
    QVERIFY(SmallBankCopy::exec(setup));
    QCOMPARE(SqliteClass::instance()->hasQuestionType(code), expected);
}

QTEST_GUILESS_MAIN(TestSearchAndOutline)
#include "TestSearchAndOutline.moc"
