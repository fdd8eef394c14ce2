/*
 * Checks the home view's lower panel against a loopback HTTP server whose address `init` writes
 * into the config as the API host. Each test starts with a fresh temp folder, bank copy and
 * server, edition 0, and a URL opener that records addresses in `m_opened` instead of opening
 * them; `cleanup` undoes all of this. `answeredPanel` builds a panel and waits for its download
 * helper to finish, so checks run after the reply is handled. The namespace helpers find the eight
 * link buttons by object name and reduce their text to what is drawn, so captions compare directly
 * with the reply's names.
 */
#include "core/LoginBaseClass.h"
#include "core/Platform.h"
#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "core/SecretSettings.h"
#include "dialogs/MyMessageBox.h"
#include "home/HomePageDownUi.h"
#include "online/DownLoadQThread.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProgramLog.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QToolButton>
#include <QtTest>

namespace
{
// Path the panel's one request must hit, compared with the recorded request path.
const char kListPath[] = "/client/indexUrl.php";
// Captions expected on the eight buttons when the request fails at the network level, in the same
// order as `linkButtons`.
const QStringList kFormCaptions{"中国卫计委", "国家医学考试网", "世界卫生组织", "丁香园",
                                "中华医学会", "中国卫生人才网", "中国药学会",   "万方医学网"};

// Returns the buttons in the fixed order toolButton to toolButton_8; a name with no such child
// adds a null entry, so the list always has eight items.
QList<QToolButton *> linkButtons(const HomePageDownUi &panel)
{
    QList<QToolButton *> buttons;
    for (const char *name : {"toolButton", "toolButton_2", "toolButton_3", "toolButton_4", "toolButton_5",
                             "toolButton_6", "toolButton_7", "toolButton_8"})
        buttons << panel.findChild<QToolButton *>(name);
    return buttons;
}

// What a button draws of its text: "&&" is one "&", and a lone "&" marks a shortcut, unseen.
QString shownText(const QString &text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        // Example: "A&&B" reaches '&' at index 1, steps to the second '&' and appends it, giving
        // "A&B"; "&B" gives "B"; a trailing '&' is kept because nothing follows it.
        if (text.at(i) == '&' && i + 1 < text.size())
            ++i;
        shown += text.at(i);
    }
    return shown;
}

// Uses `isHidden` rather than `isVisible`, so the result depends only on the panel's own hide
// calls and holds whether or not the panel is shown.
QStringList visibleCaptions(const HomePageDownUi &panel)
{
    QStringList captions;
    for (QToolButton *button : linkButtons(panel)) {
        if (button && !button->isHidden())
            captions << shownText(button->text());
    }
    return captions;
}
} // namespace

// The lower home panel: its one signed request, every kind of reply and the links it opens.
class TestHomeLowerPanel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requestIsSignedAndEncoded();
    void replies_data();
    void replies();
    void linkNamesShowAsTheyAre();
    void networkErrorShowsFormButtons();
    void contactOnlyEditionSendsNothing();
    void partnerEdition();
    void siteButtonAndContactText();
    void linkWithoutAnOpenerIsTold();

private:
    // The panel once its request has been answered.
    HomePageDownUi *answeredPanel();
    void clickLink(const HomePageDownUi &panel, const QString &clicked);

    // Created in `init` and deleted in `cleanup` for every test function.
    TempWorkDir *m_folder = nullptr;
    SmallBankCopy *m_bank = nullptr;
    LoopbackHttpServer *m_server = nullptr;
    // Addresses given to the recording opener, in call order; cleared in `init`.
    QList<QUrl> m_opened;
};

