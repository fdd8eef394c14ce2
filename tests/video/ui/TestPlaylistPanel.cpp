/*
 * Drives VideoFilesNavigationForm inside a host QWidget, in a fresh TempWorkDir made by init, and
 * checks both its tree rows and the config.xml it saves in that folder. A test writes config.xml
 * and creates media files first, then calls openPanel, which runs initData, so the panel starts
 * from that file. rows reads the tree back as text; stored reads the saved file, with folder paths
 * made relative to the working folder. Folders added with addFolder finish later, so saved results
 * are awaited with QTRY macros within kEventWaitMs. cleanup deletes the host, and the panel with
 * it, before the working folder, and clears any URL opener a test installed.
 */
#include "core/Platform.h"
#include "core/PublicData.h"
#include "support/EventWait.h"
#include "support/PixelCount.h"
#include "support/TempWorkDir.h"
#include "video/ui/ReadAndWriteXml.h"
#include "video/ui/TreeCell.h"
#include "video/ui/VideoFilesNavigationForm.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

// The playlist panel in a host window, in a temporary program folder: what
// it lists and stores in config.xml, its slide, playing by double-click,
// deleting rows and opening their folders.
class TestPlaylistPanel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadsTheStoredList();
    void unreadableListStartsEmptyAndIsWrittenAnew_data();
    void unreadableListStartsEmptyAndIsWrittenAnew();
    void enteringTheHoverButtonOnlyExpands();
    void addedFolderIsListedAndStored_data();
    void addedFolderIsListedAndStored();
    void secondFolderDuringAScanIsRefused();
    void missingFolderIsNotStored();
    void addedFilesGoUnderTheirFolder();
    void doubleClickPlaysAfterTheSlideOut();
    void vanishedFileDoesNotPlay();
    void deletingAFileRowStoresTheSameBothWays_data();
    void deletingAFileRowStoresTheSameBothWays();
    void deletingAFolderRow();
    void destroyedDuringAScan();
    void rowLookFollowsThePointerUnlessPlaying();
    void slideEndsFollowTheHostWidth_data();
    void slideEndsFollowTheHostWidth();
    void longNameIsElidedWithTheSameToolTip();
    void menuOpensTheRowsFolder_data();
    void menuOpensTheRowsFolder();
    void chosenFolderIsMarkedInTheSkin();

private:
    // The default width of 825 is the normal-host row of slideEndsFollowTheHostWidth, where the
    // panel rests at x 810 collapsed and 576 expanded.
    VideoFilesNavigationForm *openPanel(int hostWidth = 825);
    QTreeWidget *tree() const { return m_panel->findChild<QTreeWidget *>(QStringLiteral("treeWidget")); }
    // Only file rows carry a TreeCell in column 0, so every call passes a child index; folder rows
    // are read through their item text.
    TreeCell *cell(int folder, int file) const
    {
        return qobject_cast<TreeCell *>(tree()->itemWidget(tree()->topLevelItem(folder)->child(file), 0));
    }
    QStringList rows() const;
    // Expands the panel and waits for the end of the slide.
    void expand();
    void doubleClick(int folder, int file);

    // Created in init and deleted in cleanup, so each test has its own working folder and its own
    // config.xml.
    TempWorkDir *m_work = nullptr;
    // Parent of m_panel, so deleting the host also deletes the panel.
    QWidget *m_host = nullptr;
    VideoFilesNavigationForm *m_panel = nullptr;
};

