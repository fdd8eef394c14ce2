/*
 * Qt Test cases that open VSQLiteCipherDriver connections through CipherTestDatabase and check how
 * file names, option strings, passwords and closing behave. Each test builds a connection from a
 * path, an optional password and an option string, and opens it. It then inspects the result
 * through QSqlDatabase errors, QSqlQuery results, the raw sqlite3 handle from driver()->handle(),
 * or the first 16 bytes of the written file. init() must run before every test function and data
 * row, because path() resolves into the fresh temporary directory it creates. The page-cache case
 * also writes a configuration value through PublicData and opens a BankConnection to compare its
 * cache size.
 */
#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "db/BankConnection.h"
#include "db/VSQLiteCipherDriver.h"
#include "support/CipherTestDatabase.h"
#include "support/TempWorkDir.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

// Opening, keying and closing connections of the cipher driver.
class TestCipherDriverOpen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void emptyDatabaseNameKeepsLastError();
    void failedOpen_data();
    void failedOpen();
    void reopenClosesPreviousConnection();
    void busyTimeoutOption_data();
    void busyTimeoutOption();
    void readOnlyOption();
    void emptyPasswordWritesPlainFile_data();
    void emptyPasswordWritesPlainFile();
    void passwordEncryptsFile();
    void passwordOnMemoryDatabase();
    void refusedKeyFailsOpen();
    void wrongPasswordFailsAtFirstStatement_data();
    void wrongPasswordFailsAtFirstStatement();
    void closeWithLiveQueries();
    void queryOutlivesConnection();
    void closeWithForeignStatement();
    void pageCacheSetting_data();
    void pageCacheSetting();
    void schemaDistrustedAndValuesBounded();

private:
    static QString cacheSize(const QSqlDatabase &db);
    QString path(const QString &name) const { return m_dir->filePath(name); }
    static QByteArray fileStart(const QString &path);

    // Replaced by init() before every test function and every data row, so a file such as bank.db
    // never carries over from an earlier row; path() dereferences it and so needs init() to have
    // run.
    QScopedPointer<QTemporaryDir> m_dir;
};

// The 16-byte header of an unencrypted SQLite file, its trailing NUL kept by the explicit length;
// a file written with a password must not start with it.
static const QByteArray PlainMagic("SQLite format 3\0", 16);

void TestCipherDriverOpen::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

QString TestCipherDriverOpen::cacheSize(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("PRAGMA cache_size")) && query.next() ? query.value(0).toString()
                                                                           : query.lastError().text();
}

// Reads at most 16 bytes, the length of PlainMagic; a missing or unreadable file gives an empty
// array, whose size 0 fails the size check in passwordEncryptsFile.
QByteArray TestCipherDriverOpen::fileStart(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(16) : QByteArray();
}

void TestCipherDriverOpen::emptyDatabaseNameKeepsLastError()
{
    // Using the directory itself as the database name makes the first open fail, which yields a
    // valid error to compare against later.
    CipherTestDatabase connection(m_dir->path());
    QVERIFY(!connection.db().open());
    const QSqlError previous = connection.db().lastError();
    QVERIFY(previous.isValid());

    // An empty name fails without replacing lastError, so its text still equals the earlier
    // error's text.
    connection.db().setDatabaseName(QString());
    QVERIFY(!connection.db().open());
    QCOMPARE(connection.db().lastError().text(), previous.text());

    connection.db().setDatabaseName(path("bank.db"));
    QVERIFY(connection.db().open());
    // The open connection to bank.db does not survive a reopen with an empty name: open fails and
    // the database reports itself closed.
    connection.db().setDatabaseName(QString());
    QVERIFY(!connection.db().open());
    QVERIFY(!connection.db().isOpen());
}

