/*
 * Drives ButtonDelegate and DrawQItemDelegate directly through a TagTableView over a 3x2
 * QStandardItemModel. init rebuilds the model, view and delegate for each test, and cleanup tears
 * them down. sendToDelegate builds the mouse event and view option that a view would pass. Each
 * test then feeds editorEvent moves, presses and releases at offsets inside a cell, and checks the
 * returned flag, the open and deleteData signals and the application override cursor. The
 * data-driven tests trace the button geometry in a 160-pixel column and in narrower ones. The last
 * test opens DrawQItemDelegate's push-button editor and checks what a click on it emits.
 */
#include "widgets/ButtonDelegate.h"
#include "widgets/DrawQItemDelegate.h"
#include "widgets/TagTableView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

// The delegates that put buttons into table cells: where the painted buttons
// lie and which clicks they report, and the push-button editor.
class TestTableDelegates : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void buttonClicks_data();
    void buttonClicks();
    void otherColumnsAreNotButtons();
    void keyEventsNeverTriggerAButton();
    void onlyItsOwnCursorIsTakenDown();
    void buttonLayoutInNarrowCells_data();
    void buttonLayoutInNarrowCells();
    void playButtonEditor();

private:
    bool sendToDelegate(QEvent::Type type, const QModelIndex &index, const QPoint &at);

    // The view does not take ownership of its model, so cleanup deletes it after the view.
    QStandardItemModel *m_model = nullptr;
    TagTableView *m_view = nullptr;
    // Parented to m_view, so deleting the view also deletes it; onlyItsOwnCursorIsTakenDown
    // deletes it early and sets it to null.
    ButtonDelegate *m_delegate = nullptr;
};

void TestTableDelegates::init()
{
    // Column 0 holds the lesson names the buttons are drawn over; column 1 holds 0, 10 and 20 MB,
    // and playButtonEditor checks that these are left unchanged.
    m_model = new QStandardItemModel(3, 2);
    for (int row = 0; row < 3; ++row) {
        m_model->setItem(row, 0, new QStandardItem(QStringLiteral("lesson %1").arg(row)));
        m_model->setItem(row, 1, new QStandardItem(QStringLiteral("%1 MB").arg(row * 10)));
    }
    m_view = new TagTableView;
    m_view->setModel(m_model);
    m_delegate = new ButtonDelegate(m_view);
    m_view->setItemDelegate(m_delegate);
    // Without grid lines a cell is exactly its column width and row height.
    m_view->setShowGrid(false);
    m_view->setColumnWidth(0, 160);
    // Every button test uses row 1, so with 40 pixels of height the 20-pixel button band is
    // centred at y 10..29.
    m_view->setRowHeight(1, 40);
    m_view->resize(400, 300);
    m_view->show();
}

void TestTableDelegates::cleanup()
{
    delete m_view;
    delete m_model;
    // Pops one override cursor that a failing test may have left pushed.
    QApplication::restoreOverrideCursor();
}

// Sends one mouse event straight to the delegate, bypassing the view, and returns whether the
// delegate claimed it. The point is the cell's top-left corner plus `at`: (30, 20) in row 1 is 30
// pixels into column 0 and halfway down the 40-pixel row. Moves carry no pressed button; presses
// and releases carry the left button.
bool TestTableDelegates::sendToDelegate(QEvent::Type type, const QModelIndex &index, const QPoint &at)
{
    QStyleOptionViewItem option;
    option.rect = m_view->visualRect(index);
    const QPoint point = option.rect.topLeft() + at;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, m_view->viewport()->mapToGlobal(point), button, Qt::NoButton, Qt::NoModifier);
    return static_cast<QAbstractItemDelegate *>(m_delegate)->editorEvent(&event, m_model, option, index);
}

void TestTableDelegates::buttonClicks_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("opened");
    QTest::addColumn<int>("deleted");

    // Column 0 is 160 wide: buttons at x 27..76 and 82..131; row 1 is 40 high, buttons at y 10..29.
    QTest::newRow("first button") << 1 << QPoint(30, 20) << 1 << 0;
    // x 76 and y 29 are the first button's last pixels, so its right and bottom edges count as
    // inside.
    QTest::newRow("first button, last pixel") << 1 << QPoint(76, 29) << 1 << 0;
    QTest::newRow("second button") << 1 << QPoint(100, 12) << 0 << 1;
    // 79 lies in the gap 77..81 between the two buttons.
    QTest::newRow("between the buttons") << 1 << QPoint(79, 20) << 0 << 0;
    // y 9 is one pixel above the band that starts at 10.
    QTest::newRow("above the buttons") << 1 << QPoint(100, 9) << 0 << 0;
    QTest::newRow("right of the buttons") << 1 << QPoint(132, 20) << 0 << 0;
}

// Replays a move, press and release at one point. On a button every event must be claimed. The
// move raises an override cursor, and the press takes it down before the release. The signal fired
// on release carries the clicked index as its first argument.
void TestTableDelegates::buttonClicks()
{
    QFETCH(int, row);
    QFETCH(QPoint, at);
    QFETCH(int, opened);
    QFETCH(int, deleted);

    QSignalSpy open(m_delegate, &ButtonDelegate::open);
    QSignalSpy deleteData(m_delegate, &ButtonDelegate::deleteData);
    const QModelIndex index = m_model->index(row, 0);
    const bool onButton = opened + deleted > 0;

    QCOMPARE(sendToDelegate(QEvent::MouseMove, index, at), onButton);
    QCOMPARE(QApplication::overrideCursor() != nullptr, onButton);
    QCOMPARE(sendToDelegate(QEvent::MouseButtonPress, index, at), onButton);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(sendToDelegate(QEvent::MouseButtonRelease, index, at), onButton);

    QCOMPARE(open.count(), opened);
    QCOMPARE(deleteData.count(), deleted);
    // Takes the arguments of whichever signal fired; off the buttons this stays empty and the
    // check below is skipped.
    const QList<QVariant> reported = opened ? open.value(0) : deleted ? deleteData.value(0) : QList<QVariant>();
    if (onButton)
        QCOMPARE(reported.first().toModelIndex(), index);
}