namespace
{
void touch(const QString &path)
{
    // Creates any missing parent folders, then an empty file. A failed QVERIFY here returns only
    // from this helper, so the failure is recorded but the calling test carries on.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void writeConfig(const QByteArray &xml)
{
    // Must run before openPanel, because the panel takes its list from this file when it opens.
    QFile file(QStringLiteral("config.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml);
}

// The stored list as "name|path: file, file; ...", or "(unreadable)".
QString stored()
{
    // Gives (unreadable) for a missing or bad file. Otherwise the lessonsConfig list reads
    // "lessons|lessons: a.mp4, gone.mp4, sub/c.mkv": the path is relative and play times are left
    // out.
    ReadAndWriteXml xml;
    QList<DirAndFiles *> list;
    if (xml.readXml(QStringLiteral("config.xml"), &list) != 0)
        return QStringLiteral("(unreadable)");
    QStringList dirs;
    for (const DirAndFiles *dir : list) {
        QStringList files;
        for (const FileAndPlayTime *file : dir->files)
            files << file->fileName;
        dirs << QStringLiteral("%1|%2: %3")
                    .arg(dir->dirName, QDir::current().relativeFilePath(dir->dirPath),
                         files.join(QStringLiteral(", ")));
    }
    qDeleteAll(list);
    return dirs.join(QStringLiteral("; "));
}

QByteArray lessonsConfig()
{
    // An absolute path inside the working folder, so the panel looks for the files a test creates
    // there. No test creates gone.mp4, so its row is always invalid.
    const QByteArray path = QDir::current().absoluteFilePath(QStringLiteral("lessons")).toUtf8();
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><root><TopLevelItem DirName=\"lessons\" DirPath=\"" + path +
           "\"><Filename PlayTime=\"0\">a.mp4</Filename><Filename>gone.mp4</Filename>"
           "<Filename PlayTime=\"4\">sub/c.mkv</Filename></TopLevelItem></root>";
}
} // namespace

void TestPlaylistPanel::init()
{
    m_work = new TempWorkDir;
}

void TestPlaylistPanel::cleanup()
{
    // The host is deleted first, taking the panel with it, before the working folder is removed.
    delete m_host;
    m_host = nullptr;
    m_panel = nullptr;
    delete m_work;
    // Tests install openers that capture a local list by reference; clearing the opener keeps a
    // later test from calling into a list that no longer exists.
    Platform::setUrlOpener({});
}

VideoFilesNavigationForm *TestPlaylistPanel::openPanel(int hostWidth)
{
    m_host = new QWidget;
    m_host->resize(hostWidth, 500);
    m_panel = new VideoFilesNavigationForm(m_host);
    m_panel->initData();
    // Starting at collapsedX puts the panel in its slid-out place before any slide; y 35 and
    // height 420 fit inside the 500-high host.
    m_panel->setGeometry(m_panel->collapsedX(), 35, m_panel->width(), 420);
    m_panel->setHoverMax();
    m_host->show();
    // A null result makes QVERIFY(openPanel()) fail when the host never shows within the wait.
    return QTest::qWaitForWindowExposed(m_host, kEventWaitMs) ? m_panel : nullptr;
}

QStringList TestPlaylistPanel::rows() const
{
    // One string per folder, for example "lessons: a.mp4, gone.mp4 (无效的文件), c.mkv": each file is
    // its cell's label, with the mark added when the cell is not valid.
    QStringList texts;
    for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
        QTreeWidgetItem *folder = tree()->topLevelItem(i);
        QStringList files;
        for (int j = 0; j < folder->childCount(); ++j) {
            const TreeCell *file = cell(i, j);
            files << file->findChild<QLabel *>(QStringLiteral("label_text"))->text() +
                         (file->isValid() ? QString() : QStringLiteral(" (无效的文件)"));
        }
        texts << folder->text(0) + QStringLiteral(": ") + files.join(QStringLiteral(", "));
    }
    return texts;
}

void TestPlaylistPanel::expand()
{
    m_panel->hoverIn();
    // The wait ends only when the panel is hovered in and has reached expandedX, so a slide still
    // moving does not count.
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->isHoverIn() && m_panel->x() == m_panel->expandedX(), kEventWaitMs);
    QTest::qWait(50);
}

void TestPlaylistPanel::doubleClick(int folder, int file)
{
    QTreeWidgetItem *item = tree()->topLevelItem(folder);
    // A child of a collapsed folder has no visible rectangle, so the folder is expanded before the
    // row's centre is taken.
    item->setExpanded(true);
    const QRect rect = tree()->visualItemRect(item->child(file));
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, rect.center());
}