void TestCipherDriverOpen::failedOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("options");

    // An empty name stands for the temporary directory itself (see failedOpen), which the engine
    // cannot open as a database file.
    QTest::newRow("directory") << QString() << QString();
    QTest::newRow("missing folder") << "missing/bank.db" << QString();
    // Read-only mode does not create a missing file, so this open fails just as the other rows do.
    QTest::newRow("read-only, no file") << "absent.db"
                                        << "QSQLITE_OPEN_READONLY";
}

// The handle the engine returns with a failed open is closed (the sanitizer
// build reports it otherwise).
void TestCipherDriverOpen::failedOpen()
{
    QFETCH(QString, name);
    QFETCH(QString, options);
    // An empty name selects the directory path and any other name a path inside it; no password is
    // given.
    CipherTestDatabase connection(name.isEmpty() ? m_dir->path() : path(name), QString(), options);

    QVERIFY(!connection.db().open());
    QVERIFY(!connection.db().isOpen());
    QVERIFY(connection.db().isOpenError());
    const QSqlError error = connection.db().lastError();
    // Every row reports the same error shape: a connection error with the driver's fixed text, the
    // engine's message for SQLITE_CANTOPEN, and -1 as the native code.
    QCOMPARE(error.type(), QSqlError::ConnectionError);
    QCOMPARE(error.driverText(), QStringLiteral("Error opening database"));
    QCOMPARE(error.databaseText(), QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)));
    QCOMPARE(error.nativeErrorCode(), QStringLiteral("-1"));
}

void TestCipherDriverOpen::reopenClosesPreviousConnection()
{
    CipherTestDatabase connection(path("first.db"));
    QVERIFY(connection.db().open());
    QVERIFY(connection.run({"CREATE TABLE a (n)", "CREATE TABLE b (n)"}));
    // live keeps a stepped statement on first.db alive while the same connection object is
    // reopened on another file.
    QSqlQuery live(connection.db());
    QVERIFY(live.exec("SELECT name FROM sqlite_master"));
    QVERIFY(live.next());

    // Reopening under a new name must replace the connection: tables() being empty shows the new
    // file is in use, and sqlite3_db_filename confirms it, with both sides compared as canonical
    // paths so different spellings of the same file still match.
    connection.db().setDatabaseName(path("second.db"));
    QVERIFY(connection.db().open());
    QVERIFY(connection.db().tables().isEmpty());
    const QVariant handle = connection.driver()->handle();
    // The type name must be exactly sqlite3* for value<sqlite3 *>() to extract the pointer.
    QCOMPARE(handle.typeName(), "sqlite3*");
    const QString openFile = QString::fromUtf8(sqlite3_db_filename(handle.value<sqlite3 *>(), "main"));
    QCOMPARE(QFileInfo(openFile).canonicalFilePath(), QFileInfo(path("second.db")).canonicalFilePath());
    // The statement of the first file went with its connection.
    QVERIFY(!live.next());
}

void TestCipherDriverOpen::busyTimeoutOption_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("timeout");

    // Without the option the driver waits 5000 ms for locks.
    QTest::newRow("default") << QString() << 5000;
    QTest::newRow("plain") << "QSQLITE_BUSY_TIMEOUT=250" << 250;
    QTest::newRow("spaces around equals") << "QSQLITE_BUSY_TIMEOUT = 250" << 250;
    // Spaces are ignored even inside the number, so " 2 5 0 " reads as 250, and a trailing
    // semicolon does not break parsing.
    QTest::newRow("spaces everywhere") << " QSQLITE_BUSY_TIMEOUT= 2 5 0 ; " << 250;
    // A value that is not a number leaves the 5000 ms default in place.
    QTest::newRow("not a number") << "QSQLITE_BUSY_TIMEOUT=soon" << 5000;
    // Options are read left to right, so a later valid value overrides an earlier one: 100 then
    // 300 gives 300.
    QTest::newRow("later wins") << "QSQLITE_BUSY_TIMEOUT=100;QSQLITE_BUSY_TIMEOUT=300" << 300;
    // An invalid later value is dropped, so 100 then x keeps 100.
    QTest::newRow("bad later keeps earlier") << "QSQLITE_BUSY_TIMEOUT=100;QSQLITE_BUSY_TIMEOUT=x" << 100;
    // An unknown option name is skipped without stopping the parse of the ones after it.
    QTest::newRow("unknown option ignored") << "QSQLITE_SOMETHING;QSQLITE_BUSY_TIMEOUT=42" << 42;
}

