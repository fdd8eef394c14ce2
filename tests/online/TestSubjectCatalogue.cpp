/*
 * Drives the subject catalogue dialog end to end against a loopback HTTP server, checking row
 * states, search, downloads, installs, deletes and keyboard order. initTestCase writes one package
 * zip for the whole run. init gives each test a fresh work directory and server, serves a small
 * catalogue plus that package, and seeds two installed subject folders, the second one current.
 * Tests open a dialog with openCatalogue or openLargeCatalogue, which wait until the tree or a
 * notice arrives and the SlicedBuilder children stop running. They then press rows' buttons,
 * search or use the keyboard, and check button texts, notices, Data/DBPath and the files on disk.
 * cleanup deletes the dialogs before the pool, the server and the directory go.
 */
#include "core/PublicData.h"
#include "dialogs/ChoiceDialog.h"
#include "dialogs/MyMessageBox.h"
#include "online/DownLoadQThread.h"
#include "online/PackageInstallTask.h"
#include "online/PackageUnpacker.h"
#include "online/ui/SelectSubjectCell.h"
#include "online/ui/SelectSubjectsDialog.h"
#include "support/CancelFirstKeys.h"
#include "support/DeepFolderPackage.h"
#include "support/EventWait.h"
#include "support/InstallGate.h"
#include "support/LoopbackHttpServer.h"
#include "support/MisbehavingReplies.h"
#include "support/SubjectPackage.h"
#include "support/TempWorkDir.h"
#include "support/WindowCentre.h"
#include "widgets/SlicedBuilder.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>

// The subject catalogue: the tree and the row states it shows, the search, and the
// road from a row's button through the download to an installed subject, with every
// failure told to the learner by its cause and nothing installed; and the keys.
class TestSubjectCatalogue : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before any test; a failure here stops the whole run, since every package route
    // serves the file it writes.
    void initTestCase();
    // Runs before each test and builds its world: work directory, server, catalogue route, package
    // routes and the seeded subjects.
    void init();
    void cleanup();
    void treeShowsGroupsAndStates();
    void selectedBranchKeepsTheRowColour();
    void search_data();
    void search();
    void installFromTheCatalogue();
    void installOfAPackageUrl();
    void badPackageInstallsNothing();
    void largeInstallLeavesTheWindowAnswering();
    void exitQuestionGoesWhenTheDownloadEnds_data();
    void exitQuestionGoesWhenTheDownloadEnds();
    void busyWhileDownloading();
    void downloadWithoutRoomSaysSo();
    void unopenablePackageFileResetsTheRow();
    void failedDownloadsLeaveTheNextOneFree_data();
    void failedDownloadsLeaveTheNextOneFree();
    void failedDownloadKeepsTheSearchRowsLabel();
    void largeCatalogueIsListedWhole();
    void rowsFollowTheView();
    void newSearchReplacesOneStillFilling();
    void searchOfEverythingFollowsTheView();
    void expandAllOnTheWholeCatalogue();
    void tricklingCatalogueEndsAtTheDeadline();
    void unreadableCatalogue_data();
    void unreadableCatalogue();
    void networkErrorDisablesSearch_data();
    void networkErrorDisablesSearch();
    void deleteStaysInsideData_data();
    void deleteStaysInsideData();
    void enterOnTheDeleteQuestionKeepsTheSubject();
    void escClosesTheInnermost_data();
    void escClosesTheInnermost();
    void tabShowsEachRowOfALongList_data();
    void tabShowsEachRowOfALongList();
    void tabWalksALongListToItsEnd_data();
    void tabWalksALongListToItsEnd();
    void tabWalksTwoAreasTopToBottom_data();
    void tabWalksTwoAreasTopToBottom();
    void keyboardStaysWhereTheRowWent_data();
    void keyboardStaysWhereTheRowWent();

private:
    // Creates, shows and starts a catalogue dialog, waits for a tree or a notice, opens every
    // branch, and waits for the rows to be made and laid out. Its timeouts only warn, so each test
    // checks the outcome itself. The returned dialog is owned by the caller or deleted by cleanup.
    SelectSubjectsDialog *openCatalogue();
    // Collects the SelectSubjectCell widgets the tree holds in column 0, in tree order. Items
    // without such a widget are skipped, including groups, areas and rows not made yet.
    static QList<SelectSubjectCell *> treeRows(SelectSubjectsDialog *dialog);
    // The first made tree row whose subject name matches exactly, or null when no such row is made
    // at the moment; a row scrolled out of view can read as null.
    static SelectSubjectCell *rowNamed(SelectSubjectsDialog *dialog, const QString &name);
    // The text of a row's pushButton_save, which carries the row state the tests compare: 下载, 学习,
    // 当前科目 or 正在下载. The row must have that button.
    static QString buttonText(const QWidget *row);
    // True once the dialog has made every row of its tree and search table.
    static bool rowsMade(SelectSubjectsDialog *dialog);
    // Opens every group and area as the learner's clicks would.
    static void expandEverything(QTreeWidget *tree);
    // Opens the catalogue of `subjects` generated subjects ("科目0" …), `perArea` to an area ("区0" …)
    // and ten areas to a group ("组0" …), and returns once the tree shows its groups, while its
    // rows may still be in the making.
    SelectSubjectsDialog *openLargeCatalogue(int subjects, int perArea = 50);
    // The names of what Tab (next) or Shift+Tab reach in `presses` presses, without a turn of the
    // event loop between them: a row's main button by its subject's name, its delete button by
    // the name and "/删除", anything else by its object name. A row's button must be in view.
    static QStringList tabWalk(SelectSubjectsDialog *dialog, bool next, int presses);
    // The label of every search-table row in order, scrolling each unmade row into view first. An
    // entry is empty when its row is never made. The tab is restored afterwards and the table is
    // left scrolled to the top.
    static QStringList searchLabels(SelectSubjectsDialog *dialog);
    // The row widgets the search table holds now.
    static int searchRowWidgets(SelectSubjectsDialog *dialog);
    // The text of the visible notice, empty when none shows.
    static QString notice();
    // Presses the confirm button of the visible notice.
    static void dismissNotice();
    // The confirmation on show, null when none is.
    static ChoiceDialog *shownConfirmation();
    // A bar without a range moves to and fro: the dialog looks busy.
    static bool barBusy(SelectSubjectsDialog *dialog);
    // Builds the server path of a package name: "/p/" plus the percent-encoded UTF-8 name. The
    // Chinese package name therefore becomes a run of %XX escapes after "/p/".
    static QByteArray packagePath(const char *name);
    // Serves a package of many folders, written into `folder`, for the first subject.
    void serveLargePackage(const QString &folder);
    // Creates `folder` with a MedicalDB.db of a few bytes. That is enough for the tests to expect
    // the folder to count as an installed subject.
    static void putBank(const QString &folder);

    // The package the server hands out, in a folder of this run's own.
    QTemporaryDir m_packageFolder;
    // Path of the zip written once by initTestCase and served by every route that should deliver a
    // good package.
    QString m_package;
    // One test's working directory, replaced in init and dropped last in cleanup, after the
    // server.
    QScopedPointer<TempWorkDir> m_program;
    // One test's server. Its base URL is written as the API host, and the unreachable case resets
    // it early so nothing answers at that address.
    QScopedPointer<LoopbackHttpServer> m_server;
};

namespace
{
// The name the first catalogue subject is fetched under. Its catalogue link says install_, yet
// installFromTheCatalogue expects the request path to use this installnew_ name.
const char kChineseName[] = "installnew_N11_全国_口腔执业医师.zip";
// The log line the tests count when a catalogue body is not a JSON array; network failures must
// not produce it.
const char kUnreadableLogLine[] = "科目目录不是JSON数组";

// A 404 route with an HTML body. It makes a download or the catalogue request fail with the cause
// told as a missing file.
LoopbackHttpServer::Route notFound()
{
    LoopbackHttpServer::Route missing;
    missing.status = 404;
    missing.body = "<html>404 Not Found</html>";
    return missing;
}

// The log lines of the catalogue while a test watches them.
QStringList g_logLines;
// The handler that was installed before captureMessage. It must be set from
// qInstallMessageHandler's result before any message arrives, since captureMessage forwards to it.
QtMessageHandler g_previousHandler = nullptr;

// Appends each message to g_logLines and passes it on to the earlier handler. It is installed only
// around openCatalogue in the unreadable and network tests.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_logLines << message;
    g_previousHandler(type, context, message);
}
} // namespace

// The zip is written into a temporary folder that lives as long as the test object, so every test
// serves the same file.
void TestSubjectCatalogue::initTestCase()
{
    QVERIFY(m_packageFolder.isValid());
    m_package = m_packageFolder.filePath("subject-catalogue-package.zip");
    // SubjectPackage::write returning false ends the run here, with a message naming what it
    // needs.
    QVERIFY2(SubjectPackage::write(m_package), "the demo bank and the zip tool are needed");
}

// For example "package.zip" gives "/p/package.zip"; non-ASCII bytes of the Chinese name become %XX
// escapes after "/p/".
QByteArray TestSubjectCatalogue::packagePath(const char *name)
{
    return "/p/" + QUrl::toPercentEncoding(QString::fromUtf8(name));
}

void TestSubjectCatalogue::putBank(const QString &folder)
{
    // mkpath also makes missing parent folders such as data, and succeeds when the folder already
    // exists.
    QDir().mkpath(folder);
    QFile bank(folder + "/MedicalDB.db");
    QVERIFY(bank.open(QIODevice::WriteOnly));
    // Overwrites any earlier bank. The bytes are not a database, only a file whose presence the
    // row-state checks depend on.
    bank.write("bank");
}

