/*
 * Exercises the cipher driver's statement handling on a fresh database file for each test. It
 * covers texts that prepare or are refused, placeholder counts, the storage class each bound value
 * type lands in, and rows that keep stepping after the bound value is replaced. It also covers
 * failing steps, row counts and insert ids, and transactions. Results are read back through
 * separate QSqlQuery objects on the same connection. Wherever a failure is expected, the error's
 * type, driver text, database text and native code are compared. init() must run before each test,
 * because every test relies on the table t it creates.
 */
#include "db/VSQLiteCipherDriver.h"
#include "support/CipherTestDatabase.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

// Preparing, binding and executing statements, with their error reports.
class TestCipherDriverStatements : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void prepareStatement_data();
    void prepareStatement();
    void parameterCountMismatch_data();
    void parameterCountMismatch();
    void boundValueStorage_data();
    void boundValueStorage();
    void rebindingAfterExecKeepsRunningRows();
    void stepFailureReport();
    void affectedRowsAndInsertId();
    void transactionOutcome_data();
    void transactionOutcome();
    void transactionErrors_data();
    void transactionErrors();

private:
    // A new directory is made in every init(), so no file or row carries over from one test to the
    // next.
    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<CipherTestDatabase> m_connection;
};

void TestCipherDriverStatements::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_connection.reset(new CipherTestDatabase(m_dir->filePath("bank.db")));
    QVERIFY(m_connection->db().open());
    // v has no declared type, so SQLite stores each bound value in the storage class it arrives
    // with, which boundValueStorage reads back through typeof().
    QVERIFY(m_connection->run({"CREATE TABLE t (id INTEGER PRIMARY KEY, v)"}));
}

void TestCipherDriverStatements::cleanup()
{
    // The connection is dropped while its file still exists; the directory is only replaced by the
    // next init().
    m_connection.reset();
}

void TestCipherDriverStatements::prepareStatement_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("driverText");
    QTest::addColumn<QString>("code");

    // An empty driverText marks a row expected to succeed, and then the code must be empty as
    // well.
    QTest::newRow("one statement") << "SELECT 1" << QString() << QString();
    // A trailing semicolon, and white space after it, still count as a single statement.
    QTest::newRow("trailing semicolon") << "SELECT 1;" << QString() << QString();
    QTest::newRow("semicolon and white space") << "SELECT 1; \n\t " << QString() << QString();
    // Two statements are refused as a whole rather than running the first one, which the row count
    // at the end of prepareStatement confirms.
    QTest::newRow("two statements") << "SELECT 1; SELECT 2"
                                    << "Unable to execute multiple statements at a time"
                                    << "21";
    QTest::newRow("insert then delete") << "INSERT INTO t (v) VALUES (1);DELETE FROM t"
                                        << "Unable to execute multiple statements at a time"
                                        << "21";
    QTest::newRow("syntax error") << "SELEC 1"
                                  << "Unable to execute statement"
                                  << "1";
    QTest::newRow("missing table") << "SELECT * FROM nowhere"
                                   << "Unable to execute statement"
                                   << "1";
}

void TestCipherDriverStatements::prepareStatement()
{
    QFETCH(QString, sql);
    QFETCH(QString, driverText);
    QFETCH(QString, code);
    const bool succeeds = driverText.isEmpty();

    // The same text goes through both prepare() and a direct exec(); both paths must accept or
    // reject it alike and report identical errors.
    QSqlQuery prepared(m_connection->db());
    QCOMPARE(prepared.prepare(sql), succeeds);
    QSqlQuery executed(m_connection->db());
    QCOMPARE(executed.exec(sql), succeeds);

    for (const QSqlError &error : {prepared.lastError(), executed.lastError()}) {
        QCOMPARE(error.driverText(), driverText);
        QCOMPARE(error.nativeErrorCode(), code);
        QCOMPARE(error.type(), succeeds ? QSqlError::NoError : QSqlError::StatementError);
    }
    // Nothing of a rejected text may have run.
    QSqlQuery count(m_connection->db());
    // For the "insert then delete" row, an INSERT that had run would leave one row here even
    // though the DELETE never ran.
    QVERIFY(count.exec("SELECT count(*) FROM t"));
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), 0);
}

void TestCipherDriverStatements::parameterCountMismatch_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("boundCount");
    QTest::addColumn<bool>("succeeds");

    // Every text here prepares successfully; the mismatch only shows at exec(), including a
    // surplus value for a text with no placeholders at all.
    QTest::newRow("none bound") << "SELECT ?, ?" << 0 << false;
    QTest::newRow("too few") << "SELECT ?, ?" << 1 << false;
    QTest::newRow("too many") << "SELECT ?, ?" << 3 << false;
    QTest::newRow("exact") << "SELECT ?, ?" << 2 << true;
    QTest::newRow("none needed, one bound") << "SELECT 1" << 1 << false;
}

