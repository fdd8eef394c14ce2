/*
 * Drives WebServiceClient against a loopback HTTP server, each test in a fresh working folder with
 * a small bank copy and a reporting service set up by init. The first tests read back the query a
 * submit sends, field by field and in order. The reply tests pin how a reply becomes outcomes: an
 * integer status gives sendUserFinish, anything else gives sendoffline, and sendRequestEnded comes
 * once with the status or -1. Outbox tests hand the client to the SqliteClass singleton, start
 * submitFeedbackLog and count what tQueLog keeps. Hosts given as file or ftp addresses, or with no
 * scheme, make a submit return -1 and send nothing.
 */
#include "core/PublicData.h"
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "online/WebServiceClient.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/MisbehavingReplies.h"
#include "support/ReportingService.h"
#include "support/ServiceStatusReplies.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QCryptographicHash>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

// The web-service client: what a report carries on the wire, and how every kind of
// reply ends in exactly one outcome and one sendRequestEnded.
class TestWebServiceClient : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void questionErrorQuery_data();
    void questionErrorQuery();
    void feedbackQuery();
    void titleWithoutSubjectRow();
    void replies_data();
    void replies();
    void statuses_data();
    void statuses();
    void outboxKeepsWhatWasNotAccepted_data();
    void outboxKeepsWhatWasNotAccepted();
    void misbehavingServiceEndsTheRequest_data();
    void misbehavingServiceEndsTheRequest();
    void logKeepsAnExcerptOfTheReply();
    void secondSubmitAbandonsTheFirst();
    void nextSubmitFromTheOutcome_data();
    void nextSubmitFromTheOutcome();
    void hostThatIsNoWebAddressSendsNothing_data();
    void hostThatIsNoWebAddressSendsNothing();

private:
    // The key the query must carry is the MD5 of the signing key followed by "client", as
    // lowercase hex, so 32 characters.
    static QString expectedKey();
    // Returns the newest request the server recorded, waiting for one requestReceived only if none
    // has come yet; if nothing comes in time, it returns a default Request that the following
    // comparisons fail on.
    LoopbackHttpServer::Request waitForRequest();

    QScopedPointer<TempWorkDir> m_program;
    QScopedPointer<SmallBankCopy> m_bank;
    QScopedPointer<LoopbackHttpServer> m_server;
};

using Items = QList<QPair<QString, QString>>;

namespace
{
// The phone number the reporting service is set up with; queries must carry it as userTel.
const char kTel[] = "13800000000";
}

void TestWebServiceClient::init()
{
    m_program.reset(new TempWorkDir);
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
    m_server.reset(new LoopbackHttpServer);
    QVERIFY(setUpReportingService(*m_server, kTel));
}

void TestWebServiceClient::cleanup()
{
    // The singleton keeps the client that outbox tests hand it, so it is cleared first; the
    // server, bank and folder then go in reverse order of creation.
    SqliteClass::instance()->setWebClient(nullptr);
    m_server.reset();
    m_bank.reset();
    m_program.reset();
}

QString TestWebServiceClient::expectedKey()
{
    return QString::fromLatin1(
        QCryptographicHash::hash((SecretSettings::requestSigningKey() + "client").toLatin1(), QCryptographicHash::Md5)
            .toHex());
}

LoopbackHttpServer::Request TestWebServiceClient::waitForRequest()
{
    QSignalSpy received(m_server.data(), &LoopbackHttpServer::requestReceived);
    if (m_server->requests().isEmpty())
        received.wait(kEventWaitMs);
    return m_server->requests().isEmpty() ? LoopbackHttpServer::Request() : m_server->requests().last();
}

void TestWebServiceClient::questionErrorQuery_data()
{
    QTest::addColumn<QString>("con");
    QTest::addColumn<int>("conType");
    QTest::addColumn<int>("queId");
    QTest::addColumn<QString>("queText");

    QTest::newRow("Chinese and a space") << "答案 有误" << 0 << 104 << "下列哪项 正确";
    // Values holding &, =, # and + must each decode back unchanged; sent raw, "x&queId=9" would
    // read as a second queId field.
    QTest::newRow("delimiters") << "a&b=c#d+e" << 1 << 7 << "x&queId=9";
    // Percent signs, alone or before digits, must arrive exactly as written.
    QTest::newRow("percent texts") << "%11 and %1 and %41 and 100%" << 0 << 3 << "%2";
    // A negative id goes out as the text -42, and an empty queText still appears as a field.
    QTest::newRow("negative question id") << "负数" << 1 << -42 << "";
}