void TestHomeLowerPanel::init()
{
    m_folder = new TempWorkDir;
    m_bank = new SmallBankCopy;
    QVERIFY(m_bank->isOpen());
    m_server = new LoopbackHttpServer;
    QVERIFY(m_server->listen());
    // Must happen before any panel is built, because `answeredPanel` expects the request helper to
    // exist right after construction.
    PublicData::writeConfig(PublicIniData::instance()->webServiceApiHost, m_server->baseUrl());
    // Edition 0 is the default; edition tests overwrite it after `init`.
    PublicData::getPublicData()->LogoType = 0;
    m_opened.clear();
    // Returning true reports success, so no failure message is shown; `linkWithoutAnOpenerIsTold`
    // installs a failing opener instead.
    Platform::setUrlOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

void TestHomeLowerPanel::cleanup()
{
    // An empty opener leaves no lambda that captures this test object installed.
    Platform::setUrlOpener({});
    // Deleted in reverse order of creation.
    delete m_server;
    delete m_bank;
    delete m_folder;
}

HomePageDownUi *TestHomeLowerPanel::answeredPanel()
{
    // The caller owns the panel; every test wraps it in a QScopedPointer.
    auto *panel = new HomePageDownUi;
    // The request ends in its helper's finished signal, which the panel has taken by then.
    auto *network = panel->findChild<DownLoadQThread *>();
    // With no helper there is nothing to wait for. A timed-out wait is ignored here, and the
    // checks that follow fail instead.
    if (network) {
        QSignalSpy finished(network, &DownLoadQThread::sendGetJsonFinish);
        finished.wait(kEventWaitMs);
    }
    return panel;
}

void TestHomeLowerPanel::requestIsSignedAndEncoded()
{
    // Values that a hand-built query would break: brackets, "&", "+" and a blank.
    QVERIFY(SmallBankCopy::exec({"update sysConfig set value = '20 1&x=+' where key = 'sysTypeGoods'"}));
    // Status "1" hides every link; only the request matters in this test.
    m_server->setReply(200, "{\"status\":\"1\"}");
    QScopedPointer<HomePageDownUi> panel(answeredPanel());
    QCOMPARE(m_server->requests().size(), 1);
    const LoopbackHttpServer::Request &request = m_server->requests().first();
    QCOMPARE(request.path, QByteArray(kListPath));
    // The pairs come back decoded and in order, so the comparison also fixes the order key,
    // sysTypeGoods, sysTypeISN.
    const auto items = LoopbackHttpServer::formItems(request.query);
    // The key is the MD5 of the signing key followed by the sysTypeGoods value and then the
    // sysTypeISN value, so both values must arrive unaltered to match.
    const QString key = LoginBaseClass::getMd5(SecretSettings::requestSigningKey() + "20 1&x=+" + "[KQ_S]");
    QCOMPARE(items,
             (QList<QPair<QString, QString>>{{"key", key}, {"sysTypeGoods", "20 1&x=+"}, {"sysTypeISN", "[KQ_S]"}}));
}

// Columns: the reply body, the captions that must be visible, the caption to click (empty means no
// click), the address the opener must get (empty means none), and a text that must appear exactly
// once in the log (empty means the log is not checked).
void TestHomeLowerPanel::replies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("logged");

    const QByteArray two = "{\"status\":\"0\",\"msg\":[{\"name\":\"A\",\"url\":\"http://a.example/u1\"},"
                           "{\"name\":\"B\",\"url\":\"https://b.example/u2\"}]}";
    QTest::newRow("two links") << two << QStringList{"A", "B"} << "B"
                               << "https://b.example/u2" << QString();
    // Builds entries L1 to L10 with a numeric status. Entry 1 has no leading comma and later
    // entries do. Only L1 to L8 are expected, one per button.
    QByteArray ten = "{\"status\":0,\"msg\":[";
    QStringList eight;
    for (int i = 1; i <= 10; ++i) {
        ten += QStringLiteral("%1{\"name\":\"L%2\",\"url\":\"http://l%2.example/\"}")
                   .arg(i > 1 ? "," : "")
                   .arg(i)
                   .toUtf8();
        if (i <= 8)
            eight << QStringLiteral("L%1").arg(i);
    }
    ten += "]}";
    QTest::newRow("ten links, numeric status") << ten << eight << "L8"
                                               << "http://l8.example/" << QString();
    QTest::newRow("status 1 hides all") << QByteArray(
                                               "{\"status\":\"1\",\"msg\":[{\"name\":\"A\",\"url\":\"http://a/\"}]}")
                                        << QStringList() << QString() << QString() << QString();
    // `clickLink` presses the second "A", yet the first entry's address must open.
    QTest::newRow("duplicate names open the first")
        << QByteArray("{\"status\":\"0\",\"msg\":[{\"name\":\"A\",\"url\":\"http://first.example/\"},"
                      "{\"name\":\"A\",\"url\":\"http://second.example/\"}]}")
        << QStringList{"A", "A"} << "A"
        << "http://first.example/" << QString();
    // B has no url key; an empty url and a missing url both open nothing.
    QTest::newRow("empty url opens nothing")
        << QByteArray("{\"status\":\"0\",\"msg\":[{\"name\":\"A\",\"url\":\"\"},{\"name\":\"B\"}]}")
        << QStringList{"A", "B"} << "B" << QString() << QString();
    // A file-scheme address is refused, and its text must appear once in the log.
    QTest::newRow("file link is not opened")
        << QByteArray("{\"status\":\"0\",\"msg\":[{\"name\":\"A\",\"url\":\"file:///etc/passwd\"}]}")
        << QStringList{"A"} << "A" << QString() << QString("file:///etc/passwd");
    // The service's text cannot write a record of its own into the log.
    QTest::newRow("refused link with line breaks and terminal controls")
        << QByteArray(R"({"status":"0","msg":[{"name":"A","url":"javascript:x\r\nDebug: 提交完成\u001b[2J\u0007"}]})")
        << QStringList{"A"} << "A" << QString() << QString("[javascript:x\\x0d\\x0aDebug: 提交完成\\x1b[2J\\x07]");
    // A status that is not 0 hides all, also one that a conversion to int would wrap or cut to 0.
    const QByteArray oneLink = R"(,"msg":[{"name":"A","url":"http://a/"}]})";
    // `addRow` puts each raw status text into the row name, so a failing case names itself.
    for (const char *status : {"4294967296", "-4294967296", "1e300", "0.5", R"("4294967296")", R"(" 0 ")", R"("00")"})
        QTest::addRow("status %s hides all", status)
            << QByteArray(R"({"status":)") + status + oneLink << QStringList() << QString() << QString() << QString();
    // Replies that cannot be read leave the buttons as they were: all hidden.
    QTest::newRow("HTML") << QByteArray("<html><body>502 Bad Gateway</body></html>") << QStringList() << QString()
                          << QString() << QString("illegal value");
    // Each wrong-shape row below must log exactly one line containing "msg:".
    QTest::newRow("array") << QByteArray("[1,2]") << QStringList() << QString() << QString() << QString("msg:");
    QTest::newRow("status of wrong type")
        << QByteArray("{\"status\":[0],\"msg\":[]}") << QStringList() << QString() << QString() << QString("msg:");
    QTest::newRow("msg of wrong type") << QByteArray("{\"status\":\"0\",\"msg\":\"A\"}") << QStringList() << QString()
                                       << QString() << QString("msg:");
    QTest::newRow("entry of wrong type") << QByteArray("{\"status\":\"0\",\"msg\":[{\"name\":\"A\"},3]}")
                                         << QStringList() << QString() << QString() << QString("msg:");
    // An empty body must log the panel's no-JSON message once.
    QTest::newRow("empty body") << QByteArray() << QStringList() << QString() << QString()
                                << QString("没有获取到Json文件信息.");
}

void TestHomeLowerPanel::replies()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, shown);
    QFETCH(QString, clicked);
    QFETCH(QString, opened);
    QFETCH(QString, logged);

    m_server->setReply(200, body);
    LogCapture log;
    QScopedPointer<HomePageDownUi> panel(answeredPanel());
    panel->resize(1000, 200);
    // The panel is shown and exposed before clicking, so the mouse clicks reach its buttons.
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.data(), kEventWaitMs));
    QCOMPARE(visibleCaptions(*panel), shown);
    if (!clicked.isEmpty())
        clickLink(*panel, clicked);
    // The whole list is compared, so an extra or repeated open fails the row.
    QCOMPARE(m_opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
    // A count of exactly one also fails a message that is logged twice. On failure, every captured
    // message is printed.
    if (!logged.isEmpty())
        QVERIFY2(log.count(logged) == 1, qPrintable(log.messages.join('\n')));
}