void TestSubjectCatalogue::init()
{
    // The fresh work directory comes first, so the config writes and seeded folders below land in
    // this test's directory.
    m_program.reset(new TempWorkDir);
    m_server.reset(new LoopbackHttpServer);
    // The server must listen before its base URL is known; the config host and every catalogue
    // link are built from that URL.
    QVERIFY(m_server->listen());
    PublicData::writeConfig("WebService/ApiHost", m_server->baseUrl());
    // Each downlink is this base plus a file name. 逃逸's link climbs out with encoded slashes and
    // 隐藏's names a dot file; treeShowsGroupsAndStates expects no row for either, nor for 题库文件.
    const QString base = m_server->baseUrl() + "p/";
    const QString catalogue =
        QStringLiteral(R"([{"name":"医学","address":[{"DQname":"全国","subject":[)"
                       R"({"Subname":"口腔执业医师","downlink":"%1install_N11_全国_口腔执业医师.zip"},)"
                       R"({"Subname":"口腔助理医师","downlink":"%1installnew_N12_x.zip"},)"
                       R"({"Subname":"Pathology AB","downlink":"%1installnew_N13_current.zip"},)"
                       R"({"Subname":"题库文件","downlink":"%1MedicalDB.zip"},)"
                       R"({"Subname":"逃逸","downlink":"%1..%2F..%2Fescape.zip"},)"
                       R"({"Subname":"隐藏","downlink":"%1.hidden.zip"},)"
                       R"({"Subname":"大写","downlink":"%1INSTALL_N14.zip"}]}]},)"
                       R"({"name":"药学","address":[]}])")
            .arg(base);
    LoopbackHttpServer::Route route;
    route.body = catalogue.toUtf8();
    // The catalogue route: one group, 医学, with one area, 全国, of seven subjects, and a second
    // group, 药学, with no areas.
    m_server->setRoute("/mobi/verData.php", route);
    LoopbackHttpServer::Route package;
    package.file = m_package;
    // The package is served under the first subject's rewritten name and also as /p/package.zip,
    // for installOfAPackageUrl.
    m_server->setRoute(packagePath(kChineseName), package);
    m_server->setRoute("/p/package.zip", package);
    // Two subjects start installed; the second is made current through Data/DBPath with a "./"
    // prefix. Later tests compare against that exact text to show the config was left alone.
    putBank("data/installnew_N12_x");
    putBank("data/installnew_N13_current");
    PublicData::writeConfig("Data/DBPath", "./data/installnew_N13_current");
}

void TestSubjectCatalogue::cleanup()
{
    // A dialog takes its notice and confirmation with it, so the list is read first.
    QList<SelectSubjectsDialog *> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<SelectSubjectsDialog *>(widget))
            dialogs << dialog;
    }
    // Deleting each dialog here also closes any notice or confirmation it owns, so no stale
    // top-level window is seen by the next test.
    qDeleteAll(dialogs);
    // An install the dialog left ends off the window's thread, and then its task goes.
    QThreadPool::globalInstance()->waitForDone();
    // Delivers queued results of that finished work, then runs deferred deletes. Its task objects
    // go while the server and work directory still exist.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The server is dropped before the work directory; init makes both again for the next test.
    m_server.reset();
    m_program.reset();
}

SelectSubjectsDialog *TestSubjectCatalogue::openCatalogue()
{
    auto *dialog = new SelectSubjectsDialog;
    // Only this opener sets the skin colour, given as "r,g,b,a"; openLargeCatalogue leaves it
    // unset.
    dialog->setSkinColor("95,182,2,255");
    dialog->show();
    // An empty URL with CatalogueMode asks the configured API host for the catalogue; PackageMode
    // takes a package URL instead, as installOfAPackageUrl shows.
    dialog->start(QString(), SelectSubjectsDialog::CatalogueMode);
    auto *tree = dialog->findChild<QTreeWidget *>("treeWidget");
    // Each test checks what came: the tree or a notice.
    if (!QTest::qWaitFor([tree] { return tree->topLevelItemCount() > 0 || !notice().isEmpty(); }, kEventWaitMs))
        qWarning("the catalogue brought neither a tree nor a notice");
    // The learner opens every group and area; an area's rows come over a few turns of the loop.
    expandEverything(tree);
    // rowsMade is polled because rows come from SlicedBuilder children over several turns of the
    // event loop.
    if (!QTest::qWaitFor([dialog] { return rowsMade(dialog); }, kEventWaitMs))
        qWarning("the catalogue's rows were not made");
    // A row's buttons take clicks once they are laid out.
    const QList<SelectSubjectCell *> rows = treeRows(dialog);
    // A width above zero shows the button has been given its geometry, so a click at its centre
    // lands on it.
    const bool laidOut = QTest::qWaitFor(
        [rows] {
            return std::all_of(rows.begin(), rows.end(), [](const SelectSubjectCell *row) {
                return row->isVisible() && row->findChild<QPushButton *>("pushButton_save")->width() > 0;
            });
        },
        kEventWaitMs);
    if (!laidOut)
        qWarning("the catalogue's rows were not laid out");
    return dialog;
}

bool TestSubjectCatalogue::rowsMade(SelectSubjectsDialog *dialog)
{
    // True when no SlicedBuilder child is running. With no builders at all, none_of gives true, so
    // this also holds before any row work has started.
    const QList<SlicedBuilder *> builders = dialog->findChildren<SlicedBuilder *>();
    return std::none_of(builders.begin(), builders.end(), [](const SlicedBuilder *b) { return b->isRunning(); });
}

void TestSubjectCatalogue::expandEverything(QTreeWidget *tree)
{
    // HasChildren visits only groups and areas. Each is expanded one at a time, as clicks would
    // do, unlike the view's expandAll.
    for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::HasChildren); *it; ++it)
        (*it)->setExpanded(true);
}

QList<SelectSubjectCell *> TestSubjectCatalogue::treeRows(SelectSubjectsDialog *dialog)
{
    QList<SelectSubjectCell *> rows;
    auto *tree = dialog->findChild<QTreeWidget *>("treeWidget");
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // itemWidget is null for items that have no widget set, so group and area items and unmade
        // rows are skipped.
        if (auto *row = qobject_cast<SelectSubjectCell *>(tree->itemWidget(*it, 0)))
            rows << row;
    }
    return rows;
}

SelectSubjectCell *TestSubjectCatalogue::rowNamed(SelectSubjectsDialog *dialog, const QString &name)
{
    for (SelectSubjectCell *row : treeRows(dialog)) {
        // An exact, case-sensitive name match; with duplicate names the first in tree order wins.
        if (row->subjectName() == name)
            return row;
    }
    return nullptr;
}

QString TestSubjectCatalogue::buttonText(const QWidget *row)
{
    // findChild returns the first descendant named pushButton_save; a row without one would make
    // this call dereference null.
    return row->findChild<QPushButton *>("pushButton_save")->text();
}

QString TestSubjectCatalogue::notice()
{
    // Returns the label of the first visible MyMessageBox among the top-level windows. A hidden
    // box counts as no notice.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<MyMessageBox *>(widget);
        if (box && box->isVisible())
            return box->findChild<QLabel *>("label_message")->text();
    }
    return QString();
}

bool TestSubjectCatalogue::barBusy(SelectSubjectsDialog *dialog)
{
    const auto *bar = dialog->findChild<QProgressBar *>("progressBar");
    // A QProgressBar whose minimum and maximum are both 0 shows the busy indicator. A bar with a
    // range, as during an install, reads as not busy.
    return bar->minimum() == 0 && bar->maximum() == 0;
}

void TestSubjectCatalogue::dismissNotice()
{
    // Clicks the confirm button of every visible notice, not just the first one found.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<MyMessageBox *>(widget);
        if (box && box->isVisible())
            QTest::mouseClick(box->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    }
}

void TestSubjectCatalogue::treeShowsGroupsAndStates()
{
    SelectSubjectsDialog *dialog = openCatalogue();
    auto *tree = dialog->findChild<QTreeWidget *>("treeWidget");
    // Two groups, with the empty 药学 group still listed, and 全国 as the first area of 医学.
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->text(0), QString("医学"));
    QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QString("全国"));
    QCOMPARE(tree->topLevelItem(1)->text(0), QString("药学"));

    QStringList seen;
    // Each row becomes "name|folder|button text|delete", with "delete" only when the delete button
    // would show inside its row.
    for (const SelectSubjectCell *row : treeRows(dialog))
        seen << QStringLiteral("%1|%2|%3|%4")
                    .arg(row->subjectName(), row->subjectFolder(), buttonText(row),
                         row->findChild<QPushButton *>("pushButton_deletesubject")->isVisibleTo(row) ? "delete" : "");
    // A subject not on disk offers 下载. An installed one offers 学习 and can be deleted. The current
    // one shows 当前科目 and has no delete. 大写's folder keeps the upper case of its link.
    const QStringList expected{
        "口腔执业医师|data/installnew_N11_全国_口腔执业医师|下载|",
        "口腔助理医师|data/installnew_N12_x|学习|delete",
        "Pathology AB|data/installnew_N13_current|当前科目|",
        "大写|data/INSTALL_N14|下载|",
    };
    QCOMPARE(seen, expected);
    // The first subject's link is expected in its installnew_ form, while 大写's link stays as the
    // catalogue gave it.
    QVERIFY(rowNamed(dialog, "口腔执业医师")->packageLink().endsWith("installnew_N11_全国_口腔执业医师.zip"));
    QVERIFY(rowNamed(dialog, "大写")->packageLink().endsWith("/INSTALL_N14.zip"));
    QCOMPARE(notice(), QString());
}

void TestSubjectCatalogue::selectedBranchKeepsTheRowColour()
{
    SelectSubjectsDialog *dialog = openCatalogue();
    auto *tree = dialog->findChild<QTreeWidget *>("treeWidget");
    QTreeWidgetItem *area = tree->topLevelItem(0)->child(0);
    // Making the area current would paint the selection; the check below is that the branch
    // indicator area does not take the highlight colour.
    tree->setCurrentItem(area);
    const QRect row = tree->visualItemRect(area);
    // The branch area: from the view's left edge up to where the item's text starts.
    const QRect branch(0, row.top(), row.left(), row.height());
    QVERIFY(!branch.isEmpty());
    // Grabs only the branch strip of the viewport, so the item's text and icon are left out of the
    // pixel count.
    const QImage picture = tree->viewport()->grab(branch).toImage();
    const QColor rowColour(234, 244, 235);
    const QColor highlight = tree->palette().color(QPalette::Highlight);
    int rowColoured = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // A single pixel in the palette's highlight colour fails the test and reports its
            // coordinates.
            QVERIFY2(pixel != highlight, qPrintable(QStringLiteral("highlight at %1,%2").arg(x).arg(y)));
            rowColoured += pixel == rowColour ? 1 : 0;
        }
    }
    // More than half of the strip must be exactly the row colour. For example, a 20 by 24 strip
    // has 480 pixels, so it needs over 240.
    QVERIFY(rowColoured > picture.width() * picture.height() / 2);
}

void TestSubjectCatalogue::search_data()
{
    // Labels read group->area->subject. The expected rows show that terms are trimmed and inner
    // runs of spaces closed up, and that matching is case-sensitive.
    QTest::addColumn<QString>("term");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("everything") << "  "
                                << QStringList{"医学->全国->口腔执业医师", "医学->全国->口腔助理医师",
                                               "医学->全国->Pathology AB", "医学->全国->大写"};
    QTest::newRow("case-sensitive miss") << "ab" << QStringList{};
    QTest::newRow("case-sensitive hit") << " Pathology   AB " << QStringList{"医学->全国->Pathology AB"};
    QTest::newRow("Chinese") << "口腔" << QStringList{"医学->全国->口腔执业医师", "医学->全国->口腔助理医师"};
    // 题库文件 is in the catalogue and offered by the search box's word list, yet its search finds no
    // row, matching the tree where it has none.
    QTest::newRow("offered by the box but without a row") << "题库文件" << QStringList{};
}

