/*
 * Tests the learner's writes in SqliteClass. saveAnswer sets a question's status, answer and time
 * and appends a tQueLog row; setUserNote and getUserNote store and read a note, and setUserFav
 * sets the favourite flag. learnerColumns() takes a text snapshot of every tQue row, so a test can
 * compare the table before and after a write and show that nothing else changed. The failure cases
 * add triggers that abort or skip a row, or put tQueLog's key at the 64-bit maximum. They then
 * expect -1, a matching lastError() text, and unchanged tables.
 */
#include "db/SaveFailureCause.h"
#include "db/SqliteClass.h"
#include "support/RowNumberColumn.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QSqlError>
#include <QtTest>

// The learner's writes: answers with their log row, notes and favourites. Every text is
// stored as given and touches only its own question.
class TestLearnerAnswers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void answerIsLoggedWithOneTimeText();
    void answeringTwiceKeepsBothLogRows();
    void answerOfUnknownQuestionIsOnlyLogged();
    void failedAnswerChangesNothing_data();
    void failedAnswerChangesNothing();
    void answerPastTheLastKeyIsNotToldAsAFullDisk_data();
    void answerPastTheLastKeyIsNotToldAsAFullDisk();
    void textsChangeOnlyTheirOwnRow_data();
    void textsChangeOnlyTheirOwnRow();
    void noteReadBack();
    void favourite();

private:
    // Every question's learner columns, one text per question, to see what a write changed.
    static QStringList learnerColumns();

    TempWorkDir m_workDir;
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestLearnerAnswers::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestLearnerAnswers::cleanup()
{
    m_bank.reset();
}

