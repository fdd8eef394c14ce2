/*
 * Checks CipherVfs from the outside. Databases are built and read through the SQLite C API on that
 * VFS. The resulting files are compared byte for byte with plain SQLite files and with pages that
 * a separate Python tool encrypted or decrypted, and the system sqlite3 shell serves as an
 * independent reader of plaintext. The Connection helper wraps one handle and can key its main
 * database right after opening; createKeyedBank sets the page size before filling a table, because
 * the page size only takes effect while the file is still empty. Each test slot gets a fresh
 * TempWorkDir from init, which cleanup drops. Several tests fork a child to commit, probe locks or
 * be killed mid-transaction, then inspect the file and its rollback journal and check that a keyed
 * connection rolls the journal back.
 */
#include "core/SecretSettings.h"
#include "db/CipherVfs.h"
#include "support/BuildTree.h"
#include "support/EventWait.h"
#include "support/TempWorkDir.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The key for every keyed bank here; pageCrypt also passes it to the Python tool as hex, so both
// sides derive their page key from the same bytes.
const QByteArray kPassphrase = "question bank passphrase";
// The length is given explicitly so the trailing NUL stays part of the 16 bytes; a plain C-string
// constructor would stop before it.
const QByteArray kSqliteMagic("SQLite format 3\0", 16);
// Compared with the first 8 bytes of each journal header; a header without it ends the walk over
// the journal.
const QByteArray kJournalMagic = QByteArray::fromHex("d9d505f920a163d7");
// Where the engine takes a reader's lock on a database file: the bytes after its pending byte.
const off_t kSharedLockFirstByte = 0x40000002;
// Length of the byte range that the lock probe in readFileGivesStoredBytesAndKeepsLocks asks
// about.
const off_t kSharedLockBytes = 510;

// One connection, closed with the object.
class Connection
{
public:
    Connection() = default;
    ~Connection() { close(); }
    // The object owns a raw sqlite3 handle, so a copy would close the same handle twice.
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // The VFS defaults to CipherVfs; passing nullptr selects SQLite's default VFS instead.
    // sqlite3_open_v2 usually hands back a handle even when it fails, so m_db is stored either way
    // and the next close frees it.
    int open(const QString &path, const char *vfs = CipherVfs::name())
    {
        close();
        return sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, vfs);
    }
    // Keys "main" only after a successful open; when the open fails, its code is returned and
    // keyDatabase is not called. Keying does not read the file, so a wrong key shows up only at
    // the first query.
    int openKeyed(const QString &path, const QByteArray &passphrase)
    {
        const int rc = open(path);
        return rc == SQLITE_OK ? CipherVfs::keyDatabase(m_db, "main", passphrase.constData(), passphrase.size()) : rc;
    }
    // sqlite3_close on a null handle does nothing, so this is harmless on a never-opened or
    // already-closed Connection; open and the destructor both rely on that.
    void close()
    {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    int exec(const QByteArray &sql) { return sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr); }
    // The first column of the rows, joined by "|", or "error: " and the engine's message.
    QString query(const QByteArray &sql)
    {
        sqlite3_stmt *statement = nullptr;
        // A failed prepare leaves statement null, which sqlite3_finalize accepts.
        int rc = sqlite3_prepare_v2(m_db, sql.constData(), -1, &statement, nullptr);
        QStringList values;
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
                values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
        // Both a failed prepare and a step that ends in an error leave rc other than SQLITE_DONE.
        // The message is read after finalize, and it still describes the failure. A statement with
        // no rows yields an empty string.
        if (rc != SQLITE_DONE)
            return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(m_db));
        return values.join(QLatin1Char('|'));
    }
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// Returns an empty array when the file cannot be opened, so a missing file reads the same before
// and after an operation.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates first, so the target holds exactly the given bytes; it is true only when the open
// succeeded and every byte was written.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Journal header fields and record page numbers and checksums are 32-bit big-endian; this turns a
// number into those 4 bytes.
QByteArray bigEndian(quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// Every 200th byte from the end of the page, as the engine samples a journal page.
quint32 sampledSum(const char *page, int pageSize)
{
    quint32 sum = 0;
    // Starts 200 bytes before the end and stops before index 0. For a 1024-byte page it sums the
    // bytes at 824, 624, 424, 224 and 24; for a 512-byte page only those at 312 and 112.
    for (int i = pageSize - 200; i > 0; i -= 200)
        sum += static_cast<unsigned char>(page[i]);
    return sum;
}

// Deterministic rows with Chinese text, some of them longer than a page (overflow chains).
QByteArray fillScript(int rows)
{
    // Row i gets the prefix "i. " followed by 20 + i*37 % 300 copies of one character, plus 5000
    // more when i is a multiple of 50. For i = 50 that is 20 + 50 + 5000 = 5070 characters. The
    // printf run of 'x' is replaced by char(19968 + i % 90), so the character cycles through 90
    // code points. categoryId is i % 7, and the index gives the categoryId = 3 count in kSummary
    // an index to use.
    return QByteArray("CREATE TABLE question(id INTEGER PRIMARY KEY, categoryId INTEGER, stem TEXT);"
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
           QByteArray::number(rows) +
           ") INSERT INTO question SELECT i, i % 7, printf('%d. ', i) || "
           "replace(printf('%.*c', 20 + i * 37 % 300 + (i % 50 = 0) * 5000, 'x'), 'x', char(19968 + i % 90)) FROM n;"
           "CREATE INDEX question_category ON question(categoryId);";
}

// Packs row count, total stem length, category sum and the category-3 count into one comma-joined
// text value. Output from the engine, the CLI and keyed connections can then be compared as one
// string.
const QByteArray kSummary = "SELECT count(*) || ',' || sum(length(stem)) || ',' || sum(categoryId) || ',' || "
                            "(SELECT count(*) FROM question WHERE categoryId = 3) FROM question";
} // namespace

// Each private slot runs as one test; a slot ending in _data supplies the rows for the slot of the
// same name without the suffix.
class TestCipherVfs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void unkeyedFileIsOrdinarySqlite();
    void independentlyEncryptedFileOpens_data();
    void independentlyEncryptedFileOpens();
    void writtenFileMatchesIndependentEncryption_data();
    void writtenFileMatchesIndependentEncryption();
    void rewrittenPageGetsItsOldBytes();
    void vacuumKeepsFileEncrypted();
    void wrongKeyFailsAndLeavesFileUnchanged();
    void twoConnectionsSeeEachOthersCommits();
    void otherProcessCommitSeenAtNextRead_data();
    void otherProcessCommitSeenAtNextRead();
    void keyingArguments_data();
    void keyingArguments();
    void unknownNameKeysMain_data();
    void unknownNameKeysMain();
    void attachedDatabaseKeyedByName();
    void readOnlyAttach_data();
    void readOnlyAttach();
    void readOnlyAttachLeavesNoKeyBehind();
    void inMemoryDatabaseStaysPlain();
    void refusesFileOfAnotherVfs();
    void readFileGivesStoredBytesAndKeepsLocks();
    void readFileStopsWhenSinkFails();
    void keyCannotChangeInsideTransaction();
    void pragmaKey_data();
    void pragmaKey();
    void pragmaRekeyRefused();
    void walModeRefused_data();
    void walModeRefused();
    void walDatabaseRefused_data();
    void walDatabaseRefused();
    void crashLeavesJournalThatRollsBack_data();
    void crashLeavesJournalThatRollsBack();
    void ciphertextChecksumJournalRollsBack();
    void pageCopyMovesPagesAndRollsBack();
    void pageCopyNeedsTheKey();

private:
    // Resolves a name inside the current test's work folder, so it is valid only between init and
    // cleanup.
    QString path(const QString &name) const { return m_work->filePath(name); }
    static QString pythonTool();
    static bool runProgram(const QString &program, const QStringList &arguments, QByteArray *output = nullptr);
    static bool sqliteCli(const QString &file, const QByteArray &sql, QByteArray *output = nullptr);
    static bool pageCrypt(const char *action, const QString &source, const QString &target, int pageSize);
    void createKeyedBank(const QString &file, int pageSize, int rows);

    // Created in init and reset in cleanup, so each test gets its own folder.
    std::unique_ptr<TempWorkDir> m_work;
};