void TestCipherDriverStatements::parameterCountMismatch()
{
    QFETCH(QString, sql);
    QFETCH(int, boundCount);
    QFETCH(bool, succeeds);

    QSqlQuery query(m_connection->db());
    QVERIFY(query.prepare(sql));
    for (int i = 0; i < boundCount; ++i)
        query.addBindValue(i);
    QCOMPARE(query.exec(), succeeds);
    if (succeeds)
        return;
    // The count mismatch is caught by the driver before the engine runs anything, so there is no
    // database text and no native code.
    const QSqlError error = query.lastError();
    QCOMPARE(error.type(), QSqlError::StatementError);
    QCOMPARE(error.driverText(), QStringLiteral("Parameter count mismatch"));
    QVERIFY(error.databaseText().isEmpty());
    QVERIFY(error.nativeErrorCode().isEmpty());
}

// Each row gives the bound value, the typeof() storage class it must land in, and the exact
// QVariant, type included, that reading it back must yield.
void TestCipherDriverStatements::boundValueStorage_data()
{
    QTest::addColumn<QVariant>("bound");
    QTest::addColumn<QString>("storageClass");
    QTest::addColumn<QVariant>("stored");

    // A bool is stored as the text true or false, not as an integer.
    QTest::newRow("bool true") << QVariant(true) << "text" << QVariant(QStringLiteral("true"));
    QTest::newRow("bool false") << QVariant(false) << "text" << QVariant(QStringLiteral("false"));
    QTest::newRow("int") << QVariant(-7) << "integer" << QVariant(qlonglong(-7));
    // 4000000000 is beyond the int range yet is still stored as an integer and read back as
    // qlonglong.
    QTest::newRow("uint beyond int") << QVariant(4000000000u) << "integer" << QVariant(qlonglong(4000000000));
    QTest::newRow("long long") << QVariant(qlonglong(1) << 40) << "integer" << QVariant(qlonglong(1) << 40);
    QTest::newRow("double") << QVariant(2.5) << "real" << QVariant(2.5);
    QTest::newRow("string") << QVariant(QStringLiteral("中文 text")) << "text" << QVariant(QStringLiteral("中文 text"));
    QTest::newRow("empty string") << QVariant(QStringLiteral("")) << "text" << QVariant(QStringLiteral(""));
    // A null QString is stored as SQL NULL, while the empty string on the row above stays empty
    // text.
    QTest::newRow("null string") << QVariant(QVariant::String) << "null" << QVariant(QVariant::String);
    QTest::newRow("bytes") << QVariant(QByteArray("\0\1\2", 3)) << "blob" << QVariant(QByteArray("\0\1\2", 3));
    // An empty QByteArray still binds as a zero-length blob, not as NULL.
    QTest::newRow("empty bytes") << QVariant(QByteArray("")) << "blob" << QVariant(QByteArray(""));
    // A date is bound as its ISO text, so 5 March 2024 is stored as 2024-03-05.
    QTest::newRow("date as its text") << QVariant(QDate(2024, 3, 5)) << "text"
                                      << QVariant(QStringLiteral("2024-03-05"));
}

void TestCipherDriverStatements::boundValueStorage()
{
    QFETCH(QVariant, bound);
    QFETCH(QString, storageClass);
    QFETCH(QVariant, stored);

    QSqlQuery insert(m_connection->db());
    QVERIFY(insert.prepare("INSERT INTO t (v) VALUES (?)"));
    insert.addBindValue(bound);
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));

    QSqlQuery select(m_connection->db());
    QVERIFY(select.exec("SELECT typeof(v), v FROM t"));
    QVERIFY(select.next());
    QCOMPARE(select.value(0).toString(), storageClass);
    const QVariant value = select.value(1);
    // The type is compared first because QVariant equality converts between types, so an int -7
    // would equal a qlonglong -7.
    QCOMPARE(value.userType(), stored.userType());
    // The null state is checked on its own because a null string and an empty string compare
    // equal.
    QCOMPARE(value.isNull(), stored.isNull());
    QCOMPARE(value, stored);
}

// Rows are stepped after exec(); the caller may already have replaced the bound
// blob by then, so the engine must compare against its own copy of the first
// one. (Bound text is converted to the file's UTF-8 by the engine anyway.) No
// ORDER BY: a sort would consume every row within exec().
void TestCipherDriverStatements::rebindingAfterExecKeepsRunningRows()
{
    // Blobs compare bytewise: 'apple' sorts below 'b' and is excluded, which leaves banana, cherry
    // and damson.
    QVERIFY(m_connection->run({"INSERT INTO t (v) VALUES (CAST('apple' AS BLOB)), (CAST('banana' AS BLOB)),"
                               " (CAST('cherry' AS BLOB)), (CAST('damson' AS BLOB))"}));
    QSqlQuery query(m_connection->db());
    query.setForwardOnly(true);
    QVERIFY(query.prepare("SELECT CAST(v AS TEXT) FROM t WHERE v >= ?"));
    query.addBindValue(QByteArray("b").repeated(1));
    QVERIFY(query.exec());
    // No stored row reaches 64 'z' bytes, so if the running statement read this new value, the
    // rest of the result would come out empty.
    query.bindValue(0, QByteArray("z").repeated(64));

    QStringList seen;
    while (query.next())
        seen << query.value(0).toString();
    QCOMPARE(seen, QStringList({"banana", "cherry", "damson"}));
}

