/*
 * Tests how SqliteClass reads the small demo bank: a category's question groups with their
 * questions and options, the per-type counts, the bank's type list, the category test and a single
 * question's state. Before every test row, init opens a fresh SmallBankCopy and loads the question
 * types, and cleanup closes the copy again. Many rows first change the copy with SQL through
 * SmallBankCopy::exec and then compare what is read. The comparisons use the strings that layout
 * and questionText build. The shown reads return 0 on success and -1 on failure, and the test
 * deletes every group, question and record handed back to it.
 */
#include "db/SqliteClass.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QSignalSpy>
#include <QtTest>

// Question groups of a category with their live questions and options, the type map,
// the category test and the bank's question types, over the small demo bank.
class TestQuestionGroups : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void groupsOfCategory_data();
    void groupsOfCategory();
    void questionFields();
    void chapterReadsEqualQuestionReads_data();
    void chapterReadsEqualQuestionReads();
    void answerSpaces_data();
    void answerSpaces();
    void categoryTest_data();
    void categoryTest();
    void bankQuestionTypes_data();
    void bankQuestionTypes();
    void countsPerType_data();
    void countsPerType();
    void groupOfUnknownType();
    void reloadKeepsTypeRecordsAlive();
    void questionState_data();
    void questionState();
    void failedOptionReadEndsTheRead();

private:
    // "group:question,question;group:..." for a list of groups.
    static QString layout(const QList<MainQuestion *> &groups);
    // Every field a page shows of the question, its options included, one line.
    static QString questionText(const SubQuestion *question);

    TempWorkDir m_workDir;
    // Replaced for every test row, so rows cannot see each other's changes.
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestQuestionGroups::init()
{
    // QtTest calls init before each data row, so the setup statements of one row never reach the
    // next.
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
    // Group reads are checked below to give each group a queType that matches its queTypeId, and
    // reloadKeepsTypeRecordsAlive shows that these point into the loaded type records, so the
    // types are loaded first.
    QCOMPARE(SqliteClass::instance()->loadQuestionTypes(), 0);
}

void TestQuestionGroups::cleanup()
{
    m_bank.reset();
}

// Example: group 8 holding questions 110, 108 and 109 and group 7 holding 107 give
// "8:110,108,109;7:107". A group without questions keeps its id with nothing after the colon, as
// in "14:".
QString TestQuestionGroups::layout(const QList<MainQuestion *> &groups)
{
    QStringList parts;
    for (const MainQuestion *group : groups) {
        QStringList ids;
        for (const SubQuestion *question : group->queList)
            ids.append(QString::number(question->queId));
        parts.append(QStringLiteral("%1:%2").arg(group->cateListId).arg(ids.join(QLatin1Char(','))));
    }
    return parts.join(QLatin1Char(';'));
}

QString TestQuestionGroups::questionText(const SubQuestion *question)
{
    QStringList options;
    for (const QuestionOption *option : question->options)
        options.append(
            QStringLiteral("%1/%2/%3/%4").arg(option->optId).arg(option->queId).arg(option->optName, option->optText));
    // Every field goes into one string, so two reads of the same question compare as equal
    // strings. Each option appears as optId/queId/optName/optText in list order, and userTime is
    // written as an ISO date.
    return QStringLiteral("%1 %2 [%3] [%4] [%5] %6 %7 %8 [%9] [%10] {%11}")
        .arg(question->queId)
        .arg(question->cateListId)
        .arg(question->queText, question->answer, question->userAnswer)
        .arg(question->userStatus)
        .arg(question->userFav)
        .arg(question->userTime.toDateTime().toString(Qt::ISODate), question->userNote, question->prompt,
             options.join(QLatin1Char(' ')));
}

// Groups come in read order, not id order: 8 before 7, and the emptied group 14 between 12 and 13.
void TestQuestionGroups::groupsOfCategory_data()
{
    QTest::addColumn<int>("cateId");
    QTest::addColumn<QString>("expected");
    QTest::newRow("groups and questions by ord") << 121 << "8:110,108,109;7:107";
    QTest::newRow("group of a deleted question stays, empty") << 311 << "12:114;14:;13:115";
    QTest::newRow("NULL IsDel is skipped") << 321 << "19:;17:120,121,122;18:123";
    QTest::newRow("parent without groups of its own") << 31 << "16:119";
    QTest::newRow("no groups") << 11 << "";
}

