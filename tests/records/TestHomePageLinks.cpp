/*
 * Sets a link in the configuration, builds and shows the study home page, clicks a button, and
 * checks which URLs reached the opener hook installed through Platform and whether a rejection was
 * logged. Only http and https addresses with a host are opened. File paths, other schemes and
 * addresses without a host are logged; empty or absent values pass silently.
 */
#include "HomePageFixture.h"

#include "core/Platform.h"

#include <QPushButton>
#include <QUrl>
#include <QtTest>

namespace
{
// Messages collected while captureLog is installed around a click.
QStringList g_log;

void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}
} // namespace

// The three link buttons of the study home page: only web addresses open, in the browser.
class TestHomePageLinks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty()); }
    void init();
    void cleanup();
    void link_data();
    void link();
    void eachButtonItsKey_data();
    void eachButtonItsKey();

private:
    std::unique_ptr<HomePageFixture> m_fixture;
    QList<QUrl> m_opened;
};

// Each test gets a fresh fixture. The opener hook records each URL and reports success instead of
// starting a browser.
void TestHomePageLinks::init()
{
    m_fixture = std::make_unique<HomePageFixture>();
    QVERIFY(m_fixture->isOpen());
    // The tutoring edition writes no links of its own.
    HomePageFixture::setConfig("Logo/Type", "1");
    m_opened.clear();
    Platform::setUrlOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

void TestHomePageLinks::cleanup()
{
    // The hook is removed before the fixture goes, so no later test calls a hook that refers to
    // this object.
    Platform::setUrlOpener({});
    m_fixture.reset();
}

void TestHomePageLinks::link_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("logged");

    QTest::newRow("http") << QVariant("http://www.questionbank.example/app") << "http://www.questionbank.example/app"
                          << false;
    QTest::newRow("https with a query") << QVariant("https://shop.example/a?b=c") << "https://shop.example/a?b=c"
                                        << false;
    QTest::newRow("a file") << QVariant("file:///etc/passwd") << QString() << true;
    QTest::newRow("a program") << QVariant("/usr/bin/xterm") << QString() << true;
    QTest::newRow("script") << QVariant("javascript:x") << QString() << true;
    QTest::newRow("no host") << QVariant("http:///etc/passwd") << QString() << true;
    // Empty and absent values open nothing and are not logged as a bad address.
    QTest::newRow("empty") << QVariant("") << QString() << false;
    QTest::newRow("absent") << QVariant() << QString() << false;
}

void TestHomePageLinks::link()
{
    QFETCH(QVariant, value);
    QFETCH(QString, opened);
    QFETCH(bool, logged);

    HomePageFixture::setConfig("ContactUs/Hygienicqualification", value);
    HomePageWidget page;
    page.show();
    g_log.clear();
    // Captures only the messages from the click itself.
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    QTest::mouseClick(HomePageFixture::child<QPushButton>(page, "pushButton"), Qt::LeftButton);
    qInstallMessageHandler(previous);

    QCOMPARE(m_opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
    QCOMPARE(g_log.filter("no web address").size(), logged ? 1 : 0);
}

void TestHomePageLinks::eachButtonItsKey_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("key");
    QTest::newRow("first") << "pushButton"
                           << "ContactUs/Hygienicqualification";
    QTest::newRow("second") << "pushButton_2"
                            << "ContactUs/Physicianqualification";
    QTest::newRow("third") << "pushButton_3"
                           << "ContactUs/Licensedpharmacist";
}

void TestHomePageLinks::eachButtonItsKey()
{
    QFETCH(QString, button);
    QFETCH(QString, key);

    // Each key gets its own address, built from the lower-cased second part of the key, so a
    // button that opened another key's link would fail the comparison.
    HomePageFixture::setConfig(key, "https://" + key.section('/', 1).toLower() + ".example/");
    HomePageWidget page;
    page.show();
    QTest::mouseClick(HomePageFixture::child<QPushButton>(page, button.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(m_opened, QList<QUrl>{QUrl("https://" + key.section('/', 1).toLower() + ".example/")});
}

QTEST_MAIN(TestHomePageLinks)
#include "TestHomePageLinks.moc"
