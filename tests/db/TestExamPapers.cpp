/*
 * Tests the SqliteClass calls that compose exam parts from a small bank copy: which question ids a
 * part receives, how many sendTalkQuesion signals carry them, and what code each call returns.
 * init() builds a fresh bank copy and loads the question types before every test, and cleanup()
 * drops it, so setup statements of one test or data row never reach another. Each signal carries
 * the type id as argument 0 and a list of MainQuestion pointers as argument 1, and the test
 * deletes those records itself. Other tests read the parts of predicted and secret papers as
 * ExamPartData, and drop tables to check that a failed draw sends no questions.
 */
#include "db/SqliteClass.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QSignalSpy>
#include <QtTest>

// Exam paper composition: which questions a part receives, how many and in how
// many signals; the draws are random, so sets and sizes are checked, not order.
class TestExamPapers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void composition_data();
    void composition();
    void groupKeepsItsOrderAndHeader();
    void composedQuestionsStartUnanswered();
    void paperParts_data();
    void paperParts();
    void failedDrawSendsNothing();

private:
    // Picks the SqliteClass method that compose() dispatches to; the data rows store it in an int
    // column.
    enum Call {
        RandomGroups,
        RandomQuestions,
        LessonGroups,
        LessonQuestions,
        ChosenPart,
        PredictedGroups,
        SecretGroups
    };
    // Runs one composing call and returns its result; the signals land in `spy`.
    static int compose(int call, int first, int queTypeId);

    // Lives as long as the test object, while m_bank is rebuilt by init() for every test function
    // and data row.
    TempWorkDir m_workDir;
    QScopedPointer<SmallBankCopy> m_bank;
};

// Passes first and queTypeId through unchanged to the chosen method. A value outside Call falls
// through to -2, so it can never match the 0 that composition() expects.
int TestExamPapers::compose(int call, int first, int queTypeId)
{
    SqliteClass *sqlite = SqliteClass::instance();
    switch (call) {
    case RandomGroups:
        return sqlite->loadRandomGroups(first, queTypeId);
    case RandomQuestions:
        return sqlite->loadRandomQuestions(first, queTypeId);
    case LessonGroups:
        return sqlite->loadRandomVtGroups(first, queTypeId);
    case LessonQuestions:
        return sqlite->loadRandomVtQuestions(first, queTypeId);
    case ChosenPart:
        return sqlite->loadRandomChosenQuestions(first, queTypeId);
    case PredictedGroups:
        return sqlite->loadYtGroups(first, queTypeId);
    case SecretGroups:
        return sqlite->loadMjGroups(first, queTypeId);
    }
    return -2;
}

void TestExamPapers::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
    // A failing check in init() keeps the test function from running, so no test runs without its
    // types loaded.
    QCOMPARE(SqliteClass::instance()->loadQuestionTypes(), 0);
}

void TestExamPapers::cleanup()
{
    // The next init() builds a new copy, so rows changed by a setup statement are gone before the
    // next test.
    m_bank.reset();
}

