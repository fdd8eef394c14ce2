#include "core/SecretSettings.h"
#include "db/BankConnection.h"
#include "db/BankRestoreHold.h"
#include "db/SaveFailureCause.h"
#include "db/SqliteClass.h"
#include "support/BankLockHolder.h"
#include "support/CipherTestDatabase.h"
#include "support/CraftedBank.h"
#include "support/EventWait.h"
#include "support/FileBytes.h"
#include "support/LogCapture.h"
#include "support/OtherProgramLock.h"
#include "support/RestoreHalfway.h"
#include "support/SmallBankCopy.h"
#include "support/SqliteCli.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <cstdio>

namespace
{
// Environment of a child process, another copy of the program, that restores: the bank, the
// backup, and whether it stops once half the backup is copied beside the bank, until it is
// killed or until a line comes on its standard input, or waits for another program's lock
// for as long as that holds it, saying so as it begins to wait.
const char kChildBank[] = "BANK_RESTORE_CHILD_BANK";
const char kChildBackup[] = "BANK_RESTORE_CHILD_BACKUP";
const char kChildStop[] = "BANK_RESTORE_CHILD_STOP";
const char kStopForGood[] = "for good";
const char kStopUntilTold[] = "until told";
const char kWaitForTheLock[] = "wait for the lock";
const char kChildStopped[] = "STOPPED";
const char kChildResult[] = "RESULT ";
const char kChildRefusal[] = "REFUSAL ";
const char kRestoreRunning[] = "另一个窗口正在还原题库";

// The child: opens the bank, restores, stops halfway or waits for the lock if asked, and prints
// its result and the words of its refusal.
int runRestoreChild()
{
    SqliteClass *sqlite = SqliteClass::instance();
    if (sqlite->openDatabase(qEnvironmentVariable(kChildBank), SecretSettings::databasePassphrase(), 1) !=
        SqliteClass::Opened)
        return 1;
    const QByteArray stop = qgetenv(kChildStop);
    SqliteClass::RestoreWait keepWaiting;
    if (stop == kWaitForTheLock) {
        keepWaiting = [told = false](int) mutable {
            if (!told) {
                told = true;
                std::printf("%s\n", kChildStopped);
                std::fflush(stdout);
            }
            return true;
        };
    } else if (!stop.isEmpty()) {
        SqliteClass::setRestoreHook([stop, stopped = false](qint64 copied, qint64 total) mutable {
            if (stopped || copied * 2 < total)
                return;
            stopped = true;
            std::printf("%s\n", kChildStopped);
            std::fflush(stdout);
            if (stop == kStopUntilTold) {
                char line[16];
                std::fgets(line, sizeof line, stdin);
                return;
            }
            for (;;)
                QThread::sleep(1);
        });
    }
    QString refusal;
    const int result = sqlite->restoreDatabase(qEnvironmentVariable(kChildBackup), &refusal, {}, keepWaiting);
    std::printf("%s%d\n%s%s\n", kChildResult, result, kChildRefusal, refusal.toUtf8().constData());
    std::fflush(stdout);
    return 0;
}

// Another copy of the program restoring `backup` into `bank`, started now.
class RestoringCopy
{
public:
    RestoringCopy(const QString &bank, const QString &backup, const char *stop = nullptr)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildBank), bank);
        environment.insert(QString::fromLatin1(kChildBackup), backup);
        if (stop)
            environment.insert(QString::fromLatin1(kChildStop), QString::fromLatin1(stop));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), QStringList());
    }
    ~RestoringCopy()
    {
        m_process.kill();
        m_process.waitForFinished(kEventWaitMs);
    }

    // Until the copy says it stopped halfway; false when it ended or said nothing.
    bool waitUntilStopped()
    {
        while (!m_output.contains(kChildStopped) && m_process.state() != QProcess::NotRunning &&
               m_process.waitForReadyRead(kEventWaitMs))
            m_output += m_process.readAllStandardOutput();
        return m_output.contains(kChildStopped);
    }
    void goOn() { m_process.write("go\n"); }
    void kill() { m_process.kill(); }
    QProcess &process() { return m_process; }
    // Until it has ended: its restore's result, -2 when it printed none.
    int result()
    {
        m_process.waitForFinished(kEventWaitMs);
        m_output += m_process.readAllStandardOutput();
        const int at = m_output.indexOf(kChildResult);
        return at < 0 ? -2 : m_output.mid(at + int(qstrlen(kChildResult))).split('\n').first().toInt();
    }
    QString refusal()
    {
        const int at = m_output.indexOf(kChildRefusal);
        return at < 0 ? QString()
                      : QString::fromUtf8(m_output.mid(at + int(qstrlen(kChildRefusal))).split('\n').first());
    }
    QByteArray output() const { return m_output; }

