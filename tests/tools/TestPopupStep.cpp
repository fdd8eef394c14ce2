#include "support/EventWait.h"
#include "tools/walkcommon/PopupStep.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

// The walks' step inside a menu the program runs in its own event loop: taken once the menu
// shows, however late the press that opens it comes, and the menu closed by the walk when the
// step leaves it open, so that the walk's wait beneath the menu's loop always ends.
class TestPopupStep : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stepRunsInsideTheMenu_data();
    void stepRunsInsideTheMenu();
    void menuLeftOpenIsClosedByTheWalk();

private:
    // Presses the button, which runs its menu in the menu's own loop, from the event loop the
    // test waits in, as a click of the X server reaches the window: after `lateMs`, or at once.
    void pressLater(int lateMs);

    QPushButton *m_button = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_chosen = nullptr;
};

void TestPopupStep::init()
{
    m_button = new QPushButton(QStringLiteral("设置"));
    m_menu = new QMenu(m_button);
    m_menu->addAction(QStringLiteral("科目选择"));
    m_chosen = m_menu->addAction(QStringLiteral("数据备份"));
    m_button->setMenu(m_menu);
    m_button->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_button, kEventWaitMs));
}

void TestPopupStep::cleanup()
{
    delete m_button;
}

void TestPopupStep::pressLater(int lateMs)
{
    QTimer::singleShot(lateMs, m_button, [this] { QTest::mouseClick(m_button, Qt::LeftButton); });
}

void TestPopupStep::stepRunsInsideTheMenu_data()
{
    QTest::addColumn<int>("lateMs");
    QTest::newRow("the press comes at once") << 0;
    // Many looks for the menu go by first, as a walk's fixed wait once did before its click came.
    QTest::newRow("the press comes late") << 600;
}

void TestPopupStep::stepRunsInsideTheMenu()
{
    QFETCH(int, lateMs);
    bool menuShownAtStep = false;
    QSignalSpy triggered(m_chosen, &QAction::triggered);
    PopupStep choose([this]() -> QWidget * { return m_menu->isVisible() ? m_menu : nullptr; },
                     [&](QWidget *popup) {
                         menuShownAtStep = popup == m_menu && m_menu->isVisible();
                         QTest::mouseClick(m_menu, Qt::LeftButton, Qt::NoModifier,
                                           m_menu->actionGeometry(m_chosen).center());
                         return true;
                     });
    pressLater(lateMs);
    QVERIFY(QTest::qWaitFor([&choose] { return choose.isOver(); }, kEventWaitMs));
    QVERIFY(menuShownAtStep);
    QVERIFY(choose.succeeded());
    QVERIFY(!choose.closedByWalk());
    QCOMPARE(triggered.count(), 1);
    QVERIFY(!m_menu->isVisible());
}

void TestPopupStep::menuLeftOpenIsClosedByTheWalk()
{
    const int closeLimitMs = 300;
    PopupStep missTheEntry([this]() -> QWidget * { return m_menu->isVisible() ? m_menu : nullptr; },
                           [](QWidget *) { return true; }, closeLimitMs);
    pressLater(0);
    // The wait ends beneath the menu's loop only because the walk closes the menu.
    QVERIFY(QTest::qWaitFor([&missTheEntry] { return missTheEntry.isOver(); }, kEventWaitMs));
    QVERIFY(missTheEntry.closedByWalk());
    QVERIFY(!missTheEntry.succeeded());
    QVERIFY(!m_menu->isVisible());
}

QTEST_MAIN(TestPopupStep)
#include "TestPopupStep.moc"