void TestSubjectCatalogue::search()
{
    QFETCH(QString, term);
    QFETCH(QStringList, labels);
    SelectSubjectsDialog *dialog = openCatalogue();
    auto *edit = dialog->findChild<QLineEdit *>("lineEdit_subject");
    auto *table = dialog->findChild<QTableWidget *>("tableWidget");
    edit->setText(term);
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_searchsubject"), Qt::LeftButton);
    // The click starts the search; the labels are read only once the builders have stopped.
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    QCOMPARE(searchLabels(dialog), labels);
    // A second search replaces the rows of the first.
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_searchsubject"), Qt::LeftButton);
    // Read straight after the second click: the table's row count is expected to be complete at
    // once, before the row widgets are made.
    QCOMPARE(table->rowCount(), labels.size());
}

void TestSubjectCatalogue::installFromTheCatalogue()
{
    SelectSubjectsDialog *dialog = openCatalogue();
    // The spy counts sendCurrentDBPath emissions; each carries the folder of the subject switched
    // to as its first argument.
    QSignalSpy switched(dialog, &SelectSubjectsDialog::sendCurrentDBPath);
    SelectSubjectCell *row = rowNamed(dialog, "口腔执业医师");
    QTest::mouseClick(row->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    // The button changes to 正在下载 within the click, before any reply arrives.
    QCOMPARE(buttonText(row), QString("正在下载"));
    QVERIFY(switched.wait(kEventWaitMs));
    const QString folder = "data/installnew_N11_全国_口腔执业医师";
    QCOMPARE(switched.count(), 1);
    // The subject's folder is data/ plus the file name of the rewritten link, without .zip.
    QCOMPARE(switched.first().first().toString(), folder);
    QCOMPARE(PublicData::readConfig("Data/DBPath"), folder);
    QVERIFY(QFileInfo(folder + "/MedicalDB.db").isFile());
    // images.zip must not remain in the installed folder, while each picture of the package must
    // be under images/.
    QVERIFY(!QFileInfo::exists(folder + "/images.zip"));
    for (const QString &picture : SubjectPackage::pictureNames())
        QVERIFY2(QFileInfo::exists(folder + "/images/" + picture), qPrintable(picture));
    // IniFilePath holds the download while it runs and must be empty, hidden entries included,
    // once the install ends.
    QCOMPARE(QDir("IniFilePath").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // The request went to the rewritten link.
    QCOMPARE(m_server->requests().last().path, packagePath(kChineseName));
}

void TestSubjectCatalogue::installOfAPackageUrl()
{
    // Removes the seeded subjects first, because a package URL installs into data itself.
    QDir("data").removeRecursively();
    auto *dialog = new SelectSubjectsDialog;
    QSignalSpy switched(dialog, &SelectSubjectsDialog::sendCurrentDBPath);
    dialog->show();
    dialog->start(m_server->baseUrl() + "p/package.zip", SelectSubjectsDialog::PackageMode);
    // In PackageMode the dialog takes a fixed 740 by 100 size at once, since no catalogue is
    // shown.
    QCOMPARE(dialog->size(), QSize(740, 100));
    QVERIFY(switched.wait(kEventWaitMs));
    QCOMPARE(switched.count(), 1);
    // The switched folder is data itself, and the config points to it without a "./" prefix.
    QCOMPARE(switched.first().first().toString(), QString("data"));
    QCOMPARE(PublicData::readConfig("Data/DBPath"), QString("data"));
    QVERIFY(QFileInfo("data/MedicalDB.db").isFile());
    // The title begins with the waiting text; whatever follows the colon is not checked.
    QVERIFY(dialog->findChild<QLabel *>("label_title")->text().startsWith("正在下载科目请稍候:"));
}

void TestSubjectCatalogue::badPackageInstallsNothing()
{
    LoopbackHttpServer::Route junk;
    // A body that is not a zip at the package path must fail at install, not at download.
    junk.body = "<html>this is no zip</html>";
    m_server->setRoute(packagePath(kChineseName), junk);
    SelectSubjectsDialog *dialog = openCatalogue();
    QSignalSpy switched(dialog, &SelectSubjectsDialog::sendCurrentDBPath);
    SelectSubjectCell *row = rowNamed(dialog, "口腔执业医师");
    QTest::mouseClick(row->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    // The failure is polled for: it arrives only after the download has finished and the unpack
    // has been tried.
    QTRY_VERIFY_WITH_TIMEOUT(notice().startsWith("科目安装失败:"), kEventWaitMs);
    QCOMPARE(switched.count(), 0);
    QCOMPARE(buttonText(row), QString("下载"));
    // Only the two seeded subjects remain in data, so the failed install left no folder of its own
    // behind.
    QCOMPARE(QDir("data").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"installnew_N12_x", "installnew_N13_current"}));
    QCOMPARE(PublicData::readConfig("Data/DBPath"), QString("./data/installnew_N13_current"));
    // The dialog is idle again: closing it asks nothing.
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_exit"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
}

void TestSubjectCatalogue::serveLargePackage(const QString &folder)
{
    const QString package = folder + "/deep.zip";
    // 2000 folders make the unpack long enough for the install gate to catch it midway. The bank
    // inside comes from the small demo bank.
    QVERIFY(DeepFolderPackage::write(package, 2000, DemoBankFixture::smallBankFolder() + "/MedicalDB.db"));
    LoopbackHttpServer::Route route;
    route.file = package;
    m_server->setRoute(packagePath(kChineseName), route);
}

void TestSubjectCatalogue::largeInstallLeavesTheWindowAnswering()
{
    QTemporaryDir work;
    serveLargePackage(work.path());
    // Every install is held a tenth of the way in, until the test has acted on the dialog.
    InstallGate gate(100);
    SelectSubjectsDialog *dialog = openCatalogue();
    QSignalSpy switched(dialog, &SelectSubjectsDialog::sendCurrentDBPath);
    QTest::mouseClick(rowNamed(dialog, "口腔执业医师")->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    // isHolding turns true once the install has reached the gate and paused there.
    QTRY_VERIFY_WITH_TIMEOUT(gate.isHolding(), kEventWaitMs);

    // Midway the bar shows how far the install is, and the dialog takes the learner's clicks.
    const QProgressBar *bar = dialog->findChild<QProgressBar *>();
    // While held at a tenth of the way, the bar must show a value above zero but below half its
    // range.
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0 && bar->value() < bar->maximum() / 2, kEventWaitMs);
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_exit"), Qt::LeftButton);
    ChoiceDialog *confirm = nullptr;
    // The exit question is found by its object name exitConfirmation among the visible top-level
    // windows.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "exitConfirmation" && widget->isVisible())
            confirm = qobject_cast<ChoiceDialog *>(widget);
    }
    QVERIFY(confirm);
    // Accepting the question closes the dialog while the install is still held; only then is the
    // gate released.
    QTest::mouseClick(confirm->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    gate.release();

    // The stopped install leaves the subjects as they were and nothing of its own behind.
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(switched.count(), 0);
    QCOMPARE(QDir("data").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"installnew_N12_x", "installnew_N13_current"}));
    // IniFilePath must be empty as well, so the stopped download's file was removed too.
    QCOMPARE(QDir("IniFilePath").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(PublicData::readConfig("Data/DBPath"), QString("./data/installnew_N13_current"));
}

void TestSubjectCatalogue::exitQuestionGoesWhenTheDownloadEnds_data()
{
    QTest::addColumn<bool>("installs");
    QTest::newRow("the subject installed") << true;
    QTest::newRow("the download failed") << false;
}

// The exit question is open when the download or its install ends: it closes, so that its
// 确定 can no longer give up a subject that is already current, or a download that is over.
void TestSubjectCatalogue::exitQuestionGoesWhenTheDownloadEnds()
{
    // true serves the large package and holds its install at the gate; false answers the package
    // request with 404.
    QFETCH(bool, installs);
    QTemporaryDir work;
    // Every install is held a tenth of the way in, until the test has acted on the dialog.
    InstallGate gate(100);
    if (installs) {
        serveLargePackage(work.path());
    } else {
        m_server->setRoute(packagePath(kChineseName), notFound());
    }
    SelectSubjectsDialog *dialog = openCatalogue();
    QSignalSpy switched(dialog, &SelectSubjectsDialog::sendCurrentDBPath);
    QTest::mouseClick(rowNamed(dialog, "口腔执业医师")->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    // Only an install reaches the gate; with a 404 the question is opened straight after the
    // click.
    if (installs)
        QTRY_VERIFY_WITH_TIMEOUT(gate.isHolding(), kEventWaitMs);
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_exit"), Qt::LeftButton);
    ChoiceDialog *question = shownConfirmation();
    QVERIFY(question);
    // The question's text is fixed, whether the install or the failed download is pending.
    QCOMPARE(question->findChild<QLabel *>("label_message")->text(), QString("正在下载科目...您确定退出吗？"));
    // Released after the question is up, so the install or the 404 ends while the question is
    // still open.
    gate.release();

    if (installs) {
        // With an install, the subject becomes current and the config names its folder.
        QVERIFY(switched.wait(kEventWaitMs));
        QCOMPARE(PublicData::readConfig("Data/DBPath"), QString("data/installnew_N11_全国_口腔执业医师"));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(notice(), QString("科目没有下载:服务器上没有这个文件."), kEventWaitMs);
        QCOMPARE(switched.count(), 0);
        QCOMPARE(PublicData::readConfig("Data/DBPath"), QString("./data/installnew_N13_current"));
    }
    // The question must have closed by itself while the dialog stays open.
    QVERIFY(!question->isVisible());
    QVERIFY(dialog->isVisible());
    if (!installs) {
        // Idle again: closing asks nothing.
        dismissNotice();
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_exit"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!shownConfirmation());
    }
}

void TestSubjectCatalogue::busyWhileDownloading()
{
    LoopbackHttpServer::Route held;
    // 100 bytes of the package are sent and the connection stays open, so the first download keeps
    // running for the whole test.
    held.file = m_package;
    held.sendOnly = 100;
    held.holdOpen = true;
    m_server->setRoute(packagePath(kChineseName), held);
    SelectSubjectsDialog *dialog = openCatalogue();
    // Moved by the learner off the screen's middle: its notices come where it is now.
    dialog->move(-100, 20);
    QTest::mouseClick(rowNamed(dialog, "口腔执业医师")->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    SelectSubjectCell *other = rowNamed(dialog, "口腔助理医师");
    QSignalSpy switched(dialog, &SelectSubjectsDialog::sendCurrentDBPath);
    // A second row pressed during a download gets the wait notice; that row stays on 学习 and no
    // subject is switched.
    QTest::mouseClick(other->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    QCOMPARE(notice(), QString("操作还未完成,请等待."));
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<MyMessageBox *>(widget) && widget->isVisible()) {
            // offCentre gives an empty string when the window sits centred over the dialog, and
            // otherwise a text used as the failure message.
            const QString off = WindowCentre::offCentre(widget, dialog);
            QVERIFY2(off.isEmpty(), qPrintable(off));
        }
    }
    QCOMPARE(switched.count(), 0);
    QCOMPARE(buttonText(other), QString("学习"));

    // Closing asks first; cancelling keeps the download running.
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_exit"), Qt::LeftButton);
    // A lambda returning QWidget pointers on both paths, cast to ChoiceDialog; the result is null
    // when no visible exitConfirmation exists.
    auto *confirm = qobject_cast<ChoiceDialog *>([] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == "exitConfirmation" && widget->isVisible())
                return widget;
        }
        return static_cast<QWidget *>(nullptr);
    }());
    QVERIFY(confirm);
    QCOMPARE(confirm->findChild<QLabel *>("label_message")->text(), QString("正在下载科目...您确定退出吗？"));
    const QString off = WindowCentre::offCentre(confirm, dialog);
    QVERIFY2(off.isEmpty(), qPrintable(off));
    // Neither of the question's buttons is pressed here, so the dialog stays open with its
    // download still running.
    QVERIFY(dialog->isVisible());
}