private:
    QProcess m_process;
    QByteArray m_output;
};

// The copies of backups that restores made beside the bank, as the program makes them now and
// as its earlier versions did.
QStringList restoreCopies(const QString &bank)
{
    QStringList copies;
    const QFileInfoList entries =
        QDir(BankRestoreHold::folderOf(bank)).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries)
        copies << entry.filePath();
    if (QFileInfo::exists(bank + QStringLiteral(".restore")))
        copies << bank + QStringLiteral(".restore");
    return copies;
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
    void killedRestoreLeavesTheBankAsItWas_data();
    void killedRestoreLeavesTheBankAsItWas();
    void twoCopiesRestoreOneAtATime_data();
    void twoCopiesRestoreOneAtATime();
    void restoreWaitingForAnotherProgramChangesNothingUntilItGoesOn();
    void nothingIsWrittenWhileARestoreRuns();

private:
    enum Damage { NoFile, HalfThePages, CutMidPage, OnePageZeroed, AnotherPassphrase, PlainSqlite, Folder, Garbage };

    QString bankPath() const { return m_bank->folder() + QStringLiteral("/MedicalDB.db"); }
    QString backupPath() const { return m_bank->folder() + QStringLiteral("/BKMedicalDB.db"); }
    // Writes at the backup's place what the row names.
    bool makeBackup(Damage damage);
    // Question 103 answered with A, backed up, then question 104 with B: the bank is no longer
    // the backup.
    bool backUpBetweenTwoAnswers() const;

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

bool TestBankRestore::backUpBetweenTwoAnswers() const
{
    SqliteClass *sqlite = SqliteClass::instance();
    return sqlite->saveAnswer(103, QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("001")) == 0 &&
           sqlite->backupDatabase(backupPath()) == 0 &&
           sqlite->saveAnswer(104, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("001")) == 0;
}

void TestBankRestore::heldFileIsToldAsBusy()
{
    QFETCH(bool, backupHeld);
    SqliteClass *sqlite = SqliteClass::instance();
    QVERIFY2(backUpBetweenTwoAnswers(), qPrintable(sqlite->lastError()));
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
    QVERIFY(clearer->wait(kEventWaitMs));
    disconnect(sqlite, &SqliteClass::sendClearQuestions, this, nullptr);
    QVERIFY(restorer);
    QVERIFY(restorer->wait(kEventWaitMs));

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
    QVERIFY(restorer->wait(kEventWaitMs));
    QVERIFY2(restored == 0, qPrintable(sqlite->lastError()));
    QCOMPARE(records(), backedUp);
}

void TestBankRestore::killedRestoreLeavesTheBankAsItWas_data()
{
    QTest::addColumn<bool>("atTheStart"); // else the next restore finds what the killed one left
    QTest::newRow("then a start") << true;
    QTest::newRow("then another restore") << false;
}

void TestBankRestore::killedRestoreLeavesTheBankAsItWas()
{
    QFETCH(bool, atTheStart);
    // A backup of several parts of the copy, and a bank much smaller than it.
    QVERIFY(SmallBankCopy::growToSeveralMiB());
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->backupDatabase(backupPath()), 0);
    QVERIFY(SmallBankCopy::exec({"delete from tQueLog where type = '002'", "vacuum"}));
    sqlite->closeDatabase();
    const QByteArray bank = fileBytes(bankPath());

    {
        RestoringCopy child(bankPath(), backupPath(), kStopForGood);
        QVERIFY(child.process().waitForStarted(kEventWaitMs));
        const bool stopped = child.waitUntilStopped();
        const QStringList copies = restoreCopies(bankPath());
        const bool copying = copies.size() == 1 && QFileInfo(copies.first()).size() > 0;
        child.kill();
        QVERIFY(child.process().waitForFinished(kEventWaitMs));
        QVERIFY2(stopped, child.output().constData());
        QCOMPARE(child.process().exitStatus(), QProcess::CrashExit);
        QVERIFY(copying);
    }

    QVERIFY2(fileBytes(bankPath()) == bank, "the bank is not the one from before the restore");
    QVERIFY(!QFileInfo::exists(bankPath() + QStringLiteral("-journal")));
    QCOMPARE(restoreCopies(bankPath()).size(), 1);
    LogCapture log;
    if (atTheStart) {
        // What the start does with the folder of the bank it opens.
        BankRestoreHold::removeLeftoversOf(bankPath());
        QVERIFY(restoreCopies(bankPath()).isEmpty());
    }
    // The next restore puts the backup in place, and leaves no copy beside the bank.
    QCOMPARE(sqlite->openDatabase(bankPath(), SecretSettings::databasePassphrase(), 1), int(SqliteClass::Opened));
    QVERIFY2(sqlite->restoreDatabase(backupPath()) == 0, qPrintable(sqlite->lastError()));
    QVERIFY(restoreCopies(bankPath()).isEmpty());
    QCOMPARE(log.count(QStringLiteral("已删除中断的还原留下的[")), 1);
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQueLog where type = '002'").toInt(), 2500);
    QCOMPARE(integrity(), QStringLiteral("ok"));
}

