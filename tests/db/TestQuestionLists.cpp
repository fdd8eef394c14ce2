/*
 * Checks how SqliteClass, on a fresh copy of the small bank for each test function, loads the
 * learner lists, reads a category page by page, builds a quick review of a category, and parses
 * stored answer times. Each list test applies its SQL setup, runs one load while a QSignalSpy
 * records the emitted signals, and compares the emitted records with the rows read straight from
 * the bank. init loads the question types before any test runs, and the list checks expect each
 * record's queType to match its queTypeId. The emitted records belong to the test, which deletes
 * them after its checks.
 */
#include "core/StoredTime.h"
#include "db/SqliteClass.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QSignalSpy>
#include <QtTest>

// The learner's lists (wrong answers, answered, favourites, notes), the quick
// review of a category and the page-by-page read of a category.
class TestQuestionLists : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void learnerList_data();
    void learnerList();
    void typeWithoutRowKeepsItsCode();
    void failedListSendsNothing();
    void page_data();
    void page();
    void quickReview();
    void storedTime_data();
    void storedTime();

private:
    // The values 0 to 3 index the signal array and the switch in runList, so their order must
    // match both.
    enum List { Wrong, Answered, Favourites, Notes };

    // Declared before m_bank, so it is constructed first and destroyed after the bank copy.
    TempWorkDir m_workDir;
    // init and cleanup both reset this, so every test function works on its own unmodified copy of
    // the bank.
    QScopedPointer<SmallBankCopy> m_bank;
};

namespace
{
// Runs one learner list and takes the records it emitted, with their indexes.
int runList(int list, QList<int> &indexes, QList<MainQuestion *> &records)
{
    // The signal is picked by the list number, and the matching load is picked by the same number
    // in the switch.
    SqliteClass *sqlite = SqliteClass::instance();
    using Signal = void (SqliteClass::*)(int, MainQuestion *);
    // The signals are in List order: wrong, answered, favourites, notes.
    const Signal listSignals[] = {&SqliteClass::sendErrorQuestion, &SqliteClass::sendNewKnowQuestion,
                                  &SqliteClass::sendCollectoQuestion, &SqliteClass::sendNoteQuestion};
    // The spy is made before the load, so it records every signal the load emits as it runs.
    QSignalSpy spy(sqlite, listSignals[list]);
    // Starts at -2 so that a number with no case returns neither the 0 nor the -1 the tests
    // expect.
    int result = -2;
    switch (list) {
    case 0:
        result = sqlite->loadErrorQuestions();
        break;
    case 1:
        result = sqlite->loadNewKnowQuestions();
        break;
    case 2:
        result = sqlite->loadCollectionQuestions();
        break;
    case 3:
        result = sqlite->loadNoteQuestions();
        break;
    }
    // Each emission carries the running index and one record, and the caller takes ownership of
    // the record.
    for (const QList<QVariant> &arguments : qAsConst(spy)) {
        indexes.append(arguments.at(0).toInt());
        records.append(arguments.at(1).value<MainQuestion *>());
    }
    return result;
}

// Each record is reduced to the id of its first question, or -1 when it holds none, so an empty
// record shows up in the comparison instead of being dereferenced.
QList<int> questionIds(const QList<MainQuestion *> &records)
{
    QList<int> ids;
    for (const MainQuestion *record : records)
        ids.append(record->queList.isEmpty() ? -1 : record->queList.first()->queId);
    return ids;
}
} // namespace

void TestQuestionLists::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
    // A result of 0 means success, as for every load below.
    QCOMPARE(SqliteClass::instance()->loadQuestionTypes(), 0);
}

void TestQuestionLists::cleanup()
{
    m_bank.reset();
}