void TestSubjectCatalogue::unopenablePackageFileResetsTheRow()
{
    SelectSubjectsDialog *dialog = openCatalogue();
    // A file stands where the download's folder would go.
    QVERIFY(QDir("IniFilePath").removeRecursively());
    QFile standing("IniFilePath");
    QVERIFY(standing.open(QIODevice::WriteOnly));
    standing.close();
    SelectSubjectCell *row = rowNamed(dialog, "口腔执业医师");
    QTest::mouseClick(row->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    // Checked straight after the click without waiting: the failure to open the download's file is
    // expected to be told during the click itself.
    QVERIFY2(notice().startsWith("科目安装失败:"), qPrintable(notice()));
    QCOMPARE(buttonText(row), QString("下载"));
    // Idle again: another row acts at once.
    QSignalSpy switched(dialog, &SelectSubjectsDialog::sendCurrentDBPath);
    QTest::mouseClick(rowNamed(dialog, "口腔助理医师")->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    // An installed row switches at once: one emission is counted without waiting, carrying that
    // row's folder.
    QCOMPARE(switched.count(), 1);
    QCOMPARE(switched.first().first().toString(), QString("data/installnew_N12_x"));
}

void TestSubjectCatalogue::failedDownloadsLeaveTheNextOneFree_data()
{
    // The rows pressed in turn: each but the last fails; the last one installs.
    QTest::addColumn<QStringList>("pressed");
    QTest::newRow("404, then another row") << QStringList{"不存在", "好的"};
    QTest::newRow("two failed rows, then a third") << QStringList{"不存在", "中断", "好的"};
    QTest::newRow("the same row failing twice, then another") << QStringList{"中断", "中断", "好的"};
    QTest::newRow("stalled after its headers, then another row") << QStringList{"无声", "好的"};
    QTest::newRow("stalled midway, then the same row again") << QStringList{"停顿", "停顿", "好的"};
}

// Replaces the catalogue with five subjects, each fetched from a route that fails in its own way,
// except 好的.
void TestSubjectCatalogue::failedDownloadsLeaveTheNextOneFree()
{
    QFETCH(QStringList, pressed);
    const QString base = m_server->baseUrl() + "p/";
    LoopbackHttpServer::Route catalogue;
    catalogue.body = QStringLiteral(R"([{"name":"医学","address":[{"DQname":"全国","subject":[)"
                                    R"({"Subname":"不存在","downlink":"%1installnew_missing.zip"},)"
                                    R"({"Subname":"中断","downlink":"%1installnew_cut.zip"},)"
                                    R"({"Subname":"无声","downlink":"%1installnew_silent.zip"},)"
                                    R"({"Subname":"停顿","downlink":"%1installnew_stalled.zip"},)"
                                    R"({"Subname":"好的","downlink":"%1installnew_good.zip"}]}]}])")
                         .arg(base)
                         .toUtf8();
    m_server->setRoute("/mobi/verData.php", catalogue);
    m_server->setRoute("/p/installnew_missing.zip", notFound());
    // The connection drops after a part of the package.
    LoopbackHttpServer::Route cut;
    cut.file = m_package;
    // cut sends the first 1000 bytes of the package and then closes the connection.
    cut.sendOnly = 1000;
    m_server->setRoute("/p/installnew_cut.zip", cut);
    // The connection stays open without another byte: only the time limit ends the download.
    LoopbackHttpServer::Route silent;
    silent.file = m_package;
    silent.sendOnly = 0;
    silent.holdOpen = true;
    m_server->setRoute("/p/installnew_silent.zip", silent);
    // stalled copies cut, so it also sends 1000 bytes, but then keeps the connection open without
    // another byte.
    LoopbackHttpServer::Route stalled = cut;
    stalled.holdOpen = true;
    m_server->setRoute("/p/installnew_stalled.zip", stalled);
    LoopbackHttpServer::Route good;
    good.file = m_package;
    m_server->setRoute("/p/installnew_good.zip", good);
    // Keyed by row name, so each press can hand useRequestTimeLimitFor the route that press will
    // meet.
    const QMap<QString, LoopbackHttpServer::Route> routes = {
        {"不存在", notFound()}, {"中断", cut}, {"无声", silent}, {"停顿", stalled}, {"好的", good}};

    // Each failure is told by its cause.
    const QMap<QString, QString> causes = {{"不存在", "服务器上没有这个文件"},
                                           {"中断", "与服务器的连接中断了"},
                                           {"无声", "服务器长时间没有回应"},
                                           {"停顿", "服务器长时间没有回应"}};

    SelectSubjectsDialog *dialog = openCatalogue();
    QSignalSpy switched(dialog, &SelectSubjectsDialog::sendCurrentDBPath);
    // takeLast removes the final name, which must install; every name left in the list is pressed
    // in turn and must fail.
    const QString last = pressed.takeLast();
    for (const QString &name : qAsConst(pressed)) {
        SelectSubjectCell *row = rowNamed(dialog, name);
        useRequestTimeLimitFor(routes.value(name));
        QTest::mouseClick(row->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
        QCOMPARE(buttonText(row), QString("正在下载"));
        // The exact notice text is the cause followed by a full stop, e.g. "科目没有下载:服务器上没有这个文件."
        // for 不存在.
        QTRY_COMPARE_WITH_TIMEOUT(notice(), QString("科目没有下载:%1.").arg(causes.value(name)), kEventWaitMs);
        // That download is over: the row offers it again and nothing of it is left.
        QCOMPARE(buttonText(row), QString("下载"));
        QCOMPARE(QDir("IniFilePath").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        // The row's own folder must not exist, so nothing of the failed download was installed.
        QVERIFY(!QFileInfo::exists(row->subjectFolder()));
        // Dismissed so that notice() reads empty again before the next press, and the next
        // failure's notice is the one compared.
        dismissNotice();
        QCOMPARE(notice(), QString());
    }
    SelectSubjectCell *row = rowNamed(dialog, last);
    useRequestTimeLimitFor(routes.value(last));
    QTest::mouseClick(row->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    QCOMPARE(buttonText(row), QString("正在下载"));
    QVERIFY(switched.wait(kEventWaitMs));
    QCOMPARE(switched.count(), 1);
    // installnew_good.zip installs into data/installnew_good: the file name without .zip, under
    // data.
    QCOMPARE(switched.first().first().toString(), QString("data/installnew_good"));
    QCOMPARE(PublicData::readConfig("Data/DBPath"), QString("data/installnew_good"));
    QVERIFY(QFileInfo("data/installnew_good/MedicalDB.db").isFile());
    QCOMPARE(QDir("IniFilePath").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestSubjectCatalogue::failedDownloadKeepsTheSearchRowsLabel()
{
    m_server->setRoute(packagePath(kChineseName), notFound());
    SelectSubjectsDialog *dialog = openCatalogue();
    // Index 1 is the search tab, so the search rows are laid out in view.
    dialog->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(1);
    dialog->findChild<QLineEdit *>("lineEdit_subject")->setText("口腔执业医师");
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_searchsubject"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    auto *table = dialog->findChild<QTableWidget *>("tableWidget");
    QCOMPARE(table->rowCount(), 1);
    // The single search row for the exact name; its button is pressed directly, not the tree
    // row's.
    QWidget *row = table->cellWidget(0, 0);
    QTest::mouseClick(row->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(notice(), QString("科目没有下载:服务器上没有这个文件."), kEventWaitMs);
    QCOMPARE(buttonText(row), QString("下载"));
    // After the failure the label still reads the full group->area->subject path.
    QCOMPARE(row->findChild<QLabel *>("label_text")->text(), QString("医学->全国->口腔执业医师"));
    // The tree row of the same subject is back on 下载 too, so both rows follow the same download.
    QCOMPARE(buttonText(rowNamed(dialog, "口腔执业医师")), QString("下载"));
}

void TestSubjectCatalogue::downloadWithoutRoomSaysSo()
{
    LoopbackHttpServer::Route catalogue;
    catalogue.body = QStringLiteral(R"([{"name":"医学","address":[{"DQname":"全国","subject":[)"
                                    R"({"Subname":"好的","downlink":"%1installnew_good.zip"}]}]}])")
                         .arg(m_server->baseUrl() + "p/")
                         .toUtf8();
    m_server->setRoute("/mobi/verData.php", catalogue);
    LoopbackHttpServer::Route good;
    good.file = m_package;
    m_server->setRoute("/p/installnew_good.zip", good);
    // The disk holds no more than the reserve the unpacking keeps.
    DownLoadQThread::setAssumedFreeBytes(PackageUnpacker::Limits().keepFreeBytes);
    // Sets the assumed free space back to -1 even when a check fails and the test returns early.
    const auto roomAgain = qScopeGuard([] { DownLoadQThread::setAssumedFreeBytes(-1); });

    SelectSubjectsDialog *dialog = openCatalogue();
    QSignalSpy switched(dialog, &SelectSubjectsDialog::sendCurrentDBPath);
    SelectSubjectCell *row = rowNamed(dialog, "好的");
    QTest::mouseClick(row->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    // The download is refused for lack of room, and nothing is left in IniFilePath.
    QTRY_COMPARE_WITH_TIMEOUT(notice(), QString("科目没有下载:磁盘空间不足."), kEventWaitMs);
    QCOMPARE(buttonText(row), QString("下载"));
    QCOMPARE(QDir("IniFilePath").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    dismissNotice();

    // Room is given back by hand before the retry, since the guard acts only at scope exit.
    DownLoadQThread::setAssumedFreeBytes(-1);
    // The same row pressed again, now with room, installs and switches to its folder.
    QTest::mouseClick(row->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    QVERIFY(switched.wait(kEventWaitMs));
    QCOMPARE(switched.first().first().toString(), QString("data/installnew_good"));
}

SelectSubjectsDialog *TestSubjectCatalogue::openLargeCatalogue(int subjects, int perArea)
{
    // Ten areas to a group. With the default 50 to an area that is 500 subjects to a group, so
    // 科目299 lies in 组0, 区5, since 299 / 50 = 5.
    const int perGroup = 10 * perArea;
    QByteArray json = "[";
    for (int i = 0; i < subjects; ++i) {
        // A new group starts every perGroup subjects; each but the first first closes the previous
        // area, its subject list and the group with "]}]},".
        if (i % perGroup == 0)
            json +=
                QStringLiteral("%1{\"name\":\"组%2\",\"address\":[").arg(i ? "]}]}," : "").arg(i / perGroup).toUtf8();
        // A new area starts every perArea subjects. Inside a group it closes the previous area
        // with "]},"; at a group's start the group text has already closed it.
        if (i % perArea == 0)
            json += QStringLiteral("%1{\"DQname\":\"区%2\",\"subject\":[")
                        .arg(i % perGroup ? "]}," : "")
                        .arg(i / perArea)
                        .toUtf8();
        // Every subject after the first in its area gets a leading comma; each links to
        // p/installnew_<i>.zip under the server's base URL.
        json += QStringLiteral("%1{\"Subname\":\"科目%2\",\"downlink\":\"%3p/installnew_%2.zip\"}")
                    .arg(i % perArea ? "," : "")
                    .arg(i)
                    .arg(m_server->baseUrl())
                    .toUtf8();
    }
    // Closes the last subject list, area, address list, group and the top-level array.
    json += "]}]}]";
    LoopbackHttpServer::Route route;
    route.body = json;
    m_server->setRoute("/mobi/verData.php", route);
    auto *dialog = new SelectSubjectsDialog;
    // Unlike openCatalogue, no skin colour is set and no branch is opened.
    dialog->show();
    dialog->start(QString(), SelectSubjectsDialog::CatalogueMode);
    auto *tree = dialog->findChild<QTreeWidget *>("treeWidget");
    // Only the groups are waited for: no area is open, so no rows are made yet.
    if (!QTest::qWaitFor([tree] { return tree->topLevelItemCount() > 0; }, kEventWaitMs))
        qWarning("the large catalogue brought no tree");
    return dialog;
}

ChoiceDialog *TestSubjectCatalogue::shownConfirmation()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // The first visible ChoiceDialog of any object name, so both the exit and the delete
        // questions are found.
        if (auto *confirm = qobject_cast<ChoiceDialog *>(widget); confirm && confirm->isVisible())
            return confirm;
    }
    return nullptr;
}

QStringList TestSubjectCatalogue::searchLabels(SelectSubjectsDialog *dialog)
{
    // Rows are made near the view only: the test looks at the search tab and scrolls to each
    // row, as the learner would.
    QStringList labels;
    auto *tabs = dialog->findChild<QTabWidget *>("tabWidget");
    // Remembers the current tab and shows the search tab, because the rows are made only near the
    // view and only when the table is shown.
    const int tab = tabs->currentIndex();
    tabs->setCurrentIndex(1);
    auto *table = dialog->findChild<QTableWidget *>("tableWidget");
    for (int row = 0; row < table->rowCount(); ++row) {
        if (!table->cellWidget(row, 0)) {
            // Puts the row at the top of the view, so the builder makes it and the rows below it.
            table->scrollTo(table->model()->index(row, 0), QAbstractItemView::PositionAtTop);
            // A row never made reads as no label. The tab just shown lays out its table first.
            if (!QTest::qWaitFor([dialog, table, row] { return rowsMade(dialog) && table->cellWidget(row, 0); },
                                 kEventWaitMs))
                qWarning("the search rows from %d on were not made", row);
        }
        QWidget *cell = table->cellWidget(row, 0);
        labels << (cell ? cell->findChild<QLabel *>("label_text")->text() : QString());
    }
    // Scrolls back so the first rows are made again, leaving the table as a learner would find it
    // after the search.
    table->scrollToTop();
    if (!QTest::qWaitFor([dialog] { return rowsMade(dialog); }, kEventWaitMs))
        qWarning("the first search rows were not made again");
    tabs->setCurrentIndex(tab);
    return labels;
}

int TestSubjectCatalogue::searchRowWidgets(SelectSubjectsDialog *dialog)
{
    auto *table = dialog->findChild<QTableWidget *>("tableWidget");
    // Counts only direct children of the viewport, which are the made rows, not widgets nested
    // inside them.
    return table->viewport()->findChildren<SelectSubjectCell *>(QString(), Qt::FindDirectChildrenOnly).size();
}

void TestSubjectCatalogue::largeCatalogueIsListedWhole()
{
    // Enough for many slices of the search table, each of whose rows is a widget.
    const int subjects = 300;
    // The last subject's package is held open after 100 bytes, so its download keeps running for
    // the rest of the test.
    LoopbackHttpServer::Route held;
    held.file = m_package;
    held.sendOnly = 100;
    held.holdOpen = true;
    m_server->setRoute("/p/installnew_299.zip", held);
    SelectSubjectsDialog *dialog = openLargeCatalogue(subjects);
    auto *tree = dialog->findChild<QTreeWidget *>("treeWidget");
    auto *edit = dialog->findChild<QLineEdit *>("lineEdit_subject");
    auto *search = dialog->findChild<QPushButton *>("pushButton_searchsubject");
    auto *table = dialog->findChild<QTableWidget *>("tableWidget");

    // The search reads the catalogue, whatever rows the tree has made; the last subject
    // starts downloading from its search row before its area was ever opened.
    edit->setText("科目299");
    QTest::mouseClick(search, Qt::LeftButton);
    // 科目299 is found though no area of the tree was ever opened.
    QCOMPARE(searchLabels(dialog), QStringList{"组0->区5->科目299"});
    QTest::mouseClick(table->cellWidget(0, 0)->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    QCOMPARE(buttonText(table->cellWidget(0, 0)), QString("正在下载"));

    // Every area opened and the view at the end: the rows there come in catalogue order, the
    // downloading one showing so.
    expandEverything(tree);
    tree->scrollToBottom();
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    const QList<SelectSubjectCell *> rows = treeRows(dialog);
    QVERIFY(!rows.isEmpty());
    // cellId is expected to equal the subject's index in the catalogue, so the made rows run on
    // from the first with no gap and end at 299.
    const int first = rows.first()->cellId();
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i)->cellId(), first + i);
        QCOMPARE(rows.at(i)->subjectName(), QStringLiteral("科目%1").arg(first + i));
    }
    QCOMPARE(rows.last()->cellId(), subjects - 1);
    // The last tree row, made after the download started from the search row, shows that download.
    QCOMPARE(buttonText(rows.last()), QString("正在下载"));
    QCOMPARE(buttonText(rows.first()), QString("下载"));

    // An empty search lists them all.
    edit->clear();
    QTest::mouseClick(search, Qt::LeftButton);
    // Read straight after the click: all 300 rows are counted at once, though their widgets come
    // only near the view.
    QCOMPARE(table->rowCount(), subjects);
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    const QStringList labels = searchLabels(dialog);
    QCOMPARE(labels.size(), subjects);
    // No empty label: searchLabels scrolled every row into view and each one was made.
    QVERIFY(!labels.contains(QString()));
    QCOMPARE(labels.first(), QString("组0->区0->科目0"));
    QCOMPARE(labels.last(), QString("组0->区5->科目299"));
    // Search rows made during the download show it too.
    QCOMPARE(buttonText(table->cellWidget(0, 0)), QString("下载"));
    dialog->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(1);
    table->scrollToBottom();
    QTRY_VERIFY_WITH_TIMEOUT(table->cellWidget(subjects - 1, 0) && rowsMade(dialog), kEventWaitMs);
    // The last search row, made only now near the bottom, shows the download that is still
    // running.
    QCOMPARE(buttonText(table->cellWidget(subjects - 1, 0)), QString("正在下载"));
}

void TestSubjectCatalogue::rowsFollowTheView()
{
    LoopbackHttpServer::Route held;
    // Subject 0's download sends no byte and stays open, so its row keeps showing 正在下载.
    held.body = "package";
    held.sendOnly = 0;
    held.holdOpen = true;
    m_server->setRoute("/p/installnew_0.zip", held);
    // 1500 subjects make three groups of 500 with areas 区0 to 区29; no area is open yet, so no row
    // exists.
    SelectSubjectsDialog *dialog = openLargeCatalogue(1500);
    auto *tree = dialog->findChild<QTreeWidget *>("treeWidget");
    QCOMPARE(tree->topLevelItemCount(), 3);
    QCOMPARE(treeRows(dialog).size(), 0);
    const auto rowNames = [dialog] {
        QStringList names;
        for (const SelectSubjectCell *row : treeRows(dialog))
            names << row->subjectName();
        return names;
    };
    // True when the names run 科目first, 科目first+1, … with none missing, and at least one is
    // present.
    const auto consecutiveFrom = [](const QStringList &names, int first) {
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i) != QStringLiteral("科目%1").arg(first + i))
                return false;
        }
        return !names.isEmpty();
    };
    const auto rowWidgets = [tree] {
        return tree->viewport()->findChildren<SelectSubjectCell *>(QString(), Qt::FindDirectChildrenOnly).size();
    };

    // The learner opens the last group and its last area: the rows in view come.
    QTreeWidgetItem *last = tree->topLevelItem(2)->child(9);
    QCOMPARE(last->text(0), QString("区29"));
    tree->topLevelItem(2)->setExpanded(true);
    last->setExpanded(true);
    tree->scrollToItem(last, QAbstractItemView::PositionAtTop);
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    QVERIFY2(consecutiveFrom(rowNames(), 1450), qPrintable(rowNames().join(' ')));

    // With every area open, a few pages of rows are made wherever the view is, and no more.
    expandEverything(tree);
    tree->scrollToTop();
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    const int rowHeight = tree->visualItemRect(tree->topLevelItem(0)->child(0)->child(0)).height();
    // Three viewports' worth of rows plus two. For example, a 600 px viewport with 30 px rows
    // allows 62 rows.
    const int fewPages = 3 * tree->viewport()->height() / rowHeight + 2;
    QVERIFY2(consecutiveFrom(rowNames(), 0), qPrintable(rowNames().join(' ')));
    QVERIFY2(rowNames().size() <= fewPages, qPrintable(QString::number(rowNames().size())));
    // The widgets under the viewport must match the made rows, so a row dropped from the tree
    // leaves no widget behind.
    QTRY_COMPARE_WITH_TIMEOUT(rowWidgets(), rowNames().size(), kEventWaitMs);

    // A row that goes out of view and comes back shows what it showed: here, its download.
    SelectSubjectCell *first = rowNamed(dialog, "科目0");
    QTest::mouseClick(first->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
    QCOMPARE(buttonText(first), QString("正在下载"));
    // The keyboard leaves the row, which the click gave it: a row that holds it stays made.
    tree->setFocus();
    tree->scrollToBottom();
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    // After scrolling to the bottom, 科目0's row is no longer made.
    QVERIFY(rowNamed(dialog, "科目0") == nullptr);
    QCOMPARE(rowNames().last(), QString("科目1499"));
    QVERIFY2(rowNames().size() <= fewPages, qPrintable(QString::number(rowNames().size())));
    QTRY_COMPARE_WITH_TIMEOUT(rowWidgets(), rowNames().size(), kEventWaitMs);
    tree->scrollToTop();
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    QVERIFY(rowNamed(dialog, "科目0"));
    // Made again after scrolling back, 科目0 still shows its running download, while 科目1 offers 下载.
    QCOMPARE(buttonText(rowNamed(dialog, "科目0")), QString("正在下载"));
    QCOMPARE(buttonText(rowNamed(dialog, "科目1")), QString("下载"));
}

void TestSubjectCatalogue::searchOfEverythingFollowsTheView()
{
    const int subjects = 5000;
    SelectSubjectsDialog *dialog = openLargeCatalogue(subjects);
    auto *table = dialog->findChild<QTableWidget *>("tableWidget");
    dialog->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(1);
    dialog->findChild<QLineEdit *>("lineEdit_subject")->setText("科目");
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_searchsubject"), Qt::LeftButton);
    // All 5000 rows are counted at once after the click.
    QCOMPARE(table->rowCount(), subjects);
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    // A few pages of rows wherever the view is, and no more.
    const int fewPages = 3 * table->viewport()->height() / table->rowHeight(0) + 3;
    QVERIFY2(searchRowWidgets(dialog) <= fewPages, qPrintable(QString::number(searchRowWidgets(dialog))));
    QCOMPARE(table->cellWidget(0, 0)->findChild<QLabel *>("label_text")->text(), QString("组0->区0->科目0"));

    table->scrollToBottom();
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog) && table->cellWidget(subjects - 1, 0), kEventWaitMs);
    QCOMPARE(table->cellWidget(subjects - 1, 0)->findChild<QLabel *>("label_text")->text(),
             QStringLiteral("组9->区99->科目%1").arg(subjects - 1));
    // At the bottom, row 0's widget is gone, so row widgets do not pile up as the view moves.
    QVERIFY(!table->cellWidget(0, 0));
    QVERIFY2(searchRowWidgets(dialog) <= fewPages, qPrintable(QString::number(searchRowWidgets(dialog))));

    // The middle, reached by a jump of the bar, shows its own rows.
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() / 2);
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    // rowAt(0) is the row at the viewport's top. Its group and area follow from its index: row
    // 2512, for example, is in 组5, 区50.
    const int middle = table->rowAt(0);
    QVERIFY(table->cellWidget(middle, 0));
    QCOMPARE(table->cellWidget(middle, 0)->findChild<QLabel *>("label_text")->text(),
             QStringLiteral("组%1->区%2->科目%3").arg(middle / 500).arg(middle / 50).arg(middle));
    delete dialog;
}

// The view's own expandAll opens every area at once, without an itemExpanded for any of them,
// with rows in view and again after a collapse: the rows then in view are made. Run under the
// sanitizer build, this is where a row made inside the view's own signals would show.
void TestSubjectCatalogue::expandAllOnTheWholeCatalogue()
{
    const int subjects = 20000;
    SelectSubjectsDialog *dialog = openLargeCatalogue(subjects);
    auto *tree = dialog->findChild<QTreeWidget *>("treeWidget");
    tree->topLevelItem(0)->setExpanded(true);
    tree->topLevelItem(0)->child(0)->setExpanded(true);
    // Rows of the first area must be made before expandAll, so the expansion happens with rows
    // already in view.
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog) && !treeRows(dialog).isEmpty(), kEventWaitMs);
    tree->expandAll();
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    // After expandAll the first made row must still be 科目0.
    QCOMPARE(treeRows(dialog).first()->subjectName(), QString("科目0"));
    tree->scrollToBottom();
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog) && rowNamed(dialog, QStringLiteral("科目%1").arg(subjects - 1)),
                             kEventWaitMs);
    // From the middle of the bar, collapseAll and expandAll run back to back with no turn of the
    // event loop, and rows must then be made again wherever the view lands.
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum() / 2);
    tree->collapseAll();
    tree->expandAll();
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog) && !treeRows(dialog).isEmpty(), kEventWaitMs);
    delete dialog;
}

