/*
 * Tests the upgrade that merges a newer reference bank into the learner's bank, run through
 * SqliteClass::upgradeDatabase or a BankUpgrade directly. Each test starts from a fresh copy of
 * the generator's older bank, whose bytes are kept, and checks either the merged rows or that the
 * file is byte for byte unchanged. Helpers change and read files through their own BankConnection.
 * Several tests act in the middle of an upgrade from the progress signal or the hand-over hook, by
 * writing, renaming, holding locks or interrupting. main doubles as a child process that stops at
 * a chosen point and waits to be killed.
 */
#include "core/SecretSettings.h"
#include "db/BankConnection.h"
#include "db/BankUpgrade.h"
#include "db/SqliteClass.h"
#include "support/BankReplacement.h"
#include "support/EventWait.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "tools/demobank/DemoBankGenerator.h"

#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <optional>

namespace
{
// Environment of the child process that upgrades and is killed in the middle of it.
const char kChildBank[] = "BANK_UPGRADE_CHILD_BANK";
// Read only by the child; main decides it is the child from kChildBank alone, so the reference
// variable is not needed for that choice.
const char kChildReference[] = "BANK_UPGRADE_CHILD_REFERENCE";
// Where the child stops: kStopInMerge in the merge of the question table, or a number, once
// that many percent of the pages have been copied into the bank.
const char kChildStop[] = "BANK_UPGRADE_CHILD_STOP";
// Compared as text against the stop variable; any other value is read as a percentage by
// runUpgradeChild.
const char kStopInMerge[] = "merge";
// The parent reads the child's standard output until it contains this word, so it must match
// exactly on both sides.
const char kChildStopped[] = "STOPPED";
// How long the paused hand-over gives a save to land; a save that waits for the bank's
// lock is not waited for.
const int kSaveWaitMs = 1000;

// Flushes after printing because standard output to a pipe is buffered and the parent would
// otherwise never see the word; it then never returns, so the child stays inside the upgrade until
// it is killed.
[[noreturn]] void reportStopAndWait()
{
    std::printf("%s\n", kChildStopped);
    std::fflush(stdout);
    // The only way out of this loop is the parent's kill, which is why the test expects a crash
    // exit rather than an exit code.
    for (;;)
        QThread::sleep(1);
}

// The child: upgrades and, at the point its parent chose, reports it and waits to be killed.
int runUpgradeChild()
{
    // The child uses the same singleton as the program, so it runs the real upgrade path with its
    // real progress signal.
    SqliteClass *db = SqliteClass::instance();
    const QString stop = qEnvironmentVariable(kChildStop);
    // The question-table update texts come while the merge writes the working copy, before the
    // bank itself is touched, so stopping here leaves the bank unwritten.
    if (stop == QLatin1String(kStopInMerge)) {
        QObject::connect(db, &SqliteClass::sendCopyTable, [](int, int, const QString &text) {
            if (text.startsWith(QStringLiteral("更新数据表")))
                reportStopAndWait();
        });
    } else {
        // A text that is no number reads as 0, the same as "0": the hook's check then holds on its
        // first call, when nothing has been copied yet.
        const qint64 percent = stop.toInt();
        // The hook reports pages copied into the bank and the total; for "50" with 400 pages it
        // fires at 200 copied, since 200*100 >= 50*400, and percent being qint64 keeps its product
        // with the total in 64 bits.
        BankUpgrade::setHandOverHook([percent](int copied, int total) {
            if (copied * 100 >= percent * total)
                reportStopAndWait();
        });
    }
    // Turns the upgrade's 0 or -1 into an exit code; reached only when the upgrade ends before the
    // chosen stop, in which case the parent never reads the stop word and fails.
    return db->upgradeDatabase(qEnvironmentVariable(kChildBank), qEnvironmentVariable(kChildReference)) == 0 ? 0 : 1;
}
} // namespace

// The upgrade that merges a newly downloaded bank into the learner's one: what the
// generator's upgrade pair turns into, values carried as stored, the learner's columns
// kept wherever they stand, and a learner's bank left byte for byte as it was by every
// upgrade that fails, is stopped or is killed.
class TestDatabaseUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void upgradedBankHolds_data();
    void upgradedBankHolds();
    void referenceAndBackupAreNotWritten();
    void openConnectionSeesTheUpgradedBank();
    void progressTexts_data();
    void progressTexts();
    void valuesTravelAsStored();
    void valueKeepsItsStorageClass_data();
    void valueKeepsItsStorageClass();
    void learnerColumnsKeptWhereverTheyStand();
    void secondUpgradeChangesNothing();
    void mergeAlikeForEveryKeyKind_data();
    void mergeAlikeForEveryKeyKind();
    void failureLeavesBankAsItWas_data();
    void failureLeavesBankAsItWas();
    void fileLimitIsToldInWords_data();
    void fileLimitIsToldInWords();
    void interruptionLeavesBankAsItWas();
    void writeDuringUpgradeIsNotLost();
    void bankRenamedOverDuringUpgradeIsTold();
    void readerAtReplacementIsWaitedFor();
    void writerAtTheStartIsWaitedFor();
    void saveDuringHandOverIsKept_data();
    void saveDuringHandOverIsKept();
    void killedUpgradeLeavesBankAsItWas_data();
    void killedUpgradeLeavesBankAsItWas();
    void createTextCheck_data();
    void createTextCheck();

private:
    // A copy of the pair's reference that the test may change.
    QString referenceCopy();
    static bool execAll(const QString &path, const QStringList &statements);
    static QStringList dump(const QString &path);
    static int upgrade(const QString &bank, const QString &reference);
    // One of the learner's saves through the program's own connection; 0 when it was stored.
    static int save(const QString &kind);

    // Holds the generator's older and newer banks for the whole test case; deleted with the test
    // object.
    QTemporaryDir m_pairDir;
    // Path of the newer bank inside the pair; tests that must change the reference work on
    // referenceCopy instead, and one test checks this file is never written.
    QString m_reference;
    // Replaced in each init, which deletes the previous test's directory with its bank, copies and
    // leftovers.
    QScopedPointer<QTemporaryDir> m_dir;
    QString m_bank;
    // The bank's bytes before the upgrade; tests that change the bank first take a new snapshot so
    // a failed upgrade is compared against the bank it actually received.
    QByteArray m_bankBytes;
};

// Writes the upgrade pair once; a failure reports the generator's own error text and fails the
// whole test case.
void TestDatabaseUpgrade::initTestCase()
{
    DemoBankGenerator generator;
    QVERIFY2(generator.writeUpgradePair(m_pairDir.path()), qPrintable(generator.errorText()));
    m_reference = DemoBankGenerator::newerBankFolder(m_pairDir.path()) + QStringLiteral("/MedicalDB.db");
}

