#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "support/BankLockHolder.h"
#include "support/CraftedBank.h"
#include "support/DemoBankFixture.h"
#include "support/FileBytes.h"
#include "support/LogCapture.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QtTest>

// Opening a bank adds the indexes the chapter lists and question reads need when the
// bank was shipped without them, and only those it lacks; it removes the triggers, views and
// virtual tables that no bank of the program holds, and refuses a bank with other code.
class TestBankIndexes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void missingIndexesAreAdded_data();
    void missingIndexesAreAdded();
    void learnerStateIndexesOutliveUpgradeAndRestore_data();
    void learnerStateIndexesOutliveUpgradeAndRestore();
    void codeOfAnInstalledBankAtTheOpening_data();
    void codeOfAnInstalledBankAtTheOpening();
    void codeThatCannotGoRefusesTheBank();
    void codeMeetingALockWaitsForIt();

private:
    static QStringList indexes();
    // Closes the singleton's connection and opens the copy again, as the next start would.
    bool reopen() const;
    // Closes the singleton's connection and puts in the copy's place the bank of that kind made
    // from it; the path of the bank.
    QString installCrafted(CraftedBank::Kind kind);

    TempWorkDir m_workDir;
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestBankIndexes::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestBankIndexes::cleanup()
{
    m_bank.reset();
}

QStringList TestBankIndexes::indexes()
{
    QStringList names;
    QSqlQuery query(SmallBankCopy::connection());
    query.exec("select tbl_name || '(' || name || ')' from sqlite_master where type = 'index' and sql is not null "
               "order by tbl_name, name");
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

bool TestBankIndexes::reopen() const
{
    SqliteClass *sqlite = SqliteClass::instance();
    sqlite->closeDatabase();
    return sqlite->openDatabase(m_bank->folder(), SecretSettings::databasePassphrase(), 0) == SqliteClass::Opened;
}

void TestBankIndexes::missingIndexesAreAdded_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QStringList>("present");
    QTest::newRow("all added back") << QStringList() << QStringList()
                                    << QStringList{"tCate(idx_tCate_faId)",       "tQue(idx_tQue_cateListId)",
                                                   "tQueOpt(idx_tQueOpt_queId)",  "tCateList(idx_tCateList_cateId)",
                                                   "mjQue(idx_mjQue_cateListId)", "tQue(idx_tQue_userTime)",
                                                   "tQue(idx_tQue_IsDel)"};
    QTest::newRow("a shipped index on the answer time is kept, not doubled")
        << QStringList{"create index ShippedAnswerTime on tQue (userTime)"} << QStringList{"tQue(idx_tQue_userTime)"}
        << QStringList{"tQue(ShippedAnswerTime)", "tQue(idx_tQue_IsDel)"};
    QTest::newRow("an index of the bank's own is kept, not doubled")
        << QStringList{"create index ShippedQueGroup on tQue (cateListId, ord)"}
        << QStringList{"tQue(idx_tQue_cateListId)"} << QStringList{"tQue(ShippedQueGroup)", "tCate(idx_tCate_faId)"};
    QTest::newRow("an index on another first column does not count")
        << QStringList{"create index ShippedQueOrd on tQue (ord, cateListId)"} << QStringList()
        << QStringList{"tQue(ShippedQueOrd)", "tQue(idx_tQue_cateListId)"};
    QTest::newRow("a family the bank lacks is skipped")
        << QStringList{"drop table mjQueOpt", "drop table mjQue"}
        << QStringList{"mjQue(idx_mjQue_cateListId)", "mjQueOpt(idx_mjQueOpt_queId)"}
        << QStringList{"mjCateList(idx_mjCateList_cateId)", "tQue(idx_tQue_cateListId)"};
}