void TestSubjectCatalogue::newSearchReplacesOneStillFilling()
{
    SelectSubjectsDialog *dialog = openLargeCatalogue(1500);
    auto *edit = dialog->findChild<QLineEdit *>("lineEdit_subject");
    auto *search = dialog->findChild<QPushButton *>("pushButton_searchsubject");
    // The first, empty search lists all 1500 subjects; the second search is made before that one
    // has finished making its rows.
    QTest::mouseClick(search, Qt::LeftButton);
    edit->setText("科目14");
    QTest::mouseClick(search, Qt::LeftButton);
    // Catalogue order: 科目14, then 科目140 to 149, then 科目1400 to 1499, 111 rows in all. 科目14 is in
    // 区0 since 14 / 50 = 0, and 科目1420 is in 区28.
    QStringList expected{"组0->区0->科目14"};
    for (int i = 140; i < 150; ++i)
        expected << QStringLiteral("组0->区%1->科目%2").arg(i / 50).arg(i);
    for (int i = 1400; i < 1500; ++i)
        expected << QStringLiteral("组2->区%1->科目%2").arg(i / 50).arg(i);
    QTRY_COMPARE_WITH_TIMEOUT(searchLabels(dialog), expected, kEventWaitMs);
    // Nothing of the first search is left in the table.
    auto *table = dialog->findChild<QTableWidget *>("tableWidget");
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    const QList<SelectSubjectCell *> rows =
        table->viewport()->findChildren<SelectSubjectCell *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(!rows.isEmpty());
    // Each row widget left in the viewport must carry a label of the new search.
    for (const SelectSubjectCell *row : rows)
        QVERIFY2(expected.contains(row->findChild<QLabel *>("label_text")->text()), qPrintable(row->subjectName()));
}

