/*
 * Sends clicks and pointer moves to list views whose rows are painted by QuestionCellDelegate
 * (section rows) or ButtonCellDelegate (quick-review rows). QSignalSpy records which of the
 * delegates' open and deleteData signals fire, and with which model index. The two list helpers
 * build a model, a view and a delegate together and show the view, and each test waits for the
 * view to be exposed before sending events. Other tests call editorEvent directly with a hand-made
 * option rectangle to check its return value. Two more watch the application's override-cursor
 * stack while moves pass over and off the buttons.
 */
#include "support/EventWait.h"
#include "widgets/ButtonCellDelegate.h"
#include "widgets/ItemPointer.h"
#include "widgets/QuestionCellDelegate.h"

#include "core/QuestionRecords.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QListView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

// Where a click on a painted row lands: the buttons are painted, not widgets, so
// the delegates hit-test the pointer against the rectangles they paint. The
// places below are the layouts' figures for a row of width w:
// - section rows, 60 high: "开始做题" at (w - 248, 38) and "清空记录" at
//   (w - 182, 38), 60 x 17 each; the rings fill (w - 122 .. w - 11, 2 .. 58);
// - quick-review rows, 40 high: "背题入口" at (w - 105, 7), 85 x 25.
class TestCellDelegateClicks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void sectionRowClicks_data();
    void sectionRowClicks();
    void quickReviewRowClicks_data();
    void quickReviewRowClicks();
    void signalComesAtTheReleaseOnly();
    void otherColumnsIgnoreTheMouse();
    void pointingHandOverButtons();
    void anotherOwnersCursorIsLeftAlone();

private:
    // Every expected point is written relative to this width. For example, start's centre is at
    // 600 - 218 = 382, and its box spans x 352..411.
    static constexpr int kWidth = 600;
    // Three records shared by all tests and filled once in initTestCase. SectionList items hold
    // their addresses, so they must outlive each list.
    SqliteData m_sections[3];
};

namespace
{
// A list of `rows` rows of fixed width whose item data point to the records.
struct SectionList
{
    // records must hold at least rows entries, since row r is given the address of records[r]
    // rather than a copy.
    explicit SectionList(SqliteData *records, int rows, int width)
    {
        for (int row = 0; row < rows; ++row) {
            auto *item = new QStandardItem(QStringLiteral("第%1节").arg(row + 1));
            item->setData(ItemPointer::toVariant(&records[row]), Qt::UserRole);
            model.appendRow(item);
        }
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        // With no frame and no vertical scroll bar, viewport coordinates equal the row coordinates
        // the delegate paints in, at the full width.
        view.setFrameShape(QFrame::NoFrame);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Qt delivers moves without a held button only to widgets that track the mouse, which is
        // what the cursor tests rely on.
        view.viewport()->setMouseTracking(true);
        view.resize(width, 300);
        view.show();
    }