void TestCipherDriverStatements::stepFailureReport()
{
    // The preset id 1 makes the bound id collide with the primary key, so the failure happens
    // while stepping, not while preparing.
    QVERIFY(m_connection->run({"INSERT INTO t (id, v) VALUES (1, 'a')"}));
    QSqlQuery query(m_connection->db());
    QVERIFY(query.prepare("INSERT INTO t (id, v) VALUES (?, 'b')"));
    query.addBindValue(1);
    QVERIFY(!query.exec());
    const QSqlError error = query.lastError();
    // A failing step is reported as a ConnectionError carrying the engine's constraint code and
    // message, unlike the StatementError of a refused text.
    QCOMPARE(error.type(), QSqlError::ConnectionError);
    QCOMPARE(error.driverText(), QStringLiteral("Unable to fetch row"));
    QCOMPARE(error.nativeErrorCode(), QString::number(SQLITE_CONSTRAINT));
    QCOMPARE(error.databaseText(), QStringLiteral("UNIQUE constraint failed: t.id"));
    QVERIFY(!query.isActive());

    // The failed statement stays usable with other values.
    query.addBindValue(2);
    // addBindValue after an exec() starts again at the first placeholder, so the 2 replaces the 1.
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    QVERIFY(!query.lastError().isValid());
}

void TestCipherDriverStatements::affectedRowsAndInsertId()
{
    QSqlQuery query(m_connection->db());
    QVERIFY(query.exec("INSERT INTO t (id, v) VALUES (41, 'a')"));
    // 41 is given explicitly, so the next two rows get ids 42 and 43.
    QCOMPARE(query.lastInsertId(), QVariant(qlonglong(41)));
    QVERIFY(query.exec("INSERT INTO t (v) VALUES ('b'), ('c')"));
    QCOMPARE(query.numRowsAffected(), 2);
    // lastInsertId reports the last row of the multi-row insert, 43.
    QCOMPARE(query.lastInsertId(), QVariant(qlonglong(43)));
    QVERIFY(query.exec("UPDATE t SET v = 'x' WHERE id > 41"));
    // Only ids 42 and 43 match the condition, so exactly two rows change.
    QCOMPARE(query.numRowsAffected(), 2);
}

void TestCipherDriverStatements::transactionOutcome_data()
{
    QTest::addColumn<bool>("commit");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("commit keeps") << true << 1;
    QTest::newRow("rollback drops") << false << 0;
}

void TestCipherDriverStatements::transactionOutcome()
{
    QFETCH(bool, commit);
    QFETCH(int, rowsAfter);

    QSqlDatabase &db = m_connection->db();
    QVERIFY(db.transaction());
    QVERIFY(m_connection->run({"INSERT INTO t (v) VALUES (1)"}));
    // A rollback that removes the row shows that the insert made through run() joined the open
    // transaction.
    QVERIFY(commit ? db.commit() : db.rollback());

    QSqlQuery count(db);
    QVERIFY(count.exec("SELECT count(*) FROM t"));
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), rowsAfter);
}

void TestCipherDriverStatements::transactionErrors_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("driverText");
    QTest::addColumn<QString>("databaseText");

    // Each row names the misused operation, the driver's text and the engine's own message.
    QTest::newRow("begin twice") << "begin"
                                 << "Unable to begin transaction"
                                 << "cannot start a transaction within a transaction";
    QTest::newRow("commit without begin") << "commit"
                                          << "Unable to commit transaction"
                                          << "cannot commit - no transaction is active";
    QTest::newRow("rollback without begin") << "rollback"
                                            << "Unable to rollback transaction"
                                            << "cannot rollback - no transaction is active";
}

void TestCipherDriverStatements::transactionErrors()
{
    QFETCH(QString, operation);
    QFETCH(QString, driverText);
    QFETCH(QString, databaseText);

    QSqlDatabase &db = m_connection->db();
    // The begin case needs one transaction open before the second begin fails; commit and rollback
    // fail straight away on the idle connection.
    if (operation == "begin") {
        QVERIFY(db.transaction());
        QVERIFY(!db.transaction());
    } else {
        QVERIFY(operation == "commit" ? !db.commit() : !db.rollback());
    }
    // No QSqlQuery is involved here, so the error is read from the database object.
    const QSqlError error = db.lastError();
    QCOMPARE(error.type(), QSqlError::TransactionError);
    QCOMPARE(error.driverText(), driverText);
    QCOMPARE(error.databaseText(), databaseText);
    // Transaction errors carry the engine's message but no native code.
    QVERIFY(error.nativeErrorCode().isEmpty());
}

QTEST_GUILESS_MAIN(TestCipherDriverStatements)
#include "TestCipherDriverStatements.moc"
