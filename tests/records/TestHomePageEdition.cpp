/*
 * Sets the edition key, the site host and the reseller fields of the shared public data, builds a
 * study home page, and checks the link panel's visibility, the three button texts and icons, and
 * the links the page writes back into the configuration. Icons are compared by rendering both at
 * the same size and format, since only their pixels show which image a button got. Reseller texts
 * live in a process-wide singleton, so cleanup clears them after each test.
 */
#include "HomePageFixture.h"

#include "core/PublicData.h"

#include <QFile>
#include <QPushButton>
#include <QtTest>

namespace
{
const char kApp[] = "http://www.questionbank.example/app";
const char kProducts[] = "http://www.questionbank.example/chanpin";
const char kGift[] = "http://www.questionbank.example/gift.html";
const char kBuiltIn1[] = ":/HomePage/images/HomePage/Hygienicqualification.png";
const char kBuiltIn2[] = ":/HomePage/images/HomePage/Physicianqualification.png";
const char kBuiltIn3[] = ":/HomePage/images/HomePage/Licensedpharmacist.png";
const char kForm1[] = ":/HomePage/images/HomePage/weishengzige.png";

// Texts of the three link buttons, in panel order.
QStringList buttonTexts(const QWidget &page)
{
    return {HomePageFixture::child<QPushButton>(page, "pushButton")->text(),
            HomePageFixture::child<QPushButton>(page, "pushButton_2")->text(),
            HomePageFixture::child<QPushButton>(page, "pushButton_3")->text()};
}

// Renders an icon at 26 by 26 pixels in one fixed format, so that two icons loaded from different
// files compare by their pixels.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(26, 26).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool showsIcon(const QWidget &page, const char *button, const QString &file)
{
    return iconImage(HomePageFixture::child<QPushButton>(page, button)->icon()) == iconImage(QIcon(file));
}

// The three links as the page stored them in the configuration; an absent key reads as an empty
// string.
QStringList storedLinks()
{
    return {HomePageFixture::config("ContactUs/Hygienicqualification").toString(),
            HomePageFixture::config("ContactUs/Physicianqualification").toString(),
            HomePageFixture::config("ContactUs/Licensedpharmacist").toString()};
}
} // namespace

// The link panel of the study home page by the installation's edition ("Logo/Type") and a
// reseller's texts and images.
class TestHomePageEdition : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty()); }
    void cleanup();
    void edition_data();
    void edition();
    void ownLinksAreKept();
    void linksFollowTheSiteSetting_data();
    void linksFollowTheSiteSetting();
    void resellerTexts_data();
    void resellerTexts();
};

// Clears the reseller texts after every test; if they stayed set, they would replace the edition's
// texts in every later page.
void TestHomePageEdition::cleanup()
{
    PublicData *shared = PublicData::getPublicData();
    shared->proxyButtonText1.clear();
    shared->proxyButtonText2.clear();
    shared->proxyButtonText3.clear();
}

// Edition values 0 and 2, an absent value and a non-numeric one give the service texts and write
// the default links. Value 1 keeps the panel with the tutoring texts and writes no links. Values
// 3, 1125 and -1 hide the panel and line_3 and also write no links.
void TestHomePageEdition::edition_data()
{
    QTest::addColumn<QVariant>("logoType");
    QTest::addColumn<bool>("panelShown");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("links");

    const QStringList serviceTexts = {"  手机版下载", "  更多辅导产品", "  领取活动礼包"};
    const QStringList formTexts = {"  卫生资格   网上辅导教程", "  医师资格   网上辅导教程",
                                   "  执业药师   网上辅导教程"};
    const QStringList defaults = {kApp, kProducts, kGift};
    const QStringList none = {"", "", ""};
    QTest::newRow("absent") << QVariant() << true << serviceTexts << defaults;
    QTest::newRow("not a number") << QVariant("abc") << true << serviceTexts << defaults;
    QTest::newRow("0") << QVariant("0") << true << serviceTexts << defaults;
    QTest::newRow("1: tutoring links") << QVariant("1") << true << formTexts << none;
    QTest::newRow("2") << QVariant("2") << true << serviceTexts << defaults;
    QTest::newRow("3") << QVariant("3") << false << formTexts << none;
    QTest::newRow("partner 1125") << QVariant("1125") << false << formTexts << none;
    QTest::newRow("-1") << QVariant("-1") << false << formTexts << none;
}

