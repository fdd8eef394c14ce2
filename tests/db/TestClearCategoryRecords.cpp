#include "db/SqliteClass.h"
#include "support/EventWait.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QSignalSpy>
#include <QtTest>

// Clearing a category's answers, favourites or notes, group by group with progress, in one
// transaction. Category 112 holds groups 2, 1 and 3: question 101 answered right and a
// favourite, 102 answered wrong with a note, 103 answered wrong.
class TestClearCategoryRecords : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void flags_data();
    void flags();
    void categoryWithoutGroups();
    void failureMidwayChangesNothing();
    void otherThreadsWriteOutlivesRollback();

private:
    // Answered, favourite and noted questions of category 112.
    static QList<int> countsOf112();
    // Every question of other categories and the whole answer log, to see that they stay.
    static QString untouchedRows();

    TempWorkDir m_workDir;
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestClearCategoryRecords::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestClearCategoryRecords::cleanup()
{
    m_bank.reset();
}

QList<int> TestClearCategoryRecords::countsOf112()
{
    const QString of112 = QStringLiteral(" from tQue where cateListId in (1, 2, 3)");
    return {SmallBankCopy::scalar("select count(*)" + of112 +
                                  " and userStatus = 0 and userAnswer is null and "
                                  "userTime is null")
                .toInt(),
            SmallBankCopy::scalar("select count(*)" + of112 + " and userFav = 1").toInt(),
            SmallBankCopy::scalar("select count(*)" + of112 + " and userNote is not null").toInt()};
}

QString TestClearCategoryRecords::untouchedRows()
{
    return SmallBankCopy::scalar(
               "select group_concat(row, ';') from (select queId || userStatus || ifnull(userAnswer, '-') || "
               "ifnull(userTime, '-') || userFav || ifnull(userNote, '-') as row from tQue where cateListId not in "
               "(1, 2, 3) union all select logId || queId || userStatus || userAnswer || userTime from tQueLog)")
        .toString();
}

void TestClearCategoryRecords::flags_data()
{
    QTest::addColumn<QString>("flags");
    QTest::addColumn<int>("result");
    // Questions of 112 unanswered, favourites and notes left afterwards (as shipped: 0, 1, 1).
    QTest::addColumn<QList<int>>("counts");
    QTest::newRow("everything") << "1,1,1" << 0 << QList<int>{3, 0, 0};
    QTest::newRow("answers") << "1,0,0" << 0 << QList<int>{3, 1, 1};
    QTest::newRow("favourites") << "0,1,0" << 0 << QList<int>{0, 0, 1};
    QTest::newRow("notes") << "0,0,1" << 0 << QList<int>{0, 1, 0};
    QTest::newRow("answers and notes keep favourites") << "1,0,1" << 0 << QList<int>{3, 1, 0};
    QTest::newRow("favourites and notes") << "0,1,1" << 0 << QList<int>{0, 0, 0};
    QTest::newRow("only exactly 1 sets a part") << "2,1,0" << 0 << QList<int>{0, 0, 1};
    QTest::newRow("a short text misses the later parts") << "1" << 0 << QList<int>{3, 1, 1};
    QTest::newRow("nothing chosen fails and changes nothing") << "0,0,0" << -1 << QList<int>{0, 1, 1};
    QTest::newRow("empty text") << "" << -1 << QList<int>{0, 1, 1};
}

void TestClearCategoryRecords::flags()
{
    QFETCH(QString, flags);
    QFETCH(int, result);
    QFETCH(QList<int>, counts);
    const QString others = untouchedRows();
    QVERIFY(!others.isEmpty());

    SqliteClass *sqlite = SqliteClass::instance();
    QSignalSpy spy(sqlite, &SqliteClass::sendClearQuestions);
    QCOMPARE(sqlite->clearCategoryRecords(flags, 112), result);
    QCOMPARE(countsOf112(), counts);
    QCOMPARE(untouchedRows(), others);

    QList<QList<QVariant>> expectedSignals;
    if (result == 0)
        expectedSignals = {{3, 1}, {3, 2}, {3, 3}};
    QCOMPARE(QList<QList<QVariant>>(spy), expectedSignals);
}

void TestClearCategoryRecords::categoryWithoutGroups()
{
    const QString others = untouchedRows();
    SqliteClass *sqlite = SqliteClass::instance();
    QSignalSpy spy(sqlite, &SqliteClass::sendClearQuestions);
    // Category 11's questions sit in its sections: it has no groups of its own to clear.
    QCOMPARE(sqlite->clearCategoryRecords(QStringLiteral("1,1,1"), 11), 0);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(countsOf112(), (QList<int>{0, 1, 1}));
    QCOMPARE(untouchedRows(), others);
}

void TestClearCategoryRecords::failureMidwayChangesNothing()
{
    // Groups are cleared in storage order 1, 2, 3; the second update fails.
    QVERIFY(SmallBankCopy::exec({"create trigger refuse_group_2 before update on tQue when old.cateListId = 2 "
                                 "begin select raise(abort, 'injected failure'); end"}));
    SqliteClass *sqlite = SqliteClass::instance();
    QSignalSpy spy(sqlite, &SqliteClass::sendClearQuestions);
    QCOMPARE(sqlite->clearCategoryRecords(QStringLiteral("1,1,1"), 112), -1);
    QVERIFY2(sqlite->lastError().contains(QStringLiteral("injected failure")), qPrintable(sqlite->lastError()));
    QCOMPARE(QList<QList<QVariant>>(spy), (QList<QList<QVariant>>{{3, 1}}));
    // Group 1 (question 101) was cleared before the failure and is back as it was.
    QCOMPARE(countsOf112(), (QList<int>{0, 1, 1}));
    QCOMPARE(SmallBankCopy::scalar("select userAnswer from tQue where queId = 101").toString(), QStringLiteral("A"));
    // The connection is usable again afterwards.
    QCOMPARE(sqlite->setUserFav(104, 1), 0);
    QCOMPARE(SmallBankCopy::scalar("select userFav from tQue where queId = 104").toInt(), 1);
}

void TestClearCategoryRecords::otherThreadsWriteOutlivesRollback()
{
    QVERIFY(SmallBankCopy::exec({"create trigger refuse_group_2 before update on tQue when old.cateListId = 2 "
                                 "begin select raise(abort, 'injected failure'); end"}));
    SqliteClass *sqlite = SqliteClass::instance();
    QScopedPointer<QThread> writer;
    int writeResult = -1;
    // While the transaction is open (after group 1), another thread marks a favourite elsewhere.
    connect(
        sqlite, &SqliteClass::sendClearQuestions, this,
        [&](int, int done) {
            if (done != 1)
                return;
            writer.reset(QThread::create([&] { writeResult = sqlite->setUserFav(104, 1); }));
            writer->start();
            // The writer must wait for the transaction; without that it would be done by now.
            writer->wait(200);
        },
        Qt::DirectConnection);
    QCOMPARE(sqlite->clearCategoryRecords(QStringLiteral("1,1,1"), 112), -1);
    disconnect(sqlite, &SqliteClass::sendClearQuestions, this, nullptr);
    QVERIFY(writer);
    QVERIFY(writer->wait(kEventWaitMs));
    QCOMPARE(writeResult, 0);
    QCOMPARE(SmallBankCopy::scalar("select userFav from tQue where queId = 104").toInt(), 1);
    QCOMPARE(countsOf112(), (QList<int>{0, 1, 1}));
}

QTEST_GUILESS_MAIN(TestClearCategoryRecords)
#include "TestClearCategoryRecords.moc"