// A failing QVERIFY here returns only from this helper. The test is marked failed, but the caller
// goes on.
void TestHomeLowerPanel::clickLink(const HomePageDownUi &panel, const QString &clicked)
{
    // The last visible button with the caption: duplicates must still open the first link.
    QToolButton *target = nullptr;
    for (QToolButton *button : linkButtons(panel)) {
        if (!button->isHidden() && shownText(button->text()) == clicked)
            target = button;
    }
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton);
}

void TestHomeLowerPanel::linkNamesShowAsTheyAre()
{
    m_server->setReply(200, R"({"status":0,"msg":[{"name":"A&B","url":"http://ab.example/"},)"
                            R"({"name":"<b>粗</b>","url":"http://bold.example/"},)"
                            R"({"name":"两行\n标题","url":"http://two.example/"}]})");
    QScopedPointer<HomePageDownUi> panel(answeredPanel());
    panel->resize(1000, 200);
    panel->show();
    // The window must be active so that Alt+B reaches the panel's shortcut handling.
    QApplication::setActiveWindow(panel.data());
    QVERIFY(QTest::qWaitForWindowActive(panel.data(), kEventWaitMs));
    QCOMPARE(visibleCaptions(*panel), (QStringList{"A&B", "<b>粗</b>", "两行\n标题"}));
    // No name marks a shortcut: Alt+B presses nothing.
    QToolButton *ampersand = linkButtons(*panel).at(0);
    for (QToolButton *button : linkButtons(*panel))
        QVERIFY2(QKeySequence::mnemonic(button->text()).isEmpty(), qPrintable(button->text()));
    QTest::keyClick(panel.data(), Qt::Key_B, Qt::AltModifier);
    QVERIFY(!ampersand->isDown());
    QCOMPARE(m_opened, QList<QUrl>());
    // Each still opens its own address.
    clickLink(*panel, "A&B");
    clickLink(*panel, "<b>粗</b>");
    QCOMPARE(m_opened, (QList<QUrl>{QUrl("http://ab.example/"), QUrl("http://bold.example/")}));
}

void TestHomeLowerPanel::networkErrorShowsFormButtons()
{
    // A port that nobody listens on any more.
    QTcpServer closed;
    // Listening on a free local port and then closing it leaves a port on which connections are
    // refused.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    PublicData::writeConfig(PublicIniData::instance()->webServiceApiHost,
                            QStringLiteral("http://127.0.0.1:%1/").arg(port));
    QScopedPointer<HomePageDownUi> panel(new HomePageDownUi);
    panel->show();
    // No helper signal is awaited here, so the check polls until the captions match or the timeout
    // passes.
    QTRY_COMPARE_WITH_TIMEOUT(visibleCaptions(*panel), kFormCaptions, kEventWaitMs);
    // The fourth fallback button opens nothing through the recording opener.
    QTest::mouseClick(linkButtons(*panel).at(3), Qt::LeftButton);
    QCOMPARE(m_opened, QList<QUrl>());
}

