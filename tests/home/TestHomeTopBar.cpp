/*
 * Checks the home view's upper bar, built as a child of a fake main window. The bar connects its
 * window buttons and settings menu to parent slots by name: `WindowSlots` supplies all of them and
 * records each call, while `PartialWindow` lacks two so that missing-slot logging can be checked.
 * `initTestCase` fixes the bar's clock for the whole run, so countdown numbers never change.
 * `init` gives each test a fresh temp folder and bank copy and resets the edition and subject
 * name. Each bar is deleted with its stack-allocated parent window when the test function returns.
 */
#include "core/PublicData.h"
#include "home/HomePageUpUi.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace
{
// The date the bar's clock returns. Countdown rows count days from it, so a date ten days later
// shows 10.
const QDate kToday(2026, 3, 10);
// Button text when no readable exam date is stored.
const char kNoDate[] = "设置考试时间";

// Writes `text` as the ExamTime value through `SqliteClass`; a return code of 0 counts as success.
bool storeExamDate(const QString &text)
{
    SqliteData values;
    values.value1 = text;
    return SqliteClass::instance()->setConfigTableRow("ExamTime", &values) == 0;
}
} // namespace

// A main window as the bar sees it: the slots it wires by name, recording each call.
class WindowSlots : public QWidget
{
    Q_OBJECT
public:
    // Slot calls in the order they happened.
    QStringList calls;
public slots:
    void on_pushButton_skin_clicked() { calls << "skin"; }
    void on_pushButton_min_clicked() { calls << "min"; }
    void on_pushButton_max_clicked() { calls << "max"; }
    void on_pushButton_exit_clicked() { calls << "exit"; }
    void receiveConfigAction(bool)
    {
        const auto *action = qobject_cast<QAction *>(sender());
        // The sender is the triggering action, and its data is the index recorded after "menu "; a
        // call from anything else records "?".
        calls << "menu " + (action ? action->data().toString() : QString("?"));
    }
};

// A window that lacks the menu slot and the maximise slot.
class PartialWindow : public QWidget
{
    Q_OBJECT
public:
    QStringList calls;
public slots:
    void on_pushButton_skin_clicked() { calls << "skin"; }
    void on_pushButton_min_clicked() { calls << "min"; }
    void on_pushButton_exit_clicked() { calls << "exit"; }
};

// The home view's upper half: the ids of its buttons, the window buttons and menu
// wired to its parent, the edition's logo, the exam countdown and the background
// picture seen through the subject row.
class TestHomeTopBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void buttonIds_data();
    void buttonIds();
    void windowButtonsReachParent();
    void menuCarriesIndexes();
    void missingSlotsAreLoggedOnce();
    void logo_data();
    void logo();
    void countdown_data();
    void countdown();
    void failedReadIsLogged();
    void skinColours();
    void subjectRowShowsTheBackground();

private:
    // Both are created in `init` and deleted in `cleanup`.
    TempWorkDir *m_folder = nullptr;
    SmallBankCopy *m_bank = nullptr;
};

void TestHomeTopBar::initTestCase()
{
    // Set once for the whole run; `cleanupTestCase` clears it.
    HomePageUpUi::setClock([] { return kToday; });
}

void TestHomeTopBar::cleanupTestCase()
{
    HomePageUpUi::setClock({});
}

void TestHomeTopBar::init()
{
    m_folder = new TempWorkDir;
    m_bank = new SmallBankCopy;
    QVERIFY(m_bank->isOpen());
    PublicData::getPublicData()->LogoType = 0;
    // The subject button shows this name, which `countdown` checks.
    PublicData::getPublicData()->subjectName = QStringLiteral("口腔执业医师");
}

void TestHomeTopBar::cleanup()
{
    delete m_bank;
    delete m_folder;
}

// Columns: the button's object name, whether it is visible in the default edition, and the id it
// must emit through `sendButtonClieckId`.
void TestHomeTopBar::buttonIds_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("id");

    QTest::newRow("question bank") << "pushButton" << true << 0;
    QTest::newRow("predicted papers") << "pushButton_2" << true << 1;
    QTest::newRow("video lessons") << "pushButton_3" << true << 2;
    QTest::newRow("secret papers") << "pushButton_4" << true << 3;
    QTest::newRow("more functions") << "pushButton_5" << true << 5;
    QTest::newRow("feedback") << "pushButton_yijianfankui" << true << 8;
    QTest::newRow("subject name") << "pushButton_choosesubect_1" << true << 9;
    QTest::newRow("subject arrow") << "pushButton_choosesubject_2" << true << 9;
    QTest::newRow("exam date") << "pushButton_setExamTime" << true << 10;
    QTest::newRow("about") << "pushButton_about" << false << 11;
    QTest::newRow("backup") << "pushButton_beifen" << false << 12;
    QTest::newRow("data repair") << "pushButton_website" << false << 14;
}