// Gives every test, and every data row, its own untouched copy of the older bank, so no upgrade
// sees another's result.
void TestDatabaseUpgrade::init()
{
    m_dir.reset(new QTemporaryDir);
    m_bank = m_dir->filePath(QStringLiteral("MedicalDB.db"));
    QVERIFY(
        QFile::copy(DemoBankGenerator::olderBankFolder(m_pairDir.path()) + QStringLiteral("/MedicalDB.db"), m_bank));
    // Taken before any connection opens the file, so it is the bank exactly as shipped in the
    // pair.
    m_bankBytes = fileBytes(m_bank);
}

// Closes the shared connection that some tests open with openDatabase, so the next test does not
// start with a connection to a deleted file.
void TestDatabaseUpgrade::cleanup()
{
    SqliteClass::instance()->closeDatabase();
}

// Goes through the program's singleton, so its progress signal and lastError are what the tests
// spy on; 0 means success and -1 failure.
int TestDatabaseUpgrade::upgrade(const QString &bank, const QString &reference)
{
    return SqliteClass::instance()->upgradeDatabase(bank, reference);
}

// The old copy is removed first because QFile::copy does not overwrite an existing file; on
// failure the empty path makes the following execAll or upgrade fail.
QString TestDatabaseUpgrade::referenceCopy()
{
    const QString path = m_dir->filePath(QStringLiteral("reference.db"));
    QFile::remove(path);
    return QFile::copy(m_reference, path) ? path : QString();
}

// Runs the statements in order on a connection of its own and stops at the first failure, logging
// the statement and the engine's error; an empty list returns true, which data rows without
// changes rely on.
bool TestDatabaseUpgrade::execAll(const QString &path, const QStringList &statements)
{
    BankConnection connection(QStringLiteral("test"));
    if (!connection.open(path, false))
        return false;
    for (const QString &statement : statements) {
        QSqlQuery query(connection.database());
        if (!query.exec(statement)) {
            qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
            return false;
        }
    }
    return true;
}

// Every table's rows as text, with each value's storage class, in a fixed order.
QStringList TestDatabaseUpgrade::dump(const QString &path)
{
    // A failed open yields one marker line rather than an empty list, so two unopenable files
    // never compare equal as two empty dumps.
    BankConnection connection(QStringLiteral("dump"));
    if (!connection.open(path, true))
        return {QStringLiteral("cannot open")};
    QStringList tables;
    QSqlQuery query(connection.database());
    // Ordering by name fixes the table order, so dumps of equal banks give equal lists.
    query.exec(QStringLiteral("select name from sqlite_master where type='table' order by name"));
    while (query.next())
        tables.append(query.value(0).toString());
    QStringList lines;
    for (const QString &table : tables) {
        // Rows are ordered by their first column, which lines up two dumps of the same content
        // whatever order the merge wrote the rows in.
        query.exec(QStringLiteral("select * from \"%1\" order by 1").arg(table));
        while (query.next()) {
            QStringList cells;
            for (int i = 0; i < query.record().count(); ++i)
                cells.append(query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
            lines.append(table + QLatin1Char('|') + cells.join(QLatin1Char('|')));
        }
    }
    return lines;
}

// Each row is one query whose first value, as text, must equal the expected text after an upgrade
// of the older bank; counts such as 25 or 22 are what the generator's pair yields.
void TestDatabaseUpgrade::upgradedBankHolds_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::newRow("new table with its rows") << "select count(*) from tKnowPoint"
                                             << "3";
    QTest::newRow("new column with a number default")
        << "select dflt_value from pragma_table_info('tCate') where name='isNew'"
        << "0";
    QTest::newRow("new column with a quoted text default, as reported")
        << "select dflt_value from pragma_table_info('tCateList') where name='source'"
        << "'官方'";
    QTest::newRow("new column without a default")
        << "select dflt_value is null from pragma_table_info('tQue') where name='videoUrl'"
        << "1";
    QTest::newRow("new column's values come from the reference")
        << "select group_concat(cateId) from (select cateId from tCate where isNew=1 order by cateId)"
        << "111,211";
    QTest::newRow("text default in the replaced rows") << "select source from tCateList where cateListId=1"
                                                       << "官方";
    QTest::newRow("new column on a merged question") << "select videoUrl from tQue where queId=101"
                                                     << "http://127.0.0.1:8765/lessons/01-牙体解剖概论.mp4";
    QTest::newRow("new column NULL elsewhere") << "select count(*) from tQue where videoUrl is null"
                                               << "25";
    QTest::newRow("changed question text") << "select queText from tQue where queId=101"
                                           << "上颌中切牙唇面的主要形态特点是";
    QTest::newRow("changed analysis")
        << "select prompt from tQue where queId=107"
        << "颏孔位于下颌第二前磨牙下方或第一、二前磨牙之间的下方，是颏神经、血管穿出之处。";
    QTest::newRow("changed category name") << "select cateName from tCate where cateId=12"
                                           << "颌面部骨骼与神经";
    QTest::newRow("changed type memo") << "select memo from tQueType where queTypeId=1"
                                       << "单句型最佳选择题：每道题有五个备选答案，请选出一个最佳答案。";
    QTest::newRow("settings take the reference's values") << "select value from sysConfig where key='sysGoodsStudyUrl7'"
                                                          << "http://127.0.0.1:8765/study/community2.html";
    QTest::newRow("changed predicted-paper text") << "select queText from ytQue where queId=2002"
                                                  << "临床上判断牙髓活力最常用的检查方法是";
    // Questions gone from the reference are kept and flagged with IsDel=1 rather than deleted,
    // which lets the next row still find the learner's answer on one of them.
    QTest::newRow("removed questions marked deleted")
        << "select group_concat(queId) from (select queId from tQue where IsDel=1 order by queId)"
        << "106,111,116";
    QTest::newRow("removed question keeps the learner's answer")
        << "select userAnswer||'/'||userStatus||'/'||userFav from tQue where queId=111"
        << "C/1/1";
    // Lists every id above 124; only the two questions that the reference adds may show up there.
    QTest::newRow("added questions") << "select group_concat(queId) from (select queId from tQue where queId>124)"
                                     << "125,126";
    QTest::newRow("added question is live") << "select IsDel from tQue where queId=125"
                                            << "0";
    QTest::newRow("added predicted-paper question") << "select count(*) from ytQue where queId=2010"
                                                    << "1";
    QTest::newRow("learner's answer kept")
        << "select userAnswer||'/'||userStatus||'/'||userTime||'/'||userFav from tQue where queId=101"
        << "A/1/2024-05-06 09:10:00/1";
    QTest::newRow("learner's note kept") << "select userNote from tQue where queId=102"
                                         << "下颌第一磨牙是近中、远中两个根";
    QTest::newRow("learner's favourites kept") << "select count(*) from tQue where userFav=1"
                                               << "2";
    QTest::newRow("unanswered stay NULL") << "select count(*) from tQue where userAnswer is null"
                                          << "22";
    QTest::newRow("answer log and outbox kept") << "select count(*) from tQueLog"
                                                << "5";
    QTest::newRow("outbox row kept") << "select userNote from tQueLog where type='002'"
                                     << "希望增加更多病例分析题";
    QTest::newRow("exam date kept") << "select V1 from ConfigTable where Key='ExamTime'"
                                    << "2025-08-23";
    QTest::newRow("saved report kept") << "select V3 from ConfigTable where Key='1'"
                                       << "<p>模拟考场成绩报告</p>";
    // integrity_check answers a single "ok" when the file has no damage, so the first value is
    // enough.
    QTest::newRow("bank is sound") << "PRAGMA integrity_check"
                                   << "ok";
}

