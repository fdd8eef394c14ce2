/*
 * Tests the start-up window's install-statistics report against a loopback HTTP server: the query
 * it sends, its signing key, and how the reply decides whether the Logo/IsUseType setting turns
 * from 0 to 1. init gives each test a temporary folder holding a copy of the demo bank. It also
 * writes the server's address, a signing key and a LogoType of 3 into the config. sendFromOpenBank
 * opens that bank, sends the report and waits for sendDeleteWelcomeWidget, which the failing cases
 * expect as well. cleanup resets the window, then the server, then the folder.
 */
#include "app/MainWidget.h"
#include "app/WelcomeWidget.h"
#include "core/PublicData.h"
#include "support/DemoBankFixture.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/MisbehavingReplies.h"
#include "support/TempWorkDir.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <memory>

// The install-statistics report: the signed request, when it is sent, and which
// replies count as accepted.
class TestInstallStats : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requestIsSignedAndInOrder();
    void valuesStayWhole();
    void acceptance_data();
    void acceptance();
    void unreachableServiceChangesNothing();
    void misbehavingServiceChangesNothing_data();
    void misbehavingServiceChangesNothing();
    void nothingIsSentBeforeTheBankOpened();
    void theMainWindowDeletesTheStartupWindowAfterTheReply();

private:
    // Opens the demo bank through a new start-up window and sends the report.
    void sendFromOpenBank();
    QMap<QString, QString> lastQuery() const;

    std::unique_ptr<TempWorkDir> m_folder;
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<WelcomeWidget> m_welcome;
};

void TestInstallStats::init()
{
    m_folder = std::make_unique<TempWorkDir>();
    QVERIFY(DemoBankFixture::copySmallBankTo(m_folder->filePath("data")));
    m_server = std::make_unique<LoopbackHttpServer>();
    QVERIFY(m_server->listen());
    PublicData::writeConfig("WebService/ApiHost", m_server->baseUrl());
    PublicData::writeConfig("Security/RequestSigningKey", "TestSigningKey01");
    // IsUseType starts at 0; an accepted reply is the only case the tests expect to turn it to 1.
    PublicData::writeConfig("Logo/IsUseType", "0");
    // This LogoType is the value the report must send as dlsId.
    PublicData::getPublicData()->LogoType = 3;
}

void TestInstallStats::cleanup()
{
    m_welcome.reset();
    m_server.reset();
    m_folder.reset();
}

void TestInstallStats::sendFromOpenBank()
{
    m_welcome = std::make_unique<WelcomeWidget>();
    // The report needs an open bank; nothingIsSentBeforeTheBankOpened covers the case without one.
    QCOMPARE(m_welcome->openQuestionBank("./data"), WelcomeWidget::kBankOpened);
    QSignalSpy done(m_welcome.get(), &WelcomeWidget::sendDeleteWelcomeWidget);
    m_welcome->sendInstallStats();
    // wait returns once the signal fires; the count of 1 then checks that it was not emitted
    // twice.
    QVERIFY(done.wait(kEventWaitMs));
    QCOMPARE(done.count(), 1);
}

// A key sent twice keeps its later value here, so requestIsSignedAndInOrder reads key order and
// duplicates from formItems directly.
QMap<QString, QString> TestInstallStats::lastQuery() const
{
    QMap<QString, QString> values;
    for (const auto &item : LoopbackHttpServer::formItems(m_server->requests().last().query))
        values.insert(item.first, item.second);
    return values;
}

void TestInstallStats::requestIsSignedAndInOrder()
{
    m_server->setReply(200, "0");
    sendFromOpenBank();

    QCOMPARE(m_server->requests().size(), 1);
    const LoopbackHttpServer::Request request = m_server->requests().first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QByteArray("/client/clientInstallStats.php"));
    // The query travels in the URL of a GET, and the check also pins the form content-type header
    // that comes with it.
    QCOMPARE(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QStringList keys;
    for (const auto &item : LoopbackHttpServer::formItems(request.query))
        keys << item.first;
    // The keys must come in this fixed order, which a map would hide.
    QCOMPARE(keys, (QStringList{"key", "source", "ID", "type", "sysTypeGoods", "sysTypeISN", "dlsId"}));

    const QMap<QString, QString> query = lastQuery();
    // MD5 of the signing key, the product type "201" and the subject code "[KQ_S]".
    QCOMPARE(query.value("key"), QString("b54b00af5481523f5768e89f26b0615e"));
    QCOMPARE(query.value("source"), QString("client"));
    // ID must be any 32-digit lowercase hex string, because the test cannot know its value.
    QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(query.value("ID")).hasMatch());
    QCOMPARE(query.value("type"), QString("0"));
    QCOMPARE(query.value("sysTypeGoods"), QString("201"));
    QCOMPARE(query.value("sysTypeISN"), QString("[KQ_S]"));
    QCOMPARE(query.value("dlsId"), QString("3"));
}

void TestInstallStats::valuesStayWhole()
{
    m_server->setReply(200, "0");
    m_welcome = std::make_unique<WelcomeWidget>();
    QCOMPARE(m_welcome->openQuestionBank("./data"), WelcomeWidget::kBankOpened);
    // A goods type holding &, +, a space and a percent escape must reach the server unchanged
    // after decoding, and the key must follow the new value.
    PublicData::getPublicData()->goodsType = "A&B+C %41";
    QSignalSpy done(m_welcome.get(), &WelcomeWidget::sendDeleteWelcomeWidget);
    m_welcome->sendInstallStats();
    QVERIFY(done.wait(kEventWaitMs));

    const QMap<QString, QString> query = lastQuery();
    // Seven entries show that the & did not split the value into an extra key.
    QCOMPARE(query.size(), 7);
    QCOMPARE(query.value("sysTypeGoods"), QString("A&B+C %41"));
    QCOMPARE(query.value("key"), QString("ad064b5cc291639dc1115aee85ee7e04"));
}

