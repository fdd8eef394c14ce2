// Starts the main window on the subject in the given program folder, as the program
// does, with the web service's links served on 127.0.0.1, and walks the home view and
// the more-functions page the way a learner would: the home view with the served links,
// a double click on its bar with the X server's own pointer (the window keeps its size),
// a link opened, a link whose opener starts and then fails (told in a notice), the more-functions tile, the syllabus
// outline opened in place of the tiles and left again, and back home through the navigation tab. Each step's window is
// saved as a picture in the output folder; the walk fails when a step does not show what it must.
//
// With HOMEWALK_SERVICE set, the links come from the web service Config.ini already names
// (tools/fakewebservice serves the same two), which then counts the requests itself.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include "app/MainWidget.h"
#include "core/Platform.h"
#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "dialogs/MyMessageBox.h"
#include "home/HomePageDownUi.h"
#include "home/HomePageUpUi.h"
#include "home/MoreFuntionsUi.h"
#include "records/ExamOutlineWidget.h"
#include "support/LoopbackHttpServer.h"
#include "tools/walkcommon/WalkLog.h"
#include "widgets/Inherit_QLabel.h"

namespace
{
// The body served for the links request: status "0" and two entries, each with a name and a URL.
// Later steps check the names on the panel, the URL opened by openLink and the URL quoted in the
// failure notice.
const QByteArray kLinks = "{\"status\":\"0\",\"msg\":[{\"name\":\"考试大纲\",\"url\":\"http://127.0.0.1:9/outline\"},"
                          "{\"name\":\"报名入口\",\"url\":\"http://127.0.0.1:9/register\"}]}";
// Captions that the more-functions page must show as visible tiles. moreFunctions fails on the
// first one that tile() cannot find.
const QStringList kTiles{"在线考试", "考试资讯", "考试指南", "数据修复", "选择科目"};

// Drives one main window through the steps in order. Private inheritance from WalkLog supplies
// fail, say, save, saveScreen, waitFor and the wait limit. Whatever fail returns is what a failing
// step returns.
class Walk : private WalkLog
{
public:
    // m_window is already built when this body runs, so the recording opener is in place before
    // run() starts the window. The opener stores each URL and reports success, so clicked links
    // are only collected into m_opened.
    Walk(const QString &outputFolder, const LoopbackHttpServer *server)
        : WalkLog(QStringLiteral("homewalk"), outputFolder)
        , m_server(server)
    {
        Platform::setUrlOpener([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
    }
    // Clears the process-wide opener, because the installed lambda captures this and must not
    // outlive the Walk.
    ~Walk() { Platform::setUrlOpener({}); }

    int run();

private:
    void clickLink(const QString &caption);
    // QProcess::execute blocks until xdotool ends. Only exit code 0 counts as success; a program
    // that cannot start or that crashes gives a negative code and fails the step with the full
    // command line.
    bool xdotool(const QStringList &arguments)
    {
        if (QProcess::execute(QStringLiteral("xdotool"), arguments) == 0)
            return true;
        return fail(QStringLiteral("xdotool %1 failed").arg(arguments.join(QLatin1Char(' '))));
    }

    bool homeViewWithLinks();
    bool doubleClickOnBar();
    bool openLink();
    bool linkThatCannotOpen();
    bool moreFunctions();
    bool outlineAndBack();
    bool backHome();

    QStringList visibleLinks() const;
    QWidget *tile(const QString &caption) const;

    // Null when HOMEWALK_SERVICE is set. The request count in homeViewWithLinks is then skipped,
    // because the external service counts its own requests.
    const LoopbackHttpServer *m_server;
    MainWidget m_window;
    // These three stay null until homeViewWithLinks (bar and panel) or moreFunctions (page) finds
    // them. Later steps dereference them without checking, so the steps must run in order.
    HomePageUpUi *m_bar = nullptr;
    HomePageDownUi *m_panel = nullptr;
    MoreFuntionsUi *m_more = nullptr;
    // Every URL handed to the recording opener, in click order.
    QList<QUrl> m_opened;
};

// Hidden tool buttons are left out, so only links the learner can see count. Sorting makes the
// comparison independent of layout order: "报名入口" (U+62A5) sorts before "考试大纲" (U+8003), which is
// exactly the order of the wanted list.
QStringList Walk::visibleLinks() const
{
    QStringList captions;
    for (const QToolButton *button : m_panel->findChildren<QToolButton *>()) {
        if (button->isVisible())
            captions << button->text();
    }
    captions.sort();
    return captions;
}

// Only visible labels named label_addname match, so the result is null once the tiles are covered
// or removed. The label's grandparent is returned because that is the tile widget that gets the
// click.
QWidget *Walk::tile(const QString &caption) const
{
    for (QLabel *label : m_more->findChildren<QLabel *>(QStringLiteral("label_addname"))) {
        if (label->text() == caption && label->isVisible())
            return label->parentWidget()->parentWidget();
    }
    return nullptr;
}

// Waits in stages: the window becomes visible, gets its walk size, is exposed, then both home
// halves exist, then exactly the served links show. Only after that is the picture saved and the
// request count and subject name checked.
bool Walk::homeViewWithLinks()
{
    if (!waitFor([&] { return m_window.isVisible(); }))
        return fail(QStringLiteral("the main window did not come up"));
    if (!sizeAsWalked(&m_window))
        return false;
    // The home view is made once the window's first picture is out, which comes only
    // once the window manager has shown the window.
    if (!QTest::qWaitForWindowExposed(&m_window, kWaitLimitMs))
        return fail(QStringLiteral("the main window was not shown"));
    // The halves appear only after exposure, so they are polled rather than looked up once. Both
    // must exist before the pointers are taken.
    if (!waitFor([&] { return m_window.findChild<HomePageUpUi *>() && m_window.findChild<HomePageDownUi *>(); }))
        return fail(QStringLiteral("the home view's halves were not made"));
    m_bar = m_window.findChild<HomePageUpUi *>();
    m_panel = m_window.findChild<HomePageDownUi *>();
    const QStringList wanted{QStringLiteral("报名入口"), QStringLiteral("考试大纲")};
    if (!waitFor([&] { return visibleLinks() == wanted; }))
        return fail(QStringLiteral("the lower panel shows %1, not the served links").arg(visibleLinks().join(' ')));
    // Gives the panel time to finish painting before the picture is saved.
    QTest::qWait(500);
    save(&m_window, QStringLiteral("01-home-view.png"));
    // Exactly one request, and to the links path: a second request or a different path fails the
    // step, even though the links already show.
    if (m_server && (m_server->requests().size() != 1 || m_server->requests().first().path != "/client/indexUrl.php"))
        return fail(QStringLiteral("the lower panel did not send exactly one links request"));
    const QString subject = m_bar->findChild<QPushButton *>(QStringLiteral("pushButton_choosesubect_1"))->text();
    say(QStringLiteral("subject on the bar: %1").arg(subject));
    // The isEmpty test stops the check from passing when both the button text and subjectName are
    // empty.
    if (subject != PublicData::getPublicData()->subjectName || subject.isEmpty())
        return fail(QStringLiteral("the bar does not name the open subject"));
    return true;
}

// Fails if the window's size or its maximised state changes. The click goes through the X server
// rather than QTest, so the window system sees a real double click.
bool Walk::doubleClickOnBar()
{
    const QSize before = m_window.size();
    const bool maximisedBefore = m_window.isMaximized();
    // On the bar's own background, clear of its tiles and buttons at every window size.
    const QWidget *background = m_bar->findChild<QWidget *>(QStringLiteral("widget"));
    // Tries (width/3, 60) first, then y = 30, 40, 50 and so on below the bar's height, until the
    // point lands on the background widget itself rather than a child. For a bar 200 high the
    // points are 60, 30, 40, …, 190. The check at the next test covers the last point, which the
    // loop condition never examines.
    QPoint free(m_bar->width() / 3, 60);
    for (int y = 30; y < m_bar->height() && m_bar->childAt(free) != background; y += 10)
        free.setY(y);
    if (m_bar->childAt(free) != background)
        return fail(QStringLiteral("the home bar shows no free background to double-click"));
    // xdotool moves the X pointer in screen coordinates, so the bar-local point is mapped to
    // global first.
    const QPoint onBar = m_bar->mapToGlobal(free);
    // Two presses of button 1, 80 ms apart, at the pointer's current place. If either call fails,
    // the step ends.
    if (!xdotool({QStringLiteral("mousemove"), QString::number(onBar.x()), QString::number(onBar.y())}) ||
        !xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                  QStringLiteral("80"), QStringLiteral("1")}))
        return false;
    // Lets any resize or maximise the window manager might make settle before size and state are
    // compared.
    QTest::qWait(800);
    save(&m_window, QStringLiteral("02-after-double-click.png"));
    if (m_window.isMaximized() != maximisedBefore || m_window.size() != before)
        return fail(QStringLiteral("a double click on the home bar resized the window"));
    return true;
}

// Clicks every visible button with that caption. If none matches, nothing is clicked, and the
// caller's check on m_opened or the notice catches it.
void Walk::clickLink(const QString &caption)
{
    for (QToolButton *button : m_panel->findChildren<QToolButton *>()) {
        if (button->isVisible() && button->text() == caption)
            QTest::mouseClick(button, Qt::LeftButton);
    }
}

bool Walk::openLink()
{
    clickLink(QStringLiteral("报名入口"));
    // The list must hold exactly this one URL. That also proves that no earlier step opened a
    // link.
    if (m_opened != QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:9/register"))})
        return fail(QStringLiteral("the link did not open its own address"));
    return true;
}

// Puts a script named xdg-open first on PATH and clears the walk's opener, clicks the outline
// link, and expects a visible box named linkFailureMessageBox. PATH is put back before the result
// is judged, and the recording opener is reinstalled afterwards.
bool Walk::linkThatCannotOpen()
{
    // As on a desktop without a browser: the system's own opener starts, then gives up.
    QTemporaryDir bin;
    // The script prints an error to stderr and exits with status 3, so the opener starts and then
    // reports failure.
    QFile opener(bin.filePath(QStringLiteral("xdg-open")));
    if (!opener.open(QIODevice::WriteOnly) ||
        opener.write("#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 3\n") < 0 ||
        !opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner))
        return fail(QStringLiteral("no stand-in opener could be written"));
    opener.close();
    const QByteArray path = qgetenv("PATH");
    // Prepending makes this script win over any system xdg-open. The old value is kept in path and
    // restored whether or not the notice appears.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    // An empty opener, the same one the destructor installs, leaves the click to the system opener
    // that the modified PATH now reaches.
    Platform::setUrlOpener({});
    clickLink(QStringLiteral("考试大纲"));
    MyMessageBox *notice = nullptr;
    // The opener's answer comes once it has ended.
    const bool noticeShown = QTest::qWaitFor([&notice] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->objectName() == QStringLiteral("linkFailureMessageBox"))
                notice = qobject_cast<MyMessageBox *>(widget);
        }
        return notice != nullptr;
    });
    qputenv("PATH", path);
    if (!noticeShown)
        return fail(QStringLiteral("a link the system could not open was not told"));
    QTest::qWait(200);
    save(notice, QStringLiteral("02b-link-not-opened.png"));
    saveScreen(QStringLiteral("02b-link-not-opened-screen.png"));
    const QString told = notice->findChild<QLabel *>(QStringLiteral("label_message"))->text();
    say(QStringLiteral("told: %1").arg(told));
    // The notice is closed before the recording opener comes back, so the later steps run with no
    // box left open.
    notice->close();
    Platform::setUrlOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
    // The text must be the failure message followed by the outline URL from kLinks, exactly.
    if (told != QStringLiteral("无法打开链接:http://127.0.0.1:9/outline"))
        return fail(QStringLiteral("the notice reads \"%1\"").arg(told));
    return true;
}