void TestPlaylistPanel::loadsTheStoredList()
{
    touch(QStringLiteral("lessons/a.mp4"));
    touch(QStringLiteral("lessons/sub/c.mkv"));
    writeConfig(lessonsConfig());
    QVERIFY(openPanel());
    // The label shows only the file name, so sub/c.mkv appears as c.mkv, and the file missing from
    // disk keeps its row with the invalid mark.
    QCOMPARE(rows(), QStringList{QStringLiteral("lessons: a.mp4, gone.mp4 (无效的文件), c.mkv")});
    // label_type stays hidden on a valid row and shows on the invalid one.
    QVERIFY(cell(0, 0)->findChild<QLabel *>(QStringLiteral("label_type"))->isHidden());
    QVERIFY(!cell(0, 1)->findChild<QLabel *>(QStringLiteral("label_type"))->isHidden());
}

void TestPlaylistPanel::unreadableListStartsEmptyAndIsWrittenAnew_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("malformed") << QByteArray("<root><TopLevelItem DirName=\"a\">");
    QTest::newRow("wrong root") << QByteArray("<Root><TopLevelItem DirName=\"a\" DirPath=\"/a\"/></Root>");
    QTest::newRow("entities") << QByteArray("<!DOCTYPE root [<!ENTITY a \"aaaaaaaaaa\">]>"
                                            "<root><TopLevelItem DirName=\"&a;\" DirPath=\"/a\"/></root>");
}

void TestPlaylistPanel::unreadableListStartsEmptyAndIsWrittenAnew()
{
    QFETCH(QByteArray, xml);
    writeConfig(xml);
    touch(QStringLiteral("v/x.mp4"));
    QVERIFY(openPanel());
    QCOMPARE(tree()->topLevelItemCount(), 0);
    // Kept as it was until the learner changes the list.
    QFile file(QStringLiteral("config.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), xml);
    file.close();
    // Adding a folder replaces the unreadable file with a readable list that holds only the new
    // folder.
    m_panel->addFolder(QDir::current().absoluteFilePath(QStringLiteral("v")));
    QTRY_COMPARE_WITH_TIMEOUT(stored(), QStringLiteral("v|v: x.mp4"), kEventWaitMs);
}

void TestPlaylistPanel::enteringTheHoverButtonOnlyExpands()
{
    QVERIFY(openPanel());
    auto *button = m_panel->findChild<QPushButton *>(QStringLiteral("pushButton_hover"));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->isHoverIn() && m_panel->x() == m_panel->expandedX(), kEventWaitMs);
    QTest::qWait(50);
    // A second Enter while already expanded must not slide the panel back; the 500 ms wait gives
    // such a slide time to show.
    QApplication::sendEvent(button, &enter);
    QTest::qWait(500);
    QVERIFY(m_panel->isHoverIn());
    QCOMPARE(m_panel->x(), m_panel->expandedX());
}

void TestPlaylistPanel::addedFolderIsListedAndStored_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("saved");

    // notes.txt is left out. The tree shows c.mkv from sub first, then a.avi and b.mp4 in name
    // order, while the saved list keeps the sub/ prefix relative to the folder.
    QTest::newRow("files and a sub-folder")
        << QStringList{"v/b.mp4", "v/a.avi", "v/sub/c.mkv", "v/notes.txt"} << "v: c.mkv, a.avi, b.mp4"
        << "v|v: sub/c.mkv, a.avi, b.mp4";
    QTest::newRow("no media") << QStringList{"v/notes.txt"} << "v: "
                              << "v|v: ";
}

