/*
 * Checks the skills web page against a local HTTP server that serves three practitioner pages
 * linking off the site, to a file and to another page. init points the site-host setting at that
 * server and sets the subject to the practitioner code, so setting the skin colour requests the
 * first page under that subject's folder. The tests follow the requests the server saw in order,
 * the view's URL and load signals, and what is handed to the platform's URL opener.
 */
#include "home/ProxyReadHtmlWidget.h"

#include "core/Platform.h"
#include "core/ProgramModule.h"
#include "core/PublicData.h"
#include "widgets/WebPageView.h"

#include "support/EventWait.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProgramFolder.h"
#include "support/TempWorkDir.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QWebElement>
#include <QWebFrame>
#include <QWebView>
#include <QtTest>

#include <memory>

// The skills web pages against a loopback stand-in for the maker's site.
class TestProxyReadHtmlWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void folderOfTheSubject_data();
    void folderOfTheSubject();
    void eachButtonRequestsItsPage_data();
    void eachButtonRequestsItsPage();
    void linksOffTheSiteStayOutOfTheView_data();
    void linksOffTheSiteStayOutOfTheView();
    void noSiteLoadsNothing();
    void viewTornDownWhileLoadingReportsNothing();

private:
    static QPushButton *button(const QWidget &page, int number)
    {
        return page.findChild<QPushButton *>(QStringLiteral("pushButton_funtion_%1").arg(number));
    }
    // The paths the server was asked for, in order.
    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const LoopbackHttpServer::Request &request : m_site->requests())
            paths << QString::fromLatin1(request.path);
        return paths;
    }

    std::unique_ptr<TempWorkDir> m_workDir;
    std::unique_ptr<LoopbackHttpServer> m_site;
};

void TestProxyReadHtmlWidget::init()
{
    // The pages show in the web module of this build.
    ProgramModule::setFolder(ProgramFolder::builtModules());
    // The work folder is created before the config is written, which keeps the written setting
    // inside this test's folder.
    m_workDir.reset(new TempWorkDir);
    m_site.reset(new LoopbackHttpServer);
    QVERIFY(m_site->listen());
    // Any path without its own route gets a 200 reply with a short body.
    m_site->setReply(200, "kq");
    // The practitioner's pages link away from the site, to a file and to each other.
    LoopbackHttpServer::Route html;
    html.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    html.body = "<html><body><a id='away' href='http://example.invalid/x.html'>away</a> "
                "<a id='file' href='file:///etc/passwd'>file</a> "
                "<a id='near' href='/Agents/1125/pc/kouqiangzhiye/kq_2/index.html'>near</a></body></html>";
    // Pages 1 to 3 under the practitioner folder all serve the same link page.
    for (int page = 1; page <= 3; ++page)
        m_site->setRoute(QStringLiteral("/Agents/1125/pc/kouqiangzhiye/kq_%1/index.html").arg(page).toLatin1(), html);
    PublicData::writeConfig(QStringLiteral("WebService/SiteHost"), m_site->baseUrl());
    // Subject [KQ_S] maps to the folder "kouqiangzhiye", which the routes above use.
    PublicData::getPublicData()->subjectCode = QStringLiteral("[KQ_S]");
}

void TestProxyReadHtmlWidget::cleanup()
{
    // The server goes before the work folder, reverse of creation.
    m_site.reset();
    m_workDir.reset();
}

void TestProxyReadHtmlWidget::folderOfTheSubject_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("folder");
    QTest::newRow("assistant") << "[KQZYZL_Y]"
                               << "kouqiangzhuli";
    QTest::newRow("practitioner") << "[KQ_S]"
                                  << "kouqiangzhiye";
    // The lookup is exact, case included: lower case finds no folder.
    QTest::newRow("case differs") << "[kq_s]"
                                  << "";
    QTest::newRow("other subject") << "[LCZY_S]"
                                   << "";
    QTest::newRow("none") << ""
                          << "";
}

void TestProxyReadHtmlWidget::folderOfTheSubject()
{
    QFETCH(QString, code);
    QFETCH(QString, folder);
    // The lookup is a static call and works without a page.
    QCOMPARE(ProxyReadHtmlWidget::folderFor(code), folder);
    // The address keeps an empty folder segment for a subject outside the table.
    PublicData::getPublicData()->subjectCode = code;
    ProxyReadHtmlWidget page;
    page.setSkinColor(QStringLiteral("255,127,167,255"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_site->requests().isEmpty(), kEventWaitMs);
    // For an unmapped subject the path becomes "/Agents/1125/pc//kq_1/index.html", with two
    // slashes in a row.
    QCOMPARE(requestedPaths().first(), QStringLiteral("/Agents/1125/pc/%1/kq_1/index.html").arg(folder));
}

void TestProxyReadHtmlWidget::eachButtonRequestsItsPage_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
}

