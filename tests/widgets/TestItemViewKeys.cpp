#include "support/EventWait.h"
#include "widgets/ItemViewKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

// A list worked from the keyboard: what each key does to the highlight, to the page that
// follows it, and to the row's click; Tab, which leaves the view; and the row it marks when
// the keyboard enters it.
class TestItemViewKeys : public QObject
{
    Q_OBJECT
private slots:
    void keysOnAList_data();
    void keysOnAList();
    void withoutAFollowerTheHighlightOnlyMoves();
    void tabLeavesATable();
    void enteringMarksTheCurrentRow_data();
    void enteringMarksTheCurrentRow();
};

namespace
{
struct Page
{
    Page()
    {
        auto *layout = new QVBoxLayout(&window);
        view = new QListView(&window);
        after = new QLineEdit(&window);
        layout->addWidget(view);
        layout->addWidget(after);
        model.setStringList({"一", "二", "三"});
        view->setModel(&model);
        view->setCurrentIndex(model.index(0, 0));
        window.show();
        window.activateWindow();
    }

    QWidget window;
    QStringListModel model;
    QListView *view = nullptr;
    QLineEdit *after = nullptr;
};
} // namespace

void TestItemViewKeys::keysOnAList_data()
{
    // Keys pressed on the list from its first row; then the rows the page was shown, the rows
    // clicked and the row highlighted.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QList<int>>("clicked");
    QTest::addColumn<int>("highlighted");
    QTest::newRow("down") << QList<int>{Qt::Key_Down} << QList<int>{1} << QList<int>{} << 1;
    QTest::newRow("down, down, up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << QList<int>{1, 2, 1}
                                    << QList<int>{} << 1;
    QTest::newRow("up on the first row moves nothing") << QList<int>{Qt::Key_Up} << QList<int>{} << QList<int>{} << 0;
    QTest::newRow("end") << QList<int>{Qt::Key_End} << QList<int>{2} << QList<int>{} << 2;
    QTest::newRow("enter clicks the row")
        << QList<int>{Qt::Key_Down, Qt::Key_Return} << QList<int>{1} << QList<int>{1} << 1;
    QTest::newRow("keypad enter clicks the row") << QList<int>{Qt::Key_Enter} << QList<int>{} << QList<int>{0} << 0;
    QTest::newRow("space clicks the row")
        << QList<int>{Qt::Key_End, Qt::Key_Space} << QList<int>{2} << QList<int>{2} << 2;
}

void TestItemViewKeys::keysOnAList()
{
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, shown);
    QFETCH(QList<int>, clicked);
    QFETCH(int, highlighted);
    Page page;
    QList<int> followed;
    ItemViewKeys::attach(page.view, [&followed](const QModelIndex &row) { followed << row.row(); });
    QVERIFY(QTest::qWaitForWindowActive(&page.window, kEventWaitMs));
    QSignalSpy clicks(page.view, &QAbstractItemView::clicked);
    page.view->setFocus();
    for (int key : qAsConst(keys))
        QTest::keyClick(page.view, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QList<int> clickedRows;
    for (const QList<QVariant> &click : qAsConst(clicks))
        clickedRows << click.at(0).toModelIndex().row();
    QCOMPARE(followed, shown);
    QCOMPARE(clickedRows, clicked);
    QCOMPARE(page.view->currentIndex().row(), highlighted);
}

void TestItemViewKeys::withoutAFollowerTheHighlightOnlyMoves()
{
    Page page;
    QList<int> activated;
    ItemViewKeys::attach(page.view, {}, [&activated](const QModelIndex &row) { activated << row.row(); });
    QVERIFY(QTest::qWaitForWindowActive(&page.window, kEventWaitMs));
    QSignalSpy clicks(page.view, &QAbstractItemView::clicked);
    page.view->setFocus();
    QTest::keyClick(page.view, Qt::Key_Down);
    QCOMPARE(page.view->currentIndex().row(), 1);
    QCOMPARE(activated, QList<int>());
    QTest::keyClick(page.view, Qt::Key_Return);
    QCOMPARE(activated, QList<int>{1});
    // The page's own action replaces the click.
    QCOMPARE(clicks.count(), 0);
}

void TestItemViewKeys::tabLeavesATable()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *table = new QTableWidget(3, 2, &window);
    auto *after = new QLineEdit(&window);
    layout->addWidget(table);
    layout->addWidget(after);
    ItemViewKeys::attach(table);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, kEventWaitMs));
    QCOMPARE(table->focusPolicy(), Qt::StrongFocus);
    table->setFocus();
    table->setCurrentCell(0, 0);
    QTest::keyClick(table, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(after));
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(table));
    QCOMPARE(table->currentRow(), 0);
    QCOMPARE(table->currentColumn(), 0);
}

void TestItemViewKeys::enteringMarksTheCurrentRow_data()
{
    // The current row before the keyboard enters (-1 for none), how it enters, and the row
    // then highlighted (-1 for none).
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("marked");
    QTest::newRow("Tab, no current row") << -1 << int(Qt::TabFocusReason) << 0;
    QTest::newRow("Tab, current row not highlighted") << 2 << int(Qt::TabFocusReason) << 2;
    QTest::newRow("Shift+Tab, no current row") << -1 << int(Qt::BacktabFocusReason) << 0;
    // A click highlights the row it lands on itself.
    QTest::newRow("click") << -1 << int(Qt::MouseFocusReason) << -1;
}

void TestItemViewKeys::enteringMarksTheCurrentRow()
{
    QFETCH(int, current);
    QFETCH(int, reason);
    QFETCH(int, marked);
    Page page;
    QList<int> followed;
    ItemViewKeys::attach(page.view, [&followed](const QModelIndex &row) { followed << row.row(); });
    QVERIFY(QTest::qWaitForWindowActive(&page.window, kEventWaitMs));
    page.after->setFocus();
    page.view->selectionModel()->setCurrentIndex(page.model.index(current, 0), QItemSelectionModel::Clear);

    page.view->setFocus(Qt::FocusReason(reason));

    const QModelIndexList selected = page.view->selectionModel()->selectedIndexes();
    QCOMPARE(selected.isEmpty() ? -1 : selected.first().row(), marked);
    QCOMPARE(selected.size(), marked < 0 ? 0 : 1);
    if (marked >= 0)
        QCOMPARE(page.view->currentIndex().row(), marked);
    // Only marked: the page shows nothing of the row until a key moves to it or acts on it.
    QCOMPARE(followed, QList<int>());
}

QTEST_MAIN(TestItemViewKeys)
#include "TestItemViewKeys.moc"
