#include "db/SqliteClass.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QScopeGuard>
#include <QtTest>

#include <memory>

// Every read that hands questions to a page carries with each question what the bank's row held
// of the learner's answer when it was read, the answer and its time as the engine gave them,
// whatever the page shows: the page-by-page read selects no answer to show, the wrong and
// answered lists show none, papers start unanswered. An answer that has to wait for another
// program's lock goes in over that, so it must be the row's own, text for text.
class TestAnswerHeldInRecords : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordsCarryTheRowsAnswer_data();
    void recordsCarryTheRowsAnswer();

private:
    TempWorkDir m_workDir;
    std::unique_ptr<SmallBankCopy> m_bank;
};

namespace
{
enum Read {
    ChapterPage,
    CategoryGroups,
    GroupQuestions,
    QuestionTest,
    QuickReview,
    WrongList,
    AnsweredList,
    FavouriteList,
    NoteList,
    SearchHit,
    RandomGroups,
    RandomQuestions,
    ChosenQuestions,
    PredictedPaper,
    SecretPaper,
    LessonBankPaper
};

// Takes the records of every emission of a SqliteClass signal that carries them.
class EmittedRecords
{
public:
    explicit EmittedRecords(QList<MainQuestion *> &records)
        : m_records(records)
    {
    }
    template <typename... Arguments> void take(Arguments... arguments) { (add(arguments), ...); }

private:
    void add(int) {}
    void add(MainQuestion *record) { m_records.append(record); }
    void add(const QList<MainQuestion *> &records) { m_records.append(records); }

    QList<MainQuestion *> &m_records;
};

// Runs the read and collects its records, which the caller then owns; the read's result.
template <typename... Arguments>
int collect(void (SqliteClass::*signal)(Arguments...), const std::function<int()> &read, QList<MainQuestion *> &records)
{
    EmittedRecords taken(records);
    const QMetaObject::Connection connection = QObject::connect(
        SqliteClass::instance(), signal, [&taken](Arguments... arguments) { taken.take(arguments...); });
    const int result = read();
    QObject::disconnect(connection);
    return result;
}

// One group of `cateListId` holding the questions read by its id.
int groupQuestions(int cateListId, QList<MainQuestion *> &records)
{
    auto group = std::make_unique<MainQuestion>();
    const int result = SqliteClass::instance()->getSubQuestions(group->queList, cateListId);
    records.append(group.release());
    return result;
}

int questionState(int queId, QList<MainQuestion *> &records)
{
    SubQuestion *state = nullptr;
    const int result = SqliteClass::instance()->getQuestionState(state, queId);
    auto group = std::make_unique<MainQuestion>();
    if (state)
        group->queList.append(state);
    records.append(group.release());
    return result;
}

int readRecords(Read read, QList<MainQuestion *> &records)
{
    SqliteClass *sqlite = SqliteClass::instance();
    switch (read) {
    case ChapterPage:
        return collect(
            &SqliteClass::sendQuestionBycateIdBycount,
            [sqlite] { return sqlite->loadCategoryQuestionPage(112, 0, 50); }, records);
    case CategoryGroups:
        return sqlite->getQuestionGroupsByCategory(records, 112);
    case GroupQuestions:
        return groupQuestions(2, records);
    case QuestionTest:
        return collect(
            &SqliteClass::sendQuestionTest, [sqlite] { return sqlite->loadQuestionTest(112); }, records);
    case QuickReview:
        return collect(
            &SqliteClass::sendQuickQuestion, [sqlite] { return sqlite->loadQuickQuestions(112); }, records);
    case WrongList:
        return collect(
            &SqliteClass::sendErrorQuestion, [sqlite] { return sqlite->loadErrorQuestions(); }, records);
    case AnsweredList:
        return collect(
            &SqliteClass::sendNewKnowQuestion, [sqlite] { return sqlite->loadNewKnowQuestions(); }, records);
    case FavouriteList:
        return collect(
            &SqliteClass::sendCollectoQuestion, [sqlite] { return sqlite->loadCollectionQuestions(); }, records);
    case NoteList:
        return collect(
            &SqliteClass::sendNoteQuestion, [sqlite] { return sqlite->loadNoteQuestions(); }, records);
    case SearchHit:
        return questionState(102, records);
    case RandomGroups:
        return collect(
            &SqliteClass::sendTalkQuesion, [sqlite] { return sqlite->loadRandomGroups(5, 7); }, records);
    case RandomQuestions:
        return collect(
            &SqliteClass::sendTalkQuesion, [sqlite] { return sqlite->loadRandomQuestions(10, 1); }, records);
    case ChosenQuestions:
        return collect(
            &SqliteClass::sendTalkQuesion, [sqlite] { return sqlite->loadRandomChosenQuestions(10, 1); }, records);
    case PredictedPaper:
        return collect(
            &SqliteClass::sendTalkQuesion, [sqlite] { return sqlite->loadYtGroups(1, 1); }, records);
    case SecretPaper:
        return collect(
            &SqliteClass::sendTalkQuesion, [sqlite] { return sqlite->loadMjGroups(1, 1); }, records);
    case LessonBankPaper:
        return collect(
            &SqliteClass::sendTalkQuesion, [sqlite] { return sqlite->loadRandomVtQuestions(10, 1); }, records);
    }
    return -1;
}

// What the row of the question holds, read by a statement of the test's own.
AnswerMark rowOf(const QString &table, int queId)
{
    QSqlQuery query(SmallBankCopy::connection());
    query.prepare(QStringLiteral("select userTime, userAnswer from %1 where queId = ?").arg(table));
    query.addBindValue(queId);
    if (!query.exec() || !query.next())
        return {QStringLiteral("(no row)"), QString()};
    return {query.value(0).toString(), query.value(1).toString()};
}
} // namespace