void TestPlaylistPanel::addedFolderIsListedAndStored()
{
    QFETCH(QStringList, files);
    QFETCH(QString, listed);
    QFETCH(QString, saved);
    for (const QString &file : files)
        touch(file);
    QVERIFY(openPanel());
    m_panel->addFolder(QDir::current().absoluteFilePath(QStringLiteral("v")));
    QTRY_COMPARE_WITH_TIMEOUT(stored(), saved, kEventWaitMs);
    QCOMPARE(rows(), QStringList{listed});

    // Read back by a new panel, every file is found again.
    delete m_host;
    QVERIFY(openPanel());
    QCOMPARE(rows(), QStringList{listed});
}

void TestPlaylistPanel::secondFolderDuringAScanIsRefused()
{
    touch(QStringLiteral("one/a.mp4"));
    touch(QStringLiteral("two/b.mp4"));
    QVERIFY(openPanel());
    m_panel->addFolder(QDir::current().absoluteFilePath(QStringLiteral("one")));
    // Asked while the first folder is still being scanned, this request is refused, so only one is
    // saved and listed.
    m_panel->addFolder(QDir::current().absoluteFilePath(QStringLiteral("two")));
    QTRY_COMPARE_WITH_TIMEOUT(stored(), QStringLiteral("one|one: a.mp4"), kEventWaitMs);
    QCOMPARE(rows(), QStringList{QStringLiteral("one: a.mp4")});

    // Once the scan has ended, the next folder is taken.
    m_panel->addFolder(QDir::current().absoluteFilePath(QStringLiteral("two")));
    QTRY_COMPARE_WITH_TIMEOUT(stored(), QStringLiteral("one|one: a.mp4; two|two: b.mp4"), kEventWaitMs);
}

void TestPlaylistPanel::missingFolderIsNotStored()
{
    touch(QStringLiteral("two/b.mp4"));
    QVERIFY(openPanel());
    m_panel->addFolder(QDir::current().absoluteFilePath(QStringLiteral("gone")));
    // A missing folder still gets a row in the tree, but nothing is written: after a further 200
    // ms there is still no config.xml.
    QTRY_COMPARE_WITH_TIMEOUT(tree()->topLevelItemCount(), 1, kEventWaitMs);
    QTest::qWait(200);
    QVERIFY(!QFile::exists(QStringLiteral("config.xml")));

    // A folder added after it is stored as itself; the row without a record
    // can be deleted and opened without touching it.
    m_panel->addFolder(QDir::current().absoluteFilePath(QStringLiteral("two")));
    QTRY_COMPARE_WITH_TIMEOUT(stored(), QStringLiteral("two|two: b.mp4"), kEventWaitMs);
    QList<QUrl> urls;
    Platform::setUrlOpener([&urls](const QUrl &url) {
        urls << url;
        return true;
    });
    tree()->setCurrentItem(tree()->topLevelItem(0));
    emit tree()->customContextMenuRequested(QPoint(5, 5));
    auto *menu = m_panel->findChild<QMenu *>(QStringLiteral("treeMenu"));
    QVERIFY(menu != nullptr);
    // The third menu entry opens a row's folder; for the missing folder's row it opens nothing.
    menu->actions().at(2)->trigger();
    QCOMPARE(urls, QList<QUrl>());
    // Deleting that current row removes it from the tree and leaves the stored list as it was.
    QTest::mouseClick(m_panel->findChild<QPushButton *>(QStringLiteral("pushButton_deletevideofile")), Qt::LeftButton);
    QCOMPARE(rows(), QStringList{QStringLiteral("two: b.mp4")});
    QCOMPARE(stored(), QStringLiteral("two|two: b.mp4"));
}

void TestPlaylistPanel::addedFilesGoUnderTheirFolder()
{
    touch(QStringLiteral("lessons/a.mp4"));
    touch(QStringLiteral("lessons/sub/c.mkv"));
    touch(QStringLiteral("lessons/d.avi"));
    touch(QStringLiteral("other/e.mp4"));
    writeConfig(lessonsConfig());
    QVERIFY(openPanel());
    // d.avi joins the loaded lessons folder after its files, and e.mp4 gets a new folder row. Both
    // are stored at once, since the checks below do not wait.
    m_panel->addFiles({QDir::current().absoluteFilePath(QStringLiteral("lessons/d.avi")),
                       QDir::current().absoluteFilePath(QStringLiteral("other/e.mp4"))});
    QCOMPARE(rows(), (QStringList{"lessons: a.mp4, gone.mp4 (无效的文件), c.mkv, d.avi", "other: e.mp4"}));
    QCOMPARE(stored(), QStringLiteral("lessons|lessons: a.mp4, gone.mp4, sub/c.mkv, d.avi; other|other: e.mp4"));
}