void TestCipherDriverOpen::busyTimeoutOption()
{
    QFETCH(QString, options);
    QFETCH(int, timeout);
    CipherTestDatabase connection(path("bank.db"), QString(), options);
    QVERIFY(connection.db().open());

    // The engine's own busy_timeout reads 0 once the driver waits for locks itself.
    const auto *driver = qobject_cast<const VSQLiteCipherDriver *>(connection.db().driver());
    QVERIFY(driver);
    QCOMPARE(driver->busyTimeoutMs(), timeout);
}

void TestCipherDriverOpen::readOnlyOption()
{
    {
        // The writer lives in its own block, so its connection is closed before the read-only
        // reader opens the same file.
        CipherTestDatabase writer(path("bank.db"));
        QVERIFY(writer.db().open());
        QVERIFY(writer.run({"CREATE TABLE t (n)", "INSERT INTO t VALUES (1)"}));
    }
    CipherTestDatabase reader(path("bank.db"), QString(), "QSQLITE_OPEN_READONLY");
    QVERIFY(reader.db().open());
    QSqlQuery query(reader.db());
    QVERIFY(query.exec("SELECT n FROM t"));
    QVERIFY(query.next());
    // The insert fails with SQLITE_READONLY as the native code, which shows the read-only flag
    // reached the engine.
    QVERIFY(!query.exec("INSERT INTO t VALUES (2)"));
    QCOMPARE(query.lastError().nativeErrorCode(), QString::number(SQLITE_READONLY));
}

void TestCipherDriverOpen::emptyPasswordWritesPlainFile_data()
{
    QTest::addColumn<QString>("password");
    // A null string and an empty string must both count as no password.
    QTest::newRow("null") << QString();
    QTest::newRow("empty") << QString("");
}

void TestCipherDriverOpen::emptyPasswordWritesPlainFile()
{
    QFETCH(QString, password);
    CipherTestDatabase connection(path("plain.db"), password);
    QVERIFY(connection.db().open());
    QVERIFY(connection.run({"CREATE TABLE t (n)", "INSERT INTO t VALUES (1)"}));
    // Closed before the header is read, so the file on disk is complete.
    connection.db().close();
    QCOMPARE(fileStart(path("plain.db")), PlainMagic);
}

void TestCipherDriverOpen::passwordEncryptsFile()
{
    // Non-ASCII text checks that a value survives being written encrypted and read back unchanged.
    const QString text = QStringLiteral("病例分析 — case");
    {
        CipherTestDatabase writer(path("secret.db"), "right horse battery");
        QVERIFY(writer.db().open());
        QSqlQuery insert(writer.db());
        QVERIFY(insert.exec("CREATE TABLE t (v TEXT)"));
        QVERIFY(insert.prepare("INSERT INTO t VALUES (?)"));
        insert.addBindValue(text);
        QVERIFY(insert.exec());
    }
    const QByteArray start = fileStart(path("secret.db"));
    // A full 16 bytes shows the file exists and was read, so the inequality below cannot pass
    // merely because the read came back empty.
    QCOMPARE(start.size(), 16);
    QVERIFY(start != PlainMagic);

    // A second connection with the same passphrase must decrypt what the first one wrote.
    CipherTestDatabase reader(path("secret.db"), "right horse battery");
    QVERIFY(reader.db().open());
    QSqlQuery select(reader.db());
    QVERIFY2(select.exec("SELECT v FROM t"), qPrintable(select.lastError().text()));
    QVERIFY(select.next());
    QCOMPARE(select.value(0).toString(), text);
}