void TestHomeTopBar::buttonIds()
{
    QFETCH(QString, button);
    QFETCH(bool, visible);
    QFETCH(int, id);

    WindowSlots window;
    auto *bar = new HomePageUpUi(&window);
    window.resize(1400, 600);
    bar->resize(1400, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    QSignalSpy ids(bar, &HomePageUpUi::sendButtonClieckId);
    auto *child = bar->findChild<QPushButton *>(button);
    QVERIFY(child);
    QCOMPARE(child->isVisible(), visible);
    // A hidden button receives no mouse events, so `click()` is used instead; it must still emit
    // its id.
    if (visible)
        QTest::mouseClick(child, Qt::LeftButton);
    else
        child->click();
    QCOMPARE(ids.size(), 1);
    QCOMPARE(ids.first().first().toInt(), id);
    // None of these buttons may reach a window slot.
    QVERIFY(window.calls.isEmpty());
}

void TestHomeTopBar::windowButtonsReachParent()
{
    WindowSlots window;
    auto *bar = new HomePageUpUi(&window);
    bar->resize(1400, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    QSignalSpy ids(bar, &HomePageUpUi::sendButtonClieckId);
    for (const char *name : {"pushButton_skin", "pushButton_min", "pushButton_exit"})
        QTest::mouseClick(bar->findChild<QPushButton *>(name), Qt::LeftButton);
    // Hidden, yet wired.
    auto *max = bar->findChild<QPushButton *>("pushButton_max");
    QVERIFY(max->isHidden());
    // The maximise button is hidden but still connected, so `click()` reaches the parent's slot.
    max->click();
    QCOMPARE(window.calls, (QStringList{"skin", "min", "exit", "max"}));
    // Window buttons emit no ids; they act only through the parent's slots.
    QCOMPARE(ids.size(), 0);
}

void TestHomeTopBar::menuCarriesIndexes()
{
    WindowSlots window;
    auto *bar = new HomePageUpUi(&window);
    QMenu *menu = bar->findChild<QPushButton *>("pushButton_config")->menu();
    QVERIFY(menu);
    QStringList texts;
    for (QAction *action : menu->actions()) {
        texts << action->text();
        // Actions are triggered in menu order, so each recorded index must equal the action's
        // position.
        action->trigger();
    }
    QCOMPARE(texts, (QStringList{"选择科目", "数据备份", "意见反馈", "关于软件"}));
    QCOMPARE(window.calls, (QStringList{"menu 0", "menu 1", "menu 2", "menu 3"}));
}

void TestHomeTopBar::missingSlotsAreLoggedOnce()
{
    PartialWindow window;
    LogCapture log;
    auto *bar = new HomePageUpUi(&window);
    // Building the bar logs each missing slot once, by its signature; slots that exist are not
    // logged.
    QCOMPARE(log.count("receiveConfigAction(bool)"), 1);
    QCOMPARE(log.count("on_pushButton_max_clicked()"), 1);
    QCOMPARE(log.count("on_pushButton_skin_clicked()"), 0);
    bar->findChild<QPushButton *>("pushButton_skin")->click();
    bar->findChild<QPushButton *>("pushButton_config")->menu()->actions().first()->trigger();
    // The first menu action reaches no slot, so only the skin click is recorded.
    QCOMPARE(window.calls, QStringList{"skin"});
}

// Columns: the edition, whether a logo file is written to `logoPath` before the bar is built, and
// the labels expected not to be hidden.
void TestHomeTopBar::logo_data()
{
    QTest::addColumn<int>("logoType");
    QTest::addColumn<bool>("resellerLogo");
    QTest::addColumn<QStringList>("shown");

    const QStringList only{"label_onlymylogo"};
    const QStringList pair{"label_mylogo", "label_proxy"};
    QTest::newRow("0") << 0 << true << only;
    QTest::newRow("1") << 1 << false << pair;
    QTest::newRow("2") << 2 << true << only;
    QTest::newRow("1125 without its logo") << 1125 << false << only;
    QTest::newRow("1125 with its logo") << 1125 << true << pair;
}

void TestHomeTopBar::logo()
{
    QFETCH(int, logoType);
    QFETCH(bool, resellerLogo);
    QFETCH(QStringList, shown);

    PublicData *shared = PublicData::getPublicData();
    shared->LogoType = logoType;
    if (resellerLogo) {
        QVERIFY(QDir().mkpath(shared->logoDir));
        // A 4x4 image is enough to give the bar a file to find.
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(shared->logoPath));
    }
    WindowSlots window;
    auto *bar = new HomePageUpUi(&window);
    QStringList visible;
    for (const char *name : {"label_onlymylogo", "label_mylogo", "label_proxy"}) {
        if (!bar->findChild<QLabel *>(name)->isHidden())
            visible << name;
    }
    QCOMPARE(visible, shown);
    const QString proxyStyle = bar->findChild<QLabel *>("label_proxy")->styleSheet();
    // Only edition 1125 with a file puts the file in the proxy label's style; edition 1 shows the
    // pair without it.
    QCOMPARE(proxyStyle.contains(shared->logoPath), logoType == 1125 && resellerLogo);
}

// Text is days from the fixed today to the stored date and may be negative. A date without dashes,
// with slashes or that does not exist gives the fallback, as does a missing row. With two rows,
// the one inserted last is used, giving 1.
void TestHomeTopBar::countdown_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("text");

    QTest::newRow("today") << QStringList{"2026-03-10"} << "距离考试还有0天";
    QTest::newRow("in ten days") << QStringList{"2026-03-20"} << "距离考试还有10天";
    QTest::newRow("three days past") << QStringList{"2026-03-07"} << "距离考试还有-3天";
    QTest::newRow("no dashes") << QStringList{"20260320"} << kNoDate;
    QTest::newRow("slashes") << QStringList{"2026/03/20"} << kNoDate;
    QTest::newRow("no such day") << QStringList{"2026-02-30"} << kNoDate;
    QTest::newRow("no row") << QStringList() << kNoDate;
    QTest::newRow("last row wins") << QStringList{"2026-03-07", "2026-03-11"} << "距离考试还有1天";
}