void TestWebServiceClient::questionErrorQuery()
{
    QFETCH(QString, con);
    QFETCH(int, conType);
    QFETCH(int, queId);
    QFETCH(QString, queText);

    WebServiceClient client;
    QCOMPARE(client.submitQuestionError(con, conType, queId, queText), 0);
    const LoopbackHttpServer::Request request = waitForRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QByteArray("/other/conError.php"));
    // Ordered lists are compared, so field order is pinned too; title and sysTypeISN come from the
    // bank's configuration, as titleWithoutSubjectRow shows.
    const Items expected{{"key", expectedKey()},
                         {"source", "client"},
                         {"title", "口腔执业医师"},
                         {"sysTypeGoods", "201"},
                         {"sysTypeISN", "[KQ_S]"},
                         {"conType", QString::number(conType)},
                         {"queId", QString::number(queId)},
                         {"queText", queText},
                         {"userId", LoginBaseClass::installationId()},
                         {"userTel", kTel},
                         {"con", con}};
    QCOMPARE(LoopbackHttpServer::formItems(request.query), expected);
}

void TestWebServiceClient::feedbackQuery()
{
    WebServiceClient client;
    QCOMPARE(client.submitFeedback("好用 & #1 + %11", "2026-12-13 08:00:00"), 0);
    const LoopbackHttpServer::Request request = waitForRequest();
    QCOMPARE(request.path, QByteArray("/other/feedback.php"));
    const Items expected{
        {"key", expectedKey()}, {"source", "client"},       {"userId", LoginBaseClass::installationId()},
        {"userTel", kTel},      {"con", "好用 & #1 + %11"}, {"addTime", "2026-12-13 08:00:00"}};
    QCOMPARE(LoopbackHttpServer::formItems(request.query), expected);
    QCOMPARE(LoginBaseClass::installationId().size(), 32);
}

void TestWebServiceClient::titleWithoutSubjectRow()
{
    // Without the sysTypeISN row, the title falls back to the bank's own name, and sysTypeISN is
    // sent empty rather than left out.
    QVERIFY(SmallBankCopy::exec({"delete from sysConfig where key='sysTypeISN'"}));
    WebServiceClient client;
    QCOMPARE(client.submitQuestionError("c", 0, 1, "q"), 0);
    const Items items = LoopbackHttpServer::formItems(waitForRequest().query);
    QVERIFY(items.contains(qMakePair(QString("title"), QString("演示题库"))));
    QVERIFY(items.contains(qMakePair(QString("sysTypeISN"), QString())));
}

void TestWebServiceClient::replies_data()
{
    QTest::addColumn<int>("httpStatus"); // 0: nothing listens
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("finished"); // sendUserFinish, else sendoffline
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("msg");

    QTest::newRow("accepted with msg") << 200 << QByteArray(R"({"status":0,"msg":"提交成功"})") << true << 0
                                       << "提交成功";
    // A status given as the text "1" counts as the integer 1; a missing msg, or one that is not
    // text, comes out empty.
    QTest::newRow("status as text, no msg") << 200 << QByteArray(R"({"status":"1"})") << true << 1 << "";
    QTest::newRow("msg of a wrong type") << 200 << QByteArray(R"({"status":1,"msg":{"a":1}})") << true << 1 << "";
    // A status that is no integer is no answer: never the 0 that would drop the report.
    QTest::newRow("fraction") << 200 << QByteArray(R"({"status":2.7,"msg":"m"})") << false << -1 << "";
    QTest::newRow("status missing") << 200 << QByteArray(R"({"msg":"only"})") << false << -1 << "";
    QTest::newRow("status of a wrong type")
        << 200 << QByteArray(R"({"status":[1],"msg":{"a":1}})") << false << -1 << "";
    // Bodies that are not a JSON object (HTML, a script, an array, a cut-off object or nothing)
    // each end offline with -1.
    QTest::newRow("HTML") << 200 << QByteArray("<html><body>0</body></html>") << false << -1 << "";
    QTest::newRow("script, not data") << 200 << QByteArray("({status:0})") << false << -1 << "";
    QTest::newRow("array") << 200 << QByteArray("[0]") << false << -1 << "";
    QTest::newRow("truncated") << 200 << QByteArray(R"({"status":0,"msg":"tr)") << false << -1 << "";
    QTest::newRow("empty") << 200 << QByteArray() << false << -1 << "";
    // An HTTP error counts as offline even when its body would be accepted at 200.
    QTest::newRow("500 with a body") << 500 << QByteArray(R"({"status":0,"msg":"x"})") << false << -1 << "";
    QTest::newRow("unreachable") << 0 << QByteArray() << false << -1 << "";
}