// Every row runs a full upgrade on the copy made by init and then reads through a separate
// read-only connection, not the program's shared one.
void TestDatabaseUpgrade::upgradedBankHolds()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(upgrade(m_bank, m_reference), 0);
    BankConnection connection(QStringLiteral("check"));
    QVERIFY(connection.open(m_bank, true));
    QSqlQuery query(connection.database());
    QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), expected);
}

// A backup beside the bank must stay byte for byte the bank from before, and the reference must
// not change either, while the bank itself must have changed.
void TestDatabaseUpgrade::referenceAndBackupAreNotWritten()
{
    const QString backup = m_dir->filePath(QStringLiteral("BKMedicalDB.db"));
    QVERIFY(QFile::copy(m_bank, backup));
    const QByteArray referenceBytes = fileBytes(m_reference);

    QCOMPARE(upgrade(m_bank, m_reference), 0);
    QCOMPARE(fileBytes(backup), m_bankBytes);
    QCOMPARE(fileBytes(m_reference), referenceBytes);
    QVERIFY(fileBytes(m_bank) != m_bankBytes);
    // The working copy was a file of its own, and it is gone.
    QVERIFY(!QFile::exists(BankUpgrade::workingCopyPath(m_bank)));
    // Exactly the bank and the backup remain, so neither a working copy nor a journal is left in
    // the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);
}

// The shared default connection is open on the bank before the upgrade; afterwards the same
// connection, not reopened, must see the new table and the changed question text.
void TestDatabaseUpgrade::openConnectionSeesTheUpgradedBank()
{
    SqliteClass *db = SqliteClass::instance();
    QCOMPARE(db->openDatabase(m_bank, SecretSettings::databasePassphrase(), 1), int(SqliteClass::Opened));
    // Passing false fetches the connection openDatabase made without opening it again.
    const QSqlDatabase shared = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    QSqlQuery before(shared);
    // The older bank has no tKnowPoint, so this query failing proves the later success comes from
    // the upgrade.
    QVERIFY(!before.exec(QStringLiteral("select count(*) from tKnowPoint")));

    QCOMPARE(upgrade(m_bank, m_reference), 0);
    QSqlQuery after(shared);
    QVERIFY2(after.exec(QStringLiteral("select count(*) from tKnowPoint")), qPrintable(after.lastError().text()));
    QVERIFY(after.next());
    QCOMPARE(after.value(0).toInt(), 3);
    QVERIFY(after.exec(QStringLiteral("select queText from tQue where queId=101")) && after.next());
    QCOMPARE(after.value(0).toString(), QStringLiteral("上颌中切牙唇面的主要形态特点是"));
}

// An index of -1 accepts the text at any position; any other index must match the signal's second
// argument.
void TestDatabaseUpgrade::progressTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");
    QTest::newRow("schema reading") << "获取数据库中所有表及字段" << 0;
    QTest::newRow("comparison names the position") << "对比数据库中[2]表及字段" << 2;
    QTest::newRow("new table") << "插入新的[tKnowPoint]表及字段" << -1;
    QTest::newRow("new columns") << "插入新的[tQue]表及字段" << -1;
    QTest::newRow("first inserted row is 0") << "插入数据表[0]条数据" << 0;
    QTest::newRow("table stored") << "正在存储数据表的所有数据..." << 100;
    QTest::newRow("first updated question is 0") << "更新数据表[0]条数据" << 0;
    QTest::newRow("comparison of the working ids") << "比较数据表[0]数据" << 0;
    QTest::newRow("vanished questions flagged") << "删除数据表[0]数据" << 0;
}

void TestDatabaseUpgrade::progressTexts()
{
    QFETCH(QString, text);
    QFETCH(int, index);
    QSignalSpy spy(SqliteClass::instance(), &SqliteClass::sendCopyTable);
    QCOMPARE(upgrade(m_bank, m_reference), 0);
    bool found = false;
    for (const QList<QVariant> &signal : qAsConst(spy)) {
        // Every progress signal must name a position below its count, except when the count is
        // 100, which lets the stored-table text report 100 as the data row expects.
        QVERIFY(signal.at(1).toInt() < signal.at(0).toInt() || signal.at(0).toInt() == 100);
        if (signal.at(2).toString() == text && (index < 0 || signal.at(1).toInt() == index))
            found = true;
    }
    QVERIFY(found);
}

// The reference gets texts with both quote kinds, NULLs in text columns and a real number, values
// that would change if they were pasted unescaped into SQL text.
void TestDatabaseUpgrade::valuesTravelAsStored()
{
    const QString reference = referenceCopy();
    QVERIFY(
        execAll(reference, {"update tQue set queText='It''s \"quoted\" ''twice''' where queId=102",
                            "update tQue set prompt=NULL where queId=104", "update tQue set ord=2.5 where queId=105",
                            "update tCate set cateName='O''Brien' where cateId=3",
                            "update tQueOpt set optText=NULL where optId=1"}));
    QCOMPARE(upgrade(m_bank, reference), 0);

    BankConnection connection(QStringLiteral("check"));
    QVERIFY(connection.open(m_bank, true));
    QSqlQuery query(connection.database());
    QVERIFY(query.exec("select queText from tQue where queId=102") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("It's \"quoted\" 'twice'"));
    QVERIFY(query.exec("select typeof(prompt) from tQue where queId=104") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("null"));
    // A column declared INTEGER keeps 2.5 as a real, since that affinity converts only values that
    // are whole numbers.
    QVERIFY(query.exec("select typeof(ord), ord from tQue where queId=105") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("real"));
    QCOMPARE(query.value(1).toDouble(), 2.5);
    QVERIFY(query.exec("select cateName from tCate where cateId=3") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("O'Brien"));
    QVERIFY(query.exec("select typeof(optText) from tQueOpt where optId=1") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("null"));
    // The new question's category id must arrive as an integer, not as its text form.
    QVERIFY(query.exec("select typeof(cateListId) from tQue where queId=125") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("integer"));
}

