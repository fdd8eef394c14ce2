#include "app/MainWidget.h"
#include "core/PublicData.h"
#include "home/AboutApp.h"
#include "home/NavigationForm.h"
#include "home/QuestionsMainUI.h"
#include "home/SkinDialog.h"
#include "records/HomePageWidget.h"
#include "widgets/PushButton.h"

#include "support/SmallBankCopy.h"
#include "support/StandInWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace
{
// The main window with its real question-bank page, skin chooser and about box, and
// stand-ins for every other screen.
class WindowWithHomeShell : public StandInWindowFixture
{
protected:
    // The real factories serve only the question page, the about dialog and the skin chooser;
    // every other id stays with the fixture.
    Page createPage(int id) override
    {
        return id == QuestionsPage ? MainWidget::createPage(id) : StandInWindowFixture::createPage(id);
    }
    Dialog createDialog(int id) override
    {
        return id == AboutDialog ? MainWidget::createDialog(id) : StandInWindowFixture::createDialog(id);
    }
    QWidget *createSkinChooser() override { return MainWidget::createSkinChooser(); }
};
} // namespace

// The question-bank page as page 0, the skin chooser and the about box, opened the
// way the main window opens them.
class TestHomeShellInMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pageZeroIsTheQuestionBankPage();
    void swatchRestylesTheWindowAndThePage();
    void aboutBoxShowsVersionAndLogo_data();
    void aboutBoxShowsVersionAndLogo();

private:
    std::unique_ptr<SmallBankCopy> m_bank;
    std::unique_ptr<WindowWithHomeShell> m_window;
    // LogoType as it was before the test, restored in cleanup because aboutBoxShowsVersionAndLogo
    // writes the global.
    int m_logoType = 0;
};

void TestHomeShellInMainWindow::init()
{
    m_logoType = PublicData::getPublicData()->LogoType;
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
    // Question types are loaded before the page is built, and 0 is the required result.
    QCOMPARE(SqliteClass::instance()->loadQuestionTypes(), 0);
    m_window.reset(new WindowWithHomeShell);
    m_window->show();
}

void TestHomeShellInMainWindow::cleanup()
{
    m_window.reset();
    m_bank.reset();
    PublicData::getPublicData()->LogoType = m_logoType;
}

void TestHomeShellInMainWindow::pageZeroIsTheQuestionBankPage()
{
    // The contact line is written to the config before the page opens, and label_Contactus must
    // then show it.
    PublicData::writeConfig(QStringLiteral("ContactUs/Contact1"), QStringLiteral("客服电话"));
    m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    auto *page = m_window->findChild<QuestionsMainUI *>();
    QVERIFY(page);
    QVERIFY(page->isVisible());
    // Opening the page sets the global currentModule to 2.
    QCOMPARE(PublicData::getPublicData()->currentModule, 2);
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("label_Contactus"))->text(), QStringLiteral("客服电话"));
    // The window's skin gave the bar its buttons, which opened the study home page.
    auto *bar = page->findChild<NavigationForm *>();
    QCOMPARE(bar->currentId(), int(NavigationForm::HomePageId));
    QVERIFY(page->findChild<HomePageWidget *>()->isVisible());
    QVERIFY(bar->findChild<PushButton *>(QStringLiteral("pushButton_HomePage"))
                ->styleSheet()
                .contains(QStringLiteral("95,182,2,255")));
    // Showing it again makes no second page.
    m_window->receiveButtonSlot(MainWidget::MorePage);
    m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    QCOMPARE(m_window->findChildren<QuestionsMainUI *>().size(), 1);
}

