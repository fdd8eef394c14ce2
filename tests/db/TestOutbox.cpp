/*
 * Tests the outbox kept in tQueLog. insertFeedbackLog and insertErrorReportLog store rows of types
 * '002' and '003', and submitFeedbackLog sends them through the client given to setWebClient.
 * RecordingWebClient records each call and its payload, and the tests act as the service by
 * emitting sendRequestEnded with a status. The next row is sent only after the reply to the one
 * before. Per sending_data, status 0 removes the row, 1 keeps it and moves on, and -1 keeps it and
 * ends the run. init gives each case a fresh copy of the small bank and a new client.
 */
#include "db/SqliteClass.h"
#include "support/RecordingWebClient.h"
#include "support/RowNumberColumn.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QPointer>
#include <QtTest>

// The outbox of feedback and question-error reports: rows are sent one request at a
// time through the web client and leave tQueLog only when the service accepted them.
class TestOutbox : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sending_data();
    void sending();
    void rowsAreSentAsStored_data();
    void rowsAreSentAsStored();
    void aKeptRowIsSentAgainNextTime();
    void emptyOutbox();
    void repliesOutsideARunAreIgnored();
    void aReplacedClientEndsTheRun();
    void failures();

private:
    void storeThreeReports();
    static QStringList outboxTexts();

    // Lives as long as the test object, while m_bank is replaced by every init and released by
    // every cleanup.
    TempWorkDir m_workDir;
    QScopedPointer<SmallBankCopy> m_bank;
    // Guarded pointer, so a client deleted after being replaced reads as null instead of dangling.
    QPointer<RecordingWebClient> m_client;
};

void TestOutbox::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
    m_client = new RecordingWebClient;
    // Each case starts with a client that has recorded no calls.
    SqliteClass::instance()->setWebClient(m_client);
}

void TestOutbox::cleanup()
{
    m_bank.reset();
}

void TestOutbox::storeThreeReports()
{
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->insertFeedbackLog("反馈一", "002", "2025-01-01 08:00:00"), 0);
    QCOMPARE(sqlite->insertFeedbackLog("it's broken", "002", "2025-01-01 08:05:00"), 0);
    QCOMPARE(sqlite->insertErrorReportLog("答案有误", "003", 1, 102, "下颌第一磨牙's 根"), 0);
}

QStringList TestOutbox::outboxTexts()
{
    QStringList texts;
    QSqlQuery query(SmallBankCopy::connection());
    // In the order of their rows, which a scan of the table gives whatever its columns are named.
    if (query.exec("select userNote from tQueLog not indexed where type in ('002', '003')")) {
        while (query.next())
            texts.append(query.value(0).toString());
    }
    return texts;
}

void TestOutbox::sending_data()
{
    // What the recording client answers when a request is started; -1 means the request could not
    // start.
    QTest::addColumn<int>("startResult");
    QTest::addColumn<QList<int>>("replies");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("remaining");
    const QStringList all{"反馈一", "it's broken", "答案有误"};
    const QStringList everyCall{"feedback", "feedback", "questionError"};
    QTest::newRow("every report accepted") << 0 << QList<int>{0, 0, 0} << everyCall << QStringList{};
    QTest::newRow("service unreachable") << 0 << QList<int>{-1} << QStringList{"feedback"} << all;
    QTest::newRow("unreachable after the first")
        << 0 << QList<int>{0, -1} << QStringList{"feedback", "feedback"} << QStringList{"it's broken", "答案有误"};
    QTest::newRow("a refused report stays, the others go on")
        << 0 << QList<int>{0, 1, 0} << everyCall << QStringList{"it's broken"};
    // The first row is still attempted and recorded, but nothing follows and all three rows stay,
    // although submitFeedbackLog returns 0.
    QTest::newRow("no request can be started") << -1 << QList<int>{} << QStringList{"feedback"} << all;
}

void TestOutbox::sending()
{
    QFETCH(int, startResult);
    QFETCH(QList<int>, replies);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, remaining);
    storeThreeReports();
    m_client->result = startResult;

    // Starting the run returns 0 in every row, including the one whose request cannot start.
    QCOMPARE(SqliteClass::instance()->submitFeedbackLog(), 0);
    // One request at a time: the next row waits for the reply to the one before.
    QCOMPARE(m_client->calls.size(), 1);
    // Each reply ends the current request and may start the next, so calls grows inside this loop.
    for (int status : qAsConst(replies))
        emit m_client->sendRequestEnded(status);

    QCOMPARE(m_client->calls, calls);
    QCOMPARE(outboxTexts(), remaining);
    // The four rows of type '001' already in the bank are not part of the outbox and must stay.
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQueLog where type = '001'").toInt(), 4);
}

void TestOutbox::rowsAreSentAsStored_data()
{
    // RowNumberColumn supplies the rows with a column name; the extra row with an empty name runs
    // the test on tQueLog as it is.
    RowNumberColumn::addRows();
    QTest::newRow("no column named as the row numbers") << QString();
}