void TestBankRestore::twoCopiesRestoreOneAtATime_data()
{
    QTest::addColumn<int>("firstBackup"); // the backup the copy that starts first restores: 0 or 1
    QTest::addColumn<bool>("together");   // both start at once, neither stops halfway
    QTest::newRow("the first backup first, the second meanwhile") << 0 << false;
    QTest::newRow("the second backup first, the first meanwhile") << 1 << false;
    QTest::newRow("both at once") << 0 << true;
}

// Two copies of the program restore two sound backups of one bank: the bank ends as exactly
// one backup, and a copy that did not restore says that another one did.
void TestBankRestore::twoCopiesRestoreOneAtATime()
{
    QFETCH(int, firstBackup);
    QFETCH(bool, together);
    QVERIFY(SmallBankCopy::growToSeveralMiB());
    SqliteClass *sqlite = SqliteClass::instance();
    const QStringList backups{m_bank->folder() + QStringLiteral("/BK1.db"),
                              m_bank->folder() + QStringLiteral("/BK2.db")};
    QCOMPARE(sqlite->saveAnswer(103, QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("001")), 0);
    QCOMPARE(sqlite->backupDatabase(backups[0]), 0);
    QCOMPARE(sqlite->saveAnswer(103, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("001")), 0);
    QCOMPARE(sqlite->backupDatabase(backups[1]), 0);
    QCOMPARE(sqlite->saveAnswer(103, QStringLiteral("C"), QStringLiteral("2"), QStringLiteral("001")), 0);
    sqlite->closeDatabase();
    const QByteArray bank = fileBytes(bankPath());
    const QList<QByteArray> backedUp{fileBytes(backups[0]), fileBytes(backups[1])};

    RestoringCopy first(bankPath(), backups[firstBackup], together ? nullptr : kStopUntilTold);
    QVERIFY(first.process().waitForStarted(kEventWaitMs));
    if (!together)
        QVERIFY2(first.waitUntilStopped(), first.output().constData());
    RestoringCopy second(bankPath(), backups[1 - firstBackup]);
    QVERIFY(second.process().waitForStarted(kEventWaitMs));
    if (!together) {
        // The second copy is told at once, while the first one still copies its backup.
        QCOMPARE(second.result(), -1);
        QVERIFY2(second.refusal().contains(QString::fromUtf8(kRestoreRunning)), qPrintable(second.refusal()));
        QVERIFY(fileBytes(bankPath()) == bank);
        first.goOn();
        QVERIFY2(first.result() == 0, first.output().constData());
        QVERIFY2(fileBytes(bankPath()) == backedUp[firstBackup], "the bank is not the first copy's backup");
    } else {
        QList<int> restored;
        for (RestoringCopy *copy : {&first, &second}) {
            const int result = copy->result();
            QVERIFY2(result == 0 || copy->refusal().contains(QString::fromUtf8(kRestoreRunning)),
                     copy->output().constData());
            if (result == 0)
                restored << (copy == &first ? firstBackup : 1 - firstBackup);
        }
        QVERIFY(!restored.isEmpty());
        const QByteArray now = fileBytes(bankPath());
        QVERIFY2(std::any_of(restored.cbegin(), restored.cend(), [&](int which) { return now == backedUp[which]; }),
                 "the bank is no backup that a copy restored");
    }
    QVERIFY(restoreCopies(bankPath()).isEmpty());
    QCOMPARE(sqlite->openDatabase(bankPath(), SecretSettings::databasePassphrase(), 1), int(SqliteClass::Opened));
    QCOMPARE(integrity(), QStringLiteral("ok"));
}