    // Members are destroyed in reverse order, so the view goes first, before the delegate and
    // model it uses.
    QStandardItemModel model;
    QuestionCellDelegate delegate;
    QListView view;
};

// A pointer move without buttons, delivered straight to the widget as the window system would.
void moveMouse(QWidget *widget, const QPoint &point)
{
    // The global position comes from mapToGlobal, so the event's local and screen positions agree.
    QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

struct QuickReviewList
{
    explicit QuickReviewList(int width)
    {
        // These rows carry no UserRole data. otherColumnsIgnoreTheMouse shows ButtonCellDelegate
        // still answers a click on such a row.
        for (int row = 0; row < 3; ++row)
            model.appendRow(new QStandardItem(QStringLiteral("第%1章").arg(row + 1)));
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.setFrameShape(QFrame::NoFrame);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setUniformItemSizes(true);
        // The quick-review table gives its rows 40 pixels; here a size hint does.
        model.item(0)->setSizeHint(QSize(width, 40));
        model.item(1)->setSizeHint(QSize(width, 40));
        model.item(2)->setSizeHint(QSize(width, 40));
        view.resize(width, 300);
        view.show();
    }

    QStandardItemModel model;
    ButtonCellDelegate delegate;
    QListView view;
};
} // namespace

void TestCellDelegateClicks::initTestCase()
{
    // Every section gets the same texts, so only the row in the emitted index tells the rows
    // apart.
    for (SqliteData &section : m_sections) {
        section.value2 = QStringLiteral("龋病病因");
        section.value3 = QStringLiteral("10");
        section.value4 = QStringLiteral("3");
        section.value5 = QStringLiteral("5");
    }
}

void TestCellDelegateClicks::sectionRowClicks_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("expectedRow");
    QTest::addColumn<QString>("expectedSignal");
    const int w = kWidth;
    // At w = 600, start spans x 352..411 and y 38..54. The corners (352,38) and (411,54) are
    // inside, while 351 and 412 just miss. Clear spans x 418..477, and 478 is already the rings.
    QTest::newRow("start, centre") << QPoint(w - 218, 46) << int(Qt::LeftButton) << 0 << "open";
    QTest::newRow("start, top-left corner") << QPoint(w - 248, 38) << int(Qt::LeftButton) << 0 << "open";
    QTest::newRow("start, bottom-right corner") << QPoint(w - 189, 54) << int(Qt::LeftButton) << 0 << "open";
    QTest::newRow("clear, centre") << QPoint(w - 152, 46) << int(Qt::LeftButton) << 0 << "deleteData";
    QTest::newRow("clear, left edge") << QPoint(w - 182, 46) << int(Qt::LeftButton) << 0 << "deleteData";
    QTest::newRow("clear, right edge") << QPoint(w - 123, 46) << int(Qt::LeftButton) << 0 << "deleteData";
    QTest::newRow("just right of start") << QPoint(w - 188, 46) << int(Qt::LeftButton) << -1 << "";
    QTest::newRow("just right of clear") << QPoint(w - 122, 46) << int(Qt::LeftButton) << -1 << "";
    // y 106 falls in the second row (60..119) at row-local y 46, inside the button band.
    QTest::newRow("start in the second row") << QPoint(w - 218, 60 + 46) << int(Qt::LeftButton) << 1 << "open";
    // y 160 falls in the third row (120..179) at row-local y 40, still within the button band
    // 38..54.
    QTest::newRow("clear in the third row") << QPoint(w - 152, 120 + 40) << int(Qt::LeftButton) << 2 << "deleteData";
    // The button test does not look at which mouse button was used, so a right click on start
    // opens too.
    QTest::newRow("right mouse button on start") << QPoint(w - 218, 46) << int(Qt::RightButton) << 0 << "open";
    QTest::newRow("between the buttons") << QPoint(w - 185, 46) << int(Qt::LeftButton) << -1 << "";
    QTest::newRow("just left of start") << QPoint(w - 249, 46) << int(Qt::LeftButton) << -1 << "";
    QTest::newRow("just above start") << QPoint(w - 218, 37) << int(Qt::LeftButton) << -1 << "";
    // Above start's top edge at 38, over the text painted there, nothing fires.
    QTest::newRow("on the total text") << QPoint(w - 218, 20) << int(Qt::LeftButton) << -1 << "";
    QTest::newRow("on the answered ring") << QPoint(w - 95, 30) << int(Qt::LeftButton) << -1 << "";
    QTest::newRow("on the right ring") << QPoint(w - 40, 30) << int(Qt::LeftButton) << -1 << "";
    QTest::newRow("on the name") << QPoint(40, 20) << int(Qt::LeftButton) << -1 << "";
}

