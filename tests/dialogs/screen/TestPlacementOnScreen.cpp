#include "core/Platform.h"
#include "dialogs/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>

#include "support/EventWait.h"
#include "support/WindowCentre.h"

// Placement and the look of translucent windows on a real X screen with a window
// manager, which frames the windows it manages: a framed window's whole frame, title bar
// included, stays on the screen wherever its opener is, and a window from the middle of
// the screen lands on its opener's middle.
class TestPlacementOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void frameStaysOnTheScreen_data();
    void frameStaysOnTheScreen();
    void compositingManagerIsSeen();

private:
    QRect m_area;
};

namespace
{
const QSize kOpener(400, 300);
const QSize kDialog(500, 400);

// Shows the window and waits until the window manager has taken it: it is exposed, and
// a framed window knows its frame (the frame extents the window manager sets). The frames are
// read where the window manager has them now: the widget's own frameGeometry() is the frame it
// read at its last move or resize, which the extents set after that, around a window the
// window manager leaves where it was, never reach; a wait on it could wait for what had
// already happened.
bool shownAndManaged(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window, kEventWaitMs))
        return false;
    return window->windowFlags().testFlag(Qt::FramelessWindowHint) ||
           QTest::qWaitFor([window] { return WindowPlacement::frameOnScreen(window) != window->geometry(); },
                           kEventWaitMs);
}

// Takes the screen's compositing selection the way a compositing manager does, and
// gives it back when it goes.
class CompositingSelection
{
public:
    CompositingSelection()
    {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(name.size()), name.constData()),
            nullptr);
        if (!atom)
            return;
        const xcb_window_t owner = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, owner, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(m_connection, owner, atom->atom, XCB_CURRENT_TIME);
        std::free(atom);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    ~CompositingSelection() { xcb_disconnect(m_connection); }
    CompositingSelection(const CompositingSelection &) = delete;
    CompositingSelection &operator=(const CompositingSelection &) = delete;

private:
    xcb_connection_t *m_connection = nullptr;
};
} // namespace

void TestPlacementOnScreen::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    m_area = QGuiApplication::primaryScreen()->availableGeometry();
}

void TestPlacementOnScreen::frameStaysOnTheScreen_data()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int left = area.left();
    const int top = area.top();
    const int right = area.right() + 1 - kOpener.width();
    const int bottom = area.bottom() + 1 - kOpener.height();
    const int middleX = area.center().x() - kOpener.width() / 2;
    const int middleY = area.center().y() - kOpener.height() / 2;
    const struct
    {
        const char *name;
        QPoint opener;
    } places[] = {
        {"top left corner", {left, top}},         {"top edge", {middleX, top}},
        {"top right corner", {right, top}},       {"right edge", {right, middleY}},
        {"bottom right corner", {right, bottom}}, {"bottom edge", {middleX, bottom}},
        {"bottom left corner", {left, bottom}},   {"left edge", {left, middleY}},
        {"middle", {middleX, middleY}},
    };
    QTest::addColumn<QPoint>("opener");
    QTest::addColumn<bool>("framedOpener");
    QTest::addColumn<bool>("framedWindow");
    for (const auto &place : places) {
        QTest::addRow("framed window, %s", place.name) << place.opener << false << true;
        QTest::addRow("frameless window, %s", place.name) << place.opener << false << false;
    }
    // A framed opener tells the frame before the window shows.
    QTest::addRow("framed window from a framed one, top edge") << QPoint(middleX, top) << true << true;
    QTest::addRow("framed window from a framed one, bottom edge") << QPoint(middleX, bottom) << true << true;
    QTest::addRow("framed window from a framed one, middle") << QPoint(middleX, middleY) << true << true;
}

void TestPlacementOnScreen::frameStaysOnTheScreen()
{
    QFETCH(QPoint, opener);
    QFETCH(bool, framedOpener);
    QFETCH(bool, framedWindow);
    QWidget openerWindow;
    if (!framedOpener)
        openerWindow.setWindowFlags(Qt::FramelessWindowHint);
    openerWindow.resize(kOpener);
    openerWindow.move(opener);
    QVERIFY(shownAndManaged(&openerWindow));
    if (framedOpener) {
        // Its own frame against the edge.
        const int lowest = m_area.bottom() + 1 - WindowPlacement::frameOnScreen(&openerWindow).height();
        openerWindow.move(opener.x(), qMin(opener.y(), lowest));
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_area.contains(WindowPlacement::frameOnScreen(&openerWindow)), kEventWaitMs);

    QWidget window;
    if (!framedWindow)
        window.setWindowFlags(Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("题目详情"));
    window.resize(kDialog);
    WindowPlacement::centreOn(&window, &openerWindow);
    QVERIFY(shownAndManaged(&window));
    const auto where = [&window] {
        const QRect frame = WindowPlacement::frameOnScreen(&window);
        return QStringLiteral("frame at %1,%2 %3x%4")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height());
    };
    QTRY_VERIFY2_WITH_TIMEOUT(m_area.contains(WindowPlacement::frameOnScreen(&window)), qPrintable(where()),
                              kEventWaitMs);
    if (QByteArray(QTest::currentDataTag()).endsWith("middle")) {
        QTRY_VERIFY2_WITH_TIMEOUT(WindowCentre::offCentre(&window, &openerWindow).isEmpty(),
                                  qPrintable(WindowCentre::offCentre(&window, &openerWindow)), kEventWaitMs);
    }
    // It stays where it was put once the window manager is done with it. The window
    // manager takes windows in turn: once it has framed a window shown after this one,
    // whatever it did to this one has reached the program.
    const QRect settled = WindowPlacement::frameOnScreen(&window);
    QWidget later;
    later.resize(kOpener / 4);
    QVERIFY(shownAndManaged(&later));
    QCOMPARE(WindowPlacement::frameOnScreen(&window), settled);
}

void TestPlacementOnScreen::compositingManagerIsSeen()
{
    // The window manager alone composes nothing.
    QVERIFY(!Platform::compositingManagerRunning());
    {
        CompositingSelection compositor;
        QVERIFY(Platform::compositingManagerRunning());
    }
    // The server lets the selection go once it has seen the connection close.
    QTRY_VERIFY_WITH_TIMEOUT(!Platform::compositingManagerRunning(), kEventWaitMs);
}

QTEST_MAIN(TestPlacementOnScreen)
#include "TestPlacementOnScreen.moc"
