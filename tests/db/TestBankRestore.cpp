#include "core/SecretSettings.h"
#include "db/SaveFailureCause.h"
#include "db/SqliteClass.h"
#include "support/BankLockHolder.h"
#include "support/CipherTestDatabase.h"
#include "support/CraftedBank.h"
#include "support/FileBytes.h"
#include "support/SmallBankCopy.h"
#include "support/SqliteCli.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <cstdio>

namespace
{
// Environment of the child process that restores and is killed halfway through the copy.
const char kChildBank[] = "BANK_RESTORE_CHILD_BANK";
const char kChildBackup[] = "BANK_RESTORE_CHILD_BACKUP";
const char kChildStopped[] = "STOPPED";

// The child: opens the bank, restores, and once half the backup is copied beside the bank
// reports it and waits to be killed.
int runRestoreChild()
{
    SqliteClass *sqlite = SqliteClass::instance();
    if (sqlite->openDatabase(qEnvironmentVariable(kChildBank), SecretSettings::databasePassphrase(), 1) !=
        SqliteClass::Opened)
        return 1;
    SqliteClass::setRestoreHook([](qint64 copied, qint64 total) {
        if (copied * 2 < total)
            return;
        std::printf("%s\n", kChildStopped);
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    });
    return sqlite->restoreDatabase(qEnvironmentVariable(kChildBackup)) == 0 ? 0 : 1;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString integrity()
{
    return SmallBankCopy::scalar("pragma integrity_check").toString();
}

// The learner's records of the questions the tests answer, and the answer log.
QString records()
{
    // The ids as texts, which find them also in a bank without declared column types.
    return SmallBankCopy::scalar("select group_concat(row, ';') from (select queId || '=' || ifnull(userAnswer, '-') "
                                 "as row from tQue where queId in ('101', '102', '103', '104') union all select "
                                 "'log' || queId || '=' || userAnswer from tQueLog)")
        .toString();
}
} // namespace

// Putting the learner's backup back in place of the open bank: only a backup that opens with
// the passphrase, has the program's header and shapes and passes the integrity check is used;
// it replaces the bank in one step, and the program's own connection goes on with it.
// Anything else leaves the bank byte for byte as it was.
class TestBankRestore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void restoreBringsBackTheBackedUpRecords();
    void refusedBackupChangesNothing_data();
    void refusedBackupChangesNothing();
    void craftedBackups_data();
    void craftedBackups();
    void bankOfOtherPagesTakesTheBackupWhole_data();
    void bankOfOtherPagesTakesTheBackupWhole();
    void heldFileIsToldAsBusy_data();
    void heldFileIsToldAsBusy();
    void restoreWaitsForARecordClearing();
    void restoreWaitsForRowsBeingRead();
    void killedRestoreLeavesTheBankAsItWas();

private:
    enum Damage { NoFile, HalfThePages, CutMidPage, OnePageZeroed, AnotherPassphrase, PlainSqlite, Folder, Garbage };

    QString bankPath() const { return m_bank->folder() + QStringLiteral("/MedicalDB.db"); }
    QString backupPath() const { return m_bank->folder() + QStringLiteral("/BKMedicalDB.db"); }
    // Writes at the backup's place what the row names.
    bool makeBackup(Damage damage);

    TempWorkDir m_workDir;
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestBankRestore::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestBankRestore::cleanup()
{
    m_bank.reset();
}

void TestBankRestore::restoreBringsBackTheBackedUpRecords()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->saveAnswer(103, QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("001")), 0);
    QCOMPARE(sqlite->backupDatabase(backupPath()), 0);
    const QString backedUp = records();
    const QByteArray backup = fileBytes(backupPath());
    QCOMPARE(sqlite->saveAnswer(104, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("001")), 0);
    QVERIFY(records() != backedUp);

    QVERIFY2(sqlite->restoreDatabase(backupPath()) == 0, qPrintable(sqlite->lastError()));
    QCOMPARE(records(), backedUp);
    QVERIFY(backedUp.contains(QStringLiteral("103=A")));
    QVERIFY(!records().contains(QStringLiteral("104=B")));
    QCOMPARE(integrity(), QStringLiteral("ok"));
    // The program's connection reads and writes the restored bank.
    QString note;
    QCOMPARE(sqlite->getUserNote(102, note), 0);
    QCOMPARE(note, QStringLiteral("下颌第一磨牙是近中、远中两个根"));
    QCOMPARE(sqlite->saveAnswer(104, QStringLiteral("C"), QStringLiteral("2"), QStringLiteral("001")), 0);
    QVERIFY(records().contains(QStringLiteral("104=C")));
    // The backup itself stays as it was.
    QCOMPARE(fileBytes(backupPath()), backup);
}

