/*
 * Drives the main window's configuration slots through a fixture window and checks what each one
 * opens: dialogs by id, URLs recorded in the fixture's opened list, a restore from maximised, and
 * a fade-out on quit. init builds and shows a fresh fixture for every test function and every data
 * row, and cleanup deletes it and resets the shared PublicData LogoType, which tilesAndOutline
 * changes. Data rows supply the inputs, such as an action's data or a tile code with a logo type.
 * Each test then compares the dialogs that became visible, the URLs opened and the current page.
 */
#include "app/MainWidget.h"
#include "core/PublicData.h"
#include "home/SettingsMenu.h"
#include "support/EventWait.h"
#include "support/MenuEntry.h"
#include "support/StandInWindowFixture.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>

namespace
{
// Expected addresses; they are compared as QUrl against the fixture's recorded list, not actually
// opened. Which one a row expects depends on its logo type.
const char kProductPage[] = "http://www.questionbank.example/chanpin";
const char kPortal[] = "http://portal.questionbank.example/";
const char kCourseSelection[] = "http://course.questionbank.example/selcourse/selectCourse.shtm?courseEduId=90168";
} // namespace

// What the settings menu, the more-functions tiles and the outline codes open:
// dialogs by id, web pages by the edition's logo type, and the window's own
// quit and normal-size entries.
class TestSettingsMenuAndTiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuTextsOrderAndData();
    void configActions_data();
    void configActions();
    void normalSize();
    void tilesAndOutline_data();
    void tilesAndOutline();
    void siteFromSettings_data();
    void siteFromSettings();
    void gearLooksNormalAfterTheMenu_data();
    void gearLooksNormalAfterTheMenu();
    // Last: closing the window ends the event loop of the process.
    void quitFadesTheWindowOut();

private:
    // Owned by the test: created in init and deleted in cleanup.
    StandInWindowFixture *m_window = nullptr;
};

void TestSettingsMenuAndTiles::init()
{
    m_window = new StandInWindowFixture;
    m_window->show();
    // Later steps move the mouse over the window and grab its pixels, which needs the window
    // exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(m_window, kEventWaitMs));
}

void TestSettingsMenuAndTiles::cleanup()
{
    delete m_window;
    // LogoType lives in the shared PublicData object and outlives the window, so without this
    // reset a value set by one tilesAndOutline row would reach later tests.
    PublicData::getPublicData()->LogoType = 0;
}

void TestSettingsMenuAndTiles::menuTextsOrderAndData()
{
    // The gear button carries its QMenu directly, found here by the button's object name.
    const QMenu *menu = m_window->findChild<QPushButton *>("pushButton_config")->menu();
    QVERIFY(menu);
    QStringList texts;
    QVariantList data;
    for (const QAction *action : menu->actions()) {
        texts << action->text();
        data << action->data();
    }
    // Data 0 to 3 in display order; configActions relies on these numbers to find each entry.
    QCOMPARE(texts, (QStringList{"选择科目", "数据备份", "意见反馈", "关于软件"}));
    QCOMPARE(data, (QVariantList{0, 1, 2, 3}));
    // Restyled with the light and the main colour of the skin.
    QVERIFY(menu->styleSheet().contains("QMenu{ background-color: rgb(239,245,233,255)"));
    QVERIFY(menu->styleSheet().contains("QMenu::item:selected{background-color: rgb(95,182,2,255)"));
}

void TestSettingsMenuAndTiles::configActions_data()
{
    // Action data exactly as the slot receives it, next to the MainWidget dialog id it must show.
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<int>("dialog"); // -1 for none
    QTest::newRow("0 subject catalogue") << QVariant(0) << int(MainWidget::SubjectDialog);
    QTest::newRow("1 backup") << QVariant(1) << int(MainWidget::BackupDialog);
    QTest::newRow("2 feedback") << QVariant(2) << int(MainWidget::FeedbackDialog);
    QTest::newRow("3 about") << QVariant(3) << int(MainWidget::AboutDialog);
    // 100 and -1 match no entry and must open nothing.
    QTest::newRow("a number no entry has") << QVariant(100) << -1;
    QTest::newRow("-1 nothing") << QVariant(-1) << -1;
    // An invalid QVariant and the text "about" both convert to the int 0, so these rows check that
    // the slot does not treat that conversion as entry 0.
    QTest::newRow("no data is not 0") << QVariant() << -1;
    QTest::newRow("text is not 0") << QVariant("about") << -1;
}

