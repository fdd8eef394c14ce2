/*
 * Tests the on/off switch on a host widget, using a 100 x 30 track picture and a 50 x 32 knob
 * picture written to a temporary directory so that positions can be checked in pixels. init builds
 * a new host and a switch with id 7 for each test, and cleanup deletes the host. handle finds the
 * draggable MyMouseLabel, and knobPicture finds the label showing the knob picture by its size.
 * The tests drive the switch with synthetic mouse events and check the state together with both
 * knob positions.
 */
#include "widgets/MyMouseLabel.h"
#include "widgets/MyOnOffSlider.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
// Track 100 x 30 at (20, 10); knob 50 x 32. Off the knob sits at (19, 9),
// on at (70, 9); a short drag shows it at (29, 9) or (60, 9).
const QPoint Origin(20, 10);
// The off place is Origin less (1, 1), because the knob is 2 px taller than the track; the on
// place is x 20 + 100 - 50 = 70 at the same y of 9.
const QPoint OffPlace(19, 9);
const QPoint OnPlace(70, 9);
} // namespace

// The on/off switch: a press toggles it, a drag on its knob nudges or switches
// it, and its labels go with it.
class TestOnOffSwitch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startsOffWithTheKnobAtTheOffEnd();
    void pressToggles();
    void doubleClickTogglesTwice();
    void setStateIgnoresOtherValues();
    void drag_data();
    void drag();
    void dragWithoutButtonDoesNothing();
    void labelsGoWithTheSwitch();

private:
    static void sendMouse(QWidget *to, QEvent::Type type, const QPoint &global);
    // Takes the first MyMouseLabel found under the host; the switch creates it.
    MyMouseLabel *handle() const { return m_host->findChild<MyMouseLabel *>(); }
    QLabel *knobPicture() const;

    // The pictures are written once in initTestCase and are shared by every test.
    QTemporaryDir m_dir;
    QWidget *m_host = nullptr;
    MyOnOffSlider *m_switch = nullptr;
};

void TestOnOffSwitch::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QImage track(100, 30, QImage::Format_ARGB32);
    track.fill(Qt::gray);
    QVERIFY(track.save(m_dir.filePath("track.png")));
    QImage knob(50, 32, QImage::Format_ARGB32);
    knob.fill(Qt::white);
    QVERIFY(knob.save(m_dir.filePath("knob.png")));
}

void TestOnOffSwitch::init()
{
    m_host = new QWidget;
    m_host->resize(300, 100);
    // The final 7 is the id that getId must return.
    m_switch =
        new MyOnOffSlider(m_host, Origin.x(), Origin.y(), m_dir.filePath("track.png"), m_dir.filePath("knob.png"), 7);
    m_host->show();
}

void TestOnOffSwitch::cleanup()
{
    // The switch and its labels are not deleted on their own here; they go with the host's
    // children.
    delete m_host;
}

QLabel *TestOnOffSwitch::knobPicture() const
{
    const QList<QLabel *> labels = m_host->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        // Only the knob picture is 50 x 32, since the track picture is 100 x 30.
        if (label->pixmap(Qt::ReturnByValue).size() == QSize(50, 32))
            return label;
    }
    return nullptr;
}