bool TestBankRestore::makeBackup(Damage damage)
{
    SqliteClass *sqlite = SqliteClass::instance();
    switch (damage) {
    case NoFile:
        return true;
    case Folder:
        return QDir(m_bank->folder()).mkdir(QStringLiteral("BKMedicalDB.db"));
    case Garbage:
        return writeBytes(backupPath(), QByteArray(8192, 'Z'));
    case PlainSqlite:
        return SqliteCli::run(backupPath(), {QStringLiteral("create table tQue(queId integer, userAnswer text)"),
                                             QStringLiteral("insert into tQue values(103, 'X')")});
    case AnotherPassphrase: {
        CipherTestDatabase other(backupPath(), QStringLiteral("another passphrase"));
        return other.db().open() && other.run({QStringLiteral("create table tQue(queId integer, userAnswer text)"),
                                               QStringLiteral("insert into tQue values(103, 'X')")});
    }
    default:
        break;
    }
    if (sqlite->backupDatabase(backupPath()) != 0)
        return false;
    QByteArray bytes = fileBytes(backupPath());
    // Whole pages of any page size the engine uses.
    const int page = 4096;
    if (bytes.size() < 4 * page)
        return false;
    if (damage == HalfThePages)
        bytes.truncate(bytes.size() / 2 / page * page);
    else if (damage == CutMidPage)
        bytes.chop(100);
    else if (damage == OnePageZeroed)
        bytes.replace(bytes.size() / 2 / page * page, page, QByteArray(page, '\0'));
    return writeBytes(backupPath(), bytes);
}

void TestBankRestore::refusedBackupChangesNothing_data()
{
    QTest::addColumn<int>("damage");
    QTest::newRow("no backup") << int(NoFile);
    QTest::newRow("half its pages") << int(HalfThePages);
    QTest::newRow("cut in the middle of a page") << int(CutMidPage);
    QTest::newRow("one page overwritten") << int(OnePageZeroed);
    QTest::newRow("another passphrase") << int(AnotherPassphrase);
    QTest::newRow("a plain SQLite file") << int(PlainSqlite);
    QTest::newRow("a folder") << int(Folder);
    QTest::newRow("no database at all") << int(Garbage);
}

void TestBankRestore::refusedBackupChangesNothing()
{
    QFETCH(int, damage);
    SqliteClass *sqlite = SqliteClass::instance();
    QVERIFY(makeBackup(Damage(damage)));
    // The bank differs from any backup taken before.
    QCOMPARE(sqlite->saveAnswer(104, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("001")), 0);
    const QByteArray bank = fileBytes(bankPath());
    const QByteArray backup = fileBytes(backupPath());

    QCOMPARE(sqlite->restoreDatabase(backupPath()), -1);
    QVERIFY2(sqlite->lastError().contains(backupPath()), qPrintable(sqlite->lastError()));
    QCOMPARE(fileBytes(bankPath()), bank);
    QCOMPARE(fileBytes(backupPath()), backup);
    QVERIFY(!QFileInfo::exists(bankPath() + QStringLiteral("-journal")));
    QVERIFY(records().contains(QStringLiteral("104=B")));
    QCOMPARE(sqlite->setUserFav(104, 1), 0);
    QCOMPARE(integrity(), QStringLiteral("ok"));
}

void TestBankRestore::heldFileIsToldAsBusy_data()
{
    QTest::addColumn<bool>("backupHeld"); // else the learner's bank is held

    QTest::newRow("the backup held by another program") << true;
    QTest::newRow("the bank held by another program") << false;
}