void TestCipherVfs::init()
{
    // A fresh folder without Config.ini: the default page-key salt applies.
    m_work = std::make_unique<TempWorkDir>();
}

void TestCipherVfs::cleanup()
{
    m_work.reset();
}

// Fails on a timeout of kEventWaitMs, on a crash or on a nonzero exit code, logging the program's
// stderr. Output is trimmed so a result such as "ok\n" compares equal to "ok".
bool TestCipherVfs::runProgram(const QString &program, const QStringList &arguments, QByteArray *output)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(kEventWaitMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning() << program << arguments << process.readAllStandardError();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput().trimmed();
    return true;
}

// The sqlite3 shell opens files with its default VFS, so it reads only plaintext; it is the
// independent judge of whether a file is ordinary SQLite. If no shell is on the PATH, this returns
// false and the calling QVERIFY fails.
bool TestCipherVfs::sqliteCli(const QString &file, const QByteArray &sql, QByteArray *output)
{
    const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    return !cli.isEmpty() && runProgram(cli, {QStringLiteral("-batch"), file, QString::fromUtf8(sql)}, output);
}

bool TestCipherVfs::pageCrypt(const char *action, const QString &source, const QString &target, int pageSize)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // The script is taken from the source tree, not the build tree. The salt comes from
    // SecretSettings::pageKeySalt(), the same value the VFS uses in this folder, so the tool and
    // the VFS should derive the same page key.
    const QString tool = BuildTree::sourceFolder() + QStringLiteral("/tests/db/pagecrypt.py");
    return !python.isEmpty() &&
           runProgram(python, {tool, QString::fromLatin1(action), QStringLiteral("--passphrase-hex"),
                               QString::fromLatin1(kPassphrase.toHex()), QStringLiteral("--salt-hex"),
                               QString::fromLatin1(SecretSettings::pageKeySalt().toHex()),
                               QStringLiteral("--page-size"), QString::number(pageSize), source, target});
}

// page_size must run before fillScript creates the first table, since it has no effect on a
// database that already has content. The Connection closes on return, so the file is complete and
// no journal remains.
void TestCipherVfs::createKeyedBank(const QString &file, int pageSize, int rows)
{
    Connection bank;
    QCOMPARE(bank.openKeyed(file, kPassphrase), SQLITE_OK);
    QCOMPARE(bank.exec("PRAGMA page_size=" + QByteArray::number(pageSize)), SQLITE_OK);
    QCOMPARE(bank.exec(fillScript(rows)), SQLITE_OK);
}

// With no key, the VFS must write an ordinary SQLite file: the standard header is at the front,
// and the shell computes the same summary as the engine.
void TestCipherVfs::unkeyedFileIsOrdinarySqlite()
{
    Connection bank;
    QCOMPARE(bank.open(path("plain.db")), SQLITE_OK);
    QCOMPARE(bank.exec(fillScript(50)), SQLITE_OK);
    const QString summary = bank.query(kSummary);
    bank.close();
    QCOMPARE(readAll(path("plain.db")).left(16), kSqliteMagic);
    QByteArray cliSummary;
    QVERIFY(sqliteCli(path("plain.db"), kSummary, &cliSummary));
    QCOMPARE(QString::fromUtf8(cliSummary), summary);
}

void TestCipherVfs::independentlyEncryptedFileOpens_data()
{
    QTest::addColumn<int>("pageSize");
    // Covers the smallest page size, the usual ones and the largest.
    for (int pageSize : {512, 1024, 4096, 65536})
        QTest::addRow("%d", pageSize) << pageSize;
}

void TestCipherVfs::independentlyEncryptedFileOpens()
{
    QFETCH(int, pageSize);
    // The plain file is built entirely by the shell, so nothing written by CipherVfs is involved
    // before the Python tool encrypts it.
    const QByteArray script = "PRAGMA page_size=" + QByteArray::number(pageSize) + ";" + fillScript(300);
    QVERIFY(sqliteCli(path("plain.db"), script));
    QByteArray expected;
    QVERIFY(sqliteCli(path("plain.db"), kSummary, &expected));
    QVERIFY(pageCrypt("encrypt", path("plain.db"), path("bank.db"), pageSize));
    const QByteArray encrypted = readAll(path("bank.db"));
    // Encryption keeps each page's size, so the file length does not change.
    QCOMPARE(encrypted.size(), readAll(path("plain.db")).size());
    QVERIFY(encrypted.left(16) != kSqliteMagic);

    // The engine first reads page 1 at its default size and learns the real one from the decrypted header.
    Connection bank;
    QCOMPARE(bank.openKeyed(path("bank.db"), kPassphrase), SQLITE_OK);
    QCOMPARE(bank.query(kSummary), QString::fromUtf8(expected));
    QCOMPARE(bank.query("PRAGMA page_size"), QString::number(pageSize));
    // An integrity check across all pages, overflow chains and the index confirms every page
    // decrypted, not only the pages the summary query touched.
    QCOMPARE(bank.query("PRAGMA integrity_check"), QStringLiteral("ok"));
}

void TestCipherVfs::writtenFileMatchesIndependentEncryption_data()
{
    independentlyEncryptedFileOpens_data();
}