void TestHomeTopBar::countdown()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, text);

    // Raw inserts store malformed text unchanged and allow two ExamTime rows.
    for (const QString &date : stored)
        QVERIFY(SmallBankCopy::exec(
            {QStringLiteral("insert into ConfigTable (Key, V1) values ('ExamTime', '%1')").arg(date)}));
    WindowSlots window;
    auto *bar = new HomePageUpUi(&window);
    QCOMPARE(bar->findChild<QPushButton *>("pushButton_setExamTime")->text(), text);
    QCOMPARE(bar->findChild<QPushButton *>("pushButton_choosesubect_1")->text(), QString("口腔执业医师"));
}

void TestHomeTopBar::failedReadIsLogged()
{
    QVERIFY(storeExamDate("2026-03-20"));
    // Dropping the table after a valid store makes the bar's read fail: the text falls back, and
    // exactly one error line is logged.
    QVERIFY(SmallBankCopy::exec({"drop table ConfigTable"}));
    LogCapture log;
    WindowSlots window;
    auto *bar = new HomePageUpUi(&window);
    QCOMPARE(bar->findChild<QPushButton *>("pushButton_setExamTime")->text(), QString(kNoDate));
    QCOMPARE(log.count("[Error:]"), 1);
    // `setExamTimeText` then sets the text directly, with no database read.
    bar->setExamTimeText("距离考试还有5天");
    QCOMPARE(bar->findChild<QPushButton *>("pushButton_setExamTime")->text(), QString("距离考试还有5天"));
}

void TestHomeTopBar::skinColours()
{
    // The light colour becomes the menu background; `setSkinColor` sets the bar's background and
    // the menu's selected-item colour.
    PublicData::getPublicData()->skinLightColor = "1,2,3,255";
    WindowSlots window;
    auto *bar = new HomePageUpUi(&window);
    bar->setSkinColor("240,120,160,255");
    QVERIFY(bar->styleSheet().contains("background-color: rgb(240,120,160,255)"));
    const QString menu = bar->findChild<QPushButton *>("pushButton_config")->menu()->styleSheet();
    QVERIFY2(menu.contains("QMenu{ background-color: rgb(1,2,3,255)"), qPrintable(menu));
    QVERIFY2(menu.contains("selected{background-color: rgb(240,120,160,255)"), qPrintable(menu));
}

void TestHomeTopBar::subjectRowShowsTheBackground()
{
    PublicData::getPublicData()->skinLightColor = "239,245,233,255";
    WindowSlots window;
    // The main window's rule for its own part named "widget", which the half's content shares.
    window.setStyleSheet("#widget{background-color: rgb(255, 255, 255);}");
    auto *bar = new HomePageUpUi(&window);
    bar->setSkinColor("95,182,2,255");
    window.resize(1024, 490);
    bar->resize(window.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    // The half paints its picture itself, under the window buttons and the content alike.
    QWidget *background = bar;
    const QImage seen = background->grab().toImage();
    // The background as it is drawn with no child on it.
    QImage bare(background->size(), QImage::Format_ARGB32);
    bare.fill(Qt::transparent);
    background->render(&bare, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    for (const char *name : {"label_3", "pushButton_choosesubect_1", "pushButton_setExamTime"}) {
        const QWidget *child = bar->findChild<QWidget *>(name);
        const QRect area(child->mapTo(background, QPoint()), child->size());
        // The corners of the child, clear of its text.
        for (const QPoint &at : {area.topLeft() + QPoint(1, 1), area.topRight() + QPoint(-1, 1)}) {
            QVERIFY2(seen.pixelColor(at) == bare.pixelColor(at),
                     qPrintable(QStringLiteral("%1 at %2,%3 shows %4 over the background's %5")
                                    .arg(name)
                                    .arg(at.x())
                                    .arg(at.y())
                                    .arg(seen.pixelColor(at).name(), bare.pixelColor(at).name())));
        }
    }
}

QTEST_MAIN(TestHomeTopBar)
#include "TestHomeTopBar.moc"