// A restore that waits for another program's lock holds the restore to itself, but has
// changed nothing: a second copy's restore is told that one runs, a kill leaves the bank as it
// was and lets the next restore in, and a wait its caller stops ends with nothing done either.
void TestBankRestore::restoreWaitingForAnotherProgramChangesNothingUntilItGoesOn()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QVERIFY2(backUpBetweenTwoAnswers(), qPrintable(sqlite->lastError()));
    const QByteArray bank = fileBytes(bankPath());
    const QByteArray backup = fileBytes(backupPath());
    OtherProgramLock other(bankPath());
    QVERIFY(other.held());

    {
        RestoringCopy waiting(bankPath(), backupPath(), kWaitForTheLock);
        QVERIFY(waiting.process().waitForStarted(kEventWaitMs));
        QVERIFY2(waiting.waitUntilStopped(), waiting.output().constData());
        QString refusal;
        QCOMPARE(sqlite->restoreDatabase(backupPath(), &refusal), -1);
        QVERIFY2(refusal.contains(QString::fromUtf8(kRestoreRunning)), qPrintable(refusal));
        waiting.kill();
        QVERIFY(waiting.process().waitForFinished(kEventWaitMs));
        QCOMPARE(waiting.process().exitStatus(), QProcess::CrashExit);
    }
    QVERIFY(fileBytes(bankPath()) == bank);
    QVERIFY(restoreCopies(bankPath()).isEmpty());

    int turns = 0;
    QCOMPARE(sqlite->restoreDatabase(backupPath(), nullptr, {}, [&turns](int) { return ++turns < 3; }),
             SqliteClass::RestoreWaitStopped);
    QCOMPARE(turns, 3);
    QVERIFY2(sqlite->lastError().contains(QStringLiteral("没有进行")), qPrintable(sqlite->lastError()));
    QVERIFY(fileBytes(bankPath()) == bank);
    QVERIFY(restoreCopies(bankPath()).isEmpty());
    QVERIFY(records().contains(QStringLiteral("104=B")));

    // The other program's hold was never broken; once it goes, the restore goes through.
    QVERIFY(other.release());
    QVERIFY2(sqlite->restoreDatabase(backupPath()) == 0, qPrintable(sqlite->lastError()));
    QVERIFY(records().contains(QStringLiteral("103=A")));
    QVERIFY(!records().contains(QStringLiteral("104=B")));
    QCOMPARE(fileBytes(backupPath()), backup);
}

// While a restore runs nothing goes into the bank that it replaces: the program's own writes
// are refused at once in words that say why, another program's wait for the bank's lock and
// are refused as the bank being in use, and a second restore of the program is told that one
// runs. Once the restore is over the bank takes writes again.
void TestBankRestore::nothingIsWrittenWhileARestoreRuns()
{
    QVERIFY(SmallBankCopy::growToSeveralMiB());
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->saveAnswer(103, QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("001")), 0);
    QCOMPARE(sqlite->backupDatabase(backupPath()), 0);
    const QByteArray bank = fileBytes(bankPath());

    RestoreHalfway halfway;
    int restored = -1;
    QScopedPointer<QThread> restorer(QThread::create([&] { restored = sqlite->restoreDatabase(backupPath()); }));
    restorer->start();
    // Whatever fails below, the restore ends before the test does.
    const auto ending = qScopeGuard([&] {
        halfway.letGo();
        restorer->wait();
    });
    QVERIFY(halfway.waitUntilReached());

    QCOMPARE(sqlite->saveAnswer(104, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("001")), -1);
    QVERIFY2(SaveFailureCause::ofEngineText(sqlite->lastError()) == SaveFailureCause::restoreRunning(),
             qPrintable(sqlite->lastError()));
    QCOMPARE(sqlite->setUserNote(104, QStringLiteral("笔记")), -1);
    QCOMPARE(sqlite->setUserFav(104, 1), -1);
    QVERIFY2(SaveFailureCause::ofEngineText(sqlite->lastError()) == SaveFailureCause::restoreRunning(),
             qPrintable(sqlite->lastError()));
    {
        BankConnection other(QStringLiteral("another program"));
        QVERIFY(other.open(bankPath(), false));
        QSqlQuery write(other.database());
        QVERIFY(!write.exec(QStringLiteral("update tQue set userAnswer = 'D' where queId = 105")));
        QVERIFY2(SaveFailureCause::isInUse(write.lastError().text()), qPrintable(write.lastError().text()));
    }
    QString refusal;
    QCOMPARE(sqlite->restoreDatabase(backupPath(), &refusal), -1);
    QVERIFY2(refusal.contains(QString::fromUtf8(kRestoreRunning)), qPrintable(refusal));
    QVERIFY(fileBytes(bankPath()) == bank);

    halfway.letGo();
    QVERIFY(restorer->wait(kEventWaitMs));
    QVERIFY2(restored == 0, qPrintable(sqlite->lastError()));
    QVERIFY(records().contains(QStringLiteral("103=A")));
    QVERIFY(!records().contains(QStringLiteral("104=B")));
    QVERIFY(SmallBankCopy::scalar("select ifnull(userAnswer, '') from tQue where queId = 105").toString() != "D");
    QCOMPARE(sqlite->saveAnswer(104, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("001")), 0);
    QVERIFY(records().contains(QStringLiteral("104=B")));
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