void TestCipherVfs::writtenFileMatchesIndependentEncryption()
{
    QFETCH(int, pageSize);
    // Round trip in the other direction: the VFS writes and the Python tool decrypts.
    createKeyedBank(path("bank.db"), pageSize, 300);
    QString expected;
    {
        Connection bank;
        QCOMPARE(bank.openKeyed(path("bank.db"), kPassphrase), SQLITE_OK);
        // Later changes reach the file through the rollback journal.
        QCOMPARE(bank.exec("DELETE FROM question WHERE id % 3 = 0; UPDATE question SET stem = stem || '!'"), SQLITE_OK);
        expected = bank.query(kSummary);
    }
    const QByteArray encrypted = readAll(path("bank.db"));
    // A whole number of pages, and the count equals the page count in the decrypted header, so
    // nothing but pages is stored.
    QCOMPARE(encrypted.size() % pageSize, 0);
    QVERIFY(encrypted.left(16) != kSqliteMagic);
    // The journal is deleted at commit, so every change has reached the main file before it is
    // read.
    QVERIFY(!QFile::exists(path("bank.db-journal")));

    QVERIFY(pageCrypt("decrypt", path("bank.db"), path("plain.db"), pageSize));
    QByteArray checked;
    QVERIFY(sqliteCli(path("plain.db"), "PRAGMA integrity_check", &checked));
    QCOMPARE(checked, QByteArray("ok"));
    QByteArray pages;
    QVERIFY(sqliteCli(path("plain.db"), "PRAGMA page_count", &pages));
    QCOMPARE(encrypted.size(), pages.toInt() * pageSize);
    QByteArray summary;
    QVERIFY(sqliteCli(path("plain.db"), kSummary, &summary));
    QCOMPARE(QString::fromUtf8(summary), expected);

    // Re-encrypting the decrypted file must give identical bytes. The VFS's output therefore
    // depends only on what the tool is given: the plaintext, passphrase, salt and page size.
    QVERIFY(pageCrypt("encrypt", path("plain.db"), path("again.db"), pageSize));
    QVERIFY(readAll(path("again.db")) == encrypted);
}

// Changing a row and changing it back must restore the exact ciphertext of every page except page
// 1, so equal plaintext encrypts to equal bytes.
void TestCipherVfs::rewrittenPageGetsItsOldBytes()
{
    const int pageSize = 1024;
    createKeyedBank(path("bank.db"), pageSize, 100);
    const QByteArray before = readAll(path("bank.db"));
    Connection bank;
    QCOMPARE(bank.openKeyed(path("bank.db"), kPassphrase), SQLITE_OK);
    // Row 7 has 20 + 259 = 279 characters and contains no quote, so it fits on one 1024-byte page
    // and can be pasted into the SQL literal as it is.
    const QByteArray original = bank.query("SELECT stem FROM question WHERE id = 7").toUtf8();
    QByteArray changed = original;
    // Turns the leading "7" into "8", keeping the length so the row stays in place on its page.
    changed[0] = '8';
    QCOMPARE(bank.exec("UPDATE question SET stem = '" + changed + "' WHERE id = 7"), SQLITE_OK);
    const QByteArray between = readAll(path("bank.db"));
    QCOMPARE(bank.exec("UPDATE question SET stem = '" + original + "' WHERE id = 7"), SQLITE_OK);
    bank.close();
    const QByteArray after = readAll(path("bank.db"));

    QCOMPARE(after.size(), before.size());
    int rewritten = 0;
    // Starts at the second page; page 1 is checked on its own below.
    for (int offset = pageSize; offset < before.size(); offset += pageSize) {
        rewritten += between.mid(offset, pageSize) != before.mid(offset, pageSize);
        QVERIFY2(after.mid(offset, pageSize) == before.mid(offset, pageSize),
                 qPrintable(QStringLiteral("page %1").arg(offset / pageSize + 1)));
    }
    // Between the two updates only the page holding row 7 differs.
    QCOMPARE(rewritten, 1);
    // Page 1 differs only by its change counter, which every commit advances.
    QVERIFY(after.left(pageSize) != before.left(pageSize));
}

// VACUUM rebuilds the whole file; the result must still be ciphertext that decrypts to a valid,
// smaller database.
void TestCipherVfs::vacuumKeepsFileEncrypted()
{
    const int pageSize = 4096;
    createKeyedBank(path("bank.db"), pageSize, 300);
    const int sizeBefore = readAll(path("bank.db")).size();
    QString expected;
    {
        Connection bank;
        QCOMPARE(bank.openKeyed(path("bank.db"), kPassphrase), SQLITE_OK);
        QCOMPARE(bank.exec("DELETE FROM question WHERE id % 2 = 0"), SQLITE_OK);
        expected = bank.query(kSummary);
        // The copy is built in memory (temp_store) and written back over the file through the codec.
        QCOMPARE(bank.exec("VACUUM"), SQLITE_OK);
    }
    const QByteArray vacuumed = readAll(path("bank.db"));
    // Half the rows were deleted, so the rebuilt file must be shorter than the original.
    QVERIFY(vacuumed.size() < sizeBefore);
    QVERIFY(vacuumed.left(16) != kSqliteMagic);
    QVERIFY(pageCrypt("decrypt", path("bank.db"), path("plain.db"), pageSize));
    QByteArray checked;
    QVERIFY(sqliteCli(path("plain.db"), "PRAGMA integrity_check", &checked));
    QCOMPARE(checked, QByteArray("ok"));
    QByteArray summary;
    QVERIFY(sqliteCli(path("plain.db"), kSummary, &summary));
    QCOMPARE(QString::fromUtf8(summary), expected);
}

// A wrong key is accepted at keying time, because nothing is read until the first statement.
void TestCipherVfs::wrongKeyFailsAndLeavesFileUnchanged()
{
    createKeyedBank(path("bank.db"), 4096, 50);
    const QByteArray before = readAll(path("bank.db"));
    Connection bank;
    QCOMPARE(bank.openKeyed(path("bank.db"), "another passphrase"), SQLITE_OK);
    // The page 1 read under the wrong key does not decrypt to a valid header, so the engine
    // reports the file as not a database.
    QCOMPARE(bank.query("SELECT count(*) FROM question"), QStringLiteral("error: file is not a database"));
    QCOMPARE(sqlite3_errcode(bank.handle()), SQLITE_NOTADB);
    // A write fails too, so the file can be checked for byte-for-byte equality below.
    QVERIFY(bank.exec("INSERT INTO question(stem) VALUES ('x')") != SQLITE_OK);
    bank.close();
    QVERIFY(readAll(path("bank.db")) == before);

    Connection unkeyed;
    QCOMPARE(unkeyed.open(path("bank.db")), SQLITE_OK);
    // Without any key the ciphertext is not readable as SQLite either.
    QCOMPARE(unkeyed.query("SELECT count(*) FROM question"), QStringLiteral("error: file is not a database"));
}