bool Walk::moreFunctions()
{
    // pushButton_5 on the home bar opens the more-functions page. The 800 ms pause lets the page
    // change finish before the page is looked up.
    QTest::mouseClick(m_bar->findChild<QPushButton *>(QStringLiteral("pushButton_5")), Qt::LeftButton);
    QTest::qWait(800);
    m_more = m_window.findChild<MoreFuntionsUi *>();
    if (!m_more || !m_more->isVisible())
        return fail(QStringLiteral("the more-functions tile did not show page 5"));
    save(&m_window, QStringLiteral("03-more-functions.png"));
    // Every caption must resolve to a visible tile; the first missing one fails the step.
    for (const QString &caption : kTiles) {
        if (!tile(caption))
            return fail(QStringLiteral("page 5 has no tile %1").arg(caption));
    }
    // The bar passes if it is hidden or shrunk to 20 pixels high or less.
    if (m_bar->isVisible() && m_bar->geometry().height() > 20)
        return fail(QStringLiteral("the home view did not slide away"));
    return true;
}

bool Walk::outlineAndBack()
{
    QTest::mouseClick(tile(QStringLiteral("考试指南")), Qt::LeftButton);
    QTest::qWait(500);
    auto *outline = m_more->findChild<ExamOutlineWidget *>();
    if (!outline || !outline->isVisible())
        return fail(QStringLiteral("the exam guide tile did not open the syllabus outline"));
    auto *tree = outline->findChild<QTreeWidget *>();
    if (!tree || tree->topLevelItemCount() == 0)
        return fail(QStringLiteral("the syllabus outline is empty"));
    // visualItemRect is in viewport coordinates, so the click goes to the viewport at the centre
    // of the first top-level row.
    const QRect first = tree->visualItemRect(tree->topLevelItem(0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, first.center());
    QTest::qWait(300);
    save(&m_window, QStringLiteral("04-outline.png"));
    QTest::mouseClick(outline->findChild<QPushButton *>(QStringLiteral("pushButton_return")), Qt::LeftButton);
    QTest::qWait(500);
    save(&m_window, QStringLiteral("05-back-to-tiles.png"));
    // Passes only if the tiles are visible again and no ExamOutlineWidget remains anywhere under
    // the page. An outline that is merely hidden still fails.
    if (!tile(QStringLiteral("考试指南")) || m_more->findChild<ExamOutlineWidget *>())
        return fail(QStringLiteral("the outline's return did not bring the tiles back"));
    return true;
}

bool Walk::backHome()
{
    // label_HomePage is the navigation tab; clicking it should slide the home view back.
    auto *home = m_window.findChild<Inherit_QLabel *>(QStringLiteral("label_HomePage"));
    QTest::mouseClick(home, Qt::LeftButton);
    QTest::qWait(800);
    save(&m_window, QStringLiteral("06-home-again.png"));
    // The bar must fill at least half the window's height, and both served links must be visible
    // again.
    if (m_bar->geometry().height() < m_window.height() / 2 || visibleLinks().size() != 2)
        return fail(QStringLiteral("the home tab did not bring the home view back with its links"));
    return true;
}

// Exit code 1 if start() reports -1 or any step fails. The && chain stops at the first failing
// step, so no later step runs on a wrong screen.
int Walk::run()
{
    if (m_window.start() == -1) {
        fail(QStringLiteral("the program ended at start-up; see logs.txt"));
        return 1;
    }
    const bool walked = homeViewWithLinks() && doubleClickOnBar() && openLink() && linkThatCannotOpen() &&
                        moreFunctions() && outlineAndBack() && backHome();
    return walked ? 0 : 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // An empty folder from prepareWalk gives exit code 2, which keeps it apart from a failed
    // walk's 1.
    const QString outputFolder = WalkLog::prepareWalk("homewalk", argc, argv);
    if (outputFolder.isEmpty())
        return 2;
    LoopbackHttpServer server;
    // The local server is used only when HOMEWALK_SERVICE is unset or empty. Otherwise Config.ini
    // is left naming its own service.
    const bool ownServer = qEnvironmentVariableIsEmpty("HOMEWALK_SERVICE");
    if (ownServer) {
        if (!server.listen())
            return 1;
        LoopbackHttpServer::Route links;
        links.headers = {{"Content-Type", "application/json; charset=utf-8"}};
        links.body = kLinks;
        // Only the links path has a route. The path must match the one checked in
        // homeViewWithLinks.
        server.setRoute("/client/indexUrl.php", links);
        // Written before Walk is constructed, so MainWidget is created only after the config names
        // the loopback server's base URL.
        PublicData::writeConfig(PublicIniData::instance()->webServiceApiHost, server.baseUrl());
    }

    Walk walk(outputFolder, ownServer ? &server : nullptr);
    return walk.run();
}
