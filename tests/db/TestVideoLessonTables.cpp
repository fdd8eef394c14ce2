/*
 * Tests the video lesson queries of the SqliteClass singleton against a fresh small copy of the
 * bank that is built before each test function and destroyed after it. Each test reads or writes
 * through SqliteClass, then checks the result either through the same getters or through direct
 * SQL run by SmallBankCopy's static helpers. The lesson helper picks one lesson row out of
 * getVideoLessons and deletes the rest. Data-driven tests feed odd texts and earlier row states,
 * and the last test drops both tables so that every call must report -1.
 */
#include "db/SqliteClass.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QtTest>

#include <memory>

// The lesson catalogue and each lesson's stored state: tick, download size,
// played position and local file, any text stored as given, and a lesson's state
// written only over what its row accepts.
class TestVideoLessonTables : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void categoriesByOrder();
    void lessonsOfACategory();
    void progressIsStoredAsGiven_data();
    void progressIsStoredAsGiven();
    void chooseAndMissingLesson();
    void stateOverWhatTheRowHolds_data();
    void stateOverWhatTheRowHolds();
    void failedStatements();

private:
    // The lesson's row as the lesson page reads it; null when it is not listed.
    static std::unique_ptr<SqliteData> lesson(int cateId, int cateListId);

    // Declared before m_bank, so it is constructed before the bank copy and destroyed after it.
    TempWorkDir m_workDir;
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestVideoLessonTables::init()
{
    // Replacing the copy for each test function keeps one test's writes out of the next.
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestVideoLessonTables::cleanup()
{
    m_bank.reset();
}

// Takes ownership of the first row whose value1 equals cateListId and deletes every other row, so
// the list leaks nothing; a lesson that is not listed yields null.
std::unique_ptr<SqliteData> TestVideoLessonTables::lesson(int cateId, int cateListId)
{
    QList<SqliteData *> list;
    SqliteClass::instance()->getVideoLessons(cateId, list);
    std::unique_ptr<SqliteData> found;
    for (SqliteData *row : qAsConst(list)) {
        // The !found check makes the first match win; a later row with the same id is deleted like
        // the rest.
        if (row->value1.toInt() == cateListId && !found)
            found.reset(row);
        else
            delete row;
    }
    return found;
}

void TestVideoLessonTables::categoriesByOrder()
{
    QList<SqliteData *> list;
    QCOMPARE(SqliteClass::instance()->getVideoCategories(list), 0);
    QCOMPARE(list.size(), 2);
    // Rows come back in the bank's category order, which puts id 2 before id 1.
    QCOMPARE(list.at(0)->value1, QStringLiteral("2"));
    QCOMPARE(list.at(0)->value2, QStringLiteral("牙体牙髓病学"));
    QCOMPARE(list.at(1)->value1, QStringLiteral("1"));
    // A category without a third text or a time gives an empty value3 and an invalid QDateTime.
    QVERIFY(list.at(1)->value3.isEmpty());
    QVERIFY(!list.at(1)->time.isValid());
    qDeleteAll(list);
}

void TestVideoLessonTables::lessonsOfACategory()
{
    QList<SqliteData *> list;
    QCOMPARE(SqliteClass::instance()->getVideoLessons(1, list), 0);
    QCOMPARE(list.size(), 2);
    // The fields map as the later tests use them: value1 cateListId, value4 choose, value5 size,
    // value6 progress, value7 local path.
    const SqliteData *first = list.at(0);
    QCOMPARE(first->value1, QStringLiteral("2"));
    QCOMPARE(first->value2, QStringLiteral("02-恒牙外形"));
    QCOMPARE(first->value3, QStringLiteral("http://127.0.0.1:8765/lessons/02-恒牙外形.mp4"));
    QCOMPARE(first->value4, QStringLiteral("0"));
    QCOMPARE(first->value5, QStringLiteral("0"));
    QCOMPARE(first->value6, QStringLiteral("0"));
    QCOMPARE(first->value7, QString());
    QCOMPARE(first->time, QDateTime(QDate(2030, 12, 31), QTime(23, 59, 59)));
    QCOMPARE(list.at(1)->value1, QStringLiteral("1"));
    qDeleteAll(list);
}

void TestVideoLessonTables::progressIsStoredAsGiven_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("progress");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "73400320"
                           << "125000"
                           << "./data/VideoData/01.mp4";
    QTest::newRow("apostrophes") << "1'0"
                                 << "2'"
                                 << "D:/O'Brien's lessons/01.mp4";
    QTest::newRow("empty texts") << ""
                                 << ""
                                 << "";
    // The %n markers and statement text show that the values are bound rather than passed through
    // arg() or spliced into the SQL.
    QTest::newRow("placeholders and statement text") << "%1"
                                                     << "%2'); delete from vCateList; --"
                                                     << "C:\\课程\\%3 牙体.mp4";
}