void TestQuestionGroups::groupsOfCategory()
{
    QFETCH(int, cateId);
    QFETCH(QString, expected);
    QList<MainQuestion *> groups;
    QCOMPARE(SqliteClass::instance()->getQuestionGroupsByCategory(groups, cateId), 0);
    QCOMPARE(layout(groups), expected);
    // Each group must carry the requested category, a type record for its own queTypeId, and only
    // questions whose cateListId is the group's own.
    for (const MainQuestion *group : qAsConst(groups)) {
        QCOMPARE(group->cateId, cateId);
        QVERIFY(group->queType);
        QCOMPARE(group->queType->queTypeId, group->queTypeId);
        for (const SubQuestion *question : group->queList)
            QCOMPARE(question->cateListId, group->cateListId);
    }
    // The read hands the groups over, so the test frees them.
    qDeleteAll(groups);
}

void TestQuestionGroups::questionFields()
{
    QList<MainQuestion *> groups;
    QCOMPARE(SqliteClass::instance()->getQuestionGroupsByCategory(groups, 112), 0);
    QCOMPARE(layout(groups), QStringLiteral("2:102;1:101;3:103"));
    // Index 2 is group 3, the third in read order. Index 1 below is group 1 with question 101, and
    // index 0 is group 2 with question 102.
    const MainQuestion *group = groups.at(2);
    QCOMPARE(group->queTypeId, 6);
    QCOMPARE(group->typeKind, 1);
    QCOMPARE(group->queType->queTypeName, QStringLiteral("X型题"));
    QCOMPARE(group->queType->examCount, 3);

    const SubQuestion *answered = groups.at(1)->queList.first();
    QCOMPARE(answered->userStatus, 1);
    QCOMPARE(answered->userAnswer, QStringLiteral("A"));
    QCOMPARE(answered->userTime.toDateTime(), QDateTime(QDate(2024, 5, 6), QTime(9, 10)));
    QVERIFY(answered->userFav);
    QVERIFY(!answered->IsDel);
    QVERIFY(!answered->prompt.isEmpty());
    // Options in storage order, ids from 1 in question order.
    QStringList options;
    for (const QuestionOption *option : answered->options)
        options.append(QStringLiteral("%1%2").arg(option->optName).arg(option->optId));
    QCOMPARE(options.join(QLatin1Char(' ')), QStringLiteral("A1 B2 C3 D4 E5"));
    // The options belong to question 101, not to their position in the list.
    QCOMPARE(answered->options.last()->queId, 101);

    QCOMPARE(groups.at(0)->queList.first()->userNote, QStringLiteral("下颌第一磨牙是近中、远中两个根"));
    QVERIFY(groups.at(2)->queList.first()->userTime.isValid());
    qDeleteAll(groups);
}

// Each row first bends the copy into an edge case. One row marks 121 deleted; another moves
// question 111's options onto question 120 of this category. Other rows strip 110 of its options,
// move 109 into group 7, or move group 17 into category 112.
void TestQuestionGroups::chapterReadsEqualQuestionReads_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<int>("cateId");
    QTest::newRow("single and multiple choice") << QStringList() << 112;
    QTest::newRow("shared stems") << QStringList() << 321;
    QTest::newRow("deleted questions") << QStringList() << 311;
    QTest::newRow("a deleted question's options stay unread")
        << QStringList{"update tQue set IsDel = '1' where queId = 121"} << 321;
    QTest::newRow("options of a question of another chapter")
        << QStringList{"update tQueOpt set queId = 120 where queId = 111"} << 321;
    QTest::newRow("a question without options") << QStringList{"delete from tQueOpt where queId = 110"} << 121;
    QTest::newRow("a question moved between groups")
        << QStringList{"update tQue set cateListId = 7, ord = 0 where queId = 109"} << 121;
    QTest::newRow("a group of another chapter joins")
        << QStringList{"update tCateList set cateId = 112 where cateListId = 17"} << 112;
}