// One byte now and then never stalls the connection: the catalogue says it is loading until
// the whole-request deadline ends the request, and then that the service did not answer.
void TestSubjectCatalogue::tricklingCatalogueEndsAtTheDeadline()
{
    // Sets the whole-request deadline to 1500 ms through the config.
    PublicData::writeConfig("WebService/RequestDeadlineMs", "1500");
    LoopbackHttpServer::Route trickling;
    trickling.body = QByteArray(R"([{"name":"医学","address":[]}])") + QByteArray(200, ' ');
    // The whole body would take 40 s: only the deadline ends the request within the wait below.
    trickling.trickleBytes = 1;
    // One byte every 200 ms keeps the connection from ever counting as stalled.
    trickling.trickleMs = 200;
    m_server->setRoute("/mobi/verData.php", trickling);
    auto *dialog = new SelectSubjectsDialog;
    dialog->show();
    dialog->start(QString(), SelectSubjectsDialog::CatalogueMode);
    auto *title = dialog->findChild<QLabel *>("label_title");
    // The loading title shows straight after start, before any byte has arrived.
    QCOMPARE(title->text(), QString("<b>正在加载科目目录...</b>"));
    QTRY_VERIFY_WITH_TIMEOUT(!notice().isEmpty(), kEventWaitMs);
    QCOMPARE(notice(), QString("科目目录没有下载:服务器长时间没有回应."));
    // After the deadline the title is back to its default, the bar no longer looks busy, and the
    // tree stays empty.
    QCOMPARE(title->text(), QString("<b>下载/选择科目</b>"));
    QVERIFY(!barBusy(dialog));
    QCOMPARE(dialog->findChild<QTreeWidget *>("treeWidget")->topLevelItemCount(), 0);
}

void TestSubjectCatalogue::unreadableCatalogue_data()
{
    // Four bodies that are not a JSON array: an HTML page, an object, a cut-off array and an empty
    // reply.
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("HTML") << QByteArray("<html>维护中</html>");
    QTest::newRow("object") << QByteArray(R"({"name":"医学"})");
    QTest::newRow("truncated") << QByteArray(R"([{"name":"医学","address":[)");
    QTest::newRow("empty") << QByteArray();
}

void TestSubjectCatalogue::unreadableCatalogue()
{
    QFETCH(QByteArray, body);
    LoopbackHttpServer::Route route;
    route.body = body;
    m_server->setRoute("/mobi/verData.php", route);
    g_logLines.clear();
    // The handler is installed only while the catalogue loads and is swapped back at once, so only
    // those messages are captured.
    g_previousHandler = qInstallMessageHandler(captureMessage);
    SelectSubjectsDialog *dialog = openCatalogue();
    qInstallMessageHandler(g_previousHandler);
    // Exactly one unreadable-catalogue line per load.
    QCOMPARE(g_logLines.filter(kUnreadableLogLine).size(), 1);
    QCOMPARE(notice(), QString("科目目录读取失败,请稍后重试."));
    QCOMPARE(dialog->findChild<QTreeWidget *>("treeWidget")->topLevelItemCount(), 0);
    // Unlike a network failure, an unreadable catalogue leaves the search button enabled.
    QVERIFY(dialog->findChild<QPushButton *>("pushButton_searchsubject")->isEnabled());
    QVERIFY(!barBusy(dialog));
}

void TestSubjectCatalogue::networkErrorDisablesSearch_data()
{
    QTest::addColumn<bool>("unreachable");
    QTest::addColumn<LoopbackHttpServer::Route>("route");
    // The notice: the cause in the words the data repair uses.
    QTest::addColumn<QString>("told");
    // An empty route: the server is dropped before the dialog asks, so the request finds no
    // listener.
    QTest::newRow("unreachable") << true << LoopbackHttpServer::Route()
                                 << "科目目录没有下载:连接不上服务器,请检查网络.";
    QTest::newRow("404") << false << notFound() << "科目目录没有下载:服务器上没有这个文件.";
    LoopbackHttpServer::Route hangUp;
    hangUp.body = R"([{"name":"医学","address":[]}])";
    // hangUp sends 10 bytes of a valid body and then closes the connection.
    hangUp.sendOnly = 10;
    QTest::newRow("hung up midway") << false << hangUp << "科目目录没有下载:与服务器的连接中断了.";
    LoopbackHttpServer::Route silent;
    silent.body = "[]";
    silent.sendOnly = 0;
    // silent sends headers and no body byte, and keeps the connection open.
    silent.holdOpen = true;
    QTest::newRow("stalls after its headers") << false << silent << "科目目录没有下载:服务器长时间没有回应.";
    LoopbackHttpServer::Route oversized;
    // kOversizedReplyBytes spaces between brackets make a valid JSON array that must still be
    // refused for its size.
    oversized.body = "[" + QByteArray(kOversizedReplyBytes, ' ') + "]";
    QTest::newRow("10 MB") << false << oversized << "科目目录没有下载:服务器的回复不可用.";
}

