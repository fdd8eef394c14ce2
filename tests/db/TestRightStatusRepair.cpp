#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "support/DemoBankFixture.h"
#include "support/RowNumberColumn.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"
#include "support/UntypedBankCopy.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// The start-up repair of answer states: a live answer equal to the stored one,
// spaces ignored, becomes right; all of it or nothing is written.
class TestRightStatusRepair : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneQuestion_data();
    void oneQuestion();
    void repairsEveryRowInOneCall_data();
    void repairsEveryRowInOneCall();
    void failureLeavesEveryRowAsItWas();

private:
    static QSqlDatabase connection();
    static bool setQuestion(int queId, const QString &answer, const QVariant &userAnswer, const QVariant &isDel,
                            int status);
    static int status(int queId);

    TempWorkDir m_workDir;
    QScopedPointer<QTemporaryDir> m_dir;
};

QSqlDatabase TestRightStatusRepair::connection()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

bool TestRightStatusRepair::setQuestion(int queId, const QString &answer, const QVariant &userAnswer,
                                        const QVariant &isDel, int status)
{
    QSqlQuery query(connection());
    query.prepare("update tQue set answer = ?, userAnswer = ?, IsDel = ?, userStatus = ? where queId = ?");
    query.addBindValue(answer);
    query.addBindValue(userAnswer);
    query.addBindValue(isDel);
    query.addBindValue(status);
    query.addBindValue(queId);
    return query.exec() && query.numRowsAffected() == 1;
}

int TestRightStatusRepair::status(int queId)
{
    QSqlQuery query(connection());
    query.prepare("select userStatus from tQue where queId = ?");
    query.addBindValue(queId);
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

void TestRightStatusRepair::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(DemoBankFixture::copySmallBankTo(m_dir->path()));
    QCOMPARE(SqliteClass::instance()->openDatabase(m_dir->path(), SecretSettings::databasePassphrase(), 0), 2);
}

void TestRightStatusRepair::cleanup()
{
    SqliteClass::instance()->closeDatabase();
}

void TestRightStatusRepair::oneQuestion_data()
{
    QTest::addColumn<bool>("untyped");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("written");

    const auto typed = [](const char *name, const char *question, const char *status, bool written) {
        QTest::newRow(name) << false << question << status << written;
    };
    typed("\"A B\" against \"AB\"", "answer = 'A B', userAnswer = 'AB', userStatus = 2", "1", true);
    typed("\"AB\" against \"A B\"", "answer = 'AB', userAnswer = 'A B', userStatus = 2", "1", true);
    typed("spaces around", "answer = ' A C ', userAnswer = 'AC', userStatus = 0", "1", true);
    typed("free text", "answer = '20', userAnswer = '20', userStatus = 2", "1", true);
    typed("NULL status", "answer = 'B', userAnswer = 'B', userStatus = NULL", "1", true);
    typed("different letters", "answer = 'AB', userAnswer = 'AC', userStatus = 2", "2", false);
    typed("a tab is no space", "answer = 'A\tB', userAnswer = 'AB', userStatus = 2", "2", false);
    typed("deleted question", "answer = 'A', userAnswer = 'A', userStatus = 2, IsDel = 1", "2", false);
    typed("NULL IsDel", "answer = 'A', userAnswer = 'A', userStatus = 2, IsDel = NULL", "2", false);
    typed("no answer given", "answer = '', userAnswer = '', userStatus = 0", "0", false);
    typed("NULL answer given", "answer = 'A', userAnswer = NULL, userStatus = 0", "0", false);
    typed("NULL stored answer", "answer = NULL, userAnswer = 'A', userStatus = 2", "2", false);
    // Spaces alone are no answer once removed, and a NULL stored answer reads as empty.
    typed("NULL stored answer, blank answer", "answer = NULL, userAnswer = ' ', userStatus = 2", "1", true);
    typed("already right", "answer = 'B', userAnswer = 'B', userStatus = 1", "1", false);

    const auto untyped = [](const char *name, const char *question, const char *status, bool written) {
        QTest::newRow(name) << true << question << status << written;
    };
    untyped("untyped: \"A B\" against \"AB\"", "answer = 'A B', userAnswer = 'AB', userStatus = '2'", "'1'", true);
    untyped("untyped: already right as a text", "answer = 'B', userAnswer = 'B', userStatus = '1'", "'1'", false);
    untyped("untyped: already right as a number", "answer = 'B', userAnswer = 'B', userStatus = 1", "1", false);
    untyped("untyped: different letters", "answer = 'A', userAnswer = 'B', userStatus = '2'", "'2'", false);
    untyped("untyped: deleted as a number", "answer = 'A', userAnswer = 'A', userStatus = '2', IsDel = 1", "'2'",
            false);
    // A shipped bank stores the flag as a text; deleted is deleted whichever way it is stored.
    untyped("untyped: deleted as a text", "answer = 'A', userAnswer = 'A', userStatus = '2', IsDel = '1'", "'2'",
            false);
    untyped("untyped: NULL IsDel", "answer = 'A', userAnswer = 'A', userStatus = '2', IsDel = NULL", "'2'", false);
    untyped("untyped: live as a text", "answer = 'A B', userAnswer = 'AB', userStatus = '2', IsDel = '0'", "'1'", true);
}