// Triggers a standalone action wired to receiveConfigAction, then, for rows with a dialog, the
// matching entry of the window's own menu.
void TestSettingsMenuAndTiles::configActions()
{
    QFETCH(QVariant, data);
    QFETCH(int, dialog);
    // The home page's upper half builds its own menu with the same data and slot.
    QAction action("entry");
    action.setData(data);
    connect(&action, &QAction::triggered, m_window, &MainWidget::receiveConfigAction);
    action.trigger();
    // Exactly one dialog or none, with the window still visible on the home page.
    QCOMPARE(MainWidgetWithStandIns::visibleDialogs(), dialog < 0 ? QList<int>() : QList<int>{dialog});
    QCOMPARE(m_window->currentPage(), int(MainWidget::HomePage));
    QVERIFY(m_window->isVisible());

    // The window's own menu has the entry that carries the number, and it leads to the same dialog.
    if (dialog >= 0) {
        // Closed first, so the second trigger can be seen to show it again.
        m_window->dialog(dialog)->close();
        const QMenu *menu = m_window->findChild<QPushButton *>("pushButton_config")->menu();
        // Finds the menu action whose data equals the row's value.
        QAction *entry = menuEntryWithData(menu, data);
        QVERIFY(entry);
        entry->trigger();
        QCOMPARE(MainWidgetWithStandIns::visibleDialogs(), QList<int>{dialog});
    }
}

// The fade runs asynchronously: the window is still visible right after trigger, hides within
// kEventWaitMs, and ends at opacity 0.
void TestSettingsMenuAndTiles::quitFadesTheWindowOut()
{
    QAction quit("quit");
    quit.setData(int(SettingsMenu::QuitAction));
    connect(&quit, &QAction::triggered, m_window, &MainWidget::receiveConfigAction);
    quit.trigger();
    QVERIFY(m_window->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), kEventWaitMs);
    QCOMPARE(m_window->windowOpacity(), 0.0);
}

// Maximises through the title-bar button, then restores through NormalSizeAction. The button's
// stylesheet must go back to its normal picture rather than the maximised one.
void TestSettingsMenuAndTiles::normalSize()
{
    QPushButton *maximise = m_window->findChild<QPushButton *>("pushButton_max");
    maximise->click();
    QVERIFY(m_window->isMaximized());
    QAction normal("normal");
    normal.setData(int(SettingsMenu::NormalSizeAction));
    connect(&normal, &QAction::triggered, m_window, &MainWidget::receiveConfigAction);
    normal.trigger();
    QVERIFY(!m_window->isMaximized());
    QVERIFY(maximise->styleSheet().contains("zuidahua_normal.png"));
}

void TestSettingsMenuAndTiles::tilesAndOutline_data()
{
    // slot selects receiveCellPress ("cell") or receiveMoveFunctionOutOutline ("outline"); an
    // empty url means nothing opens.
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("logoType");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("dialog"); // -1 for none

    QTest::newRow("tile 0 course") << "cell" << 0 << 0 << kProductPage << -1;
    // Logo type 1 switches the course and information entries from the product page to the
    // course-selection and portal addresses; the other types tried here (0, 2, 1125) keep the
    // product page.
    QTest::newRow("tile 0 course, portal edition") << "cell" << 0 << 1 << kCourseSelection << -1;
    QTest::newRow("tile 1 information") << "cell" << 1 << 2 << kProductPage << -1;
    QTest::newRow("tile 1 information, portal edition") << "cell" << 1 << 1 << kPortal << -1;
    // Tile 2 opens no URL and no dialog; tile 5 and outline 6 lie past the codes that are handled.
    QTest::newRow("tile 2 is the page's own") << "cell" << 2 << 0 << "" << -1;
    QTest::newRow("tile 3 data repair") << "cell" << 3 << 0 << "" << int(MainWidget::DataRepairDialog);
    QTest::newRow("tile 4 subject catalogue") << "cell" << 4 << 0 << "" << int(MainWidget::SubjectDialog);
    QTest::newRow("tile 5 nothing") << "cell" << 5 << 0 << "" << -1;
    QTest::newRow("outline 0 course") << "outline" << 0 << 1125 << kProductPage << -1;
    QTest::newRow("outline 0 course, portal edition") << "outline" << 0 << 1 << kCourseSelection << -1;
    QTest::newRow("outline 1 backup") << "outline" << 1 << 0 << "" << int(MainWidget::BackupDialog);
    QTest::newRow("outline 2 feedback") << "outline" << 2 << 0 << "" << int(MainWidget::FeedbackDialog);
    QTest::newRow("outline 3 information") << "outline" << 3 << 0 << kProductPage << -1;
    QTest::newRow("outline 3 information, portal edition") << "outline" << 3 << 1 << kPortal << -1;
    QTest::newRow("outline 4 about") << "outline" << 4 << 0 << "" << int(MainWidget::AboutDialog);
    QTest::newRow("outline 5 data repair") << "outline" << 5 << 0 << "" << int(MainWidget::DataRepairDialog);
    QTest::newRow("outline 6 nothing") << "outline" << 6 << 0 << "" << -1;
}