void TestQuestionLists::learnerList_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<int>("list");
    QTest::addColumn<QList<int>>("expected");

    // Small bank: 101 right and favourite, 102 wrong with a note, 103 wrong, 111 right and
    // favourite, answered in this order.
    QTest::newRow("wrong answers") << QStringList{} << int(Wrong) << QList<int>{102, 103};
    // Status 2 marks a wrong answer, so turning every 2 into 1 empties the wrong list.
    QTest::newRow("none wrong") << QStringList{"update tQue set userStatus = 1 where userStatus = 2"} << int(Wrong)
                                << QList<int>{};
    // This clears the shipped wrong answers, adds 125 to category list 15, and marks 117, 125 and
    // 118 wrong at 10:03, 10:01 and 10:02. The expected order 125, 118, 117 is therefore by answer
    // time, not by id, and each question of the group comes as its own record.
    QTest::newRow("a wrong A3 group gives its three questions, by answer time")
        << QStringList{"update tQue set userStatus = 0 where queId in (102, 103)",
                       "insert into tQue (queId, cateListId, queText, answer, prompt, ord, IsDel) "
                       "values (125, 15, '第三问', 'B', '', 3, 0)",
                       "update tQue set userStatus = 2, userAnswer = 'C', userTime = '2025-02-01 10:03:00' "
                       "where queId = 117",
                       "update tQue set userStatus = 2, userAnswer = 'C', userTime = '2025-02-01 10:01:00' "
                       "where queId = 125",
                       "update tQue set userStatus = 2, userAnswer = 'C', userTime = '2025-02-01 10:02:00' "
                       "where queId = 118"}
        << int(Wrong) << QList<int>{125, 118, 117};
    // Only the four answered questions, in the order they were answered.
    QTest::newRow("answered") << QStringList{} << int(Answered) << QList<int>{101, 102, 103, 111};
    // 104 has never been answered but is listed before the answered favourites 101 and 111.
    QTest::newRow("an unanswered favourite comes first")
        << QStringList{"update tQue set userFav = 1 where queId = 104"} << int(Favourites) << QList<int>{104, 101, 111};
    // 105's three spaces count as a note, while 102 (NULL) and 106 (empty) drop out, so 105 is
    // left alone.
    QTest::newRow("a note of spaces is a note, NULL and empty are not")
        << QStringList{"update tQue set userNote = '   ' where queId = 105",
                       "update tQue set userNote = NULL where queId = 102",
                       "update tQue set userNote = '' where queId = 106"}
        << int(Notes) << QList<int>{105};
    // 116 and 124 are given every mark and an early answer time, which would put them first in any
    // list that took them.
    const QStringList deletedEverywhere{"update tQue set userStatus = 2, userFav = 1, userNote = '删', "
                                        "userTime = '2024-01-01 00:00:00' where queId in (116, 124)"};
    QTest::newRow("deleted questions are not wrong") << deletedEverywhere << int(Wrong) << QList<int>{102, 103};
    QTest::newRow("deleted questions are not answered")
        << deletedEverywhere << int(Answered) << QList<int>{101, 102, 103, 111};
    QTest::newRow("deleted questions are no favourites")
        << deletedEverywhere << int(Favourites) << QList<int>{101, 111};
    // 102 is the only shipped note.
    QTest::newRow("deleted questions have no notes") << deletedEverywhere << int(Notes) << QList<int>{102};
}