void TestHomeShellInMainWindow::swatchRestylesTheWindowAndThePage()
{
    m_window->receiveButtonSlot(MainWidget::QuestionsPage);
    auto *page = m_window->findChild<QuestionsMainUI *>();
    // The skin button opens the chooser as a child of the window.
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("pushButton_skin")), Qt::LeftButton);
    auto *chooser = m_window->findChild<SkinDialog *>();
    QVERIFY(chooser);
    QVERIFY(chooser->isVisible());
    // The config values checked next show that pushButton_3 selects pink.
    QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("pushButton_3")), Qt::LeftButton);

    // Read from Config.ini in the window's own folder.
    QSettings config(m_window->folder().filePath(QStringLiteral("Config.ini")), QSettings::IniFormat);
    QCOMPARE(config.value(QStringLiteral("QuestionCell/SkinImage")).toString(), QStringLiteral("pink"));
    QCOMPARE(config.value(QStringLiteral("QuestionCell/SkinColor")).toString(), QStringLiteral("255,127,167,255"));
    // The window's title row (the page has a row of that name too).
    bool titleRestyled = false;
    // Both the window and the page have a widget_title, so any one of them restyled is enough.
    for (QWidget *title : m_window->findChildren<QWidget *>(QStringLiteral("widget_title")))
        titleRestyled |=
            title->styleSheet().contains(QStringLiteral("#widget_title{background-color: rgb(255,127,167,255);"));
    QVERIFY(titleRestyled);
    // The page's bar keeps its selection in the new colour, and its tab takes the pink image.
    auto *bar = page->findChild<NavigationForm *>();
    QCOMPARE(bar->currentId(), int(NavigationForm::HomePageId));
    QVERIFY(bar->findChild<PushButton *>(QStringLiteral("pushButton_HomePage"))
                ->styleSheet()
                .contains(QStringLiteral("255,127,167,255")));
    QVERIFY(bar->findChild<QPushButton *>(QStringLiteral("pushButton_hover"))
                ->styleSheet()
                .contains(QStringLiteral(":/Skin/images/Skin/pink_")));
}

void TestHomeShellInMainWindow::aboutBoxShowsVersionAndLogo_data()
{
    QTest::addColumn<int>("logoType");
    QTest::addColumn<bool>("bigLogo");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("logoStyle");
    // The version label joins Version/PROGRAM and LogoType with a dash, e.g. V2.1 with type 1
    // gives V2.1-1.
    QTest::newRow("type 0, own big logo") << 0 << true << "版本号: V2.1-0"
                                          << "border-image: url(Logo/biglogo.png)";
    // Type 1 uses the built-in site logo even though Logo/biglogo.png exists.
    QTest::newRow("type 1, site logo") << 1 << true << "版本号: V2.1-1"
                                       << "border-image: url(:/MenuIcon/images/MenuIcon/websitelogo_normal.png)";
}

void TestHomeShellInMainWindow::aboutBoxShowsVersionAndLogo()
{
    QFETCH(int, logoType);
    QFETCH(bool, bigLogo);
    QFETCH(QString, version);
    QFETCH(QString, logoStyle);
    PublicData::getPublicData()->LogoType = logoType;
    PublicData::writeConfig(QStringLiteral("Version/PROGRAM"), QStringLiteral("V2.1"));
    if (bigLogo) {
        // An empty file is enough, since the expected style refers to it only by path.
        QVERIFY(QDir().mkpath(QStringLiteral("Logo")));
        QFile logo(QStringLiteral("Logo/biglogo.png"));
        QVERIFY(logo.open(QIODevice::WriteOnly));
    }
    m_window->receiveAboutApp();
    AboutApp *about = nullptr;
    // The about box is top-level; the last match found is kept.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<AboutApp *>(window))
            about = found;
    }
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QCOMPARE(about->findChild<QLabel *>(QStringLiteral("label_V"))->text(), version);
    QCOMPARE(about->findChild<QLabel *>(QStringLiteral("label_logo"))->styleSheet(), logoStyle);
    // Kept: closed and asked for again, the same box.
    about->close();
    m_window->receiveAboutApp();
    QVERIFY(about->isVisible());
    about->close();
}

QTEST_MAIN(TestHomeShellInMainWindow)
#include "TestHomeShellInMainWindow.moc"