void TestCellDelegateClicks::sectionRowClicks()
{
    QFETCH(QPoint, point);
    QFETCH(int, button);
    QFETCH(int, expectedRow);
    QFETCH(QString, expectedSignal);

    SectionList list(m_sections, 3, kWidth);
    QVERIFY(QTest::qWaitForWindowExposed(&list.view, kEventWaitMs));
    // Confirms the 60-pixel rows, so the y offsets in the data land in the intended rows.
    QCOMPARE(list.view.visualRect(list.model.index(1, 0)), QRect(0, 60, kWidth, 60));
    QSignalSpy open(&list.delegate, &QuestionCellDelegate::open);
    QSignalSpy deleteData(&list.delegate, &QuestionCellDelegate::deleteData);

    QTest::mouseClick(list.view.viewport(), Qt::MouseButton(button), Qt::NoModifier, point);

    // When expectedSignal is empty, fired points at deleteData; that is harmless, since the no-hit
    // case checks only the sum of both spies.
    QSignalSpy *fired = expectedSignal == QLatin1String("open") ? &open : &deleteData;
    QSignalSpy *silent = fired == &open ? &deleteData : &open;
    if (expectedRow < 0) {
        QCOMPARE(open.count() + deleteData.count(), 0);
        return;
    }
    QCOMPARE(fired->count(), 1);
    // The first emission's first argument must be the index of the row that was clicked.
    QCOMPARE(fired->first().at(0).toModelIndex(), list.model.index(expectedRow, 0));
    QCOMPARE(silent->count(), 0);
}

void TestCellDelegateClicks::quickReviewRowClicks_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("expectedRow");
    const int w = kWidth;
    // At w = 600, the button spans x 495..579 and y 7..31, so (538,20) is near its centre.
    // (580,20) and (538,32) are each one pixel outside.
    QTest::newRow("centre") << QPoint(w - 62, 20) << 0;
    QTest::newRow("top-left corner") << QPoint(w - 105, 7) << 0;
    QTest::newRow("bottom-right corner") << QPoint(w - 21, 31) << 0;
    // y 60 lies in the second 40-pixel row at row-local y 20.
    QTest::newRow("second row") << QPoint(w - 62, 60) << 1;
    QTest::newRow("right of the button") << QPoint(w - 20, 20) << -1;
    QTest::newRow("below the button") << QPoint(w - 62, 32) << -1;
    QTest::newRow("on the text") << QPoint(40, 20) << -1;
}

void TestCellDelegateClicks::quickReviewRowClicks()
{
    QFETCH(QPoint, point);
    QFETCH(int, expectedRow);
    QuickReviewList list(kWidth);
    QVERIFY(QTest::qWaitForWindowExposed(&list.view, kEventWaitMs));
    // The size hints must give 40-pixel rows, or the data's y values would hit the wrong rows.
    QCOMPARE(list.view.visualRect(list.model.index(1, 0)).top(), 40);
    QSignalSpy open(&list.delegate, &ButtonCellDelegate::open);
    QSignalSpy deleteData(&list.delegate, &ButtonCellDelegate::deleteData);

    QTest::mouseClick(list.view.viewport(), Qt::LeftButton, Qt::NoModifier, point);

    // ButtonCellDelegate's deleteData must stay silent in every case here.
    QCOMPARE(deleteData.count(), 0);
    if (expectedRow < 0) {
        QCOMPARE(open.count(), 0);
        return;
    }
    QCOMPARE(open.count(), 1);
    QCOMPARE(open.first().at(0).toModelIndex(), list.model.index(expectedRow, 0));
}