void TestRightStatusRepair::oneQuestion()
{
    QFETCH(bool, untyped);
    QFETCH(QString, question);
    QFETCH(QString, status);
    QFETCH(bool, written);
    QScopedPointer<UntypedBankCopy> untypedBank;
    if (untyped) {
        SqliteClass::instance()->closeDatabase();
        untypedBank.reset(new UntypedBankCopy);
        QVERIFY2(untypedBank->isOpen(), qPrintable(untypedBank->errorText()));
    }
    // Every status write is logged, so a rewrite of a right row with the same value shows too.
    QVERIFY(SmallBankCopy::exec({"create table written (queId)",
                                 "create trigger logWrite after update of userStatus on tQue begin insert into "
                                 "written values (new.queId); end",
                                 QStringLiteral("update tQue set %1 where queId = '104'").arg(question)}));
    QVERIFY(SmallBankCopy::exec({"delete from written"}));

    QCOMPARE(SqliteClass::instance()->rebuildRightStatus(), 0);
    QCOMPARE(SmallBankCopy::scalar("select quote(userStatus) from tQue where queId = '104'").toString(), status);
    // The log column has no type: it keeps 104 as the bank stores it, a number or a text.
    QCOMPARE(SmallBankCopy::scalar("select count(*) from written where queId in (104, '104')").toInt(),
             written ? 1 : 0);
}

void TestRightStatusRepair::repairsEveryRowInOneCall_data()
{
    RowNumberColumn::addRows();
    QTest::newRow("no column named as the row numbers") << QString();
}

// A column of the question table named as the engine names the row numbers: the repair still
// finds the rows it repairs.
void TestRightStatusRepair::repairsEveryRowInOneCall()
{
    QFETCH(QString, column);
    if (!column.isEmpty())
        QVERIFY(RowNumberColumn::addTo(QStringLiteral("tQue"), column));
    // q103 ships as "A C" answered "AC" and marked wrong.
    QVERIFY(setQuestion(102, "B", "B ", 0, 2));
    QVERIFY(setQuestion(105, "A", "B", 0, 2));

    QCOMPARE(SqliteClass::instance()->rebuildRightStatus(), 0);
    QCOMPARE(status(102), 1);
    QCOMPARE(status(103), 1);
    QCOMPARE(status(105), 2);
    QCOMPARE(status(101), 1);
}

void TestRightStatusRepair::failureLeavesEveryRowAsItWas()
{
    QVERIFY(setQuestion(102, "B", "B", 0, 2));
    // q102 is repaired first (rows come in queId order), then q103 fails and takes q102 back.
    QSqlQuery trigger(connection());
    QVERIFY(trigger.exec("CREATE TRIGGER refuse BEFORE UPDATE ON tQue WHEN new.queId = 103 "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->rebuildRightStatus(), -1);
    QVERIFY2(sqlite->lastError().startsWith("[Error:]update tQue set userStatus"), qPrintable(sqlite->lastError()));
    QVERIFY(sqlite->lastError().contains("refused"));
    QCOMPARE(status(102), 2);
    QCOMPARE(status(103), 2);

    // The transaction is over: a later write is kept after the bank is opened again.
    QCOMPARE(sqlite->setSysConfig("FindTextTagList", "龋病"), 0);
    sqlite->closeDatabase();
    QCOMPARE(sqlite->openDatabase(m_dir->path(), SecretSettings::databasePassphrase(), 0), 2);
    QString value;
    QString memo;
    QCOMPARE(sqlite->getSysConfig("FindTextTagList", value, memo), 0);
    QCOMPARE(value, QStringLiteral("龋病"));
    QCOMPARE(status(102), 2);
}

QTEST_GUILESS_MAIN(TestRightStatusRepair)
#include "TestRightStatusRepair.moc"