// A release at a button position, but in column 1, must be refused and must open nothing.
void TestTableDelegates::otherColumnsAreNotButtons()
{
    QSignalSpy open(m_delegate, &ButtonDelegate::open);
    const QModelIndex index = m_model->index(1, 1);
    QVERIFY(!sendToDelegate(QEvent::MouseButtonRelease, index, QPoint(30, 20)));
    QCOMPARE(open.count(), 0);
}

// A Space key press after hovering a button must be refused, and it must take down the hand cursor
// that the hover raised.
void TestTableDelegates::keyEventsNeverTriggerAButton()
{
    const QModelIndex index = m_model->index(1, 0);
    QVERIFY(sendToDelegate(QEvent::MouseMove, index, QPoint(30, 20)));
    QStyleOptionViewItem option;
    option.rect = m_view->visualRect(index);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QVERIFY(!static_cast<QAbstractItemDelegate *>(m_delegate)->editorEvent(&key, m_model, option, index));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// The delegate pushes its hand cursor over another WaitCursor and pops only its own. Two moves on
// one button push a single hand, so one move off restores the WaitCursor.
void TestTableDelegates::onlyItsOwnCursorIsTakenDown()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QModelIndex index = m_model->index(1, 0);
    QVERIFY(!sendToDelegate(QEvent::MouseMove, index, QPoint(79, 20)));
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    QVERIFY(sendToDelegate(QEvent::MouseMove, index, QPoint(30, 20)));
    QVERIFY(sendToDelegate(QEvent::MouseMove, index, QPoint(35, 20)));
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    QVERIFY(!sendToDelegate(QEvent::MouseMove, index, QPoint(79, 20)));
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // A delegate that goes while the pointer is on a button takes its hand with it.
    QVERIFY(sendToDelegate(QEvent::MouseMove, index, QPoint(30, 20)));
    // The view gets a replacement delegate before the old one is freed, so it never holds a
    // dangling delegate.
    m_view->setItemDelegate(new QStyledItemDelegate(m_view));
    delete m_delegate;
    m_delegate = nullptr;
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Pops the test's own WaitCursor; the stack must then be empty, which shows the destroyed
    // delegate left nothing pushed.
    QApplication::restoreOverrideCursor();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// The two buttons span 105 pixels (27..131 in a 160-pixel cell). The first button's left edge is
// (width - 105) / 2, truncated toward zero: 160 gives 27, 104 gives -0.5 and so 0, 103 gives -1,
// and 90 gives -7.5 and so -7.
void TestTableDelegates::buttonLayoutInNarrowCells_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("firstLeft");

    QTest::newRow("105 wide") << 105 << 0;
    QTest::newRow("104 wide, truncated toward zero") << 104 << 0;
    QTest::newRow("103 wide") << 103 << -1;
    QTest::newRow("90 wide") << 90 << -7;
}

void TestTableDelegates::buttonLayoutInNarrowCells()
{
    QFETCH(int, width);
    QFETCH(int, firstLeft);

    m_view->setColumnWidth(0, width);
    QSignalSpy open(m_delegate, &ButtonDelegate::open);
    const QModelIndex index = m_model->index(1, 0);
    // The first button's left edge is firstLeft from the cell's left edge.
    QVERIFY(sendToDelegate(QEvent::MouseButtonRelease, index, QPoint(firstLeft, 20)));
    // One pixel left of the edge must not open anything, so only the release at the edge is
    // counted.
    QVERIFY(!sendToDelegate(QEvent::MouseButtonRelease, index, QPoint(firstLeft - 1, 20)));
    QCOMPARE(open.count(), 1);
}

void TestTableDelegates::playButtonEditor()
{
    // Constructed with 1, this delegate gives the cell in column 1 a push-button editor. The
    // replaced ButtonDelegate stays a child of the view.
    auto *delegate = new DrawQItemDelegate(1, m_view);
    m_view->setItemDelegate(delegate);
    const QModelIndex index = m_model->index(2, 1);
    // A persistent editor stays open, so indexWidget returns the button without any user editing.
    m_view->openPersistentEditor(index);
    auto *button = qobject_cast<QPushButton *>(m_view->indexWidget(index));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("播放"));
    QCOMPARE(button->geometry(), m_view->visualRect(index));

    QSignalSpy committed(delegate, &QAbstractItemDelegate::commitData);
    QSignalSpy closed(delegate, &QAbstractItemDelegate::closeEditor);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(committed.count(), 1);
    QCOMPARE(closed.count(), 1);
    // The commit leaves row 2's text at 20 MB.
    QCOMPARE(m_model->data(index).toString(), QStringLiteral("20 MB"));

    // Other columns keep the standard editor.
    QStyleOptionViewItem option;
    // Asked directly for a column-0 editor, the delegate must not return a push button; this
    // editor never goes to the view, so the test deletes it.
    QWidget *editor = delegate->createEditor(m_view->viewport(), option, m_model->index(0, 0));
    QVERIFY(!qobject_cast<QPushButton *>(editor));
    delete editor;
}

QTEST_MAIN(TestTableDelegates)
#include "TestTableDelegates.moc"