// The chapter's reads take every question and option in one statement each; each group and
// each question must still get exactly what reading it alone gives.
void TestQuestionGroups::chapterReadsEqualQuestionReads()
{
    QFETCH(QStringList, setup);
    QFETCH(int, cateId);
    QVERIFY(SmallBankCopy::exec(setup));
    SqliteClass *sqlite = SqliteClass::instance();

    QList<MainQuestion *> groups;
    QCOMPARE(sqlite->getQuestionGroupsByCategory(groups, cateId), 0);
    QStringList chapter;
    QStringList oneByOne;
    for (const MainQuestion *group : qAsConst(groups)) {
        for (const SubQuestion *question : group->queList)
            chapter.append(questionText(question));
        QList<SubQuestion *> questions;
        QCOMPARE(sqlite->getSubQuestions(questions, group->cateListId), 0);
        // The options of the grouped read are dropped and fetched again with getOptions alone.
        // This way oneByOne holds only what the per-question reads give.
        for (SubQuestion *question : qAsConst(questions)) {
            qDeleteAll(question->options);
            question->options.clear();
            QCOMPARE(sqlite->getOptions(question->options, question->queId), 0);
            oneByOne.append(questionText(question));
        }
        qDeleteAll(questions);
    }
    qDeleteAll(groups);
    // An empty chapter would let the comparison below pass with nothing checked.
    QVERIFY(!chapter.isEmpty());
    QCOMPARE(chapter, oneByOne);

    // The category test reads the same way: the same questions, each with its own options.
    QSignalSpy spy(sqlite, &SqliteClass::sendQuestionTest);
    QCOMPARE(sqlite->loadQuestionTest(cateId), 0);
    QCOMPARE(spy.count(), 1);
    // The signal's first argument carries the records as a QList<MainQuestion *>, and the test
    // frees them.
    const auto records = spy.first().first().value<QList<MainQuestion *>>();
    QStringList test;
    for (const MainQuestion *record : records)
        test.append(questionText(record->queList.first()));
    qDeleteAll(records);
    // The test order differs from reading order (see categoryTest_data), so both lists are sorted
    // before comparing.
    test.sort();
    chapter.sort();
    QCOMPARE(test, chapter);
}

// Spaces are dropped from the stored answer when it is read, but a tab is kept.
void TestQuestionGroups::answerSpaces_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("read");
    QTest::newRow("spaces between and around letters") << " A D "
                                                       << "AD";
    QTest::newRow("a tab stays") << "A\tD"
                                 << "A\tD";
}

void TestQuestionGroups::answerSpaces()
{
    QFETCH(QString, stored);
    QFETCH(QString, read);
    QSqlQuery query(SmallBankCopy::connection());
    QVERIFY(query.prepare("update tQue set answer = ? where queId = 113"));
    query.addBindValue(stored);
    QVERIFY(query.exec());

    QList<SubQuestion *> questions;
    // Group 11 holds question 113 alone (see groupOfUnknownType), so exactly one question comes
    // back.
    QCOMPARE(SqliteClass::instance()->getSubQuestions(questions, 11), 0);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions.first()->answer, read);
    qDeleteAll(questions);
}

// Rule shown by the rows: questions with a non-empty prompt come first, in reverse reading order,
// then the rest in reading order. Example for 211: reading order is 111, 113, 112, and 112 has no
// prompt, so 113 and 111 reversed are followed by 112.
void TestQuestionGroups::categoryTest_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<int>("cateId");
    QTest::addColumn<QList<int>>("order");
    // Reading order of 321: 120, 121, 122 (group 17), 123 (group 18); 124 is skipped.
    QTest::newRow("questions with analysis lead, last read first")
        << QStringList{"update tQue set prompt = '' where queId in (120, 123)"} << 321
        << QList<int>{122, 121, 120, 123};
    QTest::newRow("spread over groups") << QStringList{"update tQue set prompt = '' where queId in (120, 122)"} << 321
                                        << QList<int>{123, 121, 120, 122};
    QTest::newRow("no analysis keeps reading order") << QStringList{"update tQue set prompt = '' where cateListId in "
                                                                    "(17, 18)"}
                                                     << 321 << QList<int>{120, 121, 122, 123};
    QTest::newRow("every analysis reverses reading order") << QStringList() << 321 << QList<int>{123, 122, 121, 120};
    QTest::newRow("as shipped: one question without analysis") << QStringList() << 211 << QList<int>{113, 111, 112};
    QTest::newRow("empty category") << QStringList() << 11 << QList<int>();
}

void TestQuestionGroups::categoryTest()
{
    QFETCH(QStringList, setup);
    QFETCH(int, cateId);
    QFETCH(QList<int>, order);
    QVERIFY(SmallBankCopy::exec(setup));

    SqliteClass *sqlite = SqliteClass::instance();
    QSignalSpy spy(sqlite, &SqliteClass::sendQuestionTest);
    QCOMPARE(sqlite->loadQuestionTest(cateId), 0);
    QCOMPARE(spy.count(), 1);
    const auto records = spy.first().first().value<QList<MainQuestion *>>();
    QList<int> ids;
    for (const MainQuestion *record : records) {
        // Each record wraps a single question under that question's group id and the requested
        // category.
        QCOMPARE(record->queList.size(), 1);
        QCOMPARE(record->queList.first()->cateListId, record->cateListId);
        QCOMPARE(record->cateId, cateId);
        QVERIFY(record->queType);
        ids.append(record->queList.first()->queId);
    }
    QCOMPARE(ids, order);
    qDeleteAll(records);
}