void TestWebServiceClient::replies()
{
    QFETCH(int, httpStatus);
    QFETCH(QByteArray, body);
    QFETCH(bool, finished);
    QFETCH(int, status);
    QFETCH(QString, msg);

    if (httpStatus == 0) {
        // A port that was free a moment ago: the connection is refused.
        const QString address = m_server->baseUrl();
        m_server.reset();
        PublicData::writeConfig("WebService/ApiHost", address);
    } else {
        m_server->setReply(httpStatus, body);
    }
    WebServiceClient client;
    QSignalSpy finishes(&client, &LoginBaseClass::sendUserFinish);
    QSignalSpy offline(&client, &LoginBaseClass::sendoffline);
    QSignalSpy ended(&client, &LoginBaseClass::sendRequestEnded);
    QCOMPARE(client.submitFeedback("c", "2026-12-13 08:00:00"), 0);
    QVERIFY(ended.wait(kEventWaitMs));
    // Anything late would show up while the loop runs once more.
    QTest::qWait(50);

    // Each reply gives sendRequestEnded once, and exactly one of sendUserFinish and sendoffline,
    // as the finished column says.
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().toInt(), status);
    QCOMPARE(finishes.count(), finished ? 1 : 0);
    QCOMPARE(offline.count(), finished ? 0 : 1);
    if (finished) {
        QCOMPARE(finishes.first().at(0).toInt(), status);
        QCOMPARE(finishes.first().at(1).toString(), msg);
        // The third argument of sendUserFinish is empty for each finished row of this table.
        QCOMPARE(finishes.first().at(2).toString(), QString());
    }
}

void TestWebServiceClient::statuses_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("isInteger");
    QTest::addColumn<int>("status");
    // Rows come from the shared status table; each says whether its body holds an integer status,
    // and which one.
    for (const ServiceStatusReply &reply : serviceStatusReplies())
        QTest::newRow(reply.name) << reply.body << reply.isInteger << reply.status;
}

void TestWebServiceClient::statuses()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, isInteger);
    QFETCH(int, status);

    m_server->setReply(200, body);
    WebServiceClient client;
    QSignalSpy finishes(&client, &LoginBaseClass::sendUserFinish);
    QSignalSpy offline(&client, &LoginBaseClass::sendoffline);
    QSignalSpy ended(&client, &LoginBaseClass::sendRequestEnded);
    QCOMPARE(client.submitQuestionError("c", 0, 1, "q"), 0);
    QVERIFY(ended.wait(kEventWaitMs));

    QCOMPARE(ended.count(), 1);
    // A body without an integer status ends with -1 and sendoffline; an integer status, whatever
    // its value, ends with that value and sendUserFinish.
    QCOMPARE(ended.first().first().toInt(), isInteger ? status : -1);
    QCOMPARE(offline.count(), isInteger ? 0 : 1);
    QCOMPARE(finishes.count(), isInteger ? 1 : 0);
    if (isInteger) {
        QCOMPARE(finishes.first().at(0).toInt(), status);
        QCOMPARE(finishes.first().at(1).toString(), QString("服务的说明"));
    }
}