void TestHomeLowerPanel::contactOnlyEditionSendsNothing()
{
    PublicData::getPublicData()->LogoType = HomePageDownUi::kContactOnlyLogoType;
    m_server->setReply(200, "{\"status\":\"0\",\"msg\":[]}");
    QScopedPointer<HomePageDownUi> panel(new HomePageDownUi);
    // There is no helper signal in this edition, so a fixed wait gives any stray request time to
    // arrive.
    QTest::qWait(300);
    QCOMPARE(m_server->requests().size(), 0);
    // This edition builds no link buttons, no site button and no label_2, but keeps the contact
    // label.
    QCOMPARE(panel->findChildren<QToolButton *>().size(), 0);
    QVERIFY(!panel->findChild<QPushButton *>("pushButton"));
    QVERIFY(!panel->findChild<QLabel *>("label_2"));
    QVERIFY(panel->findChild<QLabel *>("label_Contactus"));
}

void TestHomeLowerPanel::partnerEdition()
{
    PublicData::getPublicData()->LogoType = HomePageDownUi::kPartnerLogoType;
    m_server->setReply(200, "{\"status\":\"1\"}");
    QScopedPointer<HomePageDownUi> panel(answeredPanel());
    QCOMPARE(m_server->requests().size(), 1);
    // `findChild` must find both widgets, or the dereference crashes the test.
    QVERIFY(panel->findChild<QPushButton *>("pushButton")->isHidden());
    QVERIFY(panel->findChild<QLabel *>("label_2")->styleSheet().contains("uros_app_pic.jpg"));
}

void TestHomeLowerPanel::siteButtonAndContactText()
{
    // The site button opens this host with "clientKel19.php" appended.
    PublicData::writeConfig(PublicIniData::instance()->webServiceSiteHost, "http://site.example/");
    m_server->setReply(200, "{\"status\":\"1\"}");
    QScopedPointer<HomePageDownUi> panel(answeredPanel());
    panel->show();
    QVERIFY(panel->findChild<QPushButton *>("pushButton_2")->isHidden());
    QTest::mouseClick(panel->findChild<QPushButton *>("pushButton"), Qt::LeftButton);
    QCOMPARE(m_opened, QList<QUrl>{QUrl("http://site.example/clientKel19.php")});
    // Each line break becomes a tab, as the expected text shows.
    panel->setContactText("电话：400\nQQ：1");
    QCOMPARE(panel->findChild<QLabel *>("label_Contactus")->text(), QString("电话：400\tQQ：1"));
}

void TestHomeLowerPanel::linkWithoutAnOpenerIsTold()
{
    // As on a machine without xdg-open: the system cannot open the address.
    Platform::setUrlOpener([](const QUrl &) { return false; });
    // `ProgramLog` is read through its static `linesWith` below.
    ProgramLog log;
    PublicData::writeConfig(PublicIniData::instance()->webServiceSiteHost, "http://site.example/");
    m_server->setReply(200, "{\"status\":\"1\"}");
    QScopedPointer<HomePageDownUi> panel(answeredPanel());
    panel->show();
    QTest::mouseClick(panel->findChild<QPushButton *>("pushButton"), Qt::LeftButton);

    const QString told = QStringLiteral("无法打开链接:http://site.example/clientKel19.php");
    QStringList shown;
    // Each matching box found is closed, so no dialog stays open after the test. Expecting one
    // entry also fails a message shown twice.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<MyMessageBox *>(widget);
        if (box && box->isVisible() && box->objectName() == QLatin1String("linkFailureMessageBox")) {
            shown << box->findChild<QLabel *>("label_message")->text();
            box->close();
        }
    }
    QCOMPARE(shown, QStringList{told});
    QCOMPARE(ProgramLog::linesWith(told).size(), 1);
}

QTEST_MAIN(TestHomeLowerPanel)
#include "TestHomeLowerPanel.moc"