void TestBankRestore::heldFileIsToldAsBusy()
{
    QFETCH(bool, backupHeld);
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->saveAnswer(103, QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("001")), 0);
    QCOMPARE(sqlite->backupDatabase(backupPath()), 0);
    QCOMPARE(sqlite->saveAnswer(104, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("001")), 0);
    const QByteArray bank = fileBytes(bankPath());
    const QByteArray backup = fileBytes(backupPath());

    {
        const BankLockHolder other(backupHeld ? backupPath() : bankPath(), 60000);
        QVERIFY(other.held());
        QString refusal;
        QCOMPARE(sqlite->restoreDatabase(backupPath(), &refusal), -1);
        // What the backup dialog shows: the refusal, else the cause the failure names.
        const QString told = refusal.isEmpty() ? SaveFailureCause::namedIn(sqlite->lastError()) : refusal;
        QVERIFY2(told.contains(QStringLiteral("正被其他程序占用")), qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("密码")), qPrintable(told));
    }
    QCOMPARE(fileBytes(bankPath()), bank);
    QCOMPARE(fileBytes(backupPath()), backup);
    // Once the lock has gone the same restore goes through.
    QVERIFY2(sqlite->restoreDatabase(backupPath()) == 0, qPrintable(sqlite->lastError()));
    QVERIFY(records().contains(QStringLiteral("103=A")));
    QVERIFY(!records().contains(QStringLiteral("104=B")));
}

void TestBankRestore::craftedBackups_data()
{
    CraftedBank::addRows();
}

void TestBankRestore::craftedBackups()
{
    QFETCH(int, kind);
    QFETCH(QString, refusal);
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->saveAnswer(103, QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("001")), 0);
    const QString taken = m_bank->folder() + QStringLiteral("/taken.db");
    QCOMPARE(sqlite->backupDatabase(taken), 0);
    QVERIFY(CraftedBank::write(CraftedBank::Kind(kind), taken, backupPath()));
    QCOMPARE(sqlite->saveAnswer(104, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("001")), 0);
    const QByteArray bank = fileBytes(bankPath());

    const int restored = sqlite->restoreDatabase(backupPath());
    if (refusal.isEmpty()) {
        QVERIFY2(restored == 0, qPrintable(sqlite->lastError()));
        QVERIFY(records().contains(QStringLiteral("103=A")));
        QVERIFY(!records().contains(QStringLiteral("104=B")));
    } else {
        QCOMPARE(restored, -1);
        QVERIFY2(sqlite->lastError().contains(refusal), qPrintable(sqlite->lastError()));
        QCOMPARE(fileBytes(bankPath()), bank);
        QVERIFY(records().contains(QStringLiteral("104=B")));
        QCOMPARE(integrity(), QStringLiteral("ok"));
    }
    // Whatever the bank holds now, the learner's next answer adds to the log and takes nothing
    // from it, and adds no more to the file than the answer itself.
    const QString log = SmallBankCopy::answerLog();
    const qint64 size = QFileInfo(bankPath()).size();
    QCOMPARE(sqlite->saveAnswer(102, QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("001")), 0);
    QCOMPARE(SmallBankCopy::answerLog(), log + QStringLiteral(";102=C"));
    QVERIFY(QFileInfo(bankPath()).size() < size + CraftedBank::kRandomblobBytes / 4);
    QCOMPARE(CraftedBank::learnerWritesMisread(), QString());
}

void TestBankRestore::bankOfOtherPagesTakesTheBackupWhole_data()
{
    QTest::addColumn<int>("bankKind");
    QTest::newRow("a bank of 1 KiB pages") << int(CraftedBank::WithSmallPages);
    QTest::newRow("a bank of 64 KiB pages") << int(CraftedBank::WithLargePages);
}

// A bank whose pages are not the backup's size, as one installed before such banks were refused
// may be: the backup takes its place whole, pages and all, and opens as it was backed up.
void TestBankRestore::bankOfOtherPagesTakesTheBackupWhole()
{
    QFETCH(int, bankKind);
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->saveAnswer(103, QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("001")), 0);
    QCOMPARE(sqlite->backupDatabase(backupPath()), 0);
    const QString backedUp = records();
    sqlite->closeDatabase();
    QVERIFY(CraftedBank::write(CraftedBank::Kind(bankKind), backupPath(), bankPath()));
    QCOMPARE(sqlite->openDatabase(m_bank->folder(), SecretSettings::databasePassphrase(), 0), int(SqliteClass::Opened));
    QCOMPARE(sqlite->saveAnswer(104, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("001")), 0);

    QVERIFY2(sqlite->restoreDatabase(backupPath()) == 0, qPrintable(sqlite->lastError()));
    QCOMPARE(integrity(), QStringLiteral("ok"));
    QCOMPARE(records(), backedUp);
    // As the next start finds it.
    QCOMPARE(sqlite->openDatabase(m_bank->folder(), SecretSettings::databasePassphrase(), 0), int(SqliteClass::Opened));
    QCOMPARE(integrity(), QStringLiteral("ok"));
    QCOMPARE(records(), backedUp);
}