void TestCellDelegateClicks::signalComesAtTheReleaseOnly()
{
    SectionList list(m_sections, 1, kWidth);
    QVERIFY(QTest::qWaitForWindowExposed(&list.view, kEventWaitMs));
    QSignalSpy open(&list.delegate, &QuestionCellDelegate::open);
    const QPoint start(kWidth - 218, 46);
    // A press alone emits nothing; the signal waits for the release at the same point.
    QTest::mousePress(list.view.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QCOMPARE(open.count(), 0);
    QTest::mouseRelease(list.view.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QCOMPARE(open.count(), 1);

    // Direct calls: the result says whether the pointer is over a button.
    QStyleOptionViewItem option;
    // For direct calls only option.rect matters here. Matching it to row 0 makes the points
    // row-local.
    option.rect = QRect(0, 0, kWidth, 60);
    const QModelIndex index = list.model.index(0, 0);
    QMouseEvent onButton(QEvent::MouseButtonRelease, QPointF(kWidth - 152, 46), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
    QMouseEvent offButton(QEvent::MouseButtonRelease, QPointF(kWidth - 185, 46), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
    QSignalSpy deleteData(&list.delegate, &QuestionCellDelegate::deleteData);
    // (448,46) lies in clear's box 418..477, so the call returns true and deleteData fires once.
    // (415,46) sits in the gap 412..417, so it returns false and nothing is emitted.
    QVERIFY(list.delegate.editorEvent(&onButton, &list.model, option, index));
    QVERIFY(!list.delegate.editorEvent(&offButton, &list.model, option, index));
    QCOMPARE(deleteData.count(), 1);
    // A key event over a button does nothing.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // A key event carries no pointer position; it returns false and emits nothing.
    QVERIFY(!list.delegate.editorEvent(&key, &list.model, option, index));
}

void TestCellDelegateClicks::otherColumnsIgnoreTheMouse()
{
    // One row, two columns, with the record set only on column 1.
    QStandardItemModel model(1, 2);
    model.setData(model.index(0, 1), ItemPointer::toVariant(&m_sections[0]), Qt::UserRole);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, kWidth, 60);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(kWidth - 218, 46), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);

    QuestionCellDelegate sections;
    QSignalSpy sectionOpen(&sections, &QuestionCellDelegate::open);
    // A release on start's centre in column 1 is refused and emits nothing.
    QVERIFY(!sections.editorEvent(&release, &model, option, model.index(0, 1)));
    QCOMPARE(sectionOpen.count(), 0);

    ButtonCellDelegate quickReview;
    QSignalSpy quickOpen(&quickReview, &ButtonCellDelegate::open);
    // A 40-high rectangle, so that (538,20) lies inside the quick-review button.
    option.rect = QRect(0, 0, kWidth, 40);
    QMouseEvent onButton(QEvent::MouseButtonRelease, QPointF(kWidth - 62, 20), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
    // The same event is refused in column 1 but taken in column 0, even though column 0 has no
    // data.
    QVERIFY(!quickReview.editorEvent(&onButton, &model, option, model.index(0, 1)));
    QVERIFY(quickReview.editorEvent(&onButton, &model, option, model.index(0, 0)));
    QCOMPARE(quickOpen.count(), 1);
}

void TestCellDelegateClicks::pointingHandOverButtons()
{
    SectionList list(m_sections, 2, kWidth);
    QVERIFY(QTest::qWaitForWindowExposed(&list.view, kEventWaitMs));
    // The stack starts empty, so any override seen next comes from the delegate.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    moveMouse(list.view.viewport(), QPoint(kWidth - 218, 46));
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    // Moving on to the other button keeps exactly one level of it.
    moveMouse(list.view.viewport(), QPoint(kWidth - 152, 46));
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    // (448,20) is in the same row but above the buttons, so the hand is taken down.
    moveMouse(list.view.viewport(), QPoint(kWidth - 152, 20));
    // Empty again after passing over two buttons: whatever the delegate pushed, it has restored.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestCellDelegateClicks::anotherOwnersCursorIsLeftAlone()
{
    // The test pushes its own wait cursor before the list exists, and restores it itself at the
    // end.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    {
        SectionList list(m_sections, 2, kWidth);
        QVERIFY(QTest::qWaitForWindowExposed(&list.view, kEventWaitMs));
        // Over the name, the delegate leaves the wait cursor on top.
        moveMouse(list.view.viewport(), QPoint(40, 20));
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        moveMouse(list.view.viewport(), QPoint(kWidth - 218, 46));
        // Over a button, the hand goes on top of the test's wait cursor.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
        moveMouse(list.view.viewport(), QPoint(40, 20));
        // Moving off removes only the hand; the test's level below it remains.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // A delegate destroyed while its hand is up takes the hand with it.
        moveMouse(list.view.viewport(), QPoint(kWidth - 218, 46));
    }
    // The list, and with it the delegate, is destroyed at the brace, yet the test's wait cursor is
    // still on top.
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // One restore empties the stack, so the delegate left no level of its own behind.
    QGuiApplication::restoreOverrideCursor();
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(TestCellDelegateClicks)
#include "TestCellDelegateClicks.moc"