void TestProxyReadHtmlWidget::eachButtonRequestsItsPage()
{
    QFETCH(int, number);
    ProxyReadHtmlWidget page;
    page.resize(813, 460);
    page.show();
    const QString colour = QStringLiteral("255,127,167,255");
    // The skin opens the first page at once.
    page.setSkinColor(colour);
    QTRY_COMPARE_WITH_TIMEOUT(requestedPaths(), QStringList{"/Agents/1125/pc/kouqiangzhiye/kq_1/index.html"},
                              kEventWaitMs);
    auto *progress = page.findChild<QProgressBar *>(QStringLiteral("progressBar"));
    // The progress bar is styled with the skin colour and reaches 100 once the first page loads.
    QTRY_COMPARE_WITH_TIMEOUT(progress->value(), 100, kEventWaitMs);
    QVERIFY(progress->styleSheet().contains(QStringLiteral("background-color: rgb(%1);").arg(colour)));

    QTest::mouseClick(button(page, number), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(requestedPaths().size(), 2, kEventWaitMs);
    // The click adds exactly one request, for the page of that button's number.
    QCOMPARE(requestedPaths().last(), QStringLiteral("/Agents/1125/pc/kouqiangzhiye/kq_%1/index.html").arg(number));
    // Exactly the clicked button is filled; the others are outlined.
    for (int other = 1; other <= 3; ++other) {
        QCOMPARE(button(page, other)->styleSheet(), page.getButtonStyle(other == number, other));
        // Only the style before the hover rule is checked, so a background on hover alone does not
        // count.
        const QString look = button(page, other)->styleSheet().section(QStringLiteral(":hover"), 0, 0);
        QCOMPARE(look.contains(QStringLiteral("background-color")), other == number);
    }
    // Numbers outside 1 to 3 get no style, selected or not.
    QVERIFY(page.getButtonStyle(true, 0).isEmpty());
    QVERIFY(page.getButtonStyle(false, 4).isEmpty());
}

void TestProxyReadHtmlWidget::linksOffTheSiteStayOutOfTheView_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("loadsInView");
    // What the learner's browser is given.
    QTest::addColumn<QString>("opened");
    QTest::newRow("another web site") << "away" << false << "http://example.invalid/x.html";
    QTest::newRow("a local file") << "file" << false << "";
    QTest::newRow("a page of the site") << "near" << true << "";
}

void TestProxyReadHtmlWidget::linksOffTheSiteStayOutOfTheView()
{
    QFETCH(QString, link);
    QFETCH(bool, loadsInView);
    QFETCH(QString, opened);
    QStringList browser;
    // The opener records every URL instead of opening a browser; the lambda holds a reference to
    // this local list.
    Platform::setUrlOpener([&browser](const QUrl &url) {
        browser << url.toString();
        return true;
    });
    ProxyReadHtmlWidget page;
    page.show();
    page.setSkinColor(QStringLiteral("95,182,2,255"));
    page.resize(813, 460);
    auto *view = page.findChild<QWebView *>(QStringLiteral("webView"));
    const auto anchor = [view, &link] {
        return view->page()->mainFrame()->findFirstElement(QStringLiteral("#") + link).geometry();
    };
    // Polls until the anchor is laid out, which also means the first page has loaded and the view
    // was resized.
    QTRY_VERIFY_WITH_TIMEOUT(anchor().isValid(), kEventWaitMs);
    QSignalSpy loaded(view, &QWebView::loadFinished);
    const QUrl before = view->url();
    QVERIFY(!view->settings()->testAttribute(QWebSettings::PluginsEnabled));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, anchor().center());
    if (loadsInView) {
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kEventWaitMs);
        QCOMPARE(view->url().path(), QStringLiteral("/Agents/1125/pc/kouqiangzhiye/kq_2/index.html"));
    } else {
        // Gives a navigation that should not happen time to start before the absence of a load is
        // checked.
        QTest::qWait(200);
        QCOMPARE(loaded.count(), 0);
        QCOMPARE(view->url(), before);
    }
    // Uninstalled before the check, so the opener does not stay set with a reference to this
    // test's local list.
    Platform::setUrlOpener({});
    QCOMPARE(browser, opened.isEmpty() ? QStringList() : QStringList{opened});
}

void TestProxyReadHtmlWidget::noSiteLoadsNothing()
{
    // A non-HTTP host: no request reaches the server and the view stays blank.
    PublicData::writeConfig(QStringLiteral("WebService/SiteHost"), QStringLiteral("ftp://files.example"));
    ProxyReadHtmlWidget page;
    page.setSkinColor(QStringLiteral("95,182,2,255"));
    QTest::qWait(100);
    QVERIFY(m_site->requests().isEmpty());
    QCOMPARE(page.findChild<QWebView *>(QStringLiteral("webView"))->url(), QUrl(QStringLiteral("about:blank")));
}

void TestProxyReadHtmlWidget::viewTornDownWhileLoadingReportsNothing()
{
    // A page that never finishes: the view is still loading when it goes.
    LoopbackHttpServer::Route endless;
    endless.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    // Only 16 of the 4096 bytes are sent and the connection stays open, so the load never
    // finishes.
    endless.body = QByteArray(4096, ' ');
    endless.sendOnly = 16;
    endless.holdOpen = true;
    m_site->setRoute("/endless.html", endless);
    QWidget holder;
    QString error;
    // create reports failure through the error string, shown if it returns null.
    WebPageView *view = WebPageView::create(&holder, error);
    QVERIFY2(view, qPrintable(error));
    view->load(QUrl(m_site->baseUrl() + QStringLiteral("/endless.html")));
    // Waits until the server has seen the request, so the view is really loading when it is
    // deleted.
    QTRY_VERIFY_WITH_TIMEOUT(requestedPaths().contains(QStringLiteral("/endless.html")), kEventWaitMs);
    // Whatever the engine reports while it is torn down must not reach a view that is
    // half gone, nor the widget told by it.
    bool tearingDown = false;
    int reportsInTeardown = 0;
    // Counts progress reports only after tearingDown is set, that is from the delete on.
    connect(view, &WebPageView::loadProgress, this, [&tearingDown, &reportsInTeardown] {
        if (tearingDown)
            ++reportsInTeardown;
    });
    tearingDown = true;
    delete view;
    QCOMPARE(reportsInTeardown, 0);
}

QTEST_MAIN(TestProxyReadHtmlWidget)
#include "TestProxyReadHtmlWidget.moc"