void TestBankIndexes::missingIndexesAreAdded()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, absent);
    QFETCH(QStringList, present);
    QStringList drops;
    for (const QString &index : indexes())
        drops.append(QStringLiteral("drop index %1").arg(index.section('(', 1).chopped(1)));
    QVERIFY(SmallBankCopy::exec(drops + setup));
    QVERIFY(reopen());

    const QStringList after = indexes();
    for (const QString &index : present)
        QVERIFY2(after.contains(index), qPrintable(after.join(' ')));
    for (const QString &index : absent)
        QVERIFY2(!after.contains(index), qPrintable(after.join(' ')));
    // The open still succeeded without touching the last error.
    QVERIFY(!SqliteClass::instance()->lastError().contains(QStringLiteral("CREATE INDEX")));
    QCOMPARE(SqliteClass::instance()->getCategoryQuestionCount(112), 3);
}

void TestBankIndexes::learnerStateIndexesOutliveUpgradeAndRestore_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("upgraded from a newer bank without them") << "upgrade";
    QTest::newRow("restored from a backup made without them") << "restore";
}

// The indexes the program adds stay with the bank through a data repair's upgrade and come
// back after a restore of a backup that lacks them; a backup is a byte copy of the bank.
void TestBankIndexes::learnerStateIndexesOutliveUpgradeAndRestore()
{
    QFETCH(QString, how);
    const QStringList learnerState = {"tQue(idx_tQue_IsDel)", "tQue(idx_tQue_userTime)", "tQueLog(idx_tQueLog_queId)"};
    const auto learnerIndexes = [&learnerState] {
        QStringList found;
        for (const QString &index : indexes()) {
            if (learnerState.contains(index))
                found.append(index);
        }
        return found;
    };
    QCOMPARE(learnerIndexes(), learnerState);
    SqliteClass *sqlite = SqliteClass::instance();
    const QString bank = m_bank->folder() + QStringLiteral("/MedicalDB.db");
    if (how == QLatin1String("upgrade")) {
        // The demo bank as generated is a shipped bank: it has none of the learner's indexes.
        const QString reference = m_workDir.path() + QStringLiteral("/reference.db");
        QVERIFY(QFile::copy(DemoBankFixture::smallBankFolder() + QStringLiteral("/MedicalDB.db"), reference));
        // The open connection sees the upgraded bank without opening it again, which would add them.
        QVERIFY2(sqlite->upgradeDatabase(bank, reference) == 0, qPrintable(sqlite->lastError()));
    } else {
        const QString backup = m_bank->folder() + QStringLiteral("/BKMedicalDB.db");
        QVERIFY(SmallBankCopy::exec(
            {"drop index idx_tQue_IsDel", "drop index idx_tQue_userTime", "drop index idx_tQueLog_queId"}));
        QVERIFY2(sqlite->backupDatabase(backup) == 0, qPrintable(sqlite->lastError()));
        QVERIFY(reopen());
        QCOMPARE(learnerIndexes(), learnerState);
        QVERIFY2(sqlite->restoreDatabase(backup) == 0, qPrintable(sqlite->lastError()));
    }
    QCOMPARE(learnerIndexes(), learnerState);
}

void TestBankIndexes::codeOfAnInstalledBankAtTheOpening_data()
{
    CraftedBank::addOpeningRows();
}

// A bank that came with code or a shape of its own before such banks were refused: from the
// next start on, the learner's answers keep the log and the file its size, or the bank is
// refused in words. The log tells as removed only what is gone.
void TestBankIndexes::codeOfAnInstalledBankAtTheOpening()
{
    QFETCH(int, kind);
    QFETCH(QString, refusal);
    QFETCH(int, opening);
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->saveAnswer(103, QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("001")), 0);
    const QString log = SmallBankCopy::answerLog();
    const QString bank = installCrafted(CraftedBank::Kind(kind));
    QVERIFY(!bank.isEmpty());
    const QByteArray crafted = fileBytes(bank);

    LogCapture capture;
    const int opened = sqlite->openDatabase(m_bank->folder(), SecretSettings::databasePassphrase(), 0);
    if (opening == CraftedBank::RefusedAtOpening) {
        QCOMPARE(opened, int(SqliteClass::ForeignShape));
        QVERIFY2(sqlite->lastError().contains(QStringLiteral("题库文件[MedicalDB.db]") + refusal),
                 qPrintable(sqlite->lastError()));
        QCOMPARE(capture.count(QStringLiteral("已删除")), 0);
        QCOMPARE(fileBytes(bank), crafted);
        return;
    }
    QVERIFY2(opened == SqliteClass::Opened, qPrintable(sqlite->lastError()));
    QCOMPARE(capture.count(QStringLiteral("已删除题库中的")) > 0, opening == CraftedBank::RemovedAtOpening);
    QCOMPARE(capture.count(QStringLiteral("没有删除")), 0);
    // Only tables and indexes are left, each with its pages; the program's own indexes stay.
    QCOMPARE(SmallBankCopy::scalar("select count(*) from sqlite_master where coalesce(rootpage, 0) = 0").toInt(), 0);
    QCOMPARE(SmallBankCopy::scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    const qint64 size = QFileInfo(bank).size();
    QCOMPARE(sqlite->saveAnswer(104, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("001")), 0);
    QCOMPARE(SmallBankCopy::answerLog(), log + QStringLiteral(";104=B"));
    QVERIFY(QFileInfo(bank).size() < size + CraftedBank::kRandomblobBytes / 4);
    QCOMPARE(CraftedBank::learnerWritesMisread(), QString());
    // The next opening finds nothing more to remove.
    capture.messages.clear();
    QVERIFY(reopen());
    QCOMPARE(capture.count(QStringLiteral("删除")), 0);
}