void TestWebServiceClient::outboxKeepsWhatWasNotAccepted_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("kept");
    for (const ServiceStatusReply &reply : serviceStatusReplies()) {
        // A refusal or another answer keeps the row and goes on; a reply without a status, or
        // with a negative one, ends the run as an unreachable service does.
        const bool goesOn = reply.isInteger && reply.status >= 0;
        // Traced for the two stored rows: status 0 sends both and keeps none (2, 0); status 1
        // sends both and keeps both (2, 2); a negative or missing status stops after the first (1,
        // 2).
        QTest::newRow(reply.name) << reply.body << (goesOn ? 2 : 1) << (reply.isInteger && reply.status == 0 ? 0 : 2);
    }
}

void TestWebServiceClient::outboxKeepsWhatWasNotAccepted()
{
    QFETCH(QByteArray, body);
    QFETCH(int, requests);
    QFETCH(int, kept);

    SqliteClass *database = SqliteClass::instance();
    // One feedback row of type 002 and one error report of type 003, so a full run makes two
    // requests.
    QCOMPARE(database->insertFeedbackLog("离线反馈", "002", "2026-12-01 09:30:00"), 0);
    QCOMPARE(database->insertErrorReportLog("答案应为B", "003", 1, 102, "题干"), 0);
    m_server->setReply(200, body);
    auto *client = new WebServiceClient;
    QSignalSpy ended(client, &LoginBaseClass::sendRequestEnded);
    // The outbox run submits through this client; cleanup takes it back from the singleton.
    database->setWebClient(client);
    QCOMPARE(database->submitFeedbackLog(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), requests, kEventWaitMs);
    // The run is over: a further request would have been started from the last outcome,
    // inside its signal, and would still be going.
    for (const QNetworkReply *reply : client->findChildren<QNetworkReply *>())
        QVERIFY(reply->isFinished());
    // The server saw as many requests as there were outcomes, so no report went out without ending
    // in one.
    QCOMPARE(m_server->requests().size(), requests);
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQueLog where type in ('002', '003')").toInt(), kept);
}

void TestWebServiceClient::nextSubmitFromTheOutcome_data()
{
    QTest::addColumn<int>("httpStatus"); // 0: nothing listens
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("accepted") << 200 << QByteArray(R"({"status":0})");
    QTest::newRow("unreadable") << 200 << QByteArray("<html/>");
    QTest::newRow("unreachable") << 0 << QByteArray();
}

void TestWebServiceClient::nextSubmitFromTheOutcome()
{
    QFETCH(int, httpStatus);
    QFETCH(QByteArray, body);
    // The outbox starts its next report while the client is still announcing the last one.
    if (httpStatus == 0)
        m_server->close();
    else
        m_server->setReply(httpStatus, body);
    WebServiceClient client;
    QSignalSpy ended(&client, &LoginBaseClass::sendRequestEnded);
    int started = 0;
    // Each outcome starts the next report from inside sendRequestEnded, up to three times: reports
    // 1, 2 and 3 follow report 0, giving four outcomes.
    connect(&client, &LoginBaseClass::sendRequestEnded, &client, [&client, &started] {
        if (started < 3)
            client.submitFeedback(QString("report %1").arg(++started), "2026-12-13 08:00:00");
    });
    QCOMPARE(client.submitFeedback("report 0", "2026-12-13 08:00:00"), 0);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 4, kEventWaitMs);
    // A fifth outcome, from a chained submit ending twice, would arrive during this wait.
    QTest::qWait(50);
    QCOMPARE(ended.count(), 4);
    // With the server closed, nothing is recorded, so only the four outcomes are checked.
    if (httpStatus != 0)
        QCOMPARE(m_server->requests().size(), 4);
}

void TestWebServiceClient::misbehavingServiceEndsTheRequest_data()
{
    // Each row carries a misbehaving route from the shared helper.
    addMisbehavingReplyRows();
}