// Each row goes as stored, in the order of the rows, and each one the service accepted leaves,
// also with a column of the answer log named as the engine names the row numbers.
void TestOutbox::rowsAreSentAsStored()
{
    QFETCH(QString, column);
    // An empty name leaves the table unchanged.
    if (!column.isEmpty())
        QVERIFY(RowNumberColumn::addTo(QStringLiteral("tQueLog"), column));
    storeThreeReports();
    QCOMPARE(SqliteClass::instance()->submitFeedbackLog(), 0);
    for (int i = 0; i < 3; ++i)
        emit m_client->sendRequestEnded(0);

    // Order and kind follow the stored rows: two feedback rows, then the error report.
    QCOMPARE(m_client->calls, (QStringList{"feedback", "feedback", "questionError"}));
    QCOMPARE(m_client->feedbacks.size(), 2);
    QCOMPARE(m_client->feedbacks.at(0).con, QStringLiteral("反馈一"));
    QCOMPARE(m_client->feedbacks.at(0).addTime, QStringLiteral("2025-01-01 08:00:00"));
    QCOMPARE(m_client->feedbacks.at(1).con, QStringLiteral("it's broken"));
    QCOMPARE(m_client->questionErrors.size(), 1);
    QCOMPARE(m_client->questionErrors.at(0).con, QStringLiteral("答案有误"));
    QCOMPARE(m_client->questionErrors.at(0).conType, 1);
    QCOMPARE(m_client->questionErrors.at(0).queId, 102);
    QCOMPARE(m_client->questionErrors.at(0).queText, QStringLiteral("下颌第一磨牙's 根"));
    QCOMPARE(outboxTexts(), QStringList{});
}

void TestOutbox::aKeptRowIsSentAgainNextTime()
{
    storeThreeReports();
    SqliteClass *sqlite = SqliteClass::instance();
    // The first row is accepted; -1 on the second ends the run after two calls, with two rows
    // kept.
    QCOMPARE(sqlite->submitFeedbackLog(), 0);
    emit m_client->sendRequestEnded(0);
    emit m_client->sendRequestEnded(-1);
    QCOMPARE(m_client->calls.size(), 2);

    // A new run begins at the oldest kept row, "it's broken", and two accepting replies then empty
    // the outbox.
    QCOMPARE(sqlite->submitFeedbackLog(), 0);
    QCOMPARE(m_client->calls.size(), 3);
    QCOMPARE(m_client->feedbacks.last().con, QStringLiteral("it's broken"));
    emit m_client->sendRequestEnded(0);
    emit m_client->sendRequestEnded(0);
    QCOMPARE(outboxTexts(), QStringList{});
}

void TestOutbox::emptyOutbox()
{
    // With nothing stored, the run succeeds without a single request.
    QCOMPARE(SqliteClass::instance()->submitFeedbackLog(), 0);
    QVERIFY(m_client->calls.isEmpty());
}

void TestOutbox::repliesOutsideARunAreIgnored()
{
    storeThreeReports();
    // A reply with no run in progress removes nothing.
    emit m_client->sendRequestEnded(0);
    QCOMPARE(outboxTexts().size(), 3);

    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->submitFeedbackLog(), 0);
    // A second start while the first run waits sends nothing more.
    QCOMPARE(sqlite->submitFeedbackLog(), 0);
    QCOMPARE(m_client->calls.size(), 1);
    // After -1 ends the run, the further 0 is credited to no row, and no new request is made.
    emit m_client->sendRequestEnded(-1);
    emit m_client->sendRequestEnded(0);
    QCOMPARE(outboxTexts().size(), 3);
    QCOMPARE(m_client->calls.size(), 1);
}

void TestOutbox::aReplacedClientEndsTheRun()
{
    storeThreeReports();
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->submitFeedbackLog(), 0);
    QCOMPARE(m_client->calls.size(), 1);

    // The old client, whose reply can no longer come, is deleted with the run it served.
    m_client = new RecordingWebClient;
    sqlite->setWebClient(m_client);
    // The new client receives a new run that starts again at the first stored row.
    QCOMPARE(sqlite->submitFeedbackLog(), 0);
    QCOMPARE(m_client->calls, QStringList{"feedback"});
    QCOMPARE(m_client->feedbacks.first().con, QStringLiteral("反馈一"));
}

void TestOutbox::failures()
{
    // Without tQueLog, both inserts return -1, and lastError starts with the failing statement.
    QVERIFY(SmallBankCopy::exec({"drop table tQueLog"}));
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->insertFeedbackLog("反馈", "002", "2025-01-01 08:00:00"), -1);
    QVERIFY2(sqlite->lastError().startsWith("[Error:]insert into tQueLog"), qPrintable(sqlite->lastError()));
    QCOMPARE(sqlite->insertErrorReportLog("纠错", "003", 0, 101, "题目"), -1);
    // Submitting fails before any request reaches the client.
    QCOMPARE(sqlite->submitFeedbackLog(), -1);
    QVERIFY(m_client->calls.isEmpty());

    // With no client at all, submitting also returns -1.
    sqlite->setWebClient(nullptr);
    QCOMPARE(sqlite->submitFeedbackLog(), -1);
}

QTEST_GUILESS_MAIN(TestOutbox)
#include "TestOutbox.moc"