// A memory database is never encrypted; keying it is no failure.
void TestCipherDriverOpen::passwordOnMemoryDatabase()
{
    CipherTestDatabase connection(":memory:", "right horse battery");
    QVERIFY(connection.db().open());
    QVERIFY(connection.run({"CREATE TABLE t (n)", "INSERT INTO t VALUES (1)"}));
}

// With a shared cache the second connection meets the first one's pager in
// the middle of a write; the codec refuses the key then, and running on unkeyed
// would write plain pages, so the open fails.
void TestCipherDriverOpen::refusedKeyFailsOpen()
{
    const QString options = QStringLiteral("QSQLITE_ENABLE_SHARED_CACHE");
    CipherTestDatabase first(path("shared.db"), "right horse battery", options);
    QVERIFY(first.db().open());
    // The open transaction with an uncommitted CREATE keeps the shared pager mid-write while the
    // second connection tries to key it.
    QVERIFY(first.db().transaction());
    QVERIFY(first.run({"CREATE TABLE t (n)"}));

    CipherTestDatabase second(path("shared.db"), "right horse battery", options);
    QVERIFY(!second.db().open());
    QVERIFY(second.db().isOpenError());
    const QSqlError error = second.db().lastError();
    QCOMPARE(error.driverText(), QStringLiteral("Error opening database"));
    QCOMPARE(error.nativeErrorCode(), QStringLiteral("-1"));
    // The reported error must not contain any part of the passphrase.
    QVERIFY(!error.text().contains(QLatin1String("horse")));
    // Rolled back so the first connection ends its transaction before both connections are
    // destroyed.
    QVERIFY(first.db().rollback());
}

void TestCipherDriverOpen::wrongPasswordFailsAtFirstStatement_data()
{
    QTest::addColumn<QString>("writtenWith");
    // A file written with another passphrase and a plain file must fail the same way when read
    // with a wrong key.
    QTest::newRow("other passphrase") << "right horse battery";
    QTest::newRow("plain file") << QString();
}

void TestCipherDriverOpen::wrongPasswordFailsAtFirstStatement()
{
    QFETCH(QString, writtenWith);
    {
        CipherTestDatabase writer(path("bank.db"), writtenWith);
        QVERIFY(writer.db().open());
        QVERIFY(writer.run({"CREATE TABLE t (n)"}));
    }
    const QString wrong = QStringLiteral("Wrong-Staple-4711");
    CipherTestDatabase reader(path("bank.db"), wrong);
    // open succeeds with the wrong key; the failure appears only when the first statement reads
    // the file.
    QVERIFY(reader.db().open());
    QSqlQuery probe(reader.db());
    QVERIFY(!probe.exec("SELECT count(*) FROM sqlite_master"));

    const QSqlError error = probe.lastError();
    // The failure looks like a file that is not a database: SQLITE_NOTADB as both text and native
    // code, and neither the query's nor the connection's error mentions the passphrase or the word
    // key.
    QCOMPARE(error.type(), QSqlError::StatementError);
    QCOMPARE(error.driverText(), QStringLiteral("Unable to execute statement"));
    QCOMPARE(error.databaseText(), QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB)));
    QCOMPARE(error.nativeErrorCode(), QString::number(SQLITE_NOTADB));
    QVERIFY(!error.text().contains(wrong));
    QVERIFY(!error.text().contains(QLatin1String("key"), Qt::CaseInsensitive));
    QVERIFY(!reader.db().lastError().text().contains(wrong));
}

