/*
 * Tests getSysConfig and setSysConfig on a fresh copy of the demo bank for each row, writing and
 * reading sysConfig rows directly through the default connection to set up and check state. init
 * copies the bank into a new temporary directory and opens it, and cleanup closes it; the helpers
 * depend on that open default connection. Rows cover missing and duplicate keys, learner text with
 * quotes, and the error text of a read on a closed connection.
 */
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "support/DemoBankFixture.h"
#include "support/TempWorkDir.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// The key/value table sysConfig: reading the last row of a key, writing one
// value per key, learner text carried as a value and failures reported.
class TestSqliteSysConfig : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void read_data();
    void read();
    void write_data();
    void write();
    void learnerTextIsStoredAsItIs();
    void failedReadReportsTheStatementWithoutValues();

private:
    // Passes false for open, so the helpers only use the connection the singleton opened.
    static QSqlDatabase connection();
    // Uses bound values, so test data with quotes cannot alter the statement.
    static void addRow(const QString &key, const QString &value, const QString &memo);
    // Returns the values in insertion order by rowid. A failing prepare or exec is not checked and
    // gives an empty list.
    static QStringList valuesOf(const QString &key);

    TempWorkDir m_workDir;
    // Reset in init, which deletes the previous directory along with its bank before making a new
    // one.
    QScopedPointer<QTemporaryDir> m_dir;
};

QSqlDatabase TestSqliteSysConfig::connection()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

void TestSqliteSysConfig::addRow(const QString &key, const QString &value, const QString &memo)
{
    QSqlQuery query(connection());
    QVERIFY(query.prepare("insert into sysConfig (key,value,memo) values (?,?,?)"));
    query.addBindValue(key);
    query.addBindValue(value);
    query.addBindValue(memo);
    QVERIFY(query.exec());
}

QStringList TestSqliteSysConfig::valuesOf(const QString &key)
{
    QSqlQuery query(connection());
    query.prepare("select value from sysConfig where key = ? order by rowid");
    query.addBindValue(key);
    query.exec();
    QStringList values;
    while (query.next())
        values.append(query.value(0).toString());
    return values;
}

void TestSqliteSysConfig::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(DemoBankFixture::copySmallBankTo(m_dir->path()));
    // 2 is the success code, as in the open tests.
    QCOMPARE(SqliteClass::instance()->openDatabase(m_dir->path(), SecretSettings::databasePassphrase(), 0), 2);
}

void TestSqliteSysConfig::cleanup()
{
    SqliteClass::instance()->closeDatabase();
}

void TestSqliteSysConfig::read_data()
{
    // Taken in pairs. The loop in read ignores a trailing unpaired element.
    QTest::addColumn<QStringList>("rows"); // value, memo, value, memo, ...
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("memo");
    // When no row matches, the call still returns 0 and leaves both outputs as the caller set
    // them.
    QTest::newRow("missing key keeps what the caller held")
        << QStringList() << QStringLiteral("held") << QStringLiteral("held memo");
    QTest::newRow("one row") << QStringList{"v1", "m1"} << QStringLiteral("v1") << QStringLiteral("m1");
    // The value and memo come from the row inserted last.
    QTest::newRow("duplicate rows: the last wins")
        << QStringList{"first", "m1", "second", "m2"} << QStringLiteral("second") << QStringLiteral("m2");
    QTest::newRow("empty value") << QStringList{"", "note"} << QStringLiteral("") << QStringLiteral("note");
}

void TestSqliteSysConfig::read()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, value);
    QFETCH(QString, memo);
    for (int i = 0; i + 1 < rows.size(); i += 2)
        addRow("testKey", rows.at(i), rows.at(i + 1));

    // Sentinels that show whether the call wrote the outputs at all.
    QString readValue = QStringLiteral("held");
    QString readMemo = QStringLiteral("held memo");
    QCOMPARE(SqliteClass::instance()->getSysConfig("testKey", readValue, readMemo), 0);
    QCOMPARE(readValue, value);
    QCOMPARE(readMemo, memo);
}

void TestSqliteSysConfig::write_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::newRow("missing key") << QStringList();
    QTest::newRow("row with a value") << QStringList{"old"};
    QTest::newRow("row with an empty value") << QStringList{""};
    QTest::newRow("duplicate rows") << QStringList{"", "old"};
}

void TestSqliteSysConfig::write()
{
    QFETCH(QStringList, existing);
    for (const QString &value : existing)
        addRow("testKey", value, "memo");
    // A missing key ends with one new row; otherwise every existing row is rewritten and none is
    // added. For example, {"", "old"} leaves two rows, both "second".
    const int rows = qMax(1, existing.size());

    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->setSysConfig("testKey", "first"), 0);
    // The second write replaces the first value rather than adding a row.
    QCOMPARE(sqlite->setSysConfig("testKey", "second"), 0);

    QStringList expected;
    for (int i = 0; i < rows; ++i)
        expected.append(QStringLiteral("second"));
    QCOMPARE(valuesOf("testKey"), expected);
    QString value;
    QString memo;
    QCOMPARE(sqlite->getSysConfig("testKey", value, memo), 0);
    QCOMPARE(value, QStringLiteral("second"));
    // Another key's row must be untouched by both writes.
    QCOMPARE(valuesOf("sysTypeISN"), QStringList{"[KQ_S]"});
}

void TestSqliteSysConfig::learnerTextIsStoredAsItIs()
{
    // The search history is learner text: quotes must neither break the statement nor reach other rows.
    const QString history = QStringLiteral("牙髓炎' , value='x' where key like '%' --;龋病");
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->setSysConfig("FindTextTagList", history), 0);
    // The text is stored character for character, quotes and comment marks included.
    QCOMPARE(valuesOf("FindTextTagList"), QStringList{history});
    // The quote in the value reached no other row.
    QCOMPARE(valuesOf("sysTypeGoods"), QStringList{"201"});

    QString value;
    QString memo;
    // A key holding a quote and an or-clause matches no row, so the value stays empty.
    QCOMPARE(sqlite->getSysConfig("x' or key='sysTypeGoods", value, memo), 0);
    QVERIFY(value.isEmpty());
}

void TestSqliteSysConfig::failedReadReportsTheStatementWithoutValues()
{
    SqliteClass *sqlite = SqliteClass::instance();
    // Closing first makes the read fail.
    sqlite->closeDatabase();
    QString value;
    QString memo;
    QCOMPARE(sqlite->getSysConfig("secretKey", value, memo), -1);
    // The message is the statement with its placeholder, then a colon, then the driver's text.
    QVERIFY2(sqlite->lastError().startsWith("[Error:]select value,memo from sysConfig  where key=?:"),
             qPrintable(sqlite->lastError()));
    // The bound key never appears in the message.
    QVERIFY(!sqlite->lastError().contains("secretKey"));
    // A write on the closed connection fails the same way.
    QCOMPARE(sqlite->setSysConfig("secretKey", "v"), -1);
}

QTEST_GUILESS_MAIN(TestSqliteSysConfig)
#include "TestSqliteSysConfig.moc"