void TestExamPapers::composition_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("first"); // the count, or the paper's category
    QTest::addColumn<int>("queTypeId");
    // How many sendTalkQuesion signals the call emits.
    QTest::addColumn<int>("signalCount");
    // How many records, and so how many distinct question ids, arrive over all the signals.
    QTest::addColumn<int>("drawn");
    // The ids a draw may return; a row passes when the drawn ids are a subset of these.
    QTest::addColumn<QSet<int>>("candidates");

    // Live A1 questions of the bank: 116 is deleted and 124 has a NULL IsDel.
    const QSet<int> a1{101, 102, 104, 107, 111, 119};
    const QStringList none;
    // Asking 100 single questions where six are live yields six signals, so single questions
    // arrive one per signal.
    QTest::newRow("dialogue, single questions, fewer than asked")
        << none << int(RandomQuestions) << 100 << 1 << 6 << 6 << a1;
    QTest::newRow("dialogue, single questions, some of them") << none << int(RandomQuestions) << 3 << 1 << 3 << 3 << a1;
    QTest::newRow("dialogue, single questions, count 0") << none << int(RandomQuestions) << 0 << 1 << 0 << 0 << a1;
    // A negative count behaves like count 0: no signal is sent and 0 is still returned.
    QTest::newRow("dialogue, negative count") << none << int(RandomQuestions) << -1 << 1 << 0 << 0 << a1;
    QTest::newRow("dialogue, a type the bank lacks") << none << int(RandomQuestions) << 5 << 5 << 0 << 0 << QSet<int>{};
    // One signal carries the whole type-7 group as three records, although five groups were asked
    // for.
    QTest::newRow("dialogue, groups, fewer than asked")
        << none << int(RandomGroups) << 5 << 7 << 1 << 3 << QSet<int>{108, 109, 110};
    QTest::newRow("dialogue, groups, count 0") << none << int(RandomGroups) << 0 << 7 << 0 << 0 << QSet<int>{};
    QTest::newRow("dialogue, a group of deleted questions is not drawn")
        << QStringList{"update tQue set IsDel = 1 where queId in (117, 118)"} << int(RandomGroups) << 5 << 3 << 0 << 0
        << QSet<int>{};
    // With 121 deleted, group 120–122 still arrives in one signal, but with only two records.
    QTest::newRow("dialogue, a deleted question stays out of its group")
        << QStringList{"update tQue set IsDel = 1 where queId = 121"} << int(RandomGroups) << 1 << 4 << 1 << 2
        << QSet<int>{120, 122};
    QTest::newRow("lesson bank, single questions")
        << none << int(LessonQuestions) << 10 << 1 << 3 << 3 << QSet<int>{4001, 4002, 4003};
    QTest::newRow("lesson bank, groups") << none << int(LessonGroups) << 10 << 3 << 1 << 2 << QSet<int>{4004, 4005};

    // Marks the categories given through arg() as chosen for the simulated part.
    const QString choose = QStringLiteral("update tCate set choose = 1 where cateId in (%1)");
    // Group 14 of chapter 311 holds only the deleted 116: it yields no blank question.
    QTest::newRow("simulated, single questions of the chosen chapters only")
        << QStringList{choose.arg("112, 311")} << int(ChosenPart) << 10 << 1 << 1 << 2 << QSet<int>{101, 102};
    // Choosing chapter 121 adds 107 to the candidates, but a count of 2 still limits the draw to
    // two records.
    QTest::newRow("simulated, some of the chosen questions")
        << QStringList{choose.arg("112, 311, 121")} << int(ChosenPart) << 2 << 1 << 1 << 2 << QSet<int>{101, 102, 107};
    // Unlike the dialogue calls, the chosen part always sends exactly one signal, even when that
    // signal holds no question.
    QTest::newRow("simulated, a chosen chapter without live questions of the type")
        << QStringList{choose.arg("321")} << int(ChosenPart) << 10 << 1 << 1 << 0 << QSet<int>{};
    QTest::newRow("simulated, nothing chosen") << none << int(ChosenPart) << 10 << 1 << 1 << 0 << QSet<int>{};
    QTest::newRow("simulated, count 0") << QStringList{choose.arg("112")} << int(ChosenPart) << 0 << 1 << 1 << 0
                                        << QSet<int>{};
    // For the chosen part, first is a count of groups: both records of group 117–118 arrive in the
    // single signal.
    QTest::newRow("simulated, groups of the chosen chapters")
        << QStringList{choose.arg("312, 321")} << int(ChosenPart) << 5 << 3 << 1 << 2 << QSet<int>{117, 118};
    QTest::newRow("simulated, a group brings all its questions")
        << QStringList{choose.arg("312, 321")} << int(ChosenPart) << 1 << 4 << 1 << 3 << QSet<int>{120, 121, 122};
    QTest::newRow("simulated, a chosen group of deleted questions is not drawn")
        << QStringList{choose.arg("312, 321"), "update tQue set IsDel = 1 where queId in (117, 118)"} << int(ChosenPart)
        << 5 << 3 << 1 << 0 << QSet<int>{};
    // Here first is the paper's category; each of the two type-1 groups comes in its own signal
    // with one record.
    QTest::newRow("predicted paper, every group of the type")
        << none << int(PredictedGroups) << 1 << 1 << 2 << 2 << QSet<int>{2001, 2002};
    QTest::newRow("predicted paper, a group type")
        << none << int(PredictedGroups) << 1 << 3 << 1 << 2 << QSet<int>{2003, 2004};
    QTest::newRow("predicted paper, a deleted question") << QStringList{"update ytQue set IsDel = 1 where queId = 2004"}
                                                         << int(PredictedGroups) << 1 << 3 << 1 << 1 << QSet<int>{2003};
    // A type with no group in the paper sends nothing, yet still returns 0.
    QTest::newRow("predicted paper, a type the paper lacks")
        << none << int(PredictedGroups) << 1 << 7 << 0 << 0 << QSet<int>{};
    QTest::newRow("secret paper") << none << int(SecretGroups) << 1 << 3 << 1 << 2 << QSet<int>{3002, 3003};
    QTest::newRow("secret paper, another paper")
        << none << int(SecretGroups) << 2 << 7 << 1 << 2 << QSet<int>{3006, 3007};
}

