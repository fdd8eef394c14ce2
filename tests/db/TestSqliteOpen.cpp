/*
 * Checks each result code of openDatabase on a file built for the case: the error text, the stored
 * directory, whether the default connection is open, and whether the file exists and is unchanged
 * afterwards. init first runs a failing open, so lastError holds a known text; a row that expects
 * that text proves its own call left lastError alone. cleanup closes the connection after every
 * row. Each row builds its own folder, named after its data tag, inside the shared m_dir.
 */
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "support/DemoBankFixture.h"
#include "support/SqliteCli.h"
#include "support/TempWorkDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

// Opening the bank: the result codes, their messages, what the connection and
// the file look like afterwards.
class TestSqliteOpen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openCodes_data();
    void openCodes();
    void fileModeDoesNotChangeTheDatabaseDirectory();
    void closedConnectionOpensAgain();

private:
    // Passes false for open, so looking the connection up never opens it as a side effect.
    static bool connectionIsOpen();
    // Returns an empty array for a path that cannot be read, such as a directory or a missing
    // file, so such cases compare equal before and after.
    static QByteArray digest(const QString &path);

    TempWorkDir m_workDir;
    // Lives for the whole test object. Rows stay apart only because each uses its own subfolder.
    QTemporaryDir m_dir;
};

bool TestSqliteOpen::connectionIsOpen()
{
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).isOpen();
}

QByteArray TestSqliteOpen::digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void TestSqliteOpen::init()
{
    QVERIFY(m_dir.isValid());
    // A known earlier failure, so that every row can see whether the text changed.
    SqliteClass::instance()->openDatabase(m_dir.filePath("no-such-folder/x.db"), QString(), 1);
}

void TestSqliteOpen::cleanup()
{
    // Closing after every row keeps one row's open connection from showing up in the next row's
    // connectionIsOpen check.
    SqliteClass::instance()->closeDatabase();
}

void TestSqliteOpen::openCodes_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("password");
    // The value openDatabase must return.
    QTest::addColumn<int>("code");
    // %1 = the folder passed in, %2 = the path of the failure before
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("openAfterwards");
    QTest::addColumn<bool>("fileAfterwards");

    const QString passphrase = SecretSettings::databasePassphrase();
    // Init's failure text. A row expecting it shows the call left lastError as it was.
    const QString unchanged = QStringLiteral("[Error:]打开[%2]数据库失败.");
    // Code 1, with no file created and the connection left closed.
    QTest::newRow("missing file") << "missing" << passphrase << 1 << "[Error:]缺少[%1]数据库文件." << false << false;
    // Same code and text as a missing file, but the connection stays open and the empty file
    // remains.
    QTest::newRow("0-byte file") << "empty" << passphrase << 1 << "[Error:]缺少[%1]数据库文件." << true << true;
    // A successful open keeps init's message in lastError.
    QTest::newRow("right key") << "bank" << passphrase << 2 << unchanged << true << true;
    // Code 0 closes the connection and leaves the file in place.
    QTest::newRow("wrong key") << "bank" << QStringLiteral("not-the-passphrase") << 0 << "[Error:]错误的数据库密码"
                               << false << true;
    // An empty password on a keyed bank is treated like a wrong one.
    QTest::newRow("no key on a keyed bank") << "bank" << QString() << 0 << "[Error:]错误的数据库密码" << false << true;
    // Code -1, with the folder itself named in the message.
    QTest::newRow("folder missing") << "no folder" << passphrase << -1 << "[Error:]打开[%1]数据库失败." << false
                                    << false;
    // Code -3 when the file path is a directory.
    QTest::newRow("a folder in place of the file")
        << "folder as file" << passphrase << -3 << "[Error:][%3]不是可读取的题库文件(可能是文件夹或无法读取的文件)."
        << false << true;
    // Code -4 for an unkeyed SQLite file.
    QTest::newRow("plain SQLite file") << "plain" << passphrase << -4
                                       << "[Error:][%3]是未加密的普通SQLite数据库,不是本程序的题库文件." << false
                                       << true;
    const QString damaged = QStringLiteral("[Error:]题库文件[%3]不完整或已损坏.");
    // size minus 100 bytes ends inside the last page.
    QTest::newRow("cut inside a page") << "cut mid-page" << passphrase << -5 << damaged << false << true;
    // Half the file, rounded down to a whole number of 4096-byte pages.
    QTest::newRow("cut at a page boundary") << "cut at a page" << passphrase << -5 << damaged << false << true;
    // Only 20 bytes remain.
    QTest::newRow("a few bytes") << "few bytes" << passphrase << -5 << damaged << false << true;
    // No encrypted page is all zeros, but any random page may pass for one under another key.
    QTest::newRow("pages of zeros") << "zeros" << passphrase << -5 << damaged << false << true;
    QTest::newRow("pages of random bytes")
        << "random" << passphrase << 0 << "[Error:]错误的数据库密码" << false << true;
}