void TestAnswerHeldInRecords::init()
{
    m_bank = std::make_unique<SmallBankCopy>();
    QVERIFY(m_bank->isOpen());
    QCOMPARE(SqliteClass::instance()->loadQuestionTypes(), 0);
    // Answers as earlier runs and other copies left them: with the program's time, with a time
    // in another spelling, with none; and in the papers' own tables too.
    QVERIFY(SmallBankCopy::exec(
        {"update tQue set userAnswer = 'B', userStatus = '2', userTime = '2026-12-14 08:00:05', userFav = '1', "
         "userNote = '记一笔' where queId in (101, 102, 103, 104, 107, 108, 117, 120)",
         "update tQue set userTime = '2026-12-14T08:00:06' where queId = 102",
         "update tQue set userTime = NULL, userAnswer = 'BD' where queId = 103",
         "update tCate set choose = '1' where cateId in (112, 111, 121)",
         "update ytQue set userAnswer = 'C', userTime = '2026-12-13 10:00:00'",
         "update mjQue set userAnswer = 'D', userTime = '2026-12-12 11:00:00'",
         "update vtQue set userAnswer = 'E', userTime = '2026-12-11 12:00:00'"}));
}

void TestAnswerHeldInRecords::cleanup()
{
    m_bank.reset();
}

void TestAnswerHeldInRecords::recordsCarryTheRowsAnswer_data()
{
    QTest::addColumn<int>("read");
    QTest::addColumn<QString>("table");
    QTest::newRow("page-by-page practice") << int(ChapterPage) << "tQue";
    QTest::newRow("a chapter's groups") << int(CategoryGroups) << "tQue";
    QTest::newRow("a group's questions") << int(GroupQuestions) << "tQue";
    QTest::newRow("a chapter's test") << int(QuestionTest) << "tQue";
    QTest::newRow("quick review") << int(QuickReview) << "tQue";
    QTest::newRow("wrong answers") << int(WrongList) << "tQue";
    QTest::newRow("answered") << int(AnsweredList) << "tQue";
    QTest::newRow("favourites") << int(FavouriteList) << "tQue";
    QTest::newRow("notes") << int(NoteList) << "tQue";
    QTest::newRow("a search hit") << int(SearchHit) << "tQue";
    QTest::newRow("dialogue exam groups") << int(RandomGroups) << "tQue";
    QTest::newRow("dialogue exam questions") << int(RandomQuestions) << "tQue";
    QTest::newRow("simulated exam") << int(ChosenQuestions) << "tQue";
    QTest::newRow("predicted paper") << int(PredictedPaper) << "ytQue";
    QTest::newRow("secret paper") << int(SecretPaper) << "mjQue";
    QTest::newRow("lesson bank exam") << int(LessonBankPaper) << "vtQue";
}

void TestAnswerHeldInRecords::recordsCarryTheRowsAnswer()
{
    QFETCH(int, read);
    QFETCH(QString, table);
    QList<MainQuestion *> records;
    const auto owned = qScopeGuard([&records] { qDeleteAll(records); });
    QVERIFY2(readRecords(Read(read), records) == 0, qPrintable(SqliteClass::instance()->lastError()));
    int questions = 0;
    int answered = 0;
    for (const MainQuestion *record : qAsConst(records)) {
        for (const SubQuestion *question : record->queList) {
            ++questions;
            const AnswerMark row = rowOf(table, question->queId);
            answered += row.answer.isEmpty() ? 0 : 1;
            const QString mismatch =
                QStringLiteral("question %1 carries %2@%3, its row holds %4@%5")
                    .arg(question->queId)
                    .arg(question->heldInBank.answer, question->heldInBank.time, row.answer, row.time);
            QVERIFY2(question->heldInBank == row, qPrintable(mismatch));
            if (table == QLatin1String("tQue")) {
                AnswerMark held;
                QCOMPARE(SqliteClass::instance()->getAnswerMark(question->queId, held), 0);
                QVERIFY2(question->heldInBank == held, qPrintable(mismatch));
            }
        }
    }
    // The read found questions, answered ones among them, or the row above says nothing.
    QVERIFY(questions > 0);
    QVERIFY(answered > 0);
}

QTEST_GUILESS_MAIN(TestAnswerHeldInRecords)
#include "TestAnswerHeldInRecords.moc"