// A removal that fails, here because the file may only be read, leaves the bank's code where it
// was: the bank is refused in words, and the log never tells the code as removed.
void TestBankIndexes::codeThatCannotGoRefusesTheBank()
{
    const QString bank = installCrafted(CraftedBank::WithTriggerNamedInBytesThatAreNoText);
    QVERIFY(!bank.isEmpty());
    const QByteArray crafted = fileBytes(bank);
    LogCapture capture;
    QVERIFY(!m_bank->reopenReadOnly());
    QVERIFY2(SqliteClass::instance()->lastError().contains(QStringLiteral("带有本程序的题库没有的触发器,不能使用.")),
             qPrintable(SqliteClass::instance()->lastError()));
    QCOMPARE(capture.count(QStringLiteral("已删除")), 0);
    QCOMPARE(capture.count(QStringLiteral("没有删除")), 1);
    QCOMPARE(fileBytes(bank), crafted);
}

// Another program writing while the opening would remove the bank's code: the bank is busy,
// neither refused nor told as changed, and the next opening once the lock went removes the code.
void TestBankIndexes::codeMeetingALockWaitsForIt()
{
    const QString bank = installCrafted(CraftedBank::WithTriggerNamedInBytesThatAreNoText);
    QVERIFY(!bank.isEmpty());
    const QByteArray crafted = fileBytes(bank);
    SqliteClass *sqlite = SqliteClass::instance();
    {
        LogCapture capture;
        const BankLockHolder other(bank, 600000, false, BankLockHolder::WritesOnly);
        QVERIFY(other.held());
        const int opened = sqlite->openDatabase(m_bank->folder(), SecretSettings::databasePassphrase(), 0);
        QVERIFY2(opened == SqliteClass::Busy, qPrintable(sqlite->lastError()));
        QVERIFY2(sqlite->lastError().contains(QStringLiteral("正被其他程序占用")), qPrintable(sqlite->lastError()));
        QCOMPARE(capture.count(QStringLiteral("已删除")), 0);
        QCOMPARE(fileBytes(bank), crafted);
    }
    LogCapture capture;
    QVERIFY2(reopen(), qPrintable(sqlite->lastError()));
    QCOMPARE(capture.count(QStringLiteral("已删除题库中的")), 1);
    QCOMPARE(SmallBankCopy::scalar("select count(*) from sqlite_master where coalesce(rootpage, 0) = 0").toInt(), 0);
}

QString TestBankIndexes::installCrafted(CraftedBank::Kind kind)
{
    const QString bank = m_bank->folder() + QStringLiteral("/MedicalDB.db");
    const QString installed = m_workDir.path() + QStringLiteral("/installed.db");
    SqliteClass::instance()->closeDatabase();
    QFile::remove(installed);
    return QFile::copy(bank, installed) && CraftedBank::write(kind, installed, bank) ? bank : QString();
}

QTEST_GUILESS_MAIN(TestBankIndexes)
#include "TestBankIndexes.moc"