void TestInstallStats::acceptance_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("accepted");
    // Only a body of 0 on a 200, with surrounding whitespace ignored, counts as accepted.
    QTest::newRow("200 with 0") << 200 << QByteArray("0") << true;
    QTest::newRow("200 with 0 between blanks") << 200 << QByteArray(" 0\r\n") << true;
    QTest::newRow("200 with 1") << 200 << QByteArray("1") << false;
    QTest::newRow("200 with a text holding 0") << 200 << QByteArray("10") << false;
    QTest::newRow("200 empty") << 200 << QByteArray() << false;
    // Numbers that a conversion to int could wrap or cut to 0.
    QTest::newRow("200 with 4294967296") << 200 << QByteArray("4294967296") << false;
    QTest::newRow("200 with -4294967296") << 200 << QByteArray("-4294967296") << false;
    QTest::newRow("200 with 1e300") << 200 << QByteArray("1e300") << false;
    QTest::newRow("200 with 0.5") << 200 << QByteArray("0.5") << false;
    QTest::newRow("200 with JSON 0") << 200 << QByteArray(R"({"status":0})") << false;
    QTest::newRow("500 with 0") << 500 << QByteArray("0") << false;
    QTest::newRow("404 with 0") << 404 << QByteArray("0") << false;
}

void TestInstallStats::acceptance()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, accepted);

    m_server->setReply(status, body);
    // ignoreMessage silences the debug line for the expected outcome and also fails the test if
    // that line never appears.
    QTest::ignoreMessage(QtDebugMsg, accepted ? "提交完成" : "提交失败");
    sendFromOpenBank();
    QCOMPARE(m_server->requests().size(), 1);
    // Acceptance is read back from the setting the report writes.
    QCOMPARE(PublicData::readConfig("Logo/IsUseType"), QString(accepted ? "1" : "0"));
}

void TestInstallStats::unreachableServiceChangesNothing()
{
    // Listening and then closing yields a local port with nothing behind it, so the connection is
    // refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    PublicData::writeConfig("WebService/ApiHost", QString("http://127.0.0.1:%1").arg(port));

    // The refused connection must be reported through exactly this debug line.
    QTest::ignoreMessage(QtDebugMsg, "WelcomeWidget::slotError:error:1");
    sendFromOpenBank();
    QCOMPARE(PublicData::readConfig("Logo/IsUseType"), QString("0"));
}

void TestInstallStats::misbehavingServiceChangesNothing_data()
{
    // Rows come from the shared set of misbehaving replies, plus a 300,000-byte body that opens
    // with a script tag and a CRLF.
    addMisbehavingReplyRows();
    LoopbackHttpServer::Route script;
    script.body = "<script>alert(1)</script>\r\n" + QByteArray(300000, 'y');
    QTest::newRow("300,000 characters with a script") << script;
}

void TestInstallStats::misbehavingServiceChangesNothing()
{
    QFETCH(LoopbackHttpServer::Route, route);
    useRequestTimeLimitFor(route);
    m_server->setRoute("/client/clientInstallStats.php", route);
    LogCapture log;
    sendFromOpenBank();
    QCOMPARE(PublicData::readConfig("Logo/IsUseType"), QString("0"));
    // The log keeps a short excerpt of what came, never markup or a line break of it.
    QCOMPARE(log.count("pReply all:"), 1);
    for (const QString &line : qAsConst(log.messages)) {
        // Each captured line must stay at or under 1000 characters; a failure shows only its first
        // 100.
        QVERIFY2(line.size() <= 1000, qPrintable(line.left(100)));
        QVERIFY2(!line.contains("<script") && !line.contains('\r'), qPrintable(line));
    }
}

void TestInstallStats::nothingIsSentBeforeTheBankOpened()
{
    WelcomeWidget welcome;
    QSignalSpy done(&welcome, &WelcomeWidget::sendDeleteWelcomeWidget);
    welcome.sendInstallStats();
    QCOMPARE(done.count(), 1);
    // Without an open bank, no network manager is created and the server sees no request, yet the
    // done signal is still emitted before any wait.
    QVERIFY(!welcome.findChild<QNetworkAccessManager *>());
    QVERIFY(m_server->requests().isEmpty());
}

void TestInstallStats::theMainWindowDeletesTheStartupWindowAfterTheReply()
{
    // A failing reply reports an error and then finishes: the window must be handled once.
    m_server->setReply(500, "0");
    MainWidget window;
    QCOMPARE(window.initUi(), 0);
    // The start-up window is created by initUi as a hidden top-level widget. It is found among the
    // top-level widgets and held by a QPointer, so its deletion can be observed.
    QPointer<WelcomeWidget> welcome;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<WelcomeWidget *>(widget))
            welcome = found;
    }
    QVERIFY(welcome);
    QVERIFY(!welcome->isVisible());

    window.receiveStaredOK();
    // The pointer turns null once the main window has deleted the start-up window after the
    // failing reply.
    QTRY_VERIFY_WITH_TIMEOUT(welcome.isNull(), kEventWaitMs);
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(PublicData::readConfig("Logo/IsUseType"), QString("0"));
}

QTEST_MAIN(TestInstallStats)
#include "TestInstallStats.moc"