void TestSubjectCatalogue::networkErrorDisablesSearch()
{
    QFETCH(bool, unreachable);
    QFETCH(LoopbackHttpServer::Route, route);
    QFETCH(QString, told);
    // Called before the route is set; in the unreachable row it receives the empty route.
    useRequestTimeLimitFor(route);
    m_server->setRoute("/mobi/verData.php", route);
    if (unreachable) {
        // The address is read before the reset and written again afterwards, so the dialog asks
        // the address where nothing listens any more.
        const QString address = m_server->baseUrl();
        m_server.reset();
        PublicData::writeConfig("WebService/ApiHost", address);
    }
    g_logLines.clear();
    g_previousHandler = qInstallMessageHandler(captureMessage);
    SelectSubjectsDialog *dialog = openCatalogue();
    qInstallMessageHandler(g_previousHandler);
    // The failed request is told as one failure: the network's, not the catalogue's.
    QCOMPARE(g_logLines.filter(kUnreadableLogLine), QStringList());
    QCOMPARE(notice(), told);
    QCOMPARE(dialog->findChild<QTreeWidget *>("treeWidget")->topLevelItemCount(), 0);
    // Any network failure disables the search button.
    QVERIFY(!dialog->findChild<QPushButton *>("pushButton_searchsubject")->isEnabled());
    QVERIFY(!barBusy(dialog));
}

void TestSubjectCatalogue::deleteStaysInsideData_data()
{
    // Each row gives the path handed to the removal, the folder checked afterwards, and whether
    // that folder must be gone.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("victim"); // the folder that must survive, or the one removed
    QTest::addColumn<bool>("removed");
    // Only an installed subject folder directly under data that is not the current one is removed;
    // every other path leaves its folder in place.
    QTest::newRow("installed subject") << "data/installnew_N12_x"
                                       << "data/installnew_N12_x" << true;
    QTest::newRow("the current subject") << "data/installnew_N13_current"
                                         << "data/installnew_N13_current" << false;
    QTest::newRow("data itself") << "data"
                                 << "data" << false;
    QTest::newRow("beside data") << "outside"
                                 << "outside" << false;
    QTest::newRow("climbing out") << "data/../outside"
                                  << "outside" << false;
    QTest::newRow("below a subject") << "data/installnew_N12_x/images"
                                     << "data/installnew_N12_x/images" << false;
}

void TestSubjectCatalogue::deleteStaysInsideData()
{
    QFETCH(QString, path);
    QFETCH(QString, victim);
    QFETCH(bool, removed);
    // A bank beside data, which no removal may reach, even through data/../outside.
    putBank("outside");
    // A folder below a subject, which must survive being named directly.
    QVERIFY(QDir().mkpath("data/installnew_N12_x/images"));
    SelectSubjectsDialog *dialog = openCatalogue();
    SelectSubjectCell *row = rowNamed(dialog, "口腔助理医师");
    // The row's own confirmation leads to the dialog's removal with the row's folder;
    // other folders are handed in as a row would.
    if (path == row->subjectFolder()) {
        QTest::mouseClick(row->findChild<QPushButton *>("pushButton_deletesubject"), Qt::LeftButton);
        ChoiceDialog *confirm = shownConfirmation();
        QVERIFY(confirm);
        // The delete question's text is fixed.
        QCOMPARE(confirm->findChild<QLabel *>("label_message")->text(), QString("您确定要删除该科目吗？"));
        QTest::mouseClick(confirm->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);
        // After the delete, the row offers 下载 again.
        QCOMPARE(buttonText(row), QString("下载"));
    } else {
        QVERIFY(QMetaObject::invokeMethod(dialog, "receiveDeleteSubject", Q_ARG(QString, path)));
    }
    // Checked before the pool work is waited for, so a removed folder must already be gone when
    // the call returns.
    QCOMPARE(!QFileInfo::exists(victim), removed);
    // The removal ends off the window's thread and leaves nothing beside the subjects.
    QThreadPool::globalInstance()->waitForDone();
    // Once the pool work is done, no hidden entry may be left in data.
    QCOMPARE(QDir("data").entryList({".*"}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    QVERIFY(QFileInfo::exists("data/installnew_N13_current/MedicalDB.db"));
    QVERIFY(QFileInfo::exists("outside/MedicalDB.db"));
}

void TestSubjectCatalogue::enterOnTheDeleteQuestionKeepsTheSubject()
{
    putBank("outside");
    QVERIFY(QDir().mkpath("data/installnew_N12_x/images"));
    SelectSubjectsDialog *dialog = openCatalogue();
    SelectSubjectCell *row = rowNamed(dialog, "口腔助理医师");
    QVERIFY(QFileInfo::exists(row->subjectFolder()));
    const QString before = buttonText(row);
    QTest::mouseClick(row->findChild<QPushButton *>("pushButton_deletesubject"), Qt::LeftButton);
    ChoiceDialog *confirm = shownConfirmation();
    QVERIFY(confirm);
    // misfit returns an empty string when the question meets the checks for its cancel button,
    // pushButton_save_2; otherwise its text is the failure message.
    const QString misfit = CancelFirstKeys::misfit(confirm, QStringLiteral("pushButton_save_2"));
    QVERIFY2(misfit.isEmpty(), qPrintable(misfit));

    // Enter closes the question without deleting: the folder and the row's button text stay as
    // they were.
    CancelFirstKeys::pressEnter(confirm);
    QVERIFY(!confirm->isVisible());
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY(QFileInfo::exists(row->subjectFolder()));
    QCOMPARE(buttonText(row), before);
}

void TestSubjectCatalogue::escClosesTheInnermost_data()
{
    QTest::addColumn<QString>("open");
    QTest::newRow("nothing: the catalogue closes") << "nothing";
    QTest::newRow("the search box's word list: the list closes first") << "word list";
    QTest::newRow("a download: the exit question asks first") << "download";
}

void TestSubjectCatalogue::escClosesTheInnermost()
{
    QFETCH(QString, open);
    LoopbackHttpServer::Route held;
    held.file = m_package;
    held.sendOnly = 100;
    held.holdOpen = true;
    m_server->setRoute(packagePath(kChineseName), held);
    // A QPointer, because Escape may delete the dialog; it then reads as null instead of dangling.
    QPointer<SelectSubjectsDialog> dialog = openCatalogue();
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog, kEventWaitMs));
    const auto pressEscape = [&dialog] {
        QWidget *focus = QApplication::focusWidget();
        // Escape goes to the focused widget when it is inside the dialog, and otherwise to the
        // dialog itself. Deferred deletes are then run, so a dialog that deletes itself is gone
        // before the checks.
        QTest::keyClick(focus && focus->window() == dialog ? focus : dialog.data(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    if (open == "word list") {
        dialog->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(1);
        auto *edit = dialog->findChild<QLineEdit *>("lineEdit_subject");
        edit->setFocus();
        // Typing P brings up the search box's word list, found among the dialog's children as a
        // visible ToolTip-type list view.
        QTest::keyClicks(edit, "P");
        QListView *list = nullptr;
        for (QListView *view : dialog->findChildren<QListView *>()) {
            if (view->windowType() == Qt::ToolTip && view->isVisible())
                list = view;
        }
        QVERIFY(list);
        pressEscape();
        QVERIFY(!list->isVisible());
        QVERIFY(dialog && dialog->isVisible());
        // Escape closed only the list: the typed text remains and the dialog is still open.
        QCOMPARE(edit->text(), QString("P"));
    } else if (open == "download") {
        QTest::mouseClick(rowNamed(dialog, "口腔执业医师")->findChild<QPushButton *>("pushButton_save"),
                          Qt::LeftButton);
        pressEscape();
        // During a download, Escape opens the exit question instead of closing the dialog.
        ChoiceDialog *question = shownConfirmation();
        QVERIFY(question);
        QCOMPARE(question->findChild<QLabel *>("label_message")->text(), QString("正在下载科目...您确定退出吗？"));
        QVERIFY(dialog && dialog->isVisible());
        // The question gives the download up: it starts on 取消, so Esc and then Enter keep it.
        const QString misfit = CancelFirstKeys::misfit(question, QStringLiteral("pushButton_save_2"));
        QVERIFY2(misfit.isEmpty(), qPrintable(misfit));
        CancelFirstKeys::pressEnter(question);
        QVERIFY(!question->isVisible());
        QVERIFY(dialog && dialog->isVisible());
        // The download goes on after Enter on the question.
        QCOMPARE(buttonText(rowNamed(dialog, "口腔执业医师")), QString("正在下载"));
        // Still downloading: closing asks again.
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_exit"), Qt::LeftButton);
        QVERIFY(shownConfirmation());
        // Returns with the second question open; cleanup deletes the dialog along with it.
        return;
    }
    pressEscape();
    // Either the dialog was deleted or it is hidden.
    QVERIFY(dialog.isNull() || !dialog->isVisible());
}

void TestSubjectCatalogue::tabShowsEachRowOfALongList_data()
{
    QTest::addColumn<bool>("searched");
    QTest::newRow("an area of the tree") << false;
    QTest::newRow("the search table") << true;
}

// Tab goes from row to row of a list longer than the view: each row's button comes into view
// as it takes the keyboard, the rows below it are made as it does, and none is passed by.
void TestSubjectCatalogue::tabShowsEachRowOfALongList()
{
    QFETCH(bool, searched);
    // Fifty presses, one for each row from 科目0 to 科目49. No subject of this catalogue is installed,
    // so each row offers only its main button.
    const int rows = 50;
    SelectSubjectsDialog *dialog = openLargeCatalogue(300);
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog, kEventWaitMs));
    QAbstractItemView *list = dialog->findChild<QTreeWidget *>("treeWidget");
    // The widget the walk starts after: the tree itself, or the search button when the search
    // table is walked.
    QWidget *before = list;
    if (searched) {
        dialog->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(1);
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_searchsubject"), Qt::LeftButton);
        list = dialog->findChild<QTableWidget *>("tableWidget");
        before = dialog->findChild<QPushButton *>("pushButton_searchsubject");
    } else {
        auto *tree = static_cast<QTreeWidget *>(list);
        tree->topLevelItem(0)->setExpanded(true);
        tree->topLevelItem(0)->child(0)->setExpanded(true);
    }
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    before->setFocus(Qt::TabFocusReason);
    // The viewport's rectangle in global coordinates, taken once, since the view stays put while
    // its content scrolls.
    const QRect view(list->viewport()->mapToGlobal(QPoint()), list->viewport()->size());
    QStringList reached;
    for (int step = 0; step < rows; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        // The focused button's parent must be a row, or the walk has left the list.
        auto *row = focus ? qobject_cast<SelectSubjectCell *>(focus->parentWidget()) : nullptr;
        QVERIFY2(row, qPrintable(reached.join(' ')));
        // The focused button must lie wholly inside the viewport when it takes the keyboard.
        QVERIFY2(view.contains(QRect(focus->mapToGlobal(QPoint()), focus->size())), qPrintable(row->subjectName()));
        reached << row->subjectName();
        // The rows below come over a few turns of the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    }
    QStringList expected;
    for (int subject = 0; subject < rows; ++subject)
        expected << QStringLiteral("科目%1").arg(subject);
    QCOMPARE(reached, expected);
}

QStringList TestSubjectCatalogue::tabWalk(SelectSubjectsDialog *dialog, bool next, int presses)
{
    QStringList reached;
    for (int press = 0; press < presses; ++press) {
        QTest::keyClick(QApplication::focusWidget(), next ? Qt::Key_Tab : Qt::Key_Backtab);
        QWidget *focus = QApplication::focusWidget();
        // Leaving the dialog ends the walk with a marker entry.
        if (!focus || focus->window() != dialog) {
            reached << QStringLiteral("(outside the catalogue)");
            break;
        }
        auto *row = qobject_cast<SelectSubjectCell *>(focus->parentWidget());
        if (!row) {
            // A widget outside any row is named by its object name, and the walk goes on.
            reached << focus->objectName();
            continue;
        }
        reached << row->subjectName() + (focus->objectName() == "pushButton_deletesubject" ? "/删除" : "");
        // A row's parent is its view's viewport; a focused button outside it ends the walk with
        // "(out of view)".
        auto *viewport = row->parentWidget();
        const QRect view(viewport->mapToGlobal(QPoint()), viewport->size());
        if (!view.contains(QRect(focus->mapToGlobal(QPoint()), focus->size()))) {
            reached << QStringLiteral("(out of view)");
            break;
        }
    }
    return reached;
}

void TestSubjectCatalogue::tabWalksALongListToItsEnd_data()
{
    QTest::addColumn<bool>("searched");
    QTest::addColumn<bool>("smallest");
    QTest::newRow("an area of the tree, at the smallest size") << false << true;
    QTest::newRow("an area of the tree, at the default size") << false << false;
    QTest::newRow("the search table, at the smallest size") << true << true;
    QTest::newRow("the search table, at the default size") << true << false;
}

// A list of 200 rows, walked at the other size, scrolled to its end and back, and resized:
// Tab walks its rows in the order the screen shows them, from the first to the last, and then
// leaves for ×; Shift+Tab walks back. However small the catalogue, a row says whose it is.
void TestSubjectCatalogue::tabWalksALongListToItsEnd()
{
    QFETCH(bool, searched);
    QFETCH(bool, smallest);
    const int rows = 200;
    // An installed subject: its row has a delete button too.
    putBank("data/installnew_5");
    // perArea equal to rows puts all 200 subjects into one area, 区0 of 组0.
    SelectSubjectsDialog *dialog = openLargeCatalogue(rows, rows);
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog, kEventWaitMs));
    auto *tree = dialog->findChild<QTreeWidget *>("treeWidget");
    QAbstractItemView *list = tree;
    QWidget *before = tree;
    if (searched) {
        dialog->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(1);
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_searchsubject"), Qt::LeftButton);
        list = dialog->findChild<QTableWidget *>("tableWidget");
        before = dialog->findChild<QPushButton *>("pushButton_searchsubject");
    } else {
        tree->topLevelItem(0)->setExpanded(true);
        tree->topLevelItem(0)->child(0)->setExpanded(true);
    }
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    // Activates the layout so size and minimumSize are current before they are read.
    dialog->layout()->activate();
    const QSize defaultSize = dialog->size();
    const QSize smallestSize = dialog->minimumSize();
    // The smallest size must be smaller in both directions, or the two data rows would not differ.
    QVERIFY(smallestSize.width() < defaultSize.width() && smallestSize.height() < defaultSize.height());

    // 科目0 to 科目199, with 科目5/删除 straight after 科目5, then pushButton_exit: 202 presses in all.
    QStringList forth;
    for (int subject = 0; subject < rows; ++subject) {
        forth << QStringLiteral("科目%1").arg(subject);
        if (subject == 5)
            forth << QStringLiteral("科目5/删除");
    }
    forth << "pushButton_exit";
    // Drops pushButton_exit, reverses the rest and ends on the start widget: 科目199 … 科目5/删除, 科目5 …
    // 科目0, then treeWidget or pushButton_searchsubject.
    QStringList back = forth.mid(0, forth.size() - 1);
    std::reverse(back.begin(), back.end());
    back << before->objectName();

    // A walk at the other size, then the list scrolled to its end and back.
    dialog->resize(smallest ? defaultSize : smallestSize);
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    before->setFocus(Qt::TabFocusReason);
    tabWalk(dialog, true, forth.size());
    list->scrollToBottom();
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    list->scrollToTop();
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    dialog->resize(smallest ? smallestSize : defaultSize);
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);

    before->setFocus(Qt::TabFocusReason);
    QCOMPARE(tabWalk(dialog, true, forth.size()), forth);
    QCOMPARE(tabWalk(dialog, false, back.size()), back);

    // Each row in view shows its whole name, or the name cut short and whole in its tooltip.
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    const QList<SelectSubjectCell *> shown =
        list->viewport()->findChildren<SelectSubjectCell *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(!shown.isEmpty());
    for (const SelectSubjectCell *row : shown) {
        const auto *label = row->findChild<QLabel *>("label_text");
        const QString name = row->subjectName();
        // A label passes when its contents are wide enough for the name, or when its text ends
        // with the name and equals its tooltip.
        QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(name) ||
                     (label->toolTip() == label->text() && label->text().endsWith(name)),
                 qPrintable(QStringLiteral("%1: %2 px").arg(name).arg(label->contentsRect().width())));
        // Every label must fit 科目199, the widest generated name here, even at the smallest size.
        QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(QStringLiteral("科目199")),
                 qPrintable(QStringLiteral("%1: %2 px").arg(name).arg(label->contentsRect().width())));
    }
}