// If the query fails, the snapshot is the error text alone, so it can never equal a good snapshot.
QStringList TestLearnerAnswers::learnerColumns()
{
    QStringList rows;
    QSqlQuery query(SmallBankCopy::connection());
    if (!query.exec(
            "select queId, userStatus, userAnswer, userTime, userNote, userFav, queText from tQue order by queId"))
        return {query.lastError().text()};
    while (query.next()) {
        QStringList cells;
        // Seven is the number of columns selected above.
        for (int i = 0; i < 7; ++i)
            cells.append(query.value(i).isNull() ? QStringLiteral("NULL") : query.value(i).toString());
        // Each row starts with its queId and '|', which textsChangeOnlyTheirOwnRow relies on.
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

void TestLearnerAnswers::answerIsLoggedWithOneTimeText()
{
    // The bounds are widened by a second because the stored time is kept only to the second.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // saveAnswer takes the question id, the answer, the status and a type text, as the log row
    // read below shows.
    QCOMPARE(SqliteClass::instance()->saveAnswer(104, QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("001")),
             0);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    QSqlQuery log(SmallBankCopy::connection());
    QVERIFY(log.exec("select queId, type, userStatus, userAnswer, userTime from tQueLog order by logId desc limit 1"));
    QVERIFY(log.next());
    QCOMPARE(log.value(0).toInt(), 104);
    QCOMPARE(log.value(1).toString(), QStringLiteral("001"));
    QCOMPARE(log.value(2).toInt(), 1);
    QCOMPARE(log.value(3).toString(), QStringLiteral("B"));
    const QString logTime = log.value(4).toString();

    QSqlQuery question(SmallBankCopy::connection());
    QVERIFY(question.exec("select userStatus, userAnswer, userTime from tQue where queId = 104"));
    QVERIFY(question.next());
    QCOMPARE(question.value(0).toInt(), 1);
    QCOMPARE(question.value(1).toString(), QStringLiteral("B"));
    // The question and its log row hold the same time text, so a single time is taken for both
    // writes.
    QCOMPARE(question.value(2).toString(), logTime);

    const QDateTime time = QDateTime::fromString(logTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QVERIFY2(time.isValid(), qPrintable(logTime));
    QVERIFY(time >= before && time <= after);
}

void TestLearnerAnswers::answeringTwiceKeepsBothLogRows()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->saveAnswer(104, QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("001")), 0);
    QCOMPARE(sqlite->saveAnswer(104, QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("001")), 0);
    // Both answers stay in the log, while the question keeps only the latest one: answer B with
    // status 1.
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQueLog where queId = 104").toInt(), 2);
    QCOMPARE(SmallBankCopy::scalar("select userAnswer || userStatus from tQue where queId = 104").toString(),
             QStringLiteral("B1"));
}

void TestLearnerAnswers::answerOfUnknownQuestionIsOnlyLogged()
{
    const QStringList before = learnerColumns();
    // An unknown question still returns 0 and gets a log row, but no tQue row changes.
    QCOMPARE(SqliteClass::instance()->saveAnswer(999, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("001")),
             0);
    QCOMPARE(learnerColumns(), before);
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQueLog where queId = 999").toInt(), 1);
}

void TestLearnerAnswers::failedAnswerChangesNothing_data()
{
    QTest::addColumn<QString>("refusingTrigger");
    QTest::addColumn<QString>("told");
    // The trigger's abort message is expected to reach lastError().
    QTest::newRow("log row refused")
        << "create trigger refuse before insert on tQueLog begin select raise(abort, 'refused'); end"
        << "refused";
    QTest::newRow("question update refused")
        << "create trigger refuse before update on tQue begin select raise(abort, 'refused'); end"
        << "refused";
    // As a conflict clause that ignores the row would: the engine reports no error.
    QTest::newRow("log row skipped") << "create trigger refuse before insert on tQueLog begin select raise(ignore); end"
                                     << "答题记录没有写入";
}

void TestLearnerAnswers::failedAnswerChangesNothing()
{
    QFETCH(QString, refusingTrigger);
    QFETCH(QString, told);
    SqliteClass *sqlite = SqliteClass::instance();
    QVERIFY(SmallBankCopy::exec({refusingTrigger}));
    // The snapshot is taken after the trigger is in place, so only saveAnswer's effects are
    // compared.
    const QStringList questions = learnerColumns();
    const int logRows = SmallBankCopy::scalar("select count(*) from tQueLog").toInt();

    // Even when only the log insert fails, the question's update is undone too.
    QCOMPARE(sqlite->saveAnswer(104, QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("001")), -1);
    QVERIFY2(sqlite->lastError().contains(told), qPrintable(sqlite->lastError()));
    QCOMPARE(learnerColumns(), questions);
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQueLog").toInt(), logRows);

    // Nothing of the failed answer stays pending: without the trigger the next one is saved alone.
    QVERIFY(SmallBankCopy::exec({"drop trigger refuse"}));
    QVERIFY2(sqlite->saveAnswer(104, QStringLiteral("C"), QStringLiteral("2"), QStringLiteral("001")) == 0,
             qPrintable(sqlite->lastError()));
    // Exactly one row more: the failed attempt left nothing behind.
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQueLog").toInt(), logRows + 1);
    QCOMPARE(SmallBankCopy::scalar("select userAnswer from tQue where queId = 104").toString(), QStringLiteral("C"));
}

void TestLearnerAnswers::answerPastTheLastKeyIsNotToldAsAFullDisk_data()
{
    QTest::addColumn<QStringList>("statements");
    // tQueLog's sequence is set to the largest 64-bit key, so the next key has no number left.
    QTest::newRow("the answer log's sequence at its end")
        << QStringList{"delete from sqlite_sequence where name = 'tQueLog'",
                       "insert into sqlite_sequence (name, seq) values ('tQueLog', 9223372036854775807)"};
    // The sequence is lowered to 5, but the engine counts on from the larger of the sequence and
    // the largest key in the table, so this still fails.
    QTest::newRow("the answer log's largest key at its end")
        << QStringList{"insert into tQueLog (logId, queId, type) values (9223372036854775807, 101, '001')",
                       "update sqlite_sequence set seq = 5 where name = 'tQueLog'"};
    // A column named as the engine names the row numbers hides that name alone.
    for (const QString &column : RowNumberColumn::names()) {
        // One row for each name from RowNumberColumn::names(), each added to tQueLog as an INTEGER
        // column.
        QTest::addRow("the answer log's largest key at its end, beside a column %s", qPrintable(column))
            << QStringList{QStringLiteral("alter table tQueLog add column %1 INTEGER").arg(column),
                           "insert into tQueLog (logId, queId, type) values (9223372036854775807, 101, '001')",
                           "update sqlite_sequence set seq = 5 where name = 'tQueLog'"};
    }
}

// The engine fails a row whose key counting up has no number left with SQLITE_FULL, the code of a
// full disk: the learner is told what is really wrong, and nothing changes.
void TestLearnerAnswers::answerPastTheLastKeyIsNotToldAsAFullDisk()
{
    QFETCH(QStringList, statements);
    SqliteClass *sqlite = SqliteClass::instance();
    QVERIFY(SmallBankCopy::exec(statements));
    const QStringList questions = learnerColumns();
    // The log is compared in full, so not even a partial row may appear.
    const QString log = SmallBankCopy::answerLog();

    QCOMPARE(sqlite->saveAnswer(104, QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("001")), -1);
    QVERIFY2(sqlite->lastError().contains(QStringLiteral("database or disk is full")), qPrintable(sqlite->lastError()));
    // The engine's text still says the disk is full, but SaveFailureCause must map it to used-up
    // keys.
    QCOMPARE(SaveFailureCause::ofEngineText(sqlite->lastError()), SaveFailureCause::keysUsedUp());
    QCOMPARE(learnerColumns(), questions);
    QCOMPARE(SmallBankCopy::answerLog(), log);
}

void TestLearnerAnswers::textsChangeOnlyTheirOwnRow_data()
{
    QTest::addColumn<QString>("text");
    // Each text mixes quotes, comment markers, a second statement, % and %1, and must be stored
    // exactly as given.
    QTest::newRow("quote and comment") << "x' --";
    QTest::newRow("statement after a quote") << "'); update tQue set userNote = 'all'; --";
    QTest::newRow("always-true condition") << "a' or '1'='1";
    QTest::newRow("double quotes and percent") << "\"50%\" \\ %1";
    QTest::newRow("Chinese with a quote") << "牙's 笔记";
}

void TestLearnerAnswers::textsChangeOnlyTheirOwnRow()
{
    QFETCH(QString, text);
    SqliteClass *sqlite = SqliteClass::instance();
    QStringList expected = learnerColumns();

    QCOMPARE(sqlite->setUserNote(104, text), 0);
    QString note;
    QCOMPARE(sqlite->getUserNote(104, note), 0);
    QCOMPARE(note, text);

    // The same text is used as an answer for 105; the question row and the newest log row must
    // both hold it unchanged.
    QCOMPARE(sqlite->saveAnswer(105, text, QStringLiteral("2"), QStringLiteral("001")), 0);
    QCOMPARE(SmallBankCopy::scalar("select userAnswer from tQue where queId = 105").toString(), text);
    QCOMPARE(SmallBankCopy::scalar("select userAnswer from tQueLog order by logId desc limit 1").toString(), text);

    // Apart from the two rows written, every question is as it was.
    const QStringList after = learnerColumns();
    // An equal row count means no question was added or removed.
    QCOMPARE(after.size(), expected.size());
    for (int i = 0; i < after.size(); ++i) {
        // The '|' in the prefix keeps ids such as 1040 from being skipped along with 104.
        if (after.at(i).startsWith(QLatin1String("104|")) || after.at(i).startsWith(QLatin1String("105|")))
            continue;
        QCOMPARE(after.at(i), expected.at(i));
    }
}

void TestLearnerAnswers::noteReadBack()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QString note = QStringLiteral("kept");
    // For an unknown question, getUserNote returns 0 and leaves the out-parameter as it was.
    QCOMPARE(sqlite->getUserNote(999, note), 0);
    QCOMPARE(note, QStringLiteral("kept"));
    QCOMPARE(sqlite->getUserNote(101, note), 0);
    QVERIFY(note.isEmpty());

    // A null QString clears the note. The output is set to "kept" again first, so the empty result
    // shown comes from the read.
    QCOMPARE(sqlite->setUserNote(102, QString()), 0);
    note = QStringLiteral("kept");
    QCOMPARE(sqlite->getUserNote(102, note), 0);
    QVERIFY(note.isEmpty());
}

void TestLearnerAnswers::favourite()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->setUserFav(104, 1), 0);
    // 111 was already a favourite. Clearing 101 leaves 104 and 111, with the flag matched as the
    // text '1'.
    QCOMPARE(sqlite->setUserFav(101, 0), 0);
    QCOMPARE(SmallBankCopy::column("select queId from tQue where userFav = '1' order by queId"),
             (QList<int>{104, 111}));
    // An unknown id returns 0 and changes no flag.
    QCOMPARE(sqlite->setUserFav(999, 1), 0);
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQue where userFav = '1'").toInt(), 2);
}

QTEST_GUILESS_MAIN(TestLearnerAnswers)
#include "TestLearnerAnswers.moc"