void TestExamPapers::composition()
{
    QFETCH(QStringList, setup);
    QFETCH(int, call);
    QFETCH(int, first);
    QFETCH(int, queTypeId);
    QFETCH(int, signalCount);
    QFETCH(int, drawn);
    QFETCH(QSet<int>, candidates);
    // Setup runs before the spy is attached, so only the composing call's signals are counted.
    QVERIFY(SmallBankCopy::exec(setup));

    QSignalSpy spy(SqliteClass::instance(), &SqliteClass::sendTalkQuesion);
    QCOMPARE(compose(call, first, queTypeId), 0);
    QCOMPARE(spy.size(), signalCount);

    QList<MainQuestion *> records;
    QList<int> groupsInOrder;
    for (const QList<QVariant> &arguments : qAsConst(spy)) {
        // Every signal must carry the requested type as its first argument.
        QCOMPARE(arguments.at(0).toInt(), queTypeId);
        const QList<MainQuestion *> list = arguments.at(1).value<QList<MainQuestion *>>();
        records.append(list);
        for (const MainQuestion *record : list) {
            // Consecutive records of one group collapse into a single entry. For example, groups
            // 8, 8, 9 give [8, 9], while 8, 9, 8 give [8, 9, 8].
            if (groupsInOrder.isEmpty() || groupsInOrder.last() != record->cateListId)
                groupsInOrder.append(record->cateListId);
        }
    }
    QSet<int> ids;
    for (const MainQuestion *record : qAsConst(records)) {
        // Each record wraps exactly one SubQuestion, even when it belongs to a group.
        QCOMPARE(record->queList.size(), 1);
        QCOMPARE(record->queTypeId, queTypeId);
        ids.insert(record->queList.first()->queId);
    }
    // Records and distinct ids must both equal drawn, so no question is sent twice.
    QCOMPARE(records.size(), drawn);
    QCOMPARE(ids.size(), drawn);
    // QSet::contains of a set is a subset test, so an empty draw always passes.
    QVERIFY2(candidates.contains(ids), "a question from outside the part's tables, chapters or type was drawn");
    // The questions of one group follow each other.
    QCOMPARE(QSet<int>(groupsInOrder.cbegin(), groupsInOrder.cend()).size(), groupsInOrder.size());
    // The records belong to the receiver of the signal, so the test deletes them.
    qDeleteAll(records);
}

void TestExamPapers::groupKeepsItsOrderAndHeader()
{
    QSignalSpy spy(SqliteClass::instance(), &SqliteClass::sendTalkQuesion);
    // Draws one group of type 7; the bank has only the group with 108, 109 and 110.
    QCOMPARE(SqliteClass::instance()->loadRandomGroups(1, 7), 0);
    QCOMPARE(spy.size(), 1);
    const QList<MainQuestion *> list = spy.first().at(1).value<QList<MainQuestion *>>();
    QList<int> ids;
    // The stem is read straight from tCateList, so each record must carry the group's shared text
    // unchanged.
    const QString stem = SmallBankCopy::scalar("select publicQueText from tCateList where cateListId = 8").toString();
    for (const MainQuestion *record : list) {
        ids.append(record->queList.first()->queId);
        QCOMPARE(record->cateListId, 8);
        QCOMPARE(record->cateId, 121);
        QCOMPARE(record->publicQueText, stem);
        QVERIFY(record->queType);
        QCOMPARE(record->queType->queTypeName, QStringLiteral("B1型题"));
        // Each question of the group comes with its five options.
        QCOMPARE(record->queList.first()->options.size(), 5);
    }
    // By the questions' order in the group.
    QCOMPARE(ids, (QList<int>{110, 108, 109}));
    // The list came from the signal, so the test owns and deletes these records.
    qDeleteAll(list);
}

void TestExamPapers::composedQuestionsStartUnanswered()
{
    // 103 is stored as "A C", answered wrong; 113 is a favourite with a note.
    QVERIFY(SmallBankCopy::exec({"update tQue set userFav = 1, userNote = '记住', userStatus = 1, userAnswer = 'ABC' "
                                 "where queId = 113"}));
    QSignalSpy spy(SqliteClass::instance(), &SqliteClass::sendTalkQuesion);
    // Type 6 has only 103 and 113 live, so asking for 10 gives two signals of one record each.
    QCOMPARE(SqliteClass::instance()->loadRandomQuestions(10, 6), 0);
    QCOMPARE(spy.size(), 2);
    for (const QList<QVariant> &arguments : qAsConst(spy)) {
        // The scoped pointer deletes each signal's single record when that iteration of the loop
        // ends.
        QScopedPointer<MainQuestion> record(arguments.at(1).value<QList<MainQuestion *>>().first());
        const SubQuestion *question = record->queList.first();
        // The learner's answer and status come back blank even for 113, while its favourite flag
        // and note are kept.
        QCOMPARE(question->userAnswer, QString());
        QCOMPARE(question->userStatus, 0);
        QCOMPARE(question->options.size(), 5);
        if (question->queId == 103) {
            // The stored answer "A C" arrives without its space, as "AC".
            QCOMPARE(question->answer, QStringLiteral("AC"));
        } else {
            QCOMPARE(question->queId, 113);
            QVERIFY(question->userFav);
            QCOMPARE(question->userNote, QStringLiteral("记住"));
        }
    }
}