void TestSubjectCatalogue::tabWalksTwoAreasTopToBottom_data()
{
    QTest::addColumn<bool>("upperFirst");
    QTest::newRow("the upper area opened first") << true;
    QTest::newRow("the lower area opened first") << false;
}

// Two areas opened one after the other, in either order: Tab from the tree walks the upper
// area's rows, then the lower's, then leaves for ×; Shift+Tab walks back to the tree.
void TestSubjectCatalogue::tabWalksTwoAreasTopToBottom()
{
    QFETCH(bool, upperFirst);
    // Ten subjects, five to an area: 区0 holds 科目0 to 4 and 区1 holds 科目5 to 9.
    SelectSubjectsDialog *dialog = openLargeCatalogue(10, 5);
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog, kEventWaitMs));
    auto *tree = dialog->findChild<QTreeWidget *>("treeWidget");
    QTreeWidgetItem *group = tree->topLevelItem(0);
    group->setExpanded(true);
    // Rows are waited for after each area opens, so the second area's rows are made while the
    // first area's already exist.
    for (int area : upperFirst ? QList<int>{0, 1} : QList<int>{1, 0}) {
        group->child(area)->setExpanded(true);
        QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    }
    QStringList forth;
    for (int subject = 0; subject < 10; ++subject)
        forth << QStringLiteral("科目%1").arg(subject);
    QStringList back = forth;
    std::reverse(back.begin(), back.end());
    forth << "pushButton_exit";
    // Shift+Tab from the first row leads back to the tree.
    back << "treeWidget";

    tree->setFocus(Qt::TabFocusReason);
    QCOMPARE(tabWalk(dialog, true, forth.size()), forth);
    QCOMPARE(tabWalk(dialog, false, back.size()), back);
}

void TestSubjectCatalogue::keyboardStaysWhereTheRowWent_data()
{
    QTest::addColumn<bool>("collapsed");
    QTest::newRow("the view scrolled far from the row") << false;
    QTest::newRow("the row's area closed") << true;
}

// The row whose button holds the keyboard leaves the view: scrolled away, the row stays made
// and Tab goes on to the next row; its area closed, the keyboard goes to the tree.
void TestSubjectCatalogue::keyboardStaysWhereTheRowWent()
{
    QFETCH(bool, collapsed);
    // 200 subjects, 100 to an area: 区0 holds 科目0 to 99 and 区1 holds 科目100 to 199, and both are
    // opened.
    SelectSubjectsDialog *dialog = openLargeCatalogue(200, 100);
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog, kEventWaitMs));
    auto *tree = dialog->findChild<QTreeWidget *>("treeWidget");
    QTreeWidgetItem *area = tree->topLevelItem(0)->child(0);
    tree->topLevelItem(0)->setExpanded(true);
    area->setExpanded(true);
    tree->topLevelItem(0)->child(1)->setExpanded(true);
    QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
    tree->setFocus(Qt::TabFocusReason);
    // After three presses, 科目2's button holds the keyboard.
    QCOMPARE(tabWalk(dialog, true, 3), (QStringList{"科目0", "科目1", "科目2"}));

    if (collapsed) {
        area->setExpanded(false);
        QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
        // Closing the focused row's area gives the keyboard to the tree, and the next Tab reaches
        // 区1's first row.
        QCOMPARE(QApplication::focusWidget(), tree);
        QCOMPARE(tabWalk(dialog, true, 1), QStringList{"科目100"});
    } else {
        tree->scrollToBottom();
        QTRY_VERIFY_WITH_TIMEOUT(rowsMade(dialog), kEventWaitMs);
        QWidget *focus = QApplication::focusWidget();
        auto *row = focus ? qobject_cast<SelectSubjectCell *>(focus->parentWidget()) : nullptr;
        QVERIFY2(row, focus ? qPrintable(focus->objectName()) : "the keyboard is nowhere");
        // Scrolled to the bottom, the focused row stays made and keeps the keyboard, and Tab goes
        // on to 科目3.
        QCOMPARE(row->subjectName(), QString("科目2"));
        QCOMPARE(tabWalk(dialog, true, 1), QStringList{"科目3"});
    }
}

// QTEST_MAIN builds a QApplication, which the widget-based tests need.
QTEST_MAIN(TestSubjectCatalogue)
#include "TestSubjectCatalogue.moc"