// Two handles in the same process: each sees the other's committed change at its next statement.
void TestCipherVfs::twoConnectionsSeeEachOthersCommits()
{
    createKeyedBank(path("bank.db"), 4096, 10);
    Connection first;
    Connection second;
    QCOMPARE(first.openKeyed(path("bank.db"), kPassphrase), SQLITE_OK);
    QCOMPARE(second.openKeyed(path("bank.db"), kPassphrase), SQLITE_OK);
    QCOMPARE(second.query("SELECT count(*) FROM question"), QStringLiteral("10"));
    // Rows 1 to 10 exist, so the new row receives id 11.
    QCOMPARE(first.exec("INSERT INTO question(categoryId, stem) VALUES (1, '新题')"), SQLITE_OK);
    QCOMPARE(second.query("SELECT stem FROM question WHERE id = 11"), QStringLiteral("新题"));
    // Deleting ids 1 to 5 from 11 rows leaves 6.
    QCOMPARE(second.exec("DELETE FROM question WHERE id <= 5"), SQLITE_OK);
    QCOMPARE(first.query("SELECT count(*) FROM question"), QStringLiteral("6"));
}

void TestCipherVfs::otherProcessCommitSeenAtNextRead_data()
{
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<QByteArray>("check");
    QTest::addColumn<QString>("expected");
    QTest::newRow("insert") << QByteArray("INSERT INTO question(categoryId, stem) VALUES (1, '新题')")
                            << QByteArray("SELECT count(*) FROM question") << QStringLiteral("11");
    QTest::newRow("update in place") << QByteArray("UPDATE question SET categoryId = 99 WHERE id = 4")
                                     << QByteArray("SELECT categoryId FROM question WHERE id = 4")
                                     << QStringLiteral("99");
    QTest::newRow("delete") << QByteArray("DELETE FROM question WHERE id > 2")
                            << QByteArray("SELECT count(*) FROM question") << QStringLiteral("2");
}

// Every statement starts by reading page 1's change counter; another process's commit must show
// at the next read of a connection that has the old pages in its cache.
void TestCipherVfs::otherProcessCommitSeenAtNextRead()
{
    QFETCH(QByteArray, change);
    QFETCH(QByteArray, check);
    QFETCH(QString, expected);
    createKeyedBank(path("bank.db"), 4096, 10);
    Connection first;
    QCOMPARE(first.openKeyed(path("bank.db"), kPassphrase), SQLITE_OK);
    // Querying twice fills the cache with the old pages, so the check after the child's commit has
    // to notice that the pages are stale.
    const QString before = first.query(check);
    QCOMPARE(first.query(check), before);
    QVERIFY(before != expected);

    // The child opens its own connection instead of using the parent's handle.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        Connection other;
        // The child's Connection is closed explicitly, because _exit runs no destructors. _exit
        // also skips the test framework's exit handlers inherited from the parent.
        const bool ok = other.openKeyed(path("bank.db"), kPassphrase) == SQLITE_OK && other.exec(change) == SQLITE_OK;
        other.close();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Reading the right value after the child exits means the cached pages were discarded.
    QCOMPARE(first.query(check), expected);
    QCOMPARE(first.query("PRAGMA integrity_check"), QStringLiteral("ok"));
}

void TestCipherVfs::keyingArguments_data()
{
    QTest::addColumn<bool>("nullConnection");
    QTest::addColumn<bool>("nullKey");
    QTest::addColumn<int>("length");
    QTest::newRow("null connection") << true << false << 8;
    QTest::newRow("null key") << false << true << 8;
    QTest::newRow("zero length") << false << false << 0;
    QTest::newRow("negative length") << false << false << -1;
}

// Each bad argument must yield SQLITE_ERROR and leave the connection unkeyed, so the table created
// afterwards lands in a plain file. A zero length counts as invalid, not as "no key".
void TestCipherVfs::keyingArguments()
{
    QFETCH(bool, nullConnection);
    QFETCH(bool, nullKey);
    QFETCH(int, length);
    Connection bank;
    QCOMPARE(bank.open(path("bank.db")), SQLITE_OK);
    QCOMPARE(CipherVfs::keyDatabase(nullConnection ? nullptr : bank.handle(), "main",
                                    nullKey ? nullptr : kPassphrase.constData(), length),
             SQLITE_ERROR);
    QCOMPARE(bank.exec("CREATE TABLE t(x)"), SQLITE_OK);
    bank.close();
    QCOMPARE(readAll(path("bank.db")).left(16), kSqliteMagic);
}

void TestCipherVfs::unknownNameKeysMain_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("null") << QByteArray();
    QTest::newRow("no such database") << QByteArray("nosuch");
    QTest::newRow("names compare case-sensitively") << QByteArray("OTHER");
}

void TestCipherVfs::unknownNameKeysMain()
{
    QFETCH(QByteArray, name);
    Connection bank;
    QCOMPARE(bank.open(path("bank.db")), SQLITE_OK);
    QCOMPARE(bank.exec("ATTACH '" + path("other.db").toUtf8() + "' AS other"), SQLITE_OK);
    // A null name, an unknown name and "OTHER" (differing from "other" only in case) all key main,
    // not the attached database.
    QCOMPARE(CipherVfs::keyDatabase(bank.handle(), name.isNull() ? nullptr : name.constData(), kPassphrase.constData(),
                                    kPassphrase.size()),
             SQLITE_OK);
    QCOMPARE(bank.exec("CREATE TABLE main.t(x); CREATE TABLE other.t(x)"), SQLITE_OK);
    bank.close();
    QVERIFY(readAll(path("bank.db")).left(16) != kSqliteMagic);
    // The attached file stays plaintext, so the key went only to main.
    QCOMPARE(readAll(path("other.db")).left(16), kSqliteMagic);
}

// Keying by schema name affects only that database: main stays plain while "other" becomes
// encrypted and later opens with the key as its main database.
void TestCipherVfs::attachedDatabaseKeyedByName()
{
    Connection bank;
    QCOMPARE(bank.open(path("main.db")), SQLITE_OK);
    QCOMPARE(bank.exec("ATTACH '" + path("other.db").toUtf8() + "' AS other"), SQLITE_OK);
    QCOMPARE(CipherVfs::keyDatabase(bank.handle(), "other", kPassphrase.constData(), kPassphrase.size()), SQLITE_OK);
    QCOMPARE(bank.exec("CREATE TABLE main.t(x); CREATE TABLE other.t(x); INSERT INTO other.t VALUES (42)"), SQLITE_OK);
    bank.close();
    QCOMPARE(readAll(path("main.db")).left(16), kSqliteMagic);
    QVERIFY(readAll(path("other.db")).left(16) != kSqliteMagic);
    // The handle was closed above, and open starts from a closed state, so the same Connection can
    // be reused.
    QCOMPARE(bank.openKeyed(path("other.db"), kPassphrase), SQLITE_OK);
    QCOMPARE(bank.query("SELECT x FROM t"), QStringLiteral("42"));
}

void TestCipherVfs::readOnlyAttach_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("rows"); // "" when nothing is attached
    QTest::newRow("right key") << "other.db" << kPassphrase << SQLITE_OK << "42";
    QTest::newRow("name with quotes and URI characters") << "o'ther \"?#%.db" << kPassphrase << SQLITE_OK << "42";
    QTest::newRow("wrong key") << "other.db" << QByteArray("another passphrase") << SQLITE_NOTADB << "";
    QTest::newRow("missing file") << "missing.db" << kPassphrase << SQLITE_CANTOPEN << "";
}

