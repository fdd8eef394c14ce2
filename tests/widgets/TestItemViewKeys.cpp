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
// follows it, and to the row's click; and Tab, which leaves the view.
class TestItemViewKeys : public QObject
{
    Q_OBJECT
private slots:
    void keysOnAList_data();
    void keysOnAList();
    void withoutAFollowerTheHighlightOnlyMoves();
    void tabLeavesATable();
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
    QVERIFY(QTest::qWaitForWindowActive(&page.window));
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
    QVERIFY(QTest::qWaitForWindowActive(&page.window));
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
    QVERIFY(QTest::qWaitForWindowActive(&window));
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

QTEST_MAIN(TestItemViewKeys)
#include "TestItemViewKeys.moc"