// Type codes used by groups that have a type row come out in the order read. Code 3 is moved last,
// and when 3 is absent, 4 is moved last instead.
void TestQuestionGroups::bankQuestionTypes_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QList<int>>("types");
    QTest::newRow("3 moves last, 4 stays") << QStringList() << QList<int>{1, 2, 4, 6, 7, 10, 11, 12, 14, 16, 3};
    QTest::newRow("without 3, 4 moves last")
        << QStringList{"delete from tCateList where queTypeId = 3"} << QList<int>{1, 2, 6, 7, 10, 11, 12, 14, 16, 4};
    QTest::newRow("without 3 and 4, as read")
        << QStringList{"delete from tCateList where queTypeId in (3, 4)"} << QList<int>{1, 2, 6, 7, 10, 11, 12, 14, 16};
    QTest::newRow("a code without a type row is left out")
        << QStringList{"update tCateList set queTypeId = 5 where cateListId = 16"}
        << QList<int>{1, 2, 4, 6, 7, 10, 11, 12, 14, 16, 3};
    QTest::newRow("a type no group uses is left out")
        << QStringList{"delete from tCateList where queTypeId = 16"} << QList<int>{1, 2, 4, 6, 7, 10, 11, 12, 14, 3};
    QTest::newRow("no groups") << QStringList{"delete from tCateList"} << QList<int>();
}

void TestQuestionGroups::bankQuestionTypes()
{
    QFETCH(QStringList, setup);
    QFETCH(QList<int>, types);
    QVERIFY(SmallBankCopy::exec(setup));
    // Seeded with 99 to show that the read appends to the list rather than clearing it.
    QList<int> read{99};
    QCOMPARE(SqliteClass::instance()->getBankQuestionTypes(read), 0);
    QCOMPARE(read, QList<int>{99} + types);
}