// attachReadOnly must attach a keyed file under the given name with the right key, and attach
// nothing on a wrong key or a missing file. In every case the main bank stays usable and the
// attached file is left untouched.
void TestCipherVfs::readOnlyAttach()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, key);
    QFETCH(int, result);
    QFETCH(QString, rows);
    const QString other = path(file);
    // The missing-file row must find no file, so nothing is created for it.
    if (file != QLatin1String("missing.db")) {
        Connection writer;
        QCOMPARE(writer.openKeyed(other, kPassphrase), SQLITE_OK);
        QCOMPARE(writer.exec("CREATE TABLE t(x); INSERT INTO t VALUES (42)"), SQLITE_OK);
    }
    // For the missing file this is empty, and readAll(other) is empty again at the end.
    const QByteArray before = readAll(other);

    Connection bank;
    QCOMPARE(bank.openKeyed(path("main.db"), kPassphrase), SQLITE_OK);
    QCOMPARE(bank.exec("CREATE TABLE t(x); INSERT INTO t VALUES (1)"), SQLITE_OK);
    QCOMPARE(CipherVfs::attachReadOnly(bank.handle(), other.toUtf8().constData(), "other", key.constData(), key.size()),
             result);
    const QString message = QString::fromUtf8(sqlite3_errmsg(bank.handle()));
    // The error message must not echo the key.
    QVERIFY2(!message.contains(QString::fromUtf8(key)), qPrintable(message));
    // An empty rows value in the data means the attach failed, so no database named other may
    // appear in the list.
    if (rows.isEmpty()) {
        QCOMPARE(bank.query("SELECT count(*) FROM pragma_database_list WHERE name='other'"), QStringLiteral("0"));
    } else {
        QCOMPARE(bank.query("SELECT x FROM other.t"), rows);
        // A write through the read-only attachment must fail.
        QVERIFY(bank.query("INSERT INTO other.t VALUES (7) RETURNING x").startsWith(QStringLiteral("error: ")));
    }
    // The connection's own bank goes on as before, and the attached file is never written.
    QCOMPARE(bank.exec("INSERT INTO main.t VALUES (2)"), SQLITE_OK);
    QCOMPARE(bank.query("SELECT group_concat(x) FROM main.t"), QStringLiteral("1,2"));
    bank.close();
    QCOMPARE(readAll(other), before);
    // A failed attach of a missing file must not create it.
    QCOMPARE(QFile::exists(other), file != QLatin1String("missing.db"));
}

// createKeyedBank writes a file with one table, which "first" must show through its own schema.
void TestCipherVfs::readOnlyAttachLeavesNoKeyBehind()
{
    createKeyedBank(path("other.db"), 4096, 10);
    Connection bank;
    QCOMPARE(bank.open(path("main.db")), SQLITE_OK);
    QCOMPARE(CipherVfs::attachReadOnly(bank.handle(), path("other.db").toUtf8().constData(), "first",
                                       kPassphrase.constData(), kPassphrase.size()),
             SQLITE_OK);
    // A later ATTACH of the same file on the same thread finds no key waiting for it.
    QCOMPARE(bank.exec("ATTACH '" + path("other.db").toUtf8() + "' AS second"), SQLITE_NOTADB);
    // The read-only attachment still answers, with the question table as its only table.
    QCOMPARE(bank.query("SELECT count(*) FROM first.sqlite_master WHERE type='table'"), QStringLiteral("1"));
}

// Keying an in-memory database returns SQLITE_OK, and the database behaves as usual.
void TestCipherVfs::inMemoryDatabaseStaysPlain()
{
    Connection bank;
    QCOMPARE(bank.open(QStringLiteral(":memory:")), SQLITE_OK);
    QCOMPARE(CipherVfs::keyDatabase(bank.handle(), "main", kPassphrase.constData(), kPassphrase.size()), SQLITE_OK);
    QCOMPARE(bank.exec("CREATE TABLE t(x); INSERT INTO t VALUES (1)"), SQLITE_OK);
    QCOMPARE(bank.query("SELECT x FROM t"), QStringLiteral("1"));
}

void TestCipherVfs::refusesFileOfAnotherVfs()
{
    Connection bank;
    // A null VFS name opens the file with SQLite's default VFS, which CipherVfs cannot key.
    QCOMPARE(bank.open(path("bank.db"), nullptr), SQLITE_OK);
    QCOMPARE(CipherVfs::keyDatabase(bank.handle(), "main", kPassphrase.constData(), kPassphrase.size()), SQLITE_ERROR);
}