void TestPlaylistPanel::doubleClickPlaysAfterTheSlideOut()
{
    touch(QStringLiteral("lessons/a.mp4"));
    touch(QStringLiteral("lessons/sub/c.mkv"));
    writeConfig(lessonsConfig());
    QVERIFY(openPanel());
    expand();
    QSignalSpy played(m_panel, &VideoFilesNavigationForm::sendPlayVideo);
    QSignalSpy slid(m_panel, &VideoFilesNavigationForm::sendButtonHover);
    doubleClick(0, 2);
    // Nothing plays at the double-click itself; sendPlayVideo comes only once the panel has slid
    // out.
    QCOMPARE(played.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(played.count(), 1, kEventWaitMs);
    // The first argument is a QFileInfo for the file on disk, built from the folder path and the
    // stored sub/c.mkv.
    QCOMPARE(played.at(0).at(0).value<QFileInfo>().absoluteFilePath(),
             QDir::current().absoluteFilePath(QStringLiteral("lessons/sub/c.mkv")));
    QCOMPARE(played.at(0).at(1).toInt(), 0);
    // One sendButtonHover, carrying true, marks the slide-out that came before playing.
    QCOMPARE(slid.count(), 1);
    QCOMPARE(slid.at(0).at(0).toBool(), true);
    QCOMPARE(m_panel->x(), m_panel->collapsedX());
    QVERIFY(!m_panel->isHoverIn());
    QVERIFY(cell(0, 2)->isPlaying());

    // The same row again plays again; another row takes over the playing flag.
    expand();
    doubleClick(0, 2);
    QTRY_COMPARE_WITH_TIMEOUT(played.count(), 2, kEventWaitMs);
    expand();
    doubleClick(0, 0);
    QTRY_COMPARE_WITH_TIMEOUT(played.count(), 3, kEventWaitMs);
    // Playing another row clears the flag on the row that played before.
    QVERIFY(!cell(0, 2)->isPlaying());
    QVERIFY(cell(0, 0)->isPlaying());
}

void TestPlaylistPanel::vanishedFileDoesNotPlay()
{
    touch(QStringLiteral("lessons/a.mp4"));
    writeConfig(lessonsConfig());
    QVERIFY(openPanel());
    expand();
    QSignalSpy played(m_panel, &VideoFilesNavigationForm::sendPlayVideo);
    doubleClick(0, 0);
    QTRY_COMPARE_WITH_TIMEOUT(played.count(), 1, kEventWaitMs);
    expand();
    // gone.mp4 has no file, so in the 600 ms wait the double-click neither plays nor slides the
    // panel out.
    doubleClick(0, 1);
    QTest::qWait(600);
    QCOMPARE(played.count(), 1);
    QVERIFY(m_panel->isHoverIn());
    // The row that was playing loses its flag too, so no row is marked after the refused play.
    QVERIFY(!cell(0, 0)->isPlaying());
    QVERIFY(!cell(0, 1)->isPlaying());
}

void TestPlaylistPanel::deletingAFileRowStoresTheSameBothWays_data()
{
    QTest::addColumn<bool>("ownButton");
    QTest::newRow("the row's delete button") << true;
    QTest::newRow("删除视频") << false;
}

void TestPlaylistPanel::deletingAFileRowStoresTheSameBothWays()
{
    QFETCH(bool, ownButton);
    touch(QStringLiteral("lessons/a.mp4"));
    touch(QStringLiteral("v/x.mp4"));
    writeConfig(lessonsConfig());
    QVERIFY(openPanel());
    m_panel->addFolder(QDir::current().absoluteFilePath(QStringLiteral("v")));
    QTRY_COMPARE_WITH_TIMEOUT(stored(), QStringLiteral("lessons|lessons: a.mp4, gone.mp4, sub/c.mkv; v|v: x.mp4"),
                              kEventWaitMs);

    // The middle file of the loaded folder, then the file the scan added.
    for (const QPoint &row : {QPoint(0, 1), QPoint(1, 0)}) {
        // Removing child 1 of folder 0 first leaves folder 1 at its index, so (1, 0) still names
        // x.mp4.
        TreeCell *file = cell(row.x(), row.y());
        if (ownButton) {
            tree()->topLevelItem(row.x())->setExpanded(true);
            QTRY_VERIFY_WITH_TIMEOUT(file->isVisible(), kEventWaitMs);
            // An Enter event on the visible cell shows its delete button, which must be visible
            // before it is clicked.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), file->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(file, &enter);
            auto *button = file->findChild<QPushButton *>(QStringLiteral("pushButton_delete"));
            QVERIFY(button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            // The panel's own delete button acts on the tree's current item.
            tree()->setCurrentItem(tree()->topLevelItem(row.x())->child(row.y()));
            QTest::mouseClick(m_panel->findChild<QPushButton *>(QStringLiteral("pushButton_deletevideofile")),
                              Qt::LeftButton);
        }
    }
    // Both ways give the same result. c.mkv stays invalid because this test never creates it, and
    // the emptied v folder keeps its row and its record.
    QCOMPARE(rows(), (QStringList{"lessons: a.mp4, c.mkv (无效的文件)", "v: "}));
    QCOMPARE(stored(), QStringLiteral("lessons|lessons: a.mp4, sub/c.mkv; v|v: "));
}

void TestPlaylistPanel::deletingAFolderRow()
{
    touch(QStringLiteral("v/x.mp4"));
    writeConfig(lessonsConfig());
    QVERIFY(openPanel());
    m_panel->addFolder(QDir::current().absoluteFilePath(QStringLiteral("v")));
    QTRY_COMPARE_WITH_TIMEOUT(tree()->topLevelItemCount(), 2, kEventWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(stored().endsWith(QStringLiteral("v|v: x.mp4")), kEventWaitMs);
    // With a folder row current, the delete button removes the folder and all its files from the
    // tree and from config.xml.
    tree()->setCurrentItem(tree()->topLevelItem(0));
    QTest::mouseClick(m_panel->findChild<QPushButton *>(QStringLiteral("pushButton_deletevideofile")), Qt::LeftButton);
    QCOMPARE(rows(), QStringList{QStringLiteral("v: x.mp4")});
    QCOMPARE(stored(), QStringLiteral("v|v: x.mp4"));
}

void TestPlaylistPanel::destroyedDuringAScan()
{
    // 300 files, 30 to a sub-folder: i / 30 spreads them over d0 to d9, giving the scan work after
    // addFolder returns.
    for (int i = 0; i < 300; ++i)
        touch(QStringLiteral("v/d%1/%2.mp4").arg(i / 30).arg(i));
    QVERIFY(openPanel());
    m_panel->addFolder(QDir::current().absoluteFilePath(QStringLiteral("v")));
    // The panel is destroyed with its host right after the scan starts; 100 ms later no config.xml
    // may exist.
    delete m_host;
    m_host = nullptr;
    QTest::qWait(100);
    QVERIFY(!QFile::exists(QStringLiteral("config.xml")));
}

void TestPlaylistPanel::rowLookFollowsThePointerUnlessPlaying()
{
    touch(QStringLiteral("lessons/a.mp4"));
    writeConfig(lessonsConfig());
    QVERIFY(openPanel());
    expand();
    tree()->topLevelItem(0)->setExpanded(true);
    TreeCell *row = cell(0, 0);
    QTRY_VERIFY_WITH_TIMEOUT(row->isVisible(), kEventWaitMs);
    // Samples one pixel, one column in from the left and halfway down, from a grab of the cell;
    // black there is the hovered look.
    const auto isBlack = [row] { return row->grab().toImage().pixelColor(1, row->height() / 2) == QColor(Qt::black); };
    auto *button = row->findChild<QPushButton *>(QStringLiteral("pushButton_delete"));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPoint(5, 5)));
    QEvent leave(QEvent::Leave);

    QVERIFY(!isBlack());
    // Enter turns the row black and shows its delete button; Leave undoes both.
    QApplication::sendEvent(row, &enter);
    QVERIFY(isBlack());
    QVERIFY(button->isVisible());
    QApplication::sendEvent(row, &leave);
    QVERIFY(!isBlack());
    QVERIFY(!button->isVisible());

    // Double-clicked under the pointer, the playing row keeps its hovered look.
    QApplication::sendEvent(row, &enter);
    doubleClick(0, 0);
    QApplication::sendEvent(row, &leave);
    QVERIFY(row->isPlaying());
    QVERIFY(isBlack());
}

void TestPlaylistPanel::slideEndsFollowTheHostWidth_data()
{
    QTest::addColumn<int>("hostWidth");
    QTest::addColumn<int>("expandedX");
    QTest::addColumn<int>("collapsedX");

    // Both ends keep the same distance from the host's right edge: 825 - 576 = 1600 - 1351 = 249
    // expanded, and 825 - 810 = 1600 - 1585 = 15 collapsed.
    QTest::newRow("normal host") << 825 << 576 << 810;
    QTest::newRow("maximized host") << 1600 << 1351 << 1585;
}

void TestPlaylistPanel::slideEndsFollowTheHostWidth()
{
    QFETCH(int, hostWidth);
    QFETCH(int, expandedX);
    QFETCH(int, collapsedX);
    QVERIFY(openPanel(hostWidth));
    QCOMPARE(m_panel->x(), collapsedX);
    QSignalSpy slid(m_panel, &VideoFilesNavigationForm::sendButtonHover);
    QList<int> xs;
    connect(m_panel, &VideoFilesNavigationForm::sendButtonHover, this, [this, &xs] { xs << m_panel->x(); });
    // A click on the hover button slides the panel in and emits one sendButtonHover.
    QTest::mouseClick(m_panel->findChild<QPushButton *>(QStringLiteral("pushButton_hover")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(slid.count(), 1, kEventWaitMs);
    QCOMPARE(m_panel->x(), expandedX);
    // Leaving the panel slides it out.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_panel, &leave);
    QTRY_COMPARE_WITH_TIMEOUT(slid.count(), 2, kEventWaitMs);
    QCOMPARE(m_panel->x(), collapsedX);
    // false is sent for the slide in and true for the slide out.
    QCOMPARE(slid.at(0).at(0).toBool(), false);
    QCOMPARE(slid.at(1).at(0).toBool(), true);
}

void TestPlaylistPanel::longNameIsElidedWithTheSameToolTip()
{
    const QString longName = QStringLiteral("第一章 中医基础理论 阴阳五行学说与脏腑经络的全部内容讲解（上）.mp4");
    touch(QStringLiteral("v/") + longName);
    touch(QStringLiteral("v/short.mp4"));
    QVERIFY(openPanel());
    m_panel->addFolder(QDir::current().absoluteFilePath(QStringLiteral("v")));
    QTRY_COMPARE_WITH_TIMEOUT(tree()->topLevelItem(0)->childCount(), 2, kEventWaitMs);
    const QLabel *name = cell(0, 1)->findChild<QLabel *>(QStringLiteral("label_text"));
    // The long name is cut to a prefix followed by U+2026 that fits in 200 pixels of the label's
    // font. The tooltip carries that same shortened text, not the full name.
    QVERIFY2(name->text().endsWith(QChar(0x2026)), qPrintable(name->text()));
    QVERIFY(longName.startsWith(name->text().chopped(1)));
    QVERIFY(QFontMetrics(name->font()).horizontalAdvance(name->text()) <= 200);
    QCOMPARE(name->toolTip(), name->text());
    const QLabel *shortName = cell(0, 0)->findChild<QLabel *>(QStringLiteral("label_text"));
    // A name that fits is shown, and tipped, in full.
    QCOMPARE(shortName->text(), QStringLiteral("short.mp4"));
    QCOMPARE(shortName->toolTip(), QStringLiteral("short.mp4"));
}

void TestPlaylistPanel::menuOpensTheRowsFolder_data()
{
    QTest::addColumn<int>("folder");
    QTest::addColumn<int>("file");
    QTest::addColumn<QString>("opened");

    // file -1 makes the folder row itself current; folder -1 leaves no row current, and the
    // working folder is then opened.
    QTest::newRow("folder row") << 0 << -1 << "lessons";
    QTest::newRow("file row") << 0 << 0 << "lessons";
    QTest::newRow("file of a sub-folder") << 0 << 2 << "lessons/sub";
    QTest::newRow("no row") << -1 << -1 << ".";
}

void TestPlaylistPanel::menuOpensTheRowsFolder()
{
    QFETCH(int, folder);
    QFETCH(int, file);
    QFETCH(QString, opened);
    touch(QStringLiteral("lessons/a.mp4"));
    touch(QStringLiteral("lessons/sub/c.mkv"));
    writeConfig(lessonsConfig());
    QVERIFY(openPanel());
    QList<QUrl> urls;
    Platform::setUrlOpener([&urls](const QUrl &url) {
        urls << url;
        return true;
    });
    if (folder >= 0) {
        QTreeWidgetItem *item = tree()->topLevelItem(folder);
        tree()->setCurrentItem(file >= 0 ? item->child(file) : item);
    }
    // Emitting the tree's context-menu signal makes the panel build its treeMenu, which is then
    // found by object name.
    emit tree()->customContextMenuRequested(QPoint(5, 5));
    auto *menu = m_panel->findChild<QMenu *>(QStringLiteral("treeMenu"));
    QVERIFY(menu != nullptr);
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    // Every row gets the same three entries, and the third is the one that opens the folder.
    QCOMPARE(texts, (QStringList{"添加文件", "添加文件夹", "打开所在文件夹"}));
    menu->actions().at(2)->trigger();
    // cleanPath turns working folder W plus "." into W itself, so the no-row case compares with
    // the folder's plain path.
    QCOMPARE(urls, QList<QUrl>{QUrl::fromLocalFile(QDir::cleanPath(QDir::current().absoluteFilePath(opened)))});
    menu->close();
}

void TestPlaylistPanel::chosenFolderIsMarkedInTheSkin()
{
    const QString pink = QStringLiteral("255,127,167,255");
    // The skin colour is a comma-separated string; the chosen row must be drawn in it and not in
    // the palette's Highlight.
    PublicData::getPublicData()->skinColor = pink;
    touch(QStringLiteral("lessons/a.mp4"));
    writeConfig(lessonsConfig());
    QVERIFY(openPanel());
    expand();
    const QRect folder = tree()->visualItemRect(tree()->topLevelItem(0));
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, folder.center());
    QCOMPARE(tree()->currentItem(), tree()->topLevelItem(0));
    const QColor highlight = tree()->palette().color(QPalette::Highlight);
    // After the click on the folder row, no pixel of the tree has the Highlight colour, while some
    // have the skin colour.
    QCOMPARE(PixelCount::pixelsOf(
                 tree(), QStringLiteral("%1,%2,%3").arg(highlight.red()).arg(highlight.green()).arg(highlight.blue())),
             0);
    QVERIFY(PixelCount::pixelsOf(tree(), pink) > 0);
}

QTEST_MAIN(TestPlaylistPanel)
#include "TestPlaylistPanel.moc"
