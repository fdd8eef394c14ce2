#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "support/DemoBankFixture.h"
#include "support/TempWorkDir.h"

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
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QVariant>("userAnswer");
    QTest::addColumn<QVariant>("isDel");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    const QVariant live(0);
    QTest::newRow("\"A B\" against \"AB\"") << "A B" << QVariant("AB") << live << 2 << 1;
    QTest::newRow("\"AB\" against \"A B\"") << "AB" << QVariant("A B") << live << 2 << 1;
    QTest::newRow("spaces around") << " A C " << QVariant("AC") << live << 0 << 1;
    QTest::newRow("free text") << "20" << QVariant("20") << live << 2 << 1;
    QTest::newRow("different letters") << "AB" << QVariant("AC") << live << 2 << 2;
    QTest::newRow("a tab is no space") << "A\tB" << QVariant("AB") << live << 2 << 2;
    QTest::newRow("deleted question") << "A" << QVariant("A") << QVariant(1) << 2 << 2;
    QTest::newRow("NULL IsDel") << "A" << QVariant("A") << QVariant() << 2 << 2;
    QTest::newRow("no answer given") << "" << QVariant("") << live << 0 << 0;
    QTest::newRow("already right") << "B" << QVariant("B") << live << 1 << 1;
}

void TestRightStatusRepair::oneQuestion()
{
    QFETCH(QString, answer);
    QFETCH(QVariant, userAnswer);
    QFETCH(QVariant, isDel);
    QFETCH(int, before);
    QFETCH(int, after);
    QVERIFY(setQuestion(104, answer, userAnswer, isDel, before));

    QCOMPARE(SqliteClass::instance()->rebuildRightStatus(), 0);
    QCOMPARE(status(104), after);
}

void TestRightStatusRepair::repairsEveryRowInOneCall()
{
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
    // q102 is repaired first (rows come in queId order), then q103 fails.
    QSqlQuery trigger(connection());
    QVERIFY(trigger.exec("CREATE TRIGGER refuse BEFORE UPDATE ON tQue WHEN new.queId = 103 "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->rebuildRightStatus(), -1);
    QVERIFY2(sqlite->lastError().startsWith("[Error:]update tQue set userStatus = '1' where queId = ? :"),
             qPrintable(sqlite->lastError()));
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