void TestExamPapers::paperParts_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<bool>("secret");
    QTest::addColumn<int>("cateId");
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QStringList>("titles");
    // Parts are compared in order, and every row expects them sorted by queTypeId, each titled
    // with its type's name.
    QTest::newRow("predicted paper") << QStringList{} << false << 1 << QList<int>{1, 3, 6}
                                     << QStringList{"A1型题", "A3型题", "X型题"};
    QTest::newRow("secret paper") << QStringList{} << true << 2 << QList<int>{1, 7, 11}
                                  << QStringList{"A1型题", "B1型题", "判断题"};
    // Adds a type-11 group to secret paper 1 only. The two rows below use it to show that each
    // getter reads its own paper's groups.
    const QString secretOnly = "insert into mjCateList (cateListId, cateId, queTypeId, publicQueText) "
                               "values (307, 1, 11, '')";
    QTest::newRow("a secret paper's parts come from its own groups")
        << QStringList{secretOnly} << true << 1 << QList<int>{1, 3, 6, 11}
        << QStringList{"A1型题", "A3型题", "X型题", "判断题"};
    QTest::newRow("a predicted paper ignores the secret groups")
        << QStringList{secretOnly} << false << 1 << QList<int>{1, 3, 6} << QStringList{"A1型题", "A3型题", "X型题"};
    // Type 99 has a group but no row in tQueType, so its part is titled "99".
    QTest::newRow("a type without a tQueType row is titled with its code")
        << QStringList{"insert into ytCateList (cateListId, cateId, queTypeId, publicQueText) values (208, 2, 99, '')"}
        << false << 2 << QList<int>{1, 7, 11, 99} << QStringList{"A1型题", "B1型题", "判断题", "99"};
    // A paper with no groups gives an empty list and still returns 0.
    QTest::newRow("a paper without groups") << QStringList{} << false << 9 << QList<int>{} << QStringList{};
}

void TestExamPapers::paperParts()
{
    QFETCH(QStringList, setup);
    QFETCH(bool, secret);
    QFETCH(int, cateId);
    QFETCH(QList<int>, types);
    QFETCH(QStringList, titles);
    QVERIFY(SmallBankCopy::exec(setup));

    QList<ExamPartData *> parts;
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(secret ? sqlite->getMjExamParts(parts, cateId) : sqlite->getYtExamParts(parts, cateId), 0);
    QList<int> readTypes;
    QStringList readTitles;
    for (const ExamPartData *part : qAsConst(parts)) {
        readTypes.append(part->queTypeId);
        readTitles.append(part->title);
        // type starts as nullptr and stays so when no type row matches, as for 99; the memo is
        // then expected to be empty.
        QuestionTypeData *type = nullptr;
        sqlite->getQuestionType(type, part->queTypeId);
        QCOMPARE(part->memo, type ? type->memo : QString());
        // Parts come back without questions; those are drawn later by the composing calls.
        QVERIFY(part->questions.isEmpty());
    }
    // The parts are deleted before the comparisons, so an early return from a failing QCOMPARE
    // does not skip the delete.
    qDeleteAll(parts);
    QCOMPARE(readTypes, types);
    QCOMPARE(readTitles, titles);
}

void TestExamPapers::failedDrawSendsNothing()
{
    // With the group tables gone, every query that reads them fails.
    QVERIFY(SmallBankCopy::exec({"drop table tCateList", "drop table ytCateList"}));
    SqliteClass *sqlite = SqliteClass::instance();
    QSignalSpy spy(sqlite, &SqliteClass::sendTalkQuesion);
    // Single-question draws also fail without tCateList, return -1 and send nothing.
    QCOMPARE(sqlite->loadRandomQuestions(5, 1), -1);
    QCOMPARE(sqlite->loadRandomGroups(5, 7), -1);
    QCOMPARE(sqlite->loadYtGroups(1, 1), -1);
    QCOMPARE(spy.size(), 0);

    // The simulated exam still closes its part, empty.
    QCOMPARE(sqlite->loadRandomChosenQuestions(5, 1), -1);
    QCOMPARE(spy.size(), 1);
    // That one signal carries an empty list.
    QVERIFY(spy.first().at(1).value<QList<MainQuestion *>>().isEmpty());

    QList<ExamPartData *> parts;
    QCOMPARE(sqlite->getYtExamParts(parts, 1), -1);
    // On failure getYtExamParts returns -1 and leaves the list empty.
    QVERIFY(parts.isEmpty());
}

// Builds main() without a GUI application. The .moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestExamPapers)
#include "TestExamPapers.moc"