void TestQuestionLists::learnerList()
{
    QFETCH(QStringList, setup);
    QFETCH(int, list);
    QFETCH(QList<int>, expected);
    // Runs the row's setup statements before the load; an empty list runs nothing.
    QVERIFY(SmallBankCopy::exec(setup));

    QList<int> indexes;
    QList<MainQuestion *> records;
    QCOMPARE(runList(list, indexes, records), 0);
    QCOMPARE(questionIds(records), expected);
    for (int i = 0; i < records.size(); ++i) {
        // The index sent with a record is its position in the emission order: 0, 1, 2, ...
        QCOMPARE(indexes.at(i), i);
        const MainQuestion *record = records.at(i);
        // Each learner-list record holds exactly one question.
        QCOMPARE(record->queList.size(), 1);
        const SubQuestion *question = record->queList.first();
        // The shared text, type and category list of a record come from the tCateList row joined
        // to the question.
        QSqlQuery stored(SmallBankCopy::connection());
        QVERIFY(stored.exec(QStringLiteral("select b.publicQueText, b.queTypeId, b.cateListId, a.userAnswer, "
                                           "a.userStatus, a.userFav from tQue a join tCateList b on "
                                           "a.cateListId = b.cateListId where a.queId = %1")
                                .arg(question->queId)));
        QVERIFY(stored.next());
        QCOMPARE(record->publicQueText, stored.value(0).toString());
        QCOMPARE(record->queTypeId, stored.value(1).toInt());
        QCOMPARE(record->cateListId, stored.value(2).toInt());
        QVERIFY(record->queType);
        QCOMPARE(record->queType->queTypeId, record->queTypeId);
        // Wrong and answered questions are offered afresh, without the learner's last answer.
        const bool keepsAnswer = list == Favourites || list == Notes;
        QCOMPARE(question->userAnswer, keepsAnswer ? stored.value(3).toString() : QString());
        // Only the answered list keeps the stored status; the other lists send 0.
        QCOMPARE(question->userStatus, list == Answered ? stored.value(4).toInt() : 0);
        // The favourite flag is true only when the stored value is 1.
        QCOMPARE(question->userFav, stored.value(5).toInt() == 1);
        // Learner lists send no options, unlike the category page.
        QVERIFY(question->options.isEmpty());
    }
    qDeleteAll(records);
}

void TestQuestionLists::typeWithoutRowKeepsItsCode()
{
    // Category list 2 holds 102, the first wrong question, and no loaded question type has id 99.
    QVERIFY(SmallBankCopy::exec({"update tCateList set queTypeId = 99 where cateListId = 2"}));
    QList<int> indexes;
    QList<MainQuestion *> records;
    QCOMPARE(runList(Wrong, indexes, records), 0);
    QCOMPARE(questionIds(records), (QList<int>{102, 103}));
    // The type code is kept even though no type row matches it, and the type pointer is left null.
    QCOMPARE(records.first()->queTypeId, 99);
    QVERIFY(!records.first()->queType);
    // The answer is read without spaces.
    QCOMPARE(records.at(1)->queList.first()->answer, QStringLiteral("AC"));
    qDeleteAll(records);
}

void TestQuestionLists::failedListSendsNothing()
{
    // Without tCateList the join behind every list fails.
    QVERIFY(SmallBankCopy::exec({"drop table tCateList"}));
    for (int list : {Wrong, Answered, Favourites, Notes}) {
        QList<int> indexes;
        QList<MainQuestion *> records;
        // Each list then returns -1 and emits no record.
        QCOMPARE(runList(list, indexes, records), -1);
        QVERIFY(records.isEmpty());
    }
}

void TestQuestionLists::page_data()
{
    QTest::addColumn<int>("cateId");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("expected");
    // Category 321: 124 (type 1, IsDel NULL) is skipped; A4 group 17 holds 120-122, then 123 (type 16).
    QTest::newRow("whole category") << 321 << 0 << 10 << QList<int>{120, 121, 122, 123};
    // The offset and count are counted in questions: the three questions of group 17 are separate
    // records, so offset 1 with count 2 gives 121 and 122.
    QTest::newRow("a page inside") << 321 << 1 << 2 << QList<int>{121, 122};
    // Offset 2 leaves only two of the four questions, so the page is shorter than the count.
    QTest::newRow("the last page is short") << 321 << 2 << 10 << QList<int>{122, 123};
    // An offset equal to the number of questions gives an empty page.
    QTest::newRow("a page past the end is empty") << 321 << 4 << 10 << QList<int>{};
    QTest::newRow("count 0") << 321 << 0 << 0 << QList<int>{};
    // Category 121 is ordered by type first, then by group, then by order within the group, which
    // gives 107, 110, 108, 109 rather than id order.
    QTest::newRow("type, then group, then order in the group") << 121 << 0 << 10 << QList<int>{107, 110, 108, 109};
    // Questions of sub-categories are not included in their parent's page.
    QTest::newRow("a category of sub-categories only") << 1 << 0 << 10 << QList<int>{};
}