void TestSqliteOpen::openCodes()
{
    QFETCH(QString, setup);
    QFETCH(QString, password);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(bool, openAfterwards);
    QFETCH(bool, fileAfterwards);

    // The tag names the folder, so each row's file is its own; the "no folder" row skips creating
    // it.
    const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    if (setup != QLatin1String("no folder"))
        QVERIFY(QDir().mkpath(folder));
    // The file name openDatabase looks for inside the folder in mode 0.
    const QString file = folder + QStringLiteral("/MedicalDB.db");
    if (setup == QLatin1String("empty")) {
        QFile empty(file);
        // Opening WriteOnly creates the file with 0 bytes; it is closed when `empty` leaves scope.
        QVERIFY(empty.open(QIODevice::WriteOnly));
    } else if (setup == QLatin1String("bank")) {
        QVERIFY(DemoBankFixture::copySmallBankTo(folder));
    } else if (setup == QLatin1String("folder as file")) {
        // Makes a directory named MedicalDB.db where the file would be.
        QVERIFY(QDir().mkpath(file));
    } else if (setup == QLatin1String("plain")) {
        QVERIFY(SqliteCli::run(file, {"create table tQue(queId integer, queTitle text)"}));
    } else if (setup.startsWith(QLatin1String("cut")) || setup == QLatin1String("few bytes")) {
        QVERIFY(DemoBankFixture::copySmallBankTo(folder));
        QFile bank(file);
        // Half the file, at a multiple of every page size up to 4096 bytes.
        const qint64 half = bank.size() / 2 / 4096 * 4096;
        QVERIFY2(half > 0, "the demo bank is larger than two pages");
        // Picks size - 100, half, or 20, by the setup name.
        const qint64 cut = setup == QLatin1String("cut mid-page")    ? bank.size() - 100
                           : setup == QLatin1String("cut at a page") ? half
                                                                     : 20;
        QVERIFY(bank.resize(cut));
    } else if (setup == QLatin1String("zeros") || setup == QLatin1String("random")) {
        // Four pages of 4096 bytes each, 16384 in all.
        QByteArray pages(4 * 4096, '\0');
        if (setup == QLatin1String("random")) {
            for (char &byte : pages)
                byte = char(QRandomGenerator::global()->bounded(256));
        }
        QFile bank(file);
        QVERIFY(bank.open(QIODevice::WriteOnly));
        QCOMPARE(bank.write(pages), qint64(pages.size()));
    }
    // Taken before the call, so an unchanged file can be proven afterwards.
    const QByteArray before = digest(file);

    SqliteClass *sqlite = SqliteClass::instance();
    // Mode 0 takes the folder, not the file.
    QCOMPARE(sqlite->openDatabase(folder, password, 0), code);

    // Rows without a placeholder are unaffected by the replacements.
    QCOMPARE(sqlite->lastError(), QString(message)
                                      .replace("%1", folder)
                                      .replace("%2", m_dir.filePath("no-such-folder/x.db"))
                                      .replace("%3", file));
    // The directory is stored as given, whatever the result code.
    QCOMPARE(sqlite->getDatabaseDir(), folder);
    QCOMPARE(connectionIsOpen(), openAfterwards);
    QCOMPARE(QFileInfo::exists(file), fileAfterwards);
    // An open that fails leaves the file as it was; a bank that opens gets the indexes it lacks.
    if (QFileInfo(file).isFile() && code != SqliteClass::Opened)
        QCOMPARE(digest(file), before);
}

void TestSqliteOpen::fileModeDoesNotChangeTheDatabaseDirectory()
{
    const QString folder = m_dir.filePath("file-mode");
    QVERIFY(DemoBankFixture::copySmallBankTo(folder));
    SqliteClass *sqlite = SqliteClass::instance();
    // Its result is not checked; it only records m_dir's path as the database directory before the
    // file-mode open.
    sqlite->openDatabase(m_dir.path(), SecretSettings::databasePassphrase(), 0);
    sqlite->closeDatabase();

    // Mode 1 takes the path of the file itself and still opens the bank, returning 2.
    QCOMPARE(sqlite->openDatabase(folder + "/MedicalDB.db", SecretSettings::databasePassphrase(), 1), 2);
    // The directory from the mode-0 open survives the file-mode open.
    QCOMPARE(sqlite->getDatabaseDir(), m_dir.path());
}

void TestSqliteOpen::closedConnectionOpensAgain()
{
    const QString folder = m_dir.filePath("reopen");
    QVERIFY(DemoBankFixture::copySmallBankTo(folder));
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->openDatabase(folder, SecretSettings::databasePassphrase(), 0), 2);
    sqlite->closeDatabase();
    QVERIFY(!connectionIsOpen());
    // A closed connection can be opened again on the same folder.
    QCOMPARE(sqlite->openDatabase(folder, SecretSettings::databasePassphrase(), 0), 2);
    // After reopening, checkKey must still succeed.
    QVERIFY(sqlite->checkKey());
}

QTEST_GUILESS_MAIN(TestSqliteOpen)
#include "TestSqliteOpen.moc"