// The icon and heading checks follow the texts: the service texts go with the first built-in image
// and the service heading, and the tutoring texts go with the tutoring image.
void TestHomePageEdition::edition()
{
    QFETCH(QVariant, logoType);
    QFETCH(bool, panelShown);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, links);

    HomePageFixture fixture;
    QVERIFY(fixture.isOpen());
    HomePageFixture::setConfig("Logo/Type", logoType);
    HomePageWidget page;
    page.show();
    QCOMPARE(HomePageFixture::child<QWidget>(page, "widget_right")->isVisible(), panelShown);
    QCOMPARE(HomePageFixture::child<QWidget>(page, "line_3")->isVisible(), panelShown);
    QCOMPARE(buttonTexts(page), texts);
    QCOMPARE(storedLinks(), links);
    const bool serviceLinks = texts.first() == "  手机版下载";
    QCOMPARE(showsIcon(page, "pushButton", kBuiltIn1), serviceLinks);
    QCOMPARE(showsIcon(page, "pushButton", kForm1), !serviceLinks);
    QCOMPARE(HomePageFixture::text(page, "label_new_6").contains("用户服务专区"), serviceLinks);
}

// With the first link already equal to the default app link, the page writes nothing over the
// other two; the third stays empty rather than getting its default.
void TestHomePageEdition::ownLinksAreKept()
{
    HomePageFixture fixture;
    QVERIFY(fixture.isOpen());
    // An installation that already points to the mobile page keeps its other two links.
    HomePageFixture::setConfig("ContactUs/Hygienicqualification", kApp);
    HomePageFixture::setConfig("ContactUs/Physicianqualification", "https://reseller.example/products");
    HomePageWidget page;
    QCOMPARE(storedLinks(), QStringList({kApp, "https://reseller.example/products", ""}));
}

// The default links are on the maker's site as the installation names it; a site that is
// no web address gives no links rather than a file or program address.
void TestHomePageEdition::linksFollowTheSiteSetting_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("another site") << "https://site.example/"
                                  << QStringList({"https://site.example/app", "https://site.example/chanpin",
                                                  "https://site.example/gift.html"});
    QTest::newRow("a folder") << "file:///etc/" << QStringList({"", "", ""});
}

// Sets only the site host; each default link is that host with the page's own path appended.
void TestHomePageEdition::linksFollowTheSiteSetting()
{
    QFETCH(QString, site);
    QFETCH(QStringList, links);

    HomePageFixture fixture;
    QVERIFY(fixture.isOpen());
    HomePageFixture::setConfig("WebService/SiteHost", site);
    HomePageWidget page;
    QCOMPARE(storedLinks(), links);
}

void TestHomePageEdition::resellerTexts_data()
{
    QTest::addColumn<bool>("withImages");
    QTest::newRow("with the reseller's images") << true;
    QTest::newRow("without them: built-in images") << false;
}

// When asked, writes three single-colour images into a Logo folder under the working directory,
// where the page finds them by name; distinct colours keep the three buttons' images apart.
// Without them the built-in images must show, and the texts get the same two leading spaces as the
// edition texts.
void TestHomePageEdition::resellerTexts()
{
    QFETCH(bool, withImages);

    HomePageFixture fixture;
    QVERIFY(fixture.isOpen());
    PublicData *shared = PublicData::getPublicData();
    shared->proxyButtonText1 = "代理商一";
    shared->proxyButtonText2 = "代理商二";
    shared->proxyButtonText3 = "代理商三";
    QVERIFY(QDir().mkpath("Logo"));
    const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue};
    if (withImages) {
        for (int i = 0; i < colours.size(); ++i) {
            QImage image(26, 26, QImage::Format_ARGB32);
            image.fill(colours.at(i));
            QVERIFY(image.save(QString("Logo/ProxyButton_%1.png").arg(i + 1)));
        }
    }
    HomePageWidget page;
    QCOMPARE(buttonTexts(page), QStringList({"  代理商一", "  代理商二", "  代理商三"}));
    const QStringList images =
        withImages ? QStringList{"Logo/ProxyButton_1.png", "Logo/ProxyButton_2.png", "Logo/ProxyButton_3.png"}
                   : QStringList{kBuiltIn1, kBuiltIn2, kBuiltIn3};
    QVERIFY(showsIcon(page, "pushButton", images.at(0)));
    QVERIFY(showsIcon(page, "pushButton_2", images.at(1)));
    QVERIFY(showsIcon(page, "pushButton_3", images.at(2)));
    // Reseller texts keep the service heading.
    QVERIFY(HomePageFixture::text(page, "label_new_6").contains("用户服务专区"));
}

QTEST_MAIN(TestHomePageEdition)
#include "TestHomePageEdition.moc"