void TestQuestionLists::page()
{
    QFETCH(int, cateId);
    QFETCH(int, offset);
    QFETCH(int, count);
    QFETCH(QList<int>, expected);
    SqliteClass *sqlite = SqliteClass::instance();
    QSignalSpy spy(sqlite, &SqliteClass::sendQuestionBycateIdBycount);

    QCOMPARE(sqlite->loadCategoryQuestionPage(cateId, offset, count), 0);
    // The whole page comes in one signal, even when it is empty.
    QCOMPARE(spy.size(), 1);
    const QList<MainQuestion *> records = spy.first().at(0).value<QList<MainQuestion *>>();
    // The signal repeats the requested offset and count.
    QCOMPARE(spy.first().at(1).toInt(), offset);
    QCOMPARE(spy.first().at(2).toInt(), count);
    QCOMPARE(questionIds(records), expected);
    for (const MainQuestion *record : records) {
        QCOMPARE(record->cateId, cateId);
        QCOMPARE(record->queList.size(), 1);
        // The page loads every option of a question: their number equals the question's rows in
        // tQueOpt.
        QCOMPARE(
            record->queList.first()->options.size(),
            SmallBankCopy::scalar(
                QStringLiteral("select count(*) from tQueOpt where queId = %1").arg(record->queList.first()->queId))
                .toInt());
    }
    qDeleteAll(records);
}

void TestQuestionLists::quickReview()
{
    SqliteClass *sqlite = SqliteClass::instance();
    // One signal is emitted per group.
    QSignalSpy spy(sqlite, &SqliteClass::sendQuickQuestion);
    // Category 311: group 12 (ord 1), group 14 whose only question is deleted (ord 2), group 13 (ord 3).
    QCOMPARE(sqlite->loadQuickQuestions(311), 0);
    QList<int> groups;
    QList<int> sizes;
    for (const QList<QVariant> &arguments : qAsConst(spy)) {
        // The scoped pointer deletes each group once its id and size are taken.
        QScopedPointer<MainQuestion> group(arguments.at(0).value<MainQuestion *>());
        groups.append(group->cateListId);
        sizes.append(group->queList.size());
    }
    // Groups come in their ord order (12, 14, 13), and group 14 is still sent although its only
    // question is deleted.
    QCOMPARE(groups, (QList<int>{12, 14, 13}));
    // The deleted question leaves group 14 with no questions.
    QCOMPARE(sizes, (QList<int>{1, 0, 1}));
}