void TestVideoLessonTables::progressIsStoredAsGiven()
{
    QFETCH(QString, size);
    QFETCH(QString, progress);
    QFETCH(QString, path);
    QCOMPARE(SqliteClass::instance()->setVideoProgress(2, size, progress, path), 0);

    const std::unique_ptr<SqliteData> row = lesson(1, 2);
    QVERIFY(row);
    QCOMPARE(row->value5, size);
    QCOMPARE(row->value6, progress);
    QCOMPARE(row->value7, path);
    // The other lesson keeps its state.
    const std::unique_ptr<SqliteData> other = lesson(1, 1);
    QVERIFY(other);
    QCOMPARE(other->value5, QStringLiteral("0"));
    QCOMPARE(other->value7, QString());
    // The bank holds four lesson rows in all, so an unchanged count shows that the delete text in
    // the progress never ran.
    QCOMPARE(SmallBankCopy::scalar("select count(*) from vCateList").toInt(), 4);
}

void TestVideoLessonTables::chooseAndMissingLesson()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->setVideoChoose(2, 1), 0);
    const std::unique_ptr<SqliteData> row = lesson(1, 2);
    QVERIFY(row);
    QCOMPARE(row->value4, QStringLiteral("1"));

    // An unknown lesson id still returns 0, because an update that matches no row is not treated
    // as a failure; the counts below confirm that nothing else changed.
    QCOMPARE(sqlite->setVideoChoose(99, 1), 0);
    QCOMPARE(sqlite->setVideoProgress(99, "1", "2", "x"), 0);
    QCOMPARE(SmallBankCopy::scalar("select count(*) from vCateList where choose = 1").toInt(), 1);
    QCOMPARE(SmallBankCopy::scalar("select count(*) from vCateList where LocalVideoPath = 'x'").toInt(), 0);
}

// Needed so that LessonMark can be a QTest column type and be fetched with QFETCH.
Q_DECLARE_METATYPE(SqliteClass::LessonMark)

void TestVideoLessonTables::stateOverWhatTheRowHolds_data()
{
    QTest::addColumn<int>("cateListId");
    // choose, VideoSize and PlaybackProgress as the row holds them before the write.
    QTest::addColumn<QStringList>("before");
    // What the write goes in over, as its row last read it.
    QTest::addColumn<SqliteClass::LessonMark>("over");
    QTest::addColumn<int>("result");
    // "choose VideoSize PlaybackProgress LocalVideoPath" afterwards.
    QTest::addColumn<QString>("after");
    // The predicate passes only when the mark read from the row equals this one.
    const SqliteClass::LessonMark none{0, 0, 0};
    const QString written = QStringLiteral("2 3145728 3145728 /v/2");
    QTest::newRow("over what the row read")
        << 2 << QStringList{"0", "0", "0"} << none << int(SqliteClass::LessonStateStored) << written;
    QTest::newRow("another copy stored since")
        << 2 << QStringList{"3", "60", "30"} << none << int(SqliteClass::LessonStateKept) << "3 60 30 ";
    // As the lesson list reads them: a text that is no number is 0.
    QTest::newRow("texts that are no numbers")
        << 2 << QStringList{"", "abc", "12.5"} << none << int(SqliteClass::LessonStateStored) << written;
    // Lesson 99 has no row, yet the call reports Stored while row 2 stays as it was set.
    QTest::newRow("a lesson the bank has not")
        << 99 << QStringList{"3", "60", "30"} << none << int(SqliteClass::LessonStateStored) << "3 60 30 ";
}