void TestOnOffSwitch::sendMouse(QWidget *to, QEvent::Type type, const QPoint &global)
{
    // A move or a press reports the left button as held and a release reports none, so every move
    // sent here counts as a drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The local point is derived from the global one, so the receiving widget sees the same screen
    // point that the drag arithmetic uses.
    QMouseEvent event(type, to->mapFromGlobal(global), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

void TestOnOffSwitch::startsOffWithTheKnobAtTheOffEnd()
{
    QCOMPARE(m_switch->getState(), 0);
    QCOMPARE(m_switch->getId(), 7);
    // The switch takes exactly the track's size at Origin.
    QCOMPARE(m_switch->geometry(), QRect(Origin, QSize(100, 30)));
    QCOMPARE(handle()->geometry(), QRect(OffPlace, QSize(50, 32)));
    QVERIFY(knobPicture());
    QCOMPARE(knobPicture()->pos(), OffPlace);
}

void TestOnOffSwitch::pressToggles()
{
    // Each click flips the state, and the handle and the knob picture move together to the resting
    // place of the new state.
    QTest::mouseClick(m_switch, Qt::LeftButton, Qt::NoModifier, QPoint(90, 15));
    QCOMPARE(m_switch->getState(), 1);
    QCOMPARE(handle()->pos(), OnPlace);
    QCOMPARE(knobPicture()->pos(), OnPlace);

    QTest::mouseClick(m_switch, Qt::LeftButton, Qt::NoModifier, QPoint(10, 15));
    QCOMPARE(m_switch->getState(), 0);
    QCOMPARE(handle()->pos(), OffPlace);
}

void TestOnOffSwitch::doubleClickTogglesTwice()
{
    // A double click arrives as press, release, double click, release.
    QTest::mouseClick(m_switch, Qt::LeftButton, Qt::NoModifier, QPoint(90, 15));
    QTest::mouseDClick(m_switch, Qt::LeftButton, Qt::NoModifier, QPoint(90, 15));
    QTest::mouseRelease(m_switch, Qt::LeftButton, Qt::NoModifier, QPoint(90, 15));
    // After the single click and the double-click sequence, the switch ends off with the knob at
    // OffPlace.
    QCOMPARE(m_switch->getState(), 0);
    QCOMPARE(handle()->pos(), OffPlace);
}

void TestOnOffSwitch::setStateIgnoresOtherValues()
{
    m_switch->setState(1);
    // Neither setState(2) nor showDragStep(5) moves the switch away from on.
    m_switch->setState(2);
    m_switch->showDragStep(5);
    QCOMPARE(m_switch->getState(), 1);
    QCOMPARE(handle()->pos(), OnPlace);
}

void TestOnOffSwitch::drag_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("dx");
    QTest::addColumn<QPoint>("during");
    QTest::addColumn<int>("state");
    QTest::addColumn<QPoint>("after");

    // A nudge shows the knob 10 px off its resting place (19 + 10 = 29, 70 - 10 = 60) and snaps
    // back on release; only a 100 px drag changes the state, and dragging toward the end the knob
    // already rests at does nothing.
    QTest::newRow("10 px right stays put") << 0 << 10 << OffPlace << 0 << OffPlace;
    QTest::newRow("50 px right nudges") << 0 << 50 << QPoint(29, 9) << 0 << OffPlace;
    QTest::newRow("80 px right only nudges") << 0 << 80 << QPoint(29, 9) << 0 << OffPlace;
    QTest::newRow("100 px right switches on") << 0 << 100 << OnPlace << 1 << OnPlace;
    QTest::newRow("100 px left from off stays off") << 0 << -100 << OffPlace << 0 << OffPlace;
    QTest::newRow("50 px left from on nudges") << 1 << -50 << QPoint(60, 9) << 1 << OnPlace;
    QTest::newRow("100 px left switches off") << 1 << -100 << OffPlace << 0 << OffPlace;
}

void TestOnOffSwitch::drag()
{
    QFETCH(int, start);
    QFETCH(int, dx);
    QFETCH(QPoint, during);
    QFETCH(int, state);
    QFETCH(QPoint, after);

    m_switch->setState(start);
    MyMouseLabel *knob = handle();
    // (25, 16) is the centre of the 50 x 32 knob in its own coordinates.
    const QPoint from = knob->mapToGlobal(QPoint(25, 16));
    sendMouse(knob, QEvent::MouseButtonPress, from);
    QCOMPARE(m_switch->getState(), start);
    // The first move only fixes the start; the drag is measured from there, in steps.
    sendMouse(knob, QEvent::MouseMove, from);
    // The drag goes in four steps using integer division: for dx 50 the points are 12, 25, 37 and
    // 50 px, each 3 px lower.
    for (int step = 1; step <= 4; ++step)
        sendMouse(knob, QEvent::MouseMove, from + QPoint(dx * step / 4, 3));
    QCOMPARE(handle()->pos(), during);
    QCOMPARE(knobPicture()->pos(), during);
    QCOMPARE(m_switch->getState(), state);

    // On release the knob settles at the resting place of the resulting state, so a nudge returns
    // home.
    sendMouse(knob, QEvent::MouseButtonRelease, from + QPoint(dx, 3));
    QCOMPARE(m_switch->getState(), state);
    QCOMPARE(handle()->pos(), after);
    QCOMPARE(knobPicture()->pos(), after);

    // The next drag starts afresh from where it begins.
    sendMouse(knob, QEvent::MouseMove, from + QPoint(dx, 3));
    // These moves still report the left button as held, yet a 5 px move measured from the new
    // start does not switch.
    sendMouse(knob, QEvent::MouseMove, from + QPoint(dx + 5, 3));
    QCOMPARE(m_switch->getState(), state);
}

void TestOnOffSwitch::dragWithoutButtonDoesNothing()
{
    MyMouseLabel *knob = handle();
    const QPoint from = knob->mapToGlobal(QPoint(25, 16));
    // The events carry no held button while moving 0 to 120 px right in 30 px steps, so nothing
    // may move or switch.
    for (int step = 0; step <= 4; ++step) {
        QMouseEvent move(QEvent::MouseMove, knob->mapFromGlobal(from + QPoint(30 * step, 0)),
                         from + QPoint(30 * step, 0), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(knob, &move);
    }
    QCOMPARE(m_switch->getState(), 0);
    QCOMPARE(handle()->pos(), OffPlace);
}

void TestOnOffSwitch::labelsGoWithTheSwitch()
{
    const QList<QLabel *> labels = m_host->findChildren<QLabel *>();
    // The host holds four labels while the switch exists; after the switch is deleted, the
    // QPointer shows that the handle is gone and no labels remain.
    QCOMPARE(labels.size(), 4);
    QPointer<MyMouseLabel> knob = handle();
    delete m_switch;
    QVERIFY(knob.isNull());
    QVERIFY(m_host->findChildren<QLabel *>().isEmpty());
}

QTEST_MAIN(TestOnOffSwitch)
#include "TestOnOffSwitch.moc"