void TestQuestionLists::storedTime_data()
{
    // An empty "read" value means the stored value must give an invalid date-time.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("read");
    QTest::newRow("as the program stores it")
        << QVariant("2024-05-06 09:10:00") << QByteArray("UTC") << "2024-05-06T09:10:00";
    QTest::newRow("midnight") << QVariant("2024-05-06 00:00:00") << QByteArray("Asia/Shanghai")
                              << "2024-05-06T00:00:00";
    QTest::newRow("29 February") << QVariant("2024-02-29 12:30:45") << QByteArray("Europe/Berlin")
                                 << "2024-02-29T12:30:45";
    QTest::newRow("last second of the year")
        << QVariant("2023-12-31 23:59:59") << QByteArray("Asia/Shanghai") << "2023-12-31T23:59:59";
    // A null string variant stands for a NULL column.
    QTest::newRow("never answered: NULL") << QVariant(QVariant::String) << QByteArray("UTC") << "";
    QTest::newRow("never answered: empty") << QVariant("") << QByteArray("UTC") << "";
    // 2023 is not a leap year, so 29 February does not exist.
    QTest::newRow("no such day") << QVariant("2023-02-29 10:00:00") << QByteArray("UTC") << "";
    QTest::newRow("no such hour") << QVariant("2024-05-06 24:00:00") << QByteArray("UTC") << "";
    QTest::newRow("no such minute") << QVariant("2024-05-06 09:60:00") << QByteArray("UTC") << "";
    QTest::newRow("year 0") << QVariant("0000-05-06 09:10:00") << QByteArray("UTC") << "";
    // The format requires two-digit fields, so a one-digit hour, a missing seconds field, trailing
    // text, the "T" separator, milliseconds and non-ASCII digits are all rejected.
    QTest::newRow("one-digit hour") << QVariant("2024-05-06 9:10:00") << QByteArray("UTC") << "";
    QTest::newRow("cut short") << QVariant("2024-05-06 09:10") << QByteArray("UTC") << "";
    QTest::newRow("text after the time") << QVariant("2024-05-06 09:10:00 ") << QByteArray("UTC") << "";
    // A number is not read as a date, even one whose digits spell one.
    QTest::newRow("stored as a number") << QVariant(20240506) << QByteArray("UTC") << "";
    QTest::newRow("a letter among the digits") << QVariant("2024-05-0a 09:10:00") << QByteArray("UTC") << "";
    QTest::newRow("full-width digits") << QVariant("２０２４-05-06 09:10:00") << QByteArray("UTC") << "";
    QTest::newRow("ISO separator") << QVariant("2024-05-06T09:10:00") << QByteArray("UTC") << "";
    QTest::newRow("with milliseconds") << QVariant("2024-05-06 09:10:00.250") << QByteArray("UTC") << "";
    // In Europe/Berlin the clocks jump from 02:00 to 03:00 on 31 March 2024, so 02:30 names no
    // moment and both parsers give an invalid date-time.
    QTest::newRow("skipped by the clock change")
        << QVariant("2024-03-31 02:30:00") << QByteArray("Europe/Berlin") << "";
    // On 27 October 2024, 02:30 occurs twice in Berlin; it stays valid, and the seconds check
    // below makes both parsers choose the same moment.
    QTest::newRow("repeated by the clock change")
        << QVariant("2024-10-27 02:30:00") << QByteArray("Europe/Berlin") << "2024-10-27T02:30:00";
}

// Every stored text reads as Qt's parser of the stored form reads it, only faster.
void TestQuestionLists::storedTime()
{
    QFETCH(QVariant, stored);
    QFETCH(QByteArray, zone);
    QFETCH(QString, read);
    // The previous value and whether TZ was set at all are saved separately, because an empty TZ
    // is not the same as no TZ.
    const QByteArray previousZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    // TZ sets the local zone for both conversions. The epoch seconds are taken before TZ is
    // restored because a local date-time's seconds depend on the zone in force.
    qputenv("TZ", zone);
    const QDateTime parsed = SqliteClass::parseStoredTime(stored).toDateTime();
    const QDateTime byQt = QDateTime::fromString(stored.toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const qint64 parsedSeconds = parsed.toSecsSinceEpoch();
    const qint64 byQtSeconds = byQt.toSecsSinceEpoch();
    if (hadZone)
        qputenv("TZ", previousZone);
    else
        qunsetenv("TZ");
    // Both parsers must agree on validity, text, time spec and moment.
    QCOMPARE(parsed.isValid(), byQt.isValid());
    QCOMPARE(parsed.toString(Qt::ISODate), read);
    QCOMPARE(byQt.toString(Qt::ISODate), read);
    QCOMPARE(parsed.timeSpec(), byQt.timeSpec());
    QCOMPARE(parsedSeconds, byQtSeconds);

    // The date and time read are those written, also for an hour the clock skips, which the
    // review periods count on its date though it names no moment.
    const StoredTime kept = SqliteClass::parseStoredTime(stored);
    // Every row with a read value is written back, and so is the skipped hour, which is invalid as
    // a date-time but still has a date and a time.
    const bool written = !read.isEmpty() || QByteArray(QTest::currentDataTag()).startsWith("skipped");
    QCOMPARE(kept.isValid(), written);
    if (written)
        QCOMPARE(kept.date().toString("yyyy-MM-dd") + ' ' + kept.time().toString("hh:mm:ss"), stored.toString());
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestQuestionLists)
#include "TestQuestionLists.moc"