void TestVideoLessonTables::stateOverWhatTheRowHolds()
{
    QFETCH(int, cateListId);
    QFETCH(QStringList, before);
    QFETCH(SqliteClass::LessonMark, over);
    QFETCH(int, result);
    QFETCH(QString, after);
    QVERIFY(SmallBankCopy::exec({QStringLiteral("update vCateList set choose = '%1', VideoSize = '%2', "
                                                "PlaybackProgress = '%3' where cateListId = 2")
                                     .arg(before.value(0), before.value(1), before.value(2))}));
    SqliteClass *sqlite = SqliteClass::instance();
    // Starting at -1 lets the Kept branch prove that setVideoState filled held with the row's
    // current mark.
    SqliteClass::LessonMark held{-1, -1, -1};
    // This mark and the path "/v/2" make up the written expectation, "2 3145728 3145728 /v/2".
    const SqliteClass::LessonMark mark{2, 3145728, 3145728};
    QCOMPARE(int(sqlite->setVideoState(
                 cateListId, mark, "/v/2", [over](const SqliteClass::LessonMark &now) { return now == over; }, &held)),
             result);
    QCOMPARE(SmallBankCopy::scalar("select choose || ' ' || VideoSize || ' ' || PlaybackProgress || ' ' || "
                                   "LocalVideoPath from vCateList where cateListId = 2")
                 .toString(),
             after);
    // On Kept, held must equal what the row now holds and must differ from over, which is why the
    // predicate refused the write.
    if (result == SqliteClass::LessonStateKept) {
        SqliteClass::LessonMark now;
        QCOMPARE(sqlite->getVideoState(cateListId, now), 0);
        QVERIFY(held == now);
        QVERIFY(!(held == over));
    }
}

void TestVideoLessonTables::failedStatements()
{
    // With both tables gone, every statement below fails when it is prepared or run.
    QVERIFY(SmallBankCopy::exec({"drop table vCateList", "drop table vCate"}));
    SqliteClass *sqlite = SqliteClass::instance();
    QList<SqliteData *> list;
    QCOMPARE(sqlite->getVideoCategories(list), -1);
    QCOMPARE(sqlite->getVideoLessons(1, list), -1);
    // A failed read leaves the caller's list empty.
    QVERIFY(list.isEmpty());
    QCOMPARE(sqlite->setVideoChoose(1, 1), -1);
    QCOMPARE(sqlite->setVideoProgress(1, "1", "2", "x"), -1);
    // The error text is "[Error:]" followed by the failing statement, which here shows the
    // placeholder form of setVideoProgress.
    QVERIFY2(sqlite->lastError().startsWith("[Error:]update vCateList set VideoSize = ?"),
             qPrintable(sqlite->lastError()));
    SqliteClass::LessonMark mark;
    QCOMPARE(sqlite->getVideoState(1, mark), -1);
    // The predicate always agrees, so the Failed result comes from the read or the write and not
    // from the check.
    QCOMPARE(int(sqlite->setVideoState(
                 1, mark, "x", [](const SqliteClass::LessonMark &) { return true; }, &mark)),
             int(SqliteClass::LessonStateFailed));
}

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestVideoLessonTables)
#include "TestVideoLessonTables.moc"