// Six values in each of three places give 18 rows, each named by place and value.
void TestDatabaseUpgrade::valueKeepsItsStorageClass_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("storageClass");
    const struct
    {
        const char *name;
        const char *literal;
        const char *storageClass;
    } values[] = {{"NULL", "NULL", "null"},     {"empty text", "''", "text"},
                  {"integer", "42", "integer"}, {"text that looks like a number", "'007'", "text"},
                  {"real", "2.5", "real"},      {"blob", "x'00ff10'", "blob"}};
    const struct
    {
        const char *name;
        const char *table;
        const char *row;
    } places[] = {{"replaced table", "tCate", "cateId=3"},
                  {"updated question", "tQue", "queId=102"},
                  {"new question", "tQue", "queId=125"}};
    for (const auto &place : places) {
        for (const auto &value : values)
            QTest::addRow("%s, %s", place.name, value.name)
                << place.table << place.row << value.literal << value.storageClass;
    }
}

// The data rows put each value into a replaced table, an updated question and a new question, the
// three ways a row reaches the bank.
void TestDatabaseUpgrade::valueKeepsItsStorageClass()
{
    // A column without a declared type has no affinity: what arrives there is exactly what
    // the copy bound.
    QFETCH(QString, table);
    QFETCH(QString, row);
    QFETCH(QString, literal);
    QFETCH(QString, storageClass);
    const QString reference = referenceCopy();
    // Only the chosen row gets the value; every other row of the new column stays NULL.
    QVERIFY(execAll(reference, {QStringLiteral("alter table %1 add column extra").arg(table),
                                QStringLiteral("update %1 set extra=%2 where %3").arg(table, literal, row)}));
    QCOMPARE(upgrade(m_bank, reference), 0);

    BankConnection connection(QStringLiteral("check"));
    QVERIFY(connection.open(m_bank, true));
    QSqlQuery query(connection.database());
    QVERIFY2(query.exec(QStringLiteral("select typeof(extra), quote(extra), quote(%1) from %2 where %3")
                            .arg(literal, table, row)) &&
                 query.next(),
             qPrintable(query.lastError().text()));
    QCOMPARE(query.value(0).toString(), storageClass);
    // quote() spells a value with its class, so equal texts mean equal values of the same class: a
    // blob quotes as X'00FF10' on both sides, and '007' keeps its quotes where the number 7 would
    // not.
    QCOMPARE(query.value(1).toString(), query.value(2).toString());
}

// If the merge matched columns by position rather than by name, the learner's values would land in
// the wrong columns of the reordered table.
void TestDatabaseUpgrade::learnerColumnsKeptWhereverTheyStand()
{
    // A reference whose question table has the learner's columns right after the key.
    const QString columns = QStringLiteral("queId,userStatus,userAnswer,userTime,userFav,userNote,cateListId,queText,"
                                           "answer,prompt,ord,IsDel,difficulty,examYear,videoUrl");
    const QString reference = referenceCopy();
    QVERIFY(execAll(
        reference, {"CREATE TABLE tQueMoved (queId INTEGER PRIMARY KEY, userStatus INTEGER DEFAULT 0, userAnswer TEXT, "
                    "userTime TEXT, userFav INTEGER DEFAULT 0, userNote TEXT, cateListId INTEGER, queText TEXT, "
                    "answer TEXT, prompt TEXT, ord INTEGER DEFAULT 0, IsDel INTEGER DEFAULT 0, difficulty INTEGER, "
                    "examYear TEXT, videoUrl TEXT)",
                    QStringLiteral("insert into tQueMoved (%1) select %1 from tQue").arg(columns), "drop table tQue",
                    "alter table tQueMoved rename to tQue"}));
    QCOMPARE(upgrade(m_bank, reference), 0);

    BankConnection connection(QStringLiteral("check"));
    QVERIFY(connection.open(m_bank, true));
    QSqlQuery query(connection.database());
    // Question 102's learner values come from the older bank and must survive unchanged, while
    // question 101's text comes from the reference.
    QVERIFY(query.exec("select userAnswer,userStatus,userTime,userFav,userNote,queText from tQue where queId=102") &&
            query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("C"));
    QCOMPARE(query.value(1).toInt(), 2);
    QCOMPARE(query.value(2).toString(), QStringLiteral("2024-05-06 09:12:30"));
    QCOMPARE(query.value(3).toInt(), 0);
    QCOMPARE(query.value(4).toString(), QStringLiteral("下颌第一磨牙是近中、远中两个根"));
    QVERIFY(query.exec("select queText from tQue where queId=101") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("上颌中切牙唇面的主要形态特点是"));
}

// Running the upgrade again on its own result must change no row; more than 100 lines shows the
// dump really read the bank.
void TestDatabaseUpgrade::secondUpgradeChangesNothing()
{
    QCOMPARE(upgrade(m_bank, m_reference), 0);
    const QStringList once = dump(m_bank);
    QVERIFY(once.size() > 100);
    QCOMPARE(upgrade(m_bank, m_reference), 0);
    QCOMPARE(dump(m_bank), once);
}

// CREATE TABLE AS copies columns without any PRIMARY KEY, so queId becomes an ordinary column next
// to a separate row id.
void TestDatabaseUpgrade::mergeAlikeForEveryKeyKind_data()
{
    // A question table whose key is not its row id (a plain column, as an older or hand-made
    // bank may have it) is merged row by row; the result must be the one of the row-id key.
    const QString plainKey = QStringLiteral("CREATE TABLE tQuePlain AS SELECT * FROM tQue;DROP TABLE tQue;"
                                            "ALTER TABLE tQuePlain RENAME TO tQue");
    QTest::addColumn<QStringList>("bankChanges");
    QTest::addColumn<QStringList>("referenceChanges");
    // The text is split on semicolons because execAll runs one statement per query.
    QTest::newRow("plain key in the reference") << QStringList() << plainKey.split(QLatin1Char(';'));
    QTest::newRow("plain key in the bank") << plainKey.split(QLatin1Char(';')) << QStringList();
    QTest::newRow("plain key in both") << plainKey.split(QLatin1Char(';')) << plainKey.split(QLatin1Char(';'));
}