void TestCipherDriverOpen::closeWithLiveQueries()
{
    CipherTestDatabase connection(path("bank.db"));
    QVERIFY(connection.db().open());
    QVERIFY(connection.run({"CREATE TABLE t (n)", "INSERT INTO t VALUES (1), (2), (3)"}));

    // Three kinds of statement are alive at close: a stepped scrollable query, a stepped
    // forward-only query and a prepared insert that has not yet run.
    QSqlQuery stepping(connection.db());
    QVERIFY(stepping.exec("SELECT n FROM t"));
    QVERIFY(stepping.next());
    QSqlQuery forwardOnly(connection.db());
    forwardOnly.setForwardOnly(true);
    QVERIFY(forwardOnly.exec("SELECT n FROM t"));
    QVERIFY(forwardOnly.next());
    QSqlQuery prepared(connection.db());
    QVERIFY(prepared.prepare("INSERT INTO t VALUES (?)"));

    connection.db().close();
    QVERIFY(!connection.db().isOpen());
    // Closing with live statements succeeds and leaves no error behind.
    QVERIFY(!connection.db().lastError().isValid());

    // After close the stepped queries yield no further rows, and the prepared insert fails with
    // "No query" because its statement went with the connection.
    QVERIFY(!stepping.next());
    QVERIFY(!forwardOnly.next());
    prepared.addBindValue(4);
    QVERIFY(!prepared.exec());
    QCOMPARE(prepared.lastError().databaseText(), QStringLiteral("No query"));

    // A query kept across the re-open runs on the new connection.
    QVERIFY(connection.db().open());
    QVERIFY(stepping.exec("SELECT count(*) FROM t"));
    QVERIFY(stepping.next());
    // A count of 3 also shows that the insert of 4 attempted after close never reached the file.
    QCOMPARE(stepping.value(0).toInt(), 3);
}

void TestCipherDriverOpen::queryOutlivesConnection()
{
    // Declared outside the block so it outlives the CipherTestDatabase destroyed at the closing
    // brace.
    QSqlQuery outliving;
    {
        CipherTestDatabase connection(path("bank.db"));
        QVERIFY(connection.db().open());
        QVERIFY(connection.run({"CREATE TABLE t (n)", "INSERT INTO t VALUES (1), (2)"}));
        outliving = QSqlQuery(connection.db());
        QVERIFY(outliving.exec("SELECT n FROM t"));
        QVERIFY(outliving.next());
    }
    // Stepping after the connection is gone returns false instead of another row.
    QVERIFY(!outliving.next());
}

// A statement prepared by someone else through handle() keeps the engine from
// closing: the error is reported and the connection goes with that statement.
void TestCipherDriverOpen::closeWithForeignStatement()
{
    CipherTestDatabase connection(path("bank.db"));
    QVERIFY(connection.db().open());
    sqlite3 *handle = connection.driver()->handle().value<sqlite3 *>();
    QVERIFY(handle);
    sqlite3_stmt *foreign = nullptr;
    // Prepared directly on the engine handle, so the driver has no record of this statement.
    QCOMPARE(sqlite3_prepare_v2(handle, "SELECT 1", -1, &foreign, nullptr), SQLITE_OK);

    connection.db().close();
    QVERIFY(!connection.db().isOpen());
    QCOMPARE(connection.db().lastError().driverText(), QStringLiteral("Error closing database"));
    QCOMPARE(connection.db().lastError().type(), QSqlError::ConnectionError);
    // Even though the close reported an error, the driver no longer hands out the handle.
    QVERIFY(connection.driver()->handle().value<sqlite3 *>() == nullptr);
    // The foreign statement is finalized by its own code, and that still succeeds after the driver
    // has let go of the handle.
    QCOMPARE(sqlite3_finalize(foreign), SQLITE_OK);
}

