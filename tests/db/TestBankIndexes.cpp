#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "support/DemoBankFixture.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QtTest>

// Opening a bank adds the indexes the chapter lists and question reads need when the
// bank was shipped without them, and only those it lacks; it drops the triggers and views
// that no bank of the program holds.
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
    void triggersAndViewsGoAtTheOpening();

private:
    static QStringList indexes();
    // Closes the singleton's connection and opens the copy again, as the next start would.
    bool reopen() const;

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
    const QStringList learnerState = {"tQue(idx_tQue_IsDel)", "tQue(idx_tQue_userTime)"};
    const auto learnerIndexes = [] {
        QStringList found;
        for (const QString &index : indexes()) {
            if (index.startsWith(QLatin1String("tQue(idx_tQue_IsDel")) ||
                index.startsWith(QLatin1String("tQue(idx_tQue_userTime")))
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
        QVERIFY(SmallBankCopy::exec({"drop index idx_tQue_IsDel", "drop index idx_tQue_userTime"}));
        QVERIFY2(sqlite->backupDatabase(backup) == 0, qPrintable(sqlite->lastError()));
        QVERIFY(reopen());
        QCOMPARE(learnerIndexes(), learnerState);
        QVERIFY2(sqlite->restoreDatabase(backup) == 0, qPrintable(sqlite->lastError()));
    }
    QCOMPARE(learnerIndexes(), learnerState);
}

// A bank that came with triggers before such banks were refused: from the next start on, the
// learner's answers keep the log.
void TestBankIndexes::triggersAndViewsGoAtTheOpening()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->saveAnswer(103, QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("001")), 0);
    QVERIFY(
        SmallBankCopy::exec({"create trigger wipeLog after update on tQue begin delete from tQueLog; end",
                             "create trigger \"odd \"\"name\" after insert on tQueLog begin delete from tQueLog; end",
                             "create view answered as select queId from tQue where userStatus <> 0"}));
    const QStringList before = indexes();
    const QString log = SmallBankCopy::answerLog();
    QVERIFY(reopen());

    QCOMPARE(SmallBankCopy::scalar("select count(*) from sqlite_master where type in ('trigger', 'view')").toInt(), 0);
    QCOMPARE(indexes(), before);
    QCOMPARE(sqlite->saveAnswer(104, QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("001")), 0);
    QCOMPARE(SmallBankCopy::answerLog(), log + QStringLiteral(";104=B"));
}

QTEST_GUILESS_MAIN(TestBankIndexes)
#include "TestBankIndexes.moc"