// A first upgrade of an unchanged copy gives the row-id result; the same upgrade with the plain
// key in either bank or both must give the same question rows.
void TestDatabaseUpgrade::mergeAlikeForEveryKeyKind()
{
    QFETCH(QStringList, bankChanges);
    QFETCH(QStringList, referenceChanges);
    const QString questions = QStringLiteral("select queId,cateListId,queText,answer,prompt,IsDel,userStatus,"
                                             "userAnswer,userTime,userFav,userNote,videoUrl from tQue order by queId");
    const auto rows = [&questions](const QString &path) {
        BankConnection connection(QStringLiteral("rows"));
        QStringList lines;
        if (!connection.open(path, true))
            return lines;
        QSqlQuery query(connection.database());
        query.exec(questions);
        while (query.next()) {
            QStringList cells;
            for (int i = 0; i < query.record().count(); ++i)
                cells.append(query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
            lines.append(cells.join(QLatin1Char('|')));
        }
        return lines;
    };
    const QString rowIdBank = m_dir->filePath(QStringLiteral("rowid.db"));
    QVERIFY(QFile::copy(m_bank, rowIdBank));
    QCOMPARE(upgrade(rowIdBank, m_reference), 0);
    const QStringList expected = rows(rowIdBank);
    // More than 20 rows shows the baseline was really read, so an empty list cannot match an empty
    // list.
    QVERIFY(expected.size() > 20);

    QVERIFY(execAll(m_bank, bankChanges));
    const QString reference = referenceCopy();
    QVERIFY(execAll(reference, referenceChanges));
    QCOMPARE(upgrade(m_bank, reference), 0);
    QCOMPARE(rows(m_bank), expected);
}

// Each row names changes to the bank and the reference, how the reference file is made, whether
// the working copy's place is taken, and a part of the error the learner must be shown.
void TestDatabaseUpgrade::failureLeavesBankAsItWas_data()
{
    QTest::addColumn<QStringList>("bankChanges");
    QTest::addColumn<QStringList>("referenceChanges");
    QTest::addColumn<QString>("referenceFile"); // "copy", "missing", "garbage"
    QTest::addColumn<bool>("workingCopyBlocked");
    QTest::addColumn<QString>("error");
    QTest::newRow("reference missing") << QStringList() << QStringList() << "missing" << false << "打开[";
    QTest::newRow("reference is no bank")
        << QStringList() << QStringList() << "garbage" << false << "select count(*) from sqlite_master";
    QTest::newRow("reference without sysConfig")
        << QStringList() << QStringList{"drop table sysConfig"} << "copy" << false << "no such table";
    QTest::newRow("question table without its key")
        << QStringList() << QStringList{"alter table tQue rename column queId to questionId"} << "copy" << false
        << "no column queId";
    // writable_schema lets the stored CREATE text of tKnowPoint carry a second statement, which
    // the upgrade must refuse rather than run.
    QTest::newRow("a stored CREATE text of two statements")
        << QStringList()
        << QStringList{"PRAGMA writable_schema=ON",
                       "update sqlite_master set sql='CREATE TABLE tKnowPoint (pointId INTEGER PRIMARY KEY, cateId "
                       "INTEGER, title TEXT, content TEXT); DROP TABLE tQueLog' where name='tKnowPoint'"}
        << "copy" << false << "not one CREATE TABLE statement";
    // Rebuilds tQueType with a column whose default is CURRENT_TIMESTAMP; SQLite refuses ADD
    // COLUMN with a default that is not constant, so the upgrade fails on that statement.
    QTest::newRow("a column that cannot be added")
        << QStringList()
        << QStringList{"create table tQueTypeNew (queTypeId INTEGER PRIMARY KEY, queTypeName TEXT, memo TEXT, score "
                       "INTEGER, sortNo INTEGER, exam_count INTEGER, created TEXT DEFAULT CURRENT_TIMESTAMP)",
                       "insert into tQueTypeNew (queTypeId,queTypeName,memo,score,sortNo,exam_count) "
                       "select * from tQueType",
                       "drop table tQueType", "alter table tQueTypeNew rename to tQueType"}
        << "copy" << false << "ALTER TABLE \"tQueType\" ADD COLUMN \"created\" TEXT DEFAULT CURRENT_TIMESTAMP";
    // The trigger goes into the learner's bank and refuses only row 50 of tQueOpt, so the failure
    // comes after earlier rows of the same table were written.
    QTest::newRow("a row that cannot be written halfway through a table")
        << QStringList{"CREATE TRIGGER refuse BEFORE INSERT ON tQueOpt WHEN NEW.optId = 50 "
                       "BEGIN SELECT RAISE(ABORT, 'refused row'); END"}
        << QStringList() << "copy" << false << "refused row";
    // Either bank leaves the answer log a name for its row numbers; together they would leave none.
    QTest::newRow("a column that takes the last name of the answer log's row numbers")
        << QStringList{"alter table tQueLog add column oid INTEGER", "alter table tQueLog add column _rowid_ INTEGER"}
        << QStringList{"alter table tQueLog add column rowid INTEGER"} << "copy" << false
        << "数据表[tQueLog]会带有本程序的题库没有的遮住行号的列(rowid、oid、_rowid_)";
    // A directory holding a file is placed where the working copy goes, so the upgrade cannot
    // remove it and fails before it starts.
    QTest::newRow("working copy cannot be made") << QStringList() << QStringList() << "copy" << true << "删除[";
}

// Whatever fails, the bank's bytes must equal those from before, no rollback journal may be left,
// and a working copy remains only where the test blocked its place.
void TestDatabaseUpgrade::failureLeavesBankAsItWas()
{
    QFETCH(QStringList, bankChanges);
    QFETCH(QStringList, referenceChanges);
    QFETCH(QString, referenceFile);
    QFETCH(bool, workingCopyBlocked);
    QFETCH(QString, error);

    QVERIFY(execAll(m_bank, bankChanges));
    // Taken after the row's own changes to the bank, so only what the upgrade does is compared.
    m_bankBytes = fileBytes(m_bank);
    // For "missing" nothing is ever made at this path; "garbage" fills it with 8192 bytes that are
    // no database.
    QString reference = m_dir->filePath(QStringLiteral("missing.db"));
    if (referenceFile == QLatin1String("copy")) {
        reference = referenceCopy();
        QVERIFY(execAll(reference, referenceChanges));
    } else if (referenceFile == QLatin1String("garbage")) {
        QFile file(reference);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    if (workingCopyBlocked)
        QVERIFY(QDir().mkpath(BankUpgrade::workingCopyPath(m_bank) + QStringLiteral("/occupied")));

    QCOMPARE(upgrade(m_bank, reference), -1);
    QVERIFY2(SqliteClass::instance()->lastError().contains(error), qPrintable(SqliteClass::instance()->lastError()));
    QCOMPARE(fileBytes(m_bank), m_bankBytes);
    QVERIFY(!QFile::exists(m_bank + QStringLiteral("-journal")));
    QCOMPARE(QFile::exists(BankUpgrade::workingCopyPath(m_bank)), workingCopyBlocked);
}

// Each row says where the write limit is met, the exact error the learner reads, and a pattern for
// the log message the upgrade must emit.
void TestDatabaseUpgrade::fileLimitIsToldInWords_data()
{
    QTest::addColumn<bool>("atHandOver"); // else while the bank is copied aside
    QTest::addColumn<QString>("failure"); // what the learner reads, %1 the bank
    QTest::addColumn<QString>("logged");  // the system's or engine's own text, for the log

    // The file grows past what may be written: the system says so for the copy; the engine,
    // which only tells a full disk apart, reports a failed write.
    QTest::newRow("copy aside") << false << "[Error:]写入[%1.upgrade]文件失败!(磁盘空间不足)"
                                << "^.*MedicalDB\\.db\\.upgrade: File too large$";
    QTest::newRow("hand-over") << true << "[Error:]写入[%1]文件失败!(写入磁盘时出错)"
                               << "^sqlite3_backup_step:disk I/O error$";
}

// The limit is held in an optional so that it starts only where the row wants it, either at once
// or when the hand-over begins.
void TestDatabaseUpgrade::fileLimitIsToldInWords()
{
    QFETCH(bool, atHandOver);
    QFETCH(QString, failure);
    QFETCH(QString, logged);

    // Every write past the limit fails: half the bank for the copy aside; at the hand-over
    // the engine's first write into the bank's journal.
    std::optional<FileSizeLimit> limit;
    if (atHandOver) {
        // The hook is first called with no page copied, after the working copy is complete, so
        // only writes into the bank meet the 16-byte limit.
        BankUpgrade::setHandOverHook([&limit](int copied, int) {
            if (copied == 0)
                limit.emplace(16);
        });
    } else {
        // Half the bank's size lets the copy aside begin and then fail partway.
        limit.emplace(rlim_t(m_bankBytes.size() / 2));
    }
    // The guard clears the hook and lifts the limit even when a check below returns early, so
    // later tests do not inherit them.
    const auto unhook = qScopeGuard([&limit] {
        BankUpgrade::setHandOverHook({});
        limit.reset();
    });
    // The upgrade's critical log is expected, and its text must match the pattern.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(logged));
    const int result = upgrade(m_bank, m_reference);
    // Records whether a limit was really in force before lifting it, so a run that never met the
    // limit cannot pass.
    const bool limited = limit && limit->active();
    limit.reset();

    QVERIFY(limited);
    QCOMPARE(result, -1);
    QCOMPARE(SqliteClass::instance()->lastError(), failure.arg(m_bank));
    QCOMPARE(fileBytes(m_bank), m_bankBytes);
}

// The upgrade runs on its own thread and asks that same thread to stop once the question-table
// update begins; run must fail with the copier's interruption text and leave the bank and folder
// as they were.
void TestDatabaseUpgrade::interruptionLeavesBankAsItWas()
{
    int result = 0;
    QString error;
    QScopedPointer<QThread> thread(QThread::create([this, &result, &error] {
        BankUpgrade upgrade(m_bank, m_reference, [](int, int, const QString &text) {
            if (text.startsWith(QStringLiteral("更新数据表")))
                QThread::currentThread()->requestInterruption();
        });
        result = upgrade.run() ? 0 : -1;
        error = upgrade.errorText();
    }));
    thread->start();
    QVERIFY(thread->wait(kEventWaitMs));
    QCOMPARE(result, -1);
    QCOMPARE(error, TableCopier::interruptedText());
    QCOMPARE(fileBytes(m_bank), m_bankBytes);
    QVERIFY(!QFile::exists(BankUpgrade::workingCopyPath(m_bank)));
}

// The shared connection writes an answer in the middle of the merge; that upgrade must give up and
// leave the file as the write left it, and a second upgrade must keep the answer.
void TestDatabaseUpgrade::writeDuringUpgradeIsNotLost()
{
    // A learner's answer saved on the shared connection while the upgrade merges.
    SqliteClass *db = SqliteClass::instance();
    QCOMPARE(db->openDatabase(m_bank, SecretSettings::databasePassphrase(), 1), int(SqliteClass::Opened));
    QByteArray afterWrite;
    const QMetaObject::Connection connection =
        connect(db, &SqliteClass::sendCopyTable, this, [this, &afterWrite](int, int, const QString &text) {
            // Writing only once keeps every later progress signal of the same upgrade from writing
            // again and from replacing the snapshot.
            if (!afterWrite.isEmpty() || !text.startsWith(QStringLiteral("更新数据表")))
                return;
            QSqlQuery query(QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false));
            QVERIFY(query.exec(QStringLiteral("update tQue set userAnswer='E' where queId=104")));
            afterWrite = fileBytes(m_bank);
        });
    const int result = upgrade(m_bank, m_reference);
    disconnect(connection);
    QCOMPARE(result, -1);
    QVERIFY(!afterWrite.isEmpty());
    // The file equals the one right after the write, so the failed upgrade wrote nothing over it.
    QCOMPARE(fileBytes(m_bank), afterWrite);
    QCOMPARE(upgrade(m_bank, m_reference), 0);
    BankConnection check(QStringLiteral("check"));
    QVERIFY(check.open(m_bank, true));
    QSqlQuery query(check.database());
    QVERIFY(query.exec("select userAnswer from tQue where queId=104") && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("E"));
}

// Another copy of the program restores its backup while the upgrade merges: the restored bank
// stays as it was put in place, and the upgrade says why it did not go through rather than
// writing its pages into the file the restore replaced.
void TestDatabaseUpgrade::bankRenamedOverDuringUpgradeIsTold()
{
    // The restored file differs from the bank in question 104's answer, so its bytes can be told
    // apart from both the old and the upgraded bank.
    const QString restored = m_dir->filePath(QStringLiteral("restored.db"));
    QVERIFY(QFile::copy(m_bank, restored));
    QVERIFY(execAll(restored, {QStringLiteral("update tQue set userAnswer='R' where queId=104")}));
    const QByteArray restoredBytes = fileBytes(restored);
    bool renamed = false;
    const QMetaObject::Connection connection =
        connect(SqliteClass::instance(), &SqliteClass::sendCopyTable, this, [&](int, int, const QString &text) {
            if (!renamed && text.startsWith(QStringLiteral("更新数据表")))
                renamed = BankReplacement::renameOver(restored, m_bank);
        });
    const int result = upgrade(m_bank, m_reference);
    disconnect(connection);
    QVERIFY(renamed);
    QCOMPARE(result, -1);
    QVERIFY2(SqliteClass::instance()->lastError().contains(QStringLiteral("题库在升级期间被替换")),
             qPrintable(SqliteClass::instance()->lastError()));
    // The file at the bank's path is exactly the restored one, so no upgraded page went into it.
    QCOMPARE(fileBytes(m_bank), restoredBytes);
    QVERIFY(!QFile::exists(BankUpgrade::workingCopyPath(m_bank)));
}

// A reader thread starts when the question-table update begins and keeps a read transaction open
// for 500 ms; the upgrade must wait for it and still succeed.
void TestDatabaseUpgrade::readerAtReplacementIsWaitedFor()
{
    // Another connection reads the bank (holds its shared lock) when the bank is to be replaced.
    QSemaphore locked;
    QScopedPointer<QThread> reader(QThread::create([this, &locked] {
        BankConnection connection(QStringLiteral("reader"));
        QVERIFY(connection.open(m_bank, true));
        QSqlQuery query(connection.database());
        QVERIFY(query.exec(QStringLiteral("BEGIN")));
        QVERIFY(query.exec(QStringLiteral("select count(*) from tQue")) && query.next());
        // finish ends the statement, but the open transaction still holds the shared lock until
        // COMMIT.
        query.finish();
        locked.release();
        QThread::msleep(500);
        QVERIFY(query.exec(QStringLiteral("COMMIT")));
    }));
    const QMetaObject::Connection connection = connect(
        SqliteClass::instance(), &SqliteClass::sendCopyTable, this, [&reader, &locked](int, int, const QString &text) {
            // Starts the reader only once, and only after the merge has begun, so the lock is held
            // when the upgraded bank is handed over.
            if (!reader->isRunning() && !reader->isFinished() && text.startsWith(QStringLiteral("更新数据表"))) {
                reader->start();
                // Waits until the reader holds its lock, so the upgrade cannot continue before the
                // lock exists.
                QVERIFY(locked.tryAcquire(1, kEventWaitMs));
            }
        });
    const int result = upgrade(m_bank, m_reference);
    disconnect(connection);
    QVERIFY(reader->wait(kEventWaitMs));
    QCOMPARE(result, 0);
    BankConnection check(QStringLiteral("check"));
    QVERIFY(check.open(m_bank, true));
    QSqlQuery query(check.database());
    QVERIFY(query.exec("select count(*) from tKnowPoint") && query.next());
    QCOMPARE(query.value(0).toInt(), 3);
}

// A writer thread holds an exclusive transaction for 300 ms before the upgrade begins; the upgrade
// must wait and then carry the writer's committed favourite into the result.
void TestDatabaseUpgrade::writerAtTheStartIsWaitedFor()
{
    // Another connection is writing the bank (holds its exclusive lock) when the repair starts.
    QSemaphore locked;
    QScopedPointer<QThread> writer(QThread::create([this, &locked] {
        BankConnection connection(QStringLiteral("writer"));
        QVERIFY(connection.open(m_bank, false));
        QSqlQuery query(connection.database());
        QVERIFY(query.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(query.exec(QStringLiteral("update tQue set userFav = 1 where queId = 103")));
        locked.release();
        QThread::msleep(300);
        QVERIFY(query.exec(QStringLiteral("COMMIT")));
    }));
    writer->start();
    // The upgrade starts only once the writer holds its lock.
    QVERIFY(locked.tryAcquire(1, kEventWaitMs));
    const int result = upgrade(m_bank, m_reference);
    QVERIFY(writer->wait(kEventWaitMs));
    QCOMPARE(result, 0);
    BankConnection check(QStringLiteral("check"));
    QVERIFY(check.open(m_bank, true));
    QSqlQuery query(check.database());
    QVERIFY(query.exec("select userFav from tQue where queId = 103") && query.next());
    QCOMPARE(query.value(0).toInt(), 1);
}

// Makes one save of the named kind through the program's connection and returns what the singleton
// returned; an unknown kind returns -1.
int TestDatabaseUpgrade::save(const QString &kind)
{
    SqliteClass *db = SqliteClass::instance();
    if (kind == QLatin1String("answer"))
        return db->saveAnswer(104, QStringLiteral("E"), QStringLiteral("2"), QStringLiteral("1"));
    if (kind == QLatin1String("favourite"))
        return db->setUserFav(103, 1);
    if (kind == QLatin1String("report")) {
        SqliteData report;
        report.value3 = QStringLiteral("1");
        report.value4 = QStringLiteral("<p>交接时保存的报告</p>");
        report.value5 = QStringLiteral("18/20");
        return db->insertExamReport(&report);
    }
    if (kind == QLatin1String("feedback"))
        return db->insertFeedbackLog(QStringLiteral("交接时写下的反馈"), QStringLiteral("002"),
                                     QStringLiteral("2025-01-02 03:04:05"));
    return -1;
}

void TestDatabaseUpgrade::saveDuringHandOverIsKept_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // After the answer save, question 104 must hold answer E with status 2, and the log must have
    // exactly one row with that answer.
    QTest::newRow("answer") << "answer"
                            << "select userAnswer||'/'||userStatus||'/'||(select count(*) from tQueLog where "
                               "queId=104 and userAnswer='E') from tQue where queId=104"
                            << "E/2/1";
    QTest::newRow("favourite") << "favourite"
                               << "select userFav from tQue where queId=103"
                               << "1";
    QTest::newRow("saved report") << "report"
                                  << "select count(*) from ConfigTable where V3='<p>交接时保存的报告</p>'"
                                  << "1";
    QTest::newRow("feedback in the outbox") << "feedback"
                                            << "select count(*) from tQueLog where userNote='交接时写下的反馈'"
                                            << "1";
}

// The hook pauses the upgrade thread where it is about to copy into the bank and lets the test
// thread save meanwhile; the upgraded bank must then contain the save.
void TestDatabaseUpgrade::saveDuringHandOverIsKept()
{
    // The learner saves on the program's own connection while the upgrade, on its thread,
    // is about to copy the working copy into the bank.
    QFETCH(QString, kind);
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    SqliteClass *db = SqliteClass::instance();
    QCOMPARE(db->openDatabase(m_bank, SecretSettings::databasePassphrase(), 1), int(SqliteClass::Opened));
    QSemaphore handOver;
    QSemaphore saved;
    // Acts only on the first call, when no page has been copied; later calls return at once.
    BankUpgrade::setHandOverHook([&handOver, &saved](int copied, int) {
        if (copied > 0)
            return;
        handOver.release();
        // The upgrade waits for the save at most kSaveWaitMs, so a save blocked on the bank's lock
        // cannot hold the hand-over forever.
        saved.tryAcquire(1, kSaveWaitMs);
    });
    const auto unhook = qScopeGuard([] { BankUpgrade::setHandOverHook({}); });
    bool upgraded = false;
    QString error;
    QScopedPointer<QThread> thread(QThread::create([this, &upgraded, &error] {
        BankUpgrade upgrade(m_bank, m_reference, {});
        upgraded = upgrade.run();
        error = upgrade.errorText();
    }));
    thread->start();
    const bool reached = handOver.tryAcquire(1, kEventWaitMs);
    // A hook that was never reached gives -1, and no save is tried against a bank whose state is
    // unknown.
    const int result = reached ? save(kind) : -1;
    // Released in every case, so the paused upgrade goes on even when the save failed or never
    // ran.
    saved.release();
    QVERIFY(thread->wait(kEventWaitMs));
    // Checked after the thread has ended, so a failing test does not leave the upgrade thread
    // running.
    QVERIFY2(reached, "the upgrade never reached the hand-over");
    QVERIFY2(result == 0, qPrintable(db->lastError()));
    QVERIFY2(upgraded, qPrintable(error));

    BankConnection check(QStringLiteral("check"));
    QVERIFY(check.open(m_bank, true));
    QSqlQuery query(check.database());
    QVERIFY(query.exec(sql) && query.next());
    QVERIFY2(query.value(0).toString() == expected, "the save made during the hand-over is lost");
    QVERIFY(query.exec("select count(*) from tKnowPoint") && query.next());
    QCOMPARE(query.value(0).toInt(), 3);
}

void TestDatabaseUpgrade::killedUpgradeLeavesBankAsItWas_data()
{
    QTest::addColumn<QString>("stop");
    // Whether part of the upgraded bank is already in the bank's file when the child dies.
    QTest::addColumn<bool>("bankWritten");
    // Killed while merging into the working copy, so nothing has yet gone into the bank.
    QTest::newRow("merging into the working copy") << kStopInMerge << false;
    QTest::newRow("bank locked, nothing copied yet") << "0" << false;
    // Killed with half the pages written, so both the file and its journal exist when the child
    // dies.
    QTest::newRow("half the pages copied into the bank") << "50" << true;
}

// The child, this same executable, upgrades the bank and stops where the row asks; the test
// records the files' state, kills it, and checks that reopening the bank rolls it back to its old
// bytes.
void TestDatabaseUpgrade::killedUpgradeLeavesBankAsItWas()
{
    QFETCH(QString, stop);
    QFETCH(bool, bankWritten);
    // A long answer log makes the bank larger than the engine's page cache, so that the copy
    // into the bank writes pages into its file before it commits.
    QVERIFY(
        execAll(m_bank, {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
                         "INSERT INTO tQueLog (type, userNote) SELECT '002', printf('%d %.3990c', i, 'x') FROM n"}));
    m_bankBytes = fileBytes(m_bank);
    const QString journal = m_bank + QStringLiteral("-journal");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildBank), m_bank);
    environment.insert(QString::fromLatin1(kChildReference), m_reference);
    environment.insert(QString::fromLatin1(kChildStop), stop);
    child.setProcessEnvironment(environment);
    // The child's error output goes straight to the test's, while its standard output is kept for
    // the stop word.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Starts this test binary again; main sees the child variable and runs the upgrade instead of
    // the tests.
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForStarted(kEventWaitMs));
    QByteArray output;
    // Reads until the stop word arrives, the child exits, or no output comes within kEventWaitMs.
    while (!output.contains(kChildStopped) && child.state() == QProcess::Running &&
           child.waitForReadyRead(kEventWaitMs))
        output += child.readAllStandardOutput();
    const bool stopped = output.contains(kChildStopped);
    // The files are looked at while the child is still paused, before the kill can change
    // anything.
    const bool workingCopyThere = QFile::exists(BankUpgrade::workingCopyPath(m_bank));
    const bool written = fileBytes(m_bank) != m_bankBytes;
    const bool journalThere = QFile::exists(journal);
    child.kill();
    QVERIFY(child.waitForFinished(kEventWaitMs));
    QVERIFY2(stopped, output.constData());
    // A killed process ends with a crash exit; a normal exit would mean the child finished or
    // failed on its own.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY(workingCopyThere);
    QCOMPARE(written, bankWritten);
    // The rollback journal exists exactly when pages have gone into the bank's file.
    QCOMPARE(journalThere, bankWritten);

    // Opened as every connection opens it, the bank rolls the unfinished copy back from its
    // journal: it is the bank from before, never part old and part new.
    {
        BankConnection bank(QStringLiteral("reopen"));
        // Opened writable like the program's own connections; the first statement finds the
        // journal and rolls the unfinished copy back.
        QVERIFY2(bank.open(m_bank, false), qPrintable(bank.errorText()));
        QSqlQuery query(bank.database());
        QVERIFY(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
    }
    // After the rollback the journal is gone and the file is again the bank from before the
    // upgrade.
    QVERIFY(!QFile::exists(journal));
    QVERIFY2(fileBytes(m_bank) == m_bankBytes, "the bank is not the one from before the upgrade");
    // What the dead run left is cleared by the next one, which succeeds.
    QCOMPARE(upgrade(m_bank, m_reference), 0);
    QVERIFY(!QFile::exists(BankUpgrade::workingCopyPath(m_bank)));
}