void TestBankRestore::restoreWaitsForARecordClearing()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->backupDatabase(backupPath()), 0);
    const QString backedUp = records();
    QVERIFY(backedUp.contains(QStringLiteral("101=A")));

    // The restore is asked for while the clearing's transaction is open, after its first group.
    QScopedPointer<QThread> restorer;
    int restored = -1;
    connect(
        sqlite, &SqliteClass::sendClearQuestions, this,
        [&](int, int done) {
            if (done != 1)
                return;
            restorer.reset(QThread::create([&] { restored = sqlite->restoreDatabase(backupPath()); }));
            restorer->start();
            restorer->wait(200);
        },
        Qt::DirectConnection);
    int cleared = -1;
    QScopedPointer<QThread> clearer(
        QThread::create([&] { cleared = sqlite->clearCategoryRecords(QStringLiteral("1,1,1"), 112); }));
    clearer->start();
    QVERIFY(clearer->wait());
    disconnect(sqlite, &SqliteClass::sendClearQuestions, this, nullptr);
    QVERIFY(restorer);
    QVERIFY(restorer->wait());

    QCOMPARE(cleared, 0);
    QVERIFY2(restored == 0, qPrintable(sqlite->lastError()));
    QCOMPARE(integrity(), QStringLiteral("ok"));
    // The restore came after the clearing had committed, so the backup's records are back.
    QCOMPARE(records(), backedUp);
}

void TestBankRestore::restoreWaitsForRowsBeingRead()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->backupDatabase(backupPath()), 0);
    const QString backedUp = records();
    QVERIFY(SmallBankCopy::exec({"update tQue set userAnswer = 'E' where queId = 103"}));

    // Rows half read keep the connection in use; the engine refuses to overwrite it meanwhile.
    QSqlQuery reading(SmallBankCopy::connection());
    QVERIFY(reading.exec(QStringLiteral("select queId from tQue")) && reading.next());
    int restored = -1;
    QScopedPointer<QThread> restorer(QThread::create([&] { restored = sqlite->restoreDatabase(backupPath()); }));
    restorer->start();
    // Gives the restore time to find the rows being read; the result does not depend on it.
    QThread::msleep(100);
    while (reading.next()) {
    }
    reading.finish();
    QVERIFY(restorer->wait());
    QVERIFY2(restored == 0, qPrintable(sqlite->lastError()));
    QCOMPARE(records(), backedUp);
}

void TestBankRestore::killedRestoreLeavesTheBankAsItWas()
{
    // A backup of several parts of the copy, and a bank much smaller than it.
    QVERIFY(SmallBankCopy::exec(
        {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
         "INSERT INTO tQueLog (type, userNote) SELECT '002', printf('%d %.3990c', i, 'x') FROM n"}));
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->backupDatabase(backupPath()), 0);
    QVERIFY(SmallBankCopy::exec({"delete from tQueLog where type = '002'", "vacuum"}));
    sqlite->closeDatabase();
    const QByteArray bank = fileBytes(bankPath());
    const QString restored = bankPath() + QStringLiteral(".restore");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildBank), bankPath());
    environment.insert(QString::fromLatin1(kChildBackup), backupPath());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForStarted());
    QByteArray output;
    while (!output.contains(kChildStopped) && child.state() == QProcess::Running && child.waitForReadyRead(30000))
        output += child.readAllStandardOutput();
    const bool stopped = output.contains(kChildStopped);
    const bool copying = QFileInfo(restored).size() > 0;
    child.kill();
    QVERIFY(child.waitForFinished());
    QVERIFY2(stopped, output.constData());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY(copying);

    QVERIFY2(fileBytes(bankPath()) == bank, "the bank is not the one from before the restore");
    QVERIFY(!QFileInfo::exists(bankPath() + QStringLiteral("-journal")));
    // The next restore writes over what the killed one left and puts the backup in place.
    QCOMPARE(sqlite->openDatabase(bankPath(), SecretSettings::databasePassphrase(), 1), int(SqliteClass::Opened));
    QVERIFY2(sqlite->restoreDatabase(backupPath()) == 0, qPrintable(sqlite->lastError()));
    QVERIFY(!QFileInfo::exists(restored));
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQueLog where type = '002'").toInt(), 2500);
    QCOMPARE(integrity(), QStringLiteral("ok"));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kChildBank))
        return runRestoreChild();
    TestBankRestore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "TestBankRestore.moc"