void TestCipherVfs::readFileGivesStoredBytesAndKeepsLocks()
{
    // Large enough for several chunks.
    createKeyedBank(path("bank.db"), 4096, 6000);
    const QByteArray stored = readAll(path("bank.db"));
    // More than 3 MiB, so readFile has to hand it to the sink in several calls.
    QVERIFY(stored.size() > 3 * 1024 * 1024);
    Connection reader;
    QCOMPARE(reader.openKeyed(path("bank.db"), kPassphrase), SQLITE_OK);
    // The read transaction holds a shared lock that readFile must neither release nor depend on
    // releasing.
    QCOMPARE(reader.exec("BEGIN"), SQLITE_OK);
    QCOMPARE(reader.query("SELECT count(*) FROM question"), QStringLiteral("6000"));

    QByteArray copied;
    const int rc = CipherVfs::readFile(reader.handle(), "main", [&copied](const char *data, int size) {
        copied.append(data, size);
        return true;
    });
    QCOMPARE(rc, SQLITE_OK);
    // The sink receives the file as stored, ciphertext included, not decrypted pages.
    QVERIFY(copied == stored);

    // The read transaction's lock on the file is still there for every other process: a
    // second handle of this process, once closed, would have released it.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // POSIX record locks belong to the process and F_GETLK does not report the caller's own
        // locks, so only another process can see the parent's lock.
        const int fd = ::open(QFile::encodeName(path("bank.db")).constData(), O_RDWR);
        struct flock probe = {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = kSharedLockFirstByte;
        probe.l_len = kSharedLockBytes;
        // F_GETLK describes a lock that would block the requested write lock; F_RDLCK there means
        // the parent still holds its shared lock. With no conflict, l_type comes back as F_UNLCK.
        const bool locked = fd >= 0 && fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type == F_RDLCK;
        _exit(locked ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the read transaction's lock was released");
    QCOMPARE(reader.exec("COMMIT"), SQLITE_OK);
    QCOMPARE(reader.query("SELECT count(*) FROM question"), QStringLiteral("6000"));
}

// A sink that returns false stops the copy at once with SQLITE_ABORT. A null handle is rejected
// with SQLITE_ERROR before any call.
void TestCipherVfs::readFileStopsWhenSinkFails()
{
    createKeyedBank(path("bank.db"), 4096, 6000);
    Connection reader;
    QCOMPARE(reader.openKeyed(path("bank.db"), kPassphrase), SQLITE_OK);
    int calls = 0;
    QCOMPARE(CipherVfs::readFile(reader.handle(), "main",
                                 [&calls](const char *, int) {
                                     ++calls;
                                     return false;
                                 }),
             SQLITE_ABORT);
    // The sink is called only once, so no further chunk was read after the refusal.
    QCOMPARE(calls, 1);
    QCOMPARE(CipherVfs::readFile(nullptr, "main", [](const char *, int) { return true; }), SQLITE_ERROR);
}

// Inside an open write transaction a different key is refused with SQLITE_MISUSE; the same key is
// accepted as a no-op, and the commit goes through under the original key.
void TestCipherVfs::keyCannotChangeInsideTransaction()
{
    createKeyedBank(path("bank.db"), 4096, 10);
    Connection bank;
    QCOMPARE(bank.openKeyed(path("bank.db"), kPassphrase), SQLITE_OK);
    QCOMPARE(bank.exec("BEGIN; INSERT INTO question(stem) VALUES ('x')"), SQLITE_OK);
    const QByteArray other = "another passphrase";
    QCOMPARE(CipherVfs::keyDatabase(bank.handle(), "main", other.constData(), other.size()), SQLITE_MISUSE);
    QCOMPARE(CipherVfs::keyDatabase(bank.handle(), "main", kPassphrase.constData(), kPassphrase.size()), SQLITE_OK);
    QCOMPARE(bank.exec("COMMIT"), SQLITE_OK);
    bank.close();
    // Reopening with the original passphrase and finding 11 rows confirms that the refused key was
    // never applied.
    QCOMPARE(bank.openKeyed(path("bank.db"), kPassphrase), SQLITE_OK);
    QCOMPARE(bank.query("SELECT count(*) FROM question"), QStringLiteral("11"));
    QCOMPARE(bank.query("PRAGMA integrity_check"), QStringLiteral("ok"));
}

void TestCipherVfs::pragmaKey_data()
{
    QTest::addColumn<QByteArray>("pragma");
    QTest::newRow("key") << "PRAGMA key = '" + kPassphrase + "'";
    QTest::newRow("hexkey") << "PRAGMA hexkey = '" + kPassphrase.toHex() + "'";
    QTest::newRow("schema-qualified") << "PRAGMA main.key = '" + kPassphrase + "'";
}

void TestCipherVfs::pragmaKey()
{
    QFETCH(QByteArray, pragma);
    createKeyedBank(path("bank.db"), 4096, 10);
    Connection bank;
    QCOMPARE(bank.open(path("bank.db")), SQLITE_OK);
    QCOMPARE(bank.query(pragma), QString());
    QCOMPARE(bank.query("SELECT count(*) FROM question"), QStringLiteral("10"));
}

// rekey and hexrekey are refused with the engine error text checked here, as are hexkey with an
// odd number of digits and an empty key. After all four refusals the bank still reads with its key
// and its bytes are unchanged.
void TestCipherVfs::pragmaRekeyRefused()
{
    createKeyedBank(path("bank.db"), 4096, 10);
    const QByteArray before = readAll(path("bank.db"));
    Connection bank;
    QCOMPARE(bank.openKeyed(path("bank.db"), kPassphrase), SQLITE_OK);
    QCOMPARE(bank.query("PRAGMA rekey = 'new'"),
             QStringLiteral("error: changing the key of a question bank is not supported"));
    QCOMPARE(bank.query("PRAGMA hexrekey = '6e6577'"),
             QStringLiteral("error: changing the key of a question bank is not supported"));
    // Three hex digits cannot form whole bytes.
    QCOMPARE(bank.query("PRAGMA hexkey = 'abc'"), QStringLiteral("error: hexkey expects an even number of hex digits"));
    QCOMPARE(bank.query("PRAGMA key = ''"), QStringLiteral("error: an empty key leaves the database unencrypted"));
    QCOMPARE(bank.query("SELECT count(*) FROM question"), QStringLiteral("10"));
    bank.close();
    QVERIFY(readAll(path("bank.db")) == before);
}

void TestCipherVfs::walModeRefused_data()
{
    QTest::addColumn<bool>("keyed");
    QTest::addColumn<QByteArray>("lockingMode");
    QTest::newRow("plain") << false << QByteArray("NORMAL");
    QTest::newRow("keyed") << true << QByteArray("NORMAL");
    // Exclusive locking would let the engine use WAL without shared memory.
    QTest::newRow("keyed, exclusive locking") << true << QByteArray("EXCLUSIVE");
}

// Switching to WAL is refused whether the connection is keyed or plain and whatever the locking
// mode. The mode stays "delete", writes keep working, and no -wal file appears.
void TestCipherVfs::walModeRefused()
{
    QFETCH(bool, keyed);
    QFETCH(QByteArray, lockingMode);
    const QString file = path("bank.db");
    Connection bank;
    QCOMPARE(keyed ? bank.openKeyed(file, kPassphrase) : bank.open(file), SQLITE_OK);
    QCOMPARE(bank.exec("PRAGMA locking_mode = " + lockingMode + "; CREATE TABLE t(x)"), SQLITE_OK);
    QCOMPARE(bank.query("PRAGMA main.journal_mode = 'wal'"),
             QStringLiteral("error: WAL journal mode is not supported for question banks; use the rollback journal"));
    QCOMPARE(bank.query("PRAGMA journal_mode"), QStringLiteral("delete"));
    QCOMPARE(bank.exec("INSERT INTO t VALUES (1)"), SQLITE_OK);
    // Checks that the refused switch did not create a -wal file.
    QVERIFY(!QFile::exists(file + "-wal"));
}

void TestCipherVfs::walDatabaseRefused_data()
{
    QTest::addColumn<QByteArray>("lockingMode");
    QTest::newRow("normal locking") << QByteArray("NORMAL");
    QTest::newRow("exclusive locking") << QByteArray("EXCLUSIVE");
}

// A file the shell left in WAL mode cannot be read through this VFS; the first query fails with an
// open error, and no -wal file is created.
void TestCipherVfs::walDatabaseRefused()
{
    QFETCH(QByteArray, lockingMode);
    // WAL mode is recorded in the file header, so it is still in force after the shell exits.
    QVERIFY(sqliteCli(path("wal.db"), "PRAGMA journal_mode=WAL; CREATE TABLE t(x); INSERT INTO t VALUES (1);"));
    Connection bank;
    QCOMPARE(bank.open(path("wal.db")), SQLITE_OK);
    QCOMPARE(bank.exec("PRAGMA locking_mode = " + lockingMode), SQLITE_OK);
    QCOMPARE(bank.query("SELECT x FROM t"), QStringLiteral("error: unable to open database file"));
    QVERIFY(!QFile::exists(path("wal.db-wal")));
}

void TestCipherVfs::crashLeavesJournalThatRollsBack_data()
{
    QTest::addColumn<int>("pageSize");
    // With 512-byte pages the journal header, too, is written in page-sized pieces.
    QTest::newRow("512") << 512;
    QTest::newRow("4096") << 4096;
}

void TestCipherVfs::crashLeavesJournalThatRollsBack()
{
    QFETCH(int, pageSize);
    const QString file = path("bank.db");
    createKeyedBank(file, pageSize, 400);
    const QByteArray before = readAll(file);

    // The child writes one byte to the pipe once its statements have run. The parent closes its
    // own write end, so if the child dies first, read returns end of file instead of blocking.
    int ready[2];
    QCOMPARE(pipe(ready), 0);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // A small cache makes the pager spill changed pages into the file before the commit.
        Connection bank;
        const bool ok =
            bank.openKeyed(file, kPassphrase) == SQLITE_OK &&
            bank.exec("PRAGMA cache_size = 10; BEGIN;"
                      "UPDATE question SET stem = stem || stem WHERE id % 2 = 0;"
                      "DELETE FROM question WHERE id % 5 = 0;"
                      "INSERT INTO question(categoryId, stem) SELECT categoryId, stem FROM question;") == SQLITE_OK;
        // pause keeps the transaction open, uncommitted, until the parent's SIGKILL; _exit(1) is
        // reached only when something failed.
        if (ok && write(ready[1], "x", 1) == 1)
            pause();
        _exit(1);
    }
    close(ready[1]);
    char byte = 0;
    const bool childReady = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    // SIGKILL gives the child no chance to roll back or delete the journal, so a hot journal
    // remains.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    QVERIFY(childReady);
    QVERIFY(WIFSIGNALED(status));

    const QByteArray crashed = readAll(file);
    const QByteArray journal = readAll(file + "-journal");
    QVERIFY2(crashed != before, "the transaction should have spilled pages into the file");
    // 28 bytes is the header read below: magic, record count, checksum seed, original page count,
    // sector size and page size, each field after the magic 4 bytes.
    QVERIFY(journal.size() >= 28);

    // The journal holds each page as the file held it, with the checksum over those bytes.
    const int sectorSize = qFromBigEndian<quint32>(journal.constData() + 20);
    // Records start one sector after each header, so the sector size must be known before walking
    // the journal.
    QVERIFY(sectorSize >= 512);
    QCOMPARE(int(qFromBigEndian<quint32>(journal.constData() + 24)), pageSize);
    int records = 0;
    // A journal can hold several header-plus-records segments; each new header starts on a sector
    // boundary.
    for (int header = 0; header + 28 <= journal.size();) {
        const quint32 count = qFromBigEndian<quint32>(journal.constData() + header + 8);
        const quint32 seed = qFromBigEndian<quint32>(journal.constData() + header + 12);
        // Stops at the first header without the magic or with no records.
        if (journal.mid(header, 8) != kJournalMagic || count == 0)
            break;
        int offset = header + sectorSize;
        // Each record is a 4-byte page number, the page data and a 4-byte checksum. The size bound
        // skips a record that was cut off at the end of the file.
        for (quint32 i = 0; i < count && offset + pageSize + 8 <= journal.size(); ++i, ++records) {
            const quint32 page = qFromBigEndian<quint32>(journal.constData() + offset);
            const char *data = journal.constData() + offset + 4;
            QVERIFY(page >= 1 && int(page) * pageSize <= before.size());
            // The journal copy of each page matches the bytes in the file before the transaction,
            // that is ciphertext, not decrypted data.
            QVERIFY2(QByteArray(data, pageSize) == before.mid((page - 1) * pageSize, pageSize),
                     qPrintable(QStringLiteral("page %1").arg(page)));
            // The checksum is the header's seed plus sampledSum over those encrypted bytes.
            QCOMPARE(qFromBigEndian<quint32>(data + pageSize), seed + sampledSum(data, pageSize));
            offset += pageSize + 8;
        }
        // Rounds up to the next sector. With 512-byte sectors, 4096-byte pages and 3 records,
        // offset = 512 + 3 * 4104 = 12824, so the next header is at 13312.
        header = (offset + sectorSize - 1) / sectorSize * sectorSize;
    }
    QVERIFY(records > 0);

    Connection bank;
    QCOMPARE(bank.openKeyed(file, kPassphrase), SQLITE_OK);
    // Opening with the key finds the hot journal and rolls it back, so the added and deleted rows
    // are gone.
    QCOMPARE(bank.query("SELECT count(*) FROM question"), QStringLiteral("400"));
    bank.close();
    QVERIFY(!QFile::exists(file + "-journal"));
    // The rollback restores every page and truncates the file to its old length, so the file is
    // identical to before.
    QVERIFY(readAll(file) == before);
}

// Builds a hot journal by hand, in the layout the previous test read, and checks that a keyed
// connection replays it.
void TestCipherVfs::ciphertextChecksumJournalRollsBack()
{
    const int pageSize = 1024;
    const int sectorSize = 512;
    const QString file = path("bank.db");
    createKeyedBank(file, pageSize, 100);
    const QByteArray before = readAll(file);
    {
        Connection bank;
        QCOMPARE(bank.openKeyed(file, kPassphrase), SQLITE_OK);
        QCOMPARE(bank.exec("UPDATE question SET categoryId = categoryId + 1 WHERE id % 2 = 0;"
                           "INSERT INTO question(stem) SELECT stem || stem FROM question"),
                 SQLITE_OK);
    }
    QVERIFY(readAll(file).size() > before.size());

    // A hot journal as a codec inside the engine writes it: the pages exactly as the file held them,
    // each checksum over those encrypted bytes. Pages in reverse order, as nothing requires an order.
    const int pages = before.size() / pageSize;
    // Any seed works, as long as each record's checksum is computed with the same value.
    const quint32 seed = 0x9e3779b9u;
    // Header fields: magic, record count, seed, the page count to truncate back to, sector size
    // and page size; records start at the next sector boundary.
    QByteArray journal = kJournalMagic + bigEndian(pages) + bigEndian(seed) + bigEndian(pages) + bigEndian(sectorSize) +
                         bigEndian(pageSize);
    journal.append(sectorSize - journal.size(), '\0');
    // Journals every page of the old file, so the rollback rewrites all of them.
    for (int page = pages; page >= 1; --page) {
        const QByteArray data = before.mid((page - 1) * pageSize, pageSize);
        journal += bigEndian(page) + data + bigEndian(seed + sampledSum(data.constData(), pageSize));
    }
    QVERIFY(writeAll(file + "-journal", journal));

    Connection bank;
    // The writer's connection closed above, so no lock is held, and the keyed open treats the
    // journal as hot and rolls it back.
    QCOMPARE(bank.openKeyed(file, kPassphrase), SQLITE_OK);
    QCOMPARE(bank.query("SELECT count(*) FROM question"), QStringLiteral("100"));
    bank.close();
    // The file also shrinks back to the page count in the header, dropping the pages the INSERT
    // added.
    QVERIFY(readAll(file) == before);
}

// A page copy between two page-copy connections leaves the destination reading as the
// source does; killed halfway, it leaves a journal that a keyed connection rolls back to the
// destination as it was, and a page-copy connection rolls back the journal a keyed one left.
void TestCipherVfs::pageCopyMovesPagesAndRollsBack()
{
    // 12000 rows give a source far larger than the 1200 pages copied in the first step.
    createKeyedBank(path("source.db"), 4096, 12000);
    createKeyedBank(path("target.db"), 4096, 900);
    Connection keyed;
    QCOMPARE(keyed.openKeyed(path("source.db"), kPassphrase), SQLITE_OK);
    const QString sourceSummary = keyed.query(kSummary);
    QCOMPARE(keyed.openKeyed(path("target.db"), kPassphrase), SQLITE_OK);
    const QString targetSummary = keyed.query(kSummary);
    keyed.close();
    QVERIFY(sourceSummary != targetSummary);

    sqlite3 *source = nullptr;
    sqlite3 *target = nullptr;
    QCOMPARE(CipherVfs::openForPageCopy(path("source.db").toUtf8().constData(), kPassphrase.constData(),
                                        kPassphrase.size(), &source),
             SQLITE_OK);
    QCOMPARE(CipherVfs::openForPageCopy(path("target.db").toUtf8().constData(), kPassphrase.constData(),
                                        kPassphrase.size(), &target),
             SQLITE_OK);
    // Both ends are opened by openForPageCopy, so the pages go from one keyed handle to the other.
    sqlite3_backup *copy = sqlite3_backup_init(target, "main", source, "main");
    QVERIFY(copy);
    // More pages than the engine's cache holds, short of the last: the target file has new
    // pages and the journal the old ones, as when the process is killed here.
    QCOMPARE(sqlite3_backup_step(copy, 1200), SQLITE_OK);
    // The partly copied target has a live journal holding its old pages.
    QVERIFY(QFileInfo::exists(path("target.db-journal")));
    // Copying the file and its journal at this point captures the state a kill during the copy
    // would leave.
    QVERIFY(writeAll(path("crashed.db"), readAll(path("target.db"))));
    QVERIFY(writeAll(path("crashed.db-journal"), readAll(path("target.db-journal"))));
    QVERIFY(readAll(path("crashed.db")) != readAll(path("source.db")));
    // -1 copies all remaining pages and commits.
    QCOMPARE(sqlite3_backup_step(copy, -1), SQLITE_DONE);
    QCOMPARE(sqlite3_backup_finish(copy), SQLITE_OK);
    sqlite3_close(target);
    sqlite3_close(source);

    // After the copy the target reads exactly as the source did.
    QCOMPARE(keyed.openKeyed(path("target.db"), kPassphrase), SQLITE_OK);
    QCOMPARE(keyed.query(kSummary), sourceSummary);
    QCOMPARE(keyed.query("PRAGMA integrity_check"), QStringLiteral("ok"));
    // The keyed open rolls the copied journal back, so crashed.db reads as the target did before
    // the copy.
    QCOMPARE(keyed.openKeyed(path("crashed.db"), kPassphrase), SQLITE_OK);
    QCOMPARE(keyed.query(kSummary), targetSummary);
    QCOMPARE(keyed.query("PRAGMA integrity_check"), QStringLiteral("ok"));
    keyed.close();
    // The rollback consumed and deleted the journal.
    QVERIFY(!QFileInfo::exists(path("crashed.db-journal")));

    // The other way round: a keyed connection's journal, rolled back by a page copy.
    QVERIFY(writeAll(path("crashed.db"), readAll(path("target.db"))));
    Connection writer;
    QCOMPARE(writer.openKeyed(path("crashed.db"), kPassphrase), SQLITE_OK);
    // A small cache forces the writer to spill changed pages into the file before any commit.
    QCOMPARE(writer.exec("PRAGMA cache_size=10"), SQLITE_OK);
    QCOMPARE(writer.exec("BEGIN; DELETE FROM question WHERE id % 2 = 0"), SQLITE_OK);
    // The file and journal are copied while the writer's transaction is still open, so copy.db
    // holds a hot journal.
    QVERIFY(writeAll(path("copy.db"), readAll(path("crashed.db"))));
    QVERIFY(writeAll(path("copy.db-journal"), readAll(path("crashed.db-journal"))));
    // The writer's pages reached the file: only the journal brings the old ones back.
    QVERIFY(readAll(path("copy.db")) != readAll(path("target.db")));
    // Closing the writer rolls back only crashed.db; copy.db keeps its copied journal.
    writer.close();
    sqlite3 *rollingBack = nullptr;
    QCOMPARE(CipherVfs::openForPageCopy(path("copy.db").toUtf8().constData(), kPassphrase.constData(),
                                        kPassphrase.size(), &rollingBack),
             SQLITE_OK);
    // The first read transaction on the page-copy handle finds the hot journal and rolls it back.
    QCOMPARE(sqlite3_exec(rollingBack, "BEGIN; PRAGMA schema_version; COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(rollingBack);
    QVERIFY(!QFileInfo::exists(path("copy.db-journal")));
    QCOMPARE(keyed.openKeyed(path("copy.db"), kPassphrase), SQLITE_OK);
    // crashed.db started as the post-copy target, so after the rollback copy.db reads as the
    // source.
    QCOMPARE(keyed.query(kSummary), sourceSummary);
}

// Like a keyed open, a page-copy open with a wrong key succeeds and fails at the first read with
// SQLITE_NOTADB. A missing file fails at open, leaves the out pointer null and is not created.
void TestCipherVfs::pageCopyNeedsTheKey()
{
    createKeyedBank(path("bank.db"), 4096, 50);
    sqlite3 *copy = nullptr;
    // The key length of 11 is the length of "another key".
    QCOMPARE(CipherVfs::openForPageCopy(path("bank.db").toUtf8().constData(), "another key", 11, &copy), SQLITE_OK);
    QCOMPARE(sqlite3_exec(copy, "PRAGMA schema_version", nullptr, nullptr, nullptr), SQLITE_NOTADB);
    sqlite3_close(copy);
    QCOMPARE(CipherVfs::openForPageCopy(path("missing.db").toUtf8().constData(), kPassphrase.constData(),
                                        kPassphrase.size(), &copy),
             SQLITE_CANTOPEN);
    QVERIFY(!copy);
    QVERIFY(!QFileInfo::exists(path("missing.db")));
}

// Runs the tests with a QCoreApplication, which they need for QProcess and the event loop, without
// a GUI.
QTEST_GUILESS_MAIN(TestCipherVfs)
#include "TestCipherVfs.moc"