// Only one plain CREATE TABLE, with or without a closing semicolon or trailing comment, that
// compiles and names no existing table is accepted; more statements, other kinds, temporary tables
// and empty text are refused.
void TestDatabaseUpgrade::createTextCheck_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("one table") << "CREATE TABLE tNew (a INTEGER, b TEXT)" << true;
    QTest::newRow("lower case with semicolon") << "create table tNew(a);" << true;
    QTest::newRow("trailing comment") << "CREATE TABLE tNew (a) -- from the newer bank" << true;
    QTest::newRow("second statement") << "CREATE TABLE tNew (a); DROP TABLE tQue" << false;
    QTest::newRow("second statement after a comment") << "CREATE TABLE tNew (a) /* x */; DELETE FROM tQue" << false;
    QTest::newRow("two tables") << "CREATE TABLE tNew (a); CREATE TABLE tOther (b)" << false;
    QTest::newRow("an index") << "CREATE INDEX iNew ON tQue (queText)" << false;
    QTest::newRow("a temporary table") << "CREATE TEMP TABLE tNew (a)" << false;
    QTest::newRow("a trigger") << "CREATE TRIGGER t AFTER INSERT ON tQue BEGIN DELETE FROM tQueLog; END" << false;
    QTest::newRow("does not compile") << "CREATE TABLE tNew (" << false;
    QTest::newRow("an existing table") << "CREATE TABLE tQue (a)" << false;
    QTest::newRow("empty") << "" << false;
}

void TestDatabaseUpgrade::createTextCheck()
{
    QFETCH(QString, sql);
    QFETCH(bool, accepted);
    BankConnection connection(QStringLiteral("check"));
    QVERIFY(connection.open(m_bank, true));
    // The check gets the bank's raw handle, so the existing table and a text that does not compile
    // are judged against this bank.
    QCOMPARE(BankUpgrade::isSingleCreateTable(connection.handle(), sql), accepted);
}

// A main of its own, rather than the test macro, lets the same binary act as the killed child when
// its variable is set.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kChildBank))
        return runUpgradeChild();
    TestDatabaseUpgrade test;
    // Records the source folder so that Qt's test data lookups work from this main.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "TestDatabaseUpgrade.moc"