void TestCipherDriverOpen::pageCacheSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("kib");
    QTest::newRow("unset, keyed") << QString() << "right horse battery"
                                  << "-131072";
    QTest::newRow("unset, plain") << QString() << QString() << "-131072";
    QTest::newRow("32 MiB") << "32"
                            << "right horse battery"
                            << "-32768";
    // Zero, negative and non-numeric settings all fall back to the 128 MiB default, for keyed and
    // plain files alike.
    QTest::newRow("zero keeps the default") << "0"
                                            << "right horse battery"
                                            << "-131072";
    QTest::newRow("negative keeps the default") << "-5" << QString() << "-131072";
    QTest::newRow("not a number keeps the default") << "lots"
                                                    << "right horse battery"
                                                    << "-131072";
}

// Every connection the driver opens, the upgrade's own included, gets the page cache of the setting.
void TestCipherDriverOpen::pageCacheSetting()
{
    QFETCH(QString, setting);
    QFETCH(QString, password);
    QFETCH(QString, kib);
    TempWorkDir work;
    // A null setting leaves the configuration unwritten, which tests the default.
    if (!setting.isNull())
        PublicData::writeConfig(PublicIniData::instance()->dataPageCacheMiB, setting);
    {
        CipherTestDatabase bank(path("bank.db"), password);
        QVERIFY(bank.db().open());
        QVERIFY(bank.run({"CREATE TABLE t (n)"}));
        QCOMPARE(cacheSize(bank.db()), kib);
    }
    // Only rows with a password also open a BankConnection to copy.db, and its connection must
    // report the same cache size.
    if (!password.isEmpty()) {
        BankConnection upgrade(QStringLiteral("cache"));
        QVERIFY2(upgrade.open(path("copy.db"), false, true), qPrintable(upgrade.errorText()));
        QCOMPARE(cacheSize(upgrade.database()), kib);
    }
}

// Every connection distrusts what its file's schema names, reads no view of it, and bounds the
// values its statements make, so that a default or a generated column a file brings cannot
// write a huge value at each row: such a statement fails instead, and the file keeps its size.
void TestCipherDriverOpen::schemaDistrustedAndValuesBounded()
{
    CipherTestDatabase bank(path("bank.db"), QStringLiteral("right horse battery"));
    QVERIFY(bank.db().open());
    QSqlQuery query(bank.db());
    // trusted_schema must read 0 on every connection.
    QVERIFY(query.exec(QStringLiteral("PRAGMA trusted_schema")) && query.next());
    QCOMPARE(query.value(0).toInt(), 0);
    // A zeroblob of exactly MaxValueBytes is allowed, so the bound is inclusive.
    QVERIFY(query.exec(QStringLiteral("select length(zeroblob(%1))").arg(VSQLiteCipherDriver::MaxValueBytes)) &&
            query.next());
    QCOMPARE(query.value(0).toInt(), VSQLiteCipherDriver::MaxValueBytes);

    QVERIFY(bank.run({QStringLiteral("CREATE VIEW answered AS SELECT 1")}));
    // Creating the view succeeds, but selecting from it fails.
    QVERIFY(!query.exec(QStringLiteral("SELECT * FROM answered")));

    const int overLimit = VSQLiteCipherDriver::MaxValueBytes + 1;
    // The CREATE only stores the default expression; no oversized value is built until a row is
    // inserted.
    QVERIFY(
        bank.run({QStringLiteral("CREATE TABLE t (n INTEGER, filler BLOB DEFAULT (zeroblob(%1)))").arg(overLimit)}));
    // The size is taken before the insert and compared afterwards, to show the failed insert wrote
    // nothing.
    const qint64 size = QFileInfo(path("bank.db")).size();
    QVERIFY(!query.exec(QStringLiteral("INSERT INTO t (n) VALUES (1)")));
    // The engine's message for an over-long value contains "too big".
    QVERIFY2(query.lastError().databaseText().contains(QStringLiteral("too big")),
             qPrintable(query.lastError().text()));
    QCOMPARE(QFileInfo(path("bank.db")).size(), size);
}

QTEST_GUILESS_MAIN(TestCipherDriverOpen)
#include "TestCipherDriverOpen.moc"
