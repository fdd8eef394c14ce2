/*
 * Tests SqliteClass::backupDatabase against a fresh copy of the bank made before each test. A
 * successful backup must match the bank byte for byte, leave no "<backup>.tmp" file behind and
 * keep the connection usable. A failed backup returns -1, names the ".tmp" path in lastError and
 * leaves both the earlier backup and the bank as they were. With the database closed, the call
 * returns -1 and writes no file at all.
 */
#include "db/SqliteClass.h"
#include "support/FileBytes.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

// The learner's backup: a byte copy of the open bank that replaces an earlier one only
// once it is whole, so that a failed backup leaves the earlier backup as it was.
class TestBankBackup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void copiesTheBankByteForByte();
    void secondBackupReplacesTheFirst();
    void failedCopyKeepsTheOldBackup();
    void nothingOpenNothingWritten();

private:
    QString bankPath() const { return m_bank->folder() + QStringLiteral("/MedicalDB.db"); }
    QString backupPath() const { return m_bank->folder() + QStringLiteral("/BKMedicalDB.db"); }

    // Declared before m_bank, so the work folder is built before the bank copy and torn down after
    // it.
    TempWorkDir m_workDir;
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestBankBackup::init()
{
    // init runs before each test function, so every test starts on an untouched bank.
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestBankBackup::cleanup()
{
    m_bank.reset();
}

void TestBankBackup::copiesTheBankByteForByte()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QVERIFY2(sqlite->backupDatabase(backupPath()) == 0, qPrintable(sqlite->lastError()));
    const QByteArray bank = fileBytes(bankPath());
    // An empty bank would match an empty backup and let the comparison pass for the wrong reason.
    QVERIFY(!bank.isEmpty());
    QCOMPARE(fileBytes(backupPath()), bank);
    // Success must leave no staging file beside the backup.
    QVERIFY(!QFileInfo::exists(backupPath() + QStringLiteral(".tmp")));
    // The connection is still the program's and still works.
    QCOMPARE(sqlite->setUserFav(104, 1), 0);
    QCOMPARE(SmallBankCopy::scalar("select userFav from tQue where queId = 104").toInt(), 1);
}

void TestBankBackup::secondBackupReplacesTheFirst()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->backupDatabase(backupPath()), 0);
    const QByteArray first = fileBytes(backupPath());
    // Changing an answer makes the bank differ from the first backup, so the second backup must
    // differ from the first.
    QCOMPARE(sqlite->saveAnswer(103, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("001")), 0);
    QVERIFY2(sqlite->backupDatabase(backupPath()) == 0, qPrintable(sqlite->lastError()));
    const QByteArray second = fileBytes(backupPath());
    QVERIFY(second != first);
    QCOMPARE(second, fileBytes(bankPath()));
}

void TestBankBackup::failedCopyKeepsTheOldBackup()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->backupDatabase(backupPath()), 0);
    const QByteArray old = fileBytes(backupPath());
    QCOMPARE(sqlite->saveAnswer(103, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("001")), 0);
    const QByteArray bank = fileBytes(bankPath());
    // A folder stands where the new copy must be written.
    QVERIFY(QDir(m_bank->folder()).mkdir(QStringLiteral("BKMedicalDB.db.tmp")));

    // The directory occupying the ".tmp" name makes the write fail before the old backup is
    // touched.
    QCOMPARE(sqlite->backupDatabase(backupPath()), -1);
    QVERIFY2(sqlite->lastError().contains(QStringLiteral("BKMedicalDB.db.tmp")), qPrintable(sqlite->lastError()));
    QCOMPARE(fileBytes(backupPath()), old);
    QCOMPARE(fileBytes(bankPath()), bank);
    // The failed backup does not remove what stood at its staging name.
    QVERIFY(QFileInfo(backupPath() + QStringLiteral(".tmp")).isDir());
    // Nothing of the failed backup holds the connection.
    QCOMPARE(sqlite->setUserFav(104, 1), 0);
}

void TestBankBackup::nothingOpenNothingWritten()
{
    SqliteClass *sqlite = SqliteClass::instance();
    // With the database closed there is nothing to copy, so not even the staging file may appear.
    sqlite->closeDatabase();
    QCOMPARE(sqlite->backupDatabase(backupPath()), -1);
    QVERIFY(!QFileInfo::exists(backupPath()));
    QVERIFY(!QFileInfo::exists(backupPath() + QStringLiteral(".tmp")));
}

QTEST_GUILESS_MAIN(TestBankBackup)
#include "TestBankBackup.moc"