// One count per bank type, in the bank type order noted below, so every list has 11 entries.
void TestQuestionGroups::countsPerType_data()
{
    QTest::addColumn<int>("cateId");
    QTest::addColumn<QList<int>>("counts");
    // Bank types in order: 1, 2, 4, 6, 7, 10, 11, 12, 14, 16, 3.
    QTest::newRow("single and multiple choice") << 112 << QList<int>{2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("case analysis, NULL IsDel skipped") << 321 << QList<int>{0, 0, 3, 0, 0, 0, 0, 0, 0, 1, 0};
    QTest::newRow("deleted question skipped") << 311 << QList<int>{0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0};
    // The category's two questions are both of type 3, which sits in the last slot.
    QTest::newRow("shared stem type counted last") << 312 << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    QTest::newRow("parent without groups") << 3 << QVector<int>(11, 0).toList();
}

void TestQuestionGroups::countsPerType()
{
    QFETCH(int, cateId);
    QFETCH(QList<int>, counts);
    QList<int> read;
    QCOMPARE(SqliteClass::instance()->getCategoryCountsPerType(read, cateId), 0);
    QCOMPARE(read, counts);
}

void TestQuestionGroups::groupOfUnknownType()
{
    // Type 5 has no type row, as in the bank type row that leaves such a code out.
    QVERIFY(SmallBankCopy::exec({"update tCateList set queTypeId = 5 where cateListId = 9"}));
    SqliteClass *sqlite = SqliteClass::instance();
    QList<MainQuestion *> groups;
    QCOMPARE(sqlite->getQuestionGroupsByCategory(groups, 211), 0);
    QCOMPARE(layout(groups), QStringLiteral("9:111;11:113;10:112"));
    QCOMPARE(groups.first()->queTypeId, 5);
    // The group keeps its unknown code but gets no type record.
    QVERIFY(!groups.first()->queType);
    qDeleteAll(groups);

    // Pointing at a real record shows that getQuestionType sets the pointer to null, rather than
    // leaving it untouched.
    QuestionTypeData stale;
    QuestionTypeData *type = &stale;
    QCOMPARE(sqlite->getQuestionType(type, 5), 0);
    QVERIFY(!type);
    QList<int> counts;
    QCOMPARE(sqlite->getCategoryCountsPerType(counts, 211), 0);
    // Question 111 of the unknown type is in no count.
    QCOMPARE(counts, (QList<int>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
}

// Groups point to the type records; loading the types again must not free them.
void TestQuestionGroups::reloadKeepsTypeRecordsAlive()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QList<MainQuestion *> groups;
    QCOMPARE(sqlite->getQuestionGroupsByCategory(groups, 321), 0);
    QCOMPARE(layout(groups), QStringLiteral("19:;17:120,121,122;18:123"));

    // Group 17 has type 4 and group 18 has type 16, as the checks below show.
    QVERIFY(SmallBankCopy::exec(
        {"update tQueType set exam_count = 7 where queTypeId = 4", "delete from tQueType where queTypeId = 16"}));
    QCOMPARE(sqlite->loadQuestionTypes(), 0);
    // The pointer held since before the reload shows the new count, so the reload updates the
    // record in place.
    QCOMPARE(groups.at(1)->queType->examCount, 7);
    // Group 18's record outlives the deleted type row and keeps its name, although
    // getQuestionType(16) now gives null.
    QCOMPARE(groups.at(2)->queType->queTypeName, QStringLiteral("论述题"));
    QuestionTypeData *type = nullptr;
    QCOMPARE(sqlite->getQuestionType(type, 4), 0);
    QCOMPARE(type, groups.at(1)->queType);
    QCOMPARE(sqlite->getQuestionType(type, 16), 0);
    QVERIFY(!type);
    qDeleteAll(groups);
}

void TestQuestionGroups::questionState_data()
{
    QTest::addColumn<int>("queId");
    QTest::addColumn<int>("readId");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("userAnswer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("fav");
    QTest::addColumn<int>("options");
    QTest::newRow("wrong answer with a note") << 102 << 102 << "B"
                                              << "C" << 2 << "下颌第一磨牙是近中、远中两个根" << false << 5;
    QTest::newRow("answer read without spaces") << 103 << 103 << "AC"
                                                << "AC" << 2 << "" << false << 5;
    QTest::newRow("favourite") << 111 << 111 << "C"
                               << "C" << 1 << "" << true << 5;
    // A deleted or unknown question still gives a record, with queId 0, empty fields and no
    // options.
    QTest::newRow("deleted question gives an empty record") << 116 << 0 << ""
                                                            << "" << 0 << "" << false << 0;
    QTest::newRow("no such question") << 999 << 0 << ""
                                      << "" << 0 << "" << false << 0;
}

void TestQuestionGroups::questionState()
{
    QFETCH(int, queId);
    QFETCH(int, readId);
    QFETCH(QString, answer);
    QFETCH(QString, userAnswer);
    QFETCH(int, status);
    QFETCH(QString, note);
    QFETCH(bool, fav);
    QFETCH(int, options);
    SubQuestion *state = nullptr;
    QCOMPARE(SqliteClass::instance()->getQuestionState(state, queId), 0);
    // The test owns the record, and QScopedPointer frees it even when a check below fails and
    // returns early.
    QScopedPointer<SubQuestion> owner(state);
    QVERIFY(state);
    QCOMPARE(state->queId, readId);
    QCOMPARE(state->answer, answer);
    QCOMPARE(state->userAnswer, userAnswer);
    QCOMPARE(state->userStatus, status);
    QCOMPARE(state->userNote, note);
    QCOMPARE(state->userFav, fav);
    QCOMPARE(state->options.size(), options);
}

void TestQuestionGroups::failedOptionReadEndsTheRead()
{
    // Without the option table, every read that reaches options fails.
    QVERIFY(SmallBankCopy::exec({"drop table tQueOpt"}));
    SqliteClass *sqlite = SqliteClass::instance();
    QList<MainQuestion *> groups;
    QCOMPARE(sqlite->getQuestionGroupsByCategory(groups, 112), -1);
    // On failure the list is left empty, so the caller has nothing to free.
    QVERIFY(groups.isEmpty());
    // lastError must name the failing statement, and the message is printed when it does not.
    QVERIFY2(sqlite->lastError().contains(QStringLiteral("from tQueOpt")), qPrintable(sqlite->lastError()));

    // Each load reads in a transaction of its own, which the failure must end: a transaction
    // left open would swallow every later write and refuse the next BEGIN.
    QVERIFY(SmallBankCopy::exec({"BEGIN", "ROLLBACK"}));

    QSignalSpy spy(sqlite, &SqliteClass::sendQuestionTest);
    QCOMPARE(sqlite->loadQuestionTest(112), -1);
    // A failed test read emits no signal, so no records are handed out.
    QCOMPARE(spy.count(), 0);
    QVERIFY(SmallBankCopy::exec({"BEGIN", "ROLLBACK"}));

    // The state read hands out no half-built record the caller would not know to delete.
    SubQuestion *state = nullptr;
    QCOMPARE(sqlite->getQuestionState(state, 111), -1);
    QVERIFY(!state);
}

QTEST_GUILESS_MAIN(TestQuestionGroups)
#include "TestQuestionGroups.moc"