void TestSettingsMenuAndTiles::tilesAndOutline()
{
    QFETCH(QString, slot);
    QFETCH(int, code);
    QFETCH(int, logoType);
    QFETCH(QString, url);
    QFETCH(int, dialog);
    // Set before the call because the slot reads the logo type at the moment of the press.
    PublicData::getPublicData()->LogoType = logoType;
    if (slot == "cell")
        m_window->receiveCellPress(code);
    else
        m_window->receiveMoveFunctionOutOutline(code);
    // The fixture is new for each row, so opened holds only this press's URLs.
    QCOMPARE(m_window->opened, url.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(url)});
    QCOMPARE(MainWidgetWithStandIns::visibleDialogs(), dialog < 0 ? QList<int>() : QList<int>{dialog});
    QCOMPARE(m_window->currentPage(), int(MainWidget::HomePage));
}

void TestSettingsMenuAndTiles::siteFromSettings_data()
{
    QTest::addColumn<QString>("siteHost");
    QTest::addColumn<QString>("productPage"); // empty: nothing opens
    QTest::addColumn<QString>("webSite");
    // Only the https host yields addresses: the product page appends "chanpin", and the site link
    // is the host with a trailing slash. A file address or a value without a scheme opens nothing
    // from either control.
    QTest::newRow("https site") << "https://site.test"
                                << "https://site.test/chanpin"
                                << "https://site.test/";
    QTest::newRow("file address") << "file:///etc/"
                                  << ""
                                  << "";
    QTest::newRow("no scheme") << "site.test"
                               << ""
                               << "";
}

void TestSettingsMenuAndTiles::siteFromSettings()
{
    QFETCH(QString, siteHost);
    QFETCH(QString, productPage);
    QFETCH(QString, webSite);
    // Written into the settings before the presses, so both controls read the new host.
    PublicData::writeConfig("WebService/SiteHost", siteHost);
    // LogoType is 0 here because cleanup resets it, so tile 0 leads to the product page.
    m_window->receiveCellPress(0);
    m_window->receiveButtonSlot(MainWidget::WebSiteLink);
    QList<QUrl> expected;
    // Both URLs or none; no row expects one control to open without the other.
    if (!productPage.isEmpty())
        expected << QUrl(productPage) << QUrl(webSite);
    QCOMPARE(m_window->opened, expected);
}

void TestSettingsMenuAndTiles::gearLooksNormalAfterTheMenu_data()
{
    QTest::addColumn<QString>("closing");
    QTest::newRow("an entry chosen") << "entry";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("a click beside the menu") << "beside";
}

void TestSettingsMenuAndTiles::gearLooksNormalAfterTheMenu()
{
    QFETCH(QString, closing);
    QPushButton *gear = m_window->findChild<QPushButton *>("pushButton_config");
    QMenu *menu = gear->menu();
    // The hover picture lays a light backdrop behind the gear: (1, 10) lies in it, (0, 0) outside it.
    const auto showsHoverPicture = [gear] {
        const QImage picture =
            gear->window()->grab(QRect(gear->mapTo(gear->window(), QPoint()), gear->size())).toImage();
        return qGray(picture.pixel(1, 10)) > qGray(picture.pixel(0, 0));
    };
    // Starts with the pointer away from the gear, so the first check sees the plain picture.
    QTest::mouseMove(m_window, QPoint(10, 300));
    QVERIFY(!showsHoverPicture());
    QTest::mouseMove(gear);
    QVERIFY(showsHoverPicture());

    bool closed = false;
    // Queued before the click: the menu runs its own event loop while shown, so this runs with the
    // menu open and closes it in one of three ways.
    QTimer::singleShot(0, menu, [&] {
        QVERIFY(menu->isVisible());
        const QRect entry = menu->actionGeometry(menuEntry(menu, "意见反馈"));
        // Hovering a real entry first means each way of closing starts with an item highlighted;
        // the last branch clicks at x = -30, left of the menu.
        QTest::mouseMove(menu, entry.center());
        if (closing == "entry")
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, entry.center());
        else if (closing == "Esc")
            QTest::keyClick(menu, Qt::Key_Escape);
        else
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, QPoint(-30, entry.center().y()));
        // Recorded inside the lambda; QTRY below waits until it turns true.
        closed = !menu->isVisible();
    });
    QTest::mouseClick(gear, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(closed, kEventWaitMs);
    // Closes any dialog the chosen entry opened; the QPointer check skips dialogs already deleted.
    for (const QPointer<StandInDialog> &dialog : qAsConst(m_window->dialogs)) {
        if (dialog)
            dialog->close();
    }
    // Lets pending leave and paint events reach the gear before the picture is grabbed.
    QCoreApplication::processEvents();
    QVERIFY2(!showsHoverPicture(), "the gear still shows its hover picture");
    // And the pointer back on the gear shows it again.
    QTest::mouseMove(gear);
    QVERIFY(showsHoverPicture());
}

// A full GUI application, which the windows, menus and grabs need.
QTEST_MAIN(TestSettingsMenuAndTiles)
#include "TestSettingsMenuAndTiles.moc"