void TestWebServiceClient::misbehavingServiceEndsTheRequest()
{
    QFETCH(LoopbackHttpServer::Route, route);
    // The outbox run: the reports are kept and the run is over, free for a later one.
    useRequestTimeLimitFor(route);
    m_server->setRoute("/other/feedback.php", route);
    SqliteClass *database = SqliteClass::instance();
    QCOMPARE(database->insertFeedbackLog("离线反馈", "002", "2026-12-01 09:30:00"), 0);
    QCOMPARE(database->insertFeedbackLog("第二条", "002", "2026-12-01 09:31:00"), 0);
    auto *client = new WebServiceClient;
    QSignalSpy offline(client, &LoginBaseClass::sendoffline);
    QSignalSpy finishes(client, &LoginBaseClass::sendUserFinish);
    QSignalSpy ended(client, &LoginBaseClass::sendRequestEnded);
    database->setWebClient(client);
    QCOMPARE(database->submitFeedbackLog(), 0);
    QVERIFY(ended.wait(kEventWaitMs));
    QTest::qWait(50);

    // The first misbehaving reply ends the run: one request, one -1 through sendoffline, and both
    // stored reports kept.
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().toInt(), -1);
    QCOMPARE(offline.count(), 1);
    QCOMPARE(finishes.count(), 0);
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQueLog where type = '002'").toInt(), 2);
    // No reply is left open once the run is over.
    for (const QNetworkReply *reply : client->findChildren<QNetworkReply *>())
        QVERIFY(reply->isFinished());
}

void TestWebServiceClient::logKeepsAnExcerptOfTheReply()
{
    const QByteArray marker = "<script>alert(1)</script>";
    // A script tag, a line break, a control byte and 300000 filler bytes make a body that is no
    // JSON and far longer than a log line may be.
    m_server->setReply(200, marker + "\n\x01" + QByteArray(300000, 'y'));
    LogCapture log;
    WebServiceClient client;
    QSignalSpy ended(&client, &LoginBaseClass::sendRequestEnded);
    QCOMPARE(client.submitFeedback("c", "2026-12-13 08:00:00"), 0);
    QVERIFY(ended.wait(kEventWaitMs));
    QCOMPARE(log.count("回复不可用"), 1);
    // Each captured line stays within 1000 characters and holds no raw tag opening, control byte
    // or line break.
    for (const QString &line : qAsConst(log.messages)) {
        QVERIFY2(line.size() <= 1000, qPrintable(line.left(100)));
        QVERIFY2(!line.contains("<script") && !line.contains(QChar(1)) && !line.contains('\n'), qPrintable(line));
    }
    // The excerpt still shows what came, escaped.
    QVERIFY(log.messages.filter("回复不可用").first().contains("\\x3cscript\\x3ealert(1)"));
}

void TestWebServiceClient::secondSubmitAbandonsTheFirst()
{
    m_server->setReply(200, R"({"status":0,"msg":"ok"})");
    WebServiceClient client;
    QSignalSpy finishes(&client, &LoginBaseClass::sendUserFinish);
    QSignalSpy ended(&client, &LoginBaseClass::sendRequestEnded);
    QCOMPARE(client.submitFeedback("first", "2026-12-13 08:00:00"), 0);
    // The second submit ends the first at once: sendRequestEnded has fired with -1 before the
    // event loop runs.
    QCOMPARE(client.submitFeedback("second", "2026-12-13 08:00:01"), 0);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().first().toInt(), -1);
    // Only the second reply is announced: one sendUserFinish, and a second sendRequestEnded with
    // status 0.
    QVERIFY(finishes.wait(kEventWaitMs));
    QTest::qWait(50);
    QCOMPARE(finishes.count(), 1);
    QCOMPARE(ended.count(), 2);
    QCOMPARE(ended.last().first().toInt(), 0);
}

void TestWebServiceClient::hostThatIsNoWebAddressSendsNothing_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("file") << "file:///etc/";
    QTest::newRow("ftp") << "ftp://127.0.0.1/";
    QTest::newRow("no scheme") << "127.0.0.1";
}

void TestWebServiceClient::hostThatIsNoWebAddressSendsNothing()
{
    QFETCH(QString, host);
    // None of these hosts is an http address, so each submit returns -1 without starting a
    // request.
    PublicData::writeConfig("WebService/ApiHost", host);
    WebServiceClient client;
    QSignalSpy ended(&client, &LoginBaseClass::sendRequestEnded);
    QCOMPARE(client.submitFeedback("c", "t"), -1);
    QCOMPARE(client.submitQuestionError("c", 0, 1, "q"), -1);
    // Gives any late signal or request time to show.
    QTest::qWait(50);
    QCOMPARE(ended.count(), 0);
    QCOMPARE(m_server->requests().size(), 0);
}

QTEST_MAIN(TestWebServiceClient)
#include "TestWebServiceClient.moc"
