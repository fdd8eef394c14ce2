/*
 * Drives an ExamOutlineWidget over the SmallBankCopy that init opens, beside a TempWorkDir, and
 * tears all three down in reverse order in cleanup, so every test starts from the unchanged bank.
 * A test changes the examOutline table with SQL, calls initData to rebuild the tree, and compares
 * the tree with an expected string from dump, which writes ids with their children in brackets.
 * Clicks go through click, which expands every ancestor and scrolls to the item so it has a
 * visible rectangle. textAfterClicking treats the WaitingForm veil as the sign that text is
 * loading and waits for it to hide before reading the view.
 */
#include "exam/WaitingForm.h"
#include "records/ExamOutlineWidget.h"
#include "support/EventWait.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <memory>

namespace
{
// The tree as "id[children]" by the ids kept in each item.
QString dump(const QTreeWidgetItem *item)
{
    // Children are dumped first, so a leaf prints as its bare id, such as 001001001, and a parent
    // as 001001[001001001,001001002]; the id comes from column 1, not from the title the learner
    // sees.
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children << dump(item->child(i));
    const QString id = item->text(1);
    return children.isEmpty() ? id : QString("%1[%2]").arg(id, children.join(','));
}

// Top-level items are joined by commas with no outer brackets, so an empty tree dumps to an empty
// string.
QString dump(const QTreeWidget *tree)
{
    QStringList tops;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tops << dump(tree->topLevelItem(i));
    return tops.join(',');
}

QTreeWidgetItem *findItem(const QTreeWidget *tree, const QString &id)
{
    // Walks every item, whether expanded or not; a second item with the same id makes it return
    // null, so a found item proves the id is unique.
    QTreeWidgetItem *found = nullptr;
    // The iterator's constructor takes a non-const tree, hence the cast; the loop only reads the
    // items.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it) {
        if ((*it)->text(1) == id) {
            if (found)
                return nullptr;
            found = *it;
        }
    }
    return found;
}
} // namespace

// The syllabus outline: the tree built from the entries' ids, and the text an entry shows.
class TestOutlineTree : public QObject
{
    Q_OBJECT
private slots:
    // Failing here stops the run before any test, instead of letting every init fail on its own.
    void initTestCase() { QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty()); }
    void init();
    void cleanup();
    void builtTree_data();
    void builtTree();
    void rebuiltCollapsedOnEveryOpening();
    void entryShowsItsText_data();
    void entryShowsItsText();
    void topLevelClickOnlyFolds();
    void emptyTextClearsTheView();
    void emptyTable();
    void returnButton();

private:
    // Looked up by object name on each call, so it always finds the tree of the page now in
    // m_page.
    QTreeWidget *tree() const { return m_page->findChild<QTreeWidget *>("treeWidget"); }
    QString viewText() const { return m_page->findChild<QTextEdit *>("textEdit")->toPlainText(); }
    bool veilShown() const
    {
        // The veil counts as shown only if it exists and is visible relative to the page, so a
        // missing veil and a hidden one both read as not loading.
        const WaitingForm *veil = m_page->findChild<WaitingForm *>();
        return veil && veil->isVisibleTo(m_page.get());
    }
    // Clicks the entry as the learner does, opening its ancestors first.
    void click(const QString &id);
    // Clicks the entry and waits until its text is in the view.
    QString textAfterClicking(const QString &id);

    std::unique_ptr<TempWorkDir> m_folder;
    std::unique_ptr<SmallBankCopy> m_bank;
    std::unique_ptr<ExamOutlineWidget> m_page;
};

void TestOutlineTree::init()
{
    m_folder = std::make_unique<TempWorkDir>();
    m_bank = std::make_unique<SmallBankCopy>();
    QVERIFY(m_bank->isOpen());
    m_page = std::make_unique<ExamOutlineWidget>();
    m_page->resize(900, 600);
    m_page->show();
    // Later mouse clicks need a mapped window, so the test waits for exposure, bounded by
    // kEventWaitMs.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get(), kEventWaitMs));
}

// The page goes first, then the bank and the folder, the reverse of the order init made them.
void TestOutlineTree::cleanup()
{
    m_page.reset();
    m_bank.reset();
    m_folder.reset();
}

void TestOutlineTree::click(const QString &id)
{
    QTreeWidgetItem *item = findItem(tree(), id);
    QVERIFY2(item, qPrintable(id));
    // An item under a collapsed ancestor has an empty visual rectangle, so every ancestor is
    // expanded before the click.
    for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    // Scrolling keeps a deep item inside the viewport, so the click at its rectangle's centre hits
    // it.
    tree()->scrollToItem(item);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, tree()->visualItemRect(item).center());
}

QString TestOutlineTree::textAfterClicking(const QString &id)
{
    click(id);
    // If no veil appears right after the click, the click started no load; the marker strings let
    // a failing comparison show which case happened.
    if (!veilShown())
        return "(no text shown)";
    // qWaitFor spins the event loop so the page can finish loading and hide the veil.
    if (!QTest::qWaitFor([this] { return !veilShown(); }, kEventWaitMs))
        return "(still loading)";
    return viewText();
}

void TestOutlineTree::builtTree_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("expected");

    // The empty statement list checks the demo bank as it stands: two top-level entries, each with
    // second-level children, of which 001001 and 002001 have third-level ones.
    QTest::newRow("demo syllabus") << QStringList()
                                   << "001[001001[001001001,001001002],001002],002[002001[002001001],002002]";
    // 0021 has 002 as its prefix; 010 is no top-level id and has no top-level prefix.
    QTest::newRow("with 0021 and 010") << QStringList{"insert into examOutline values ('0021', '附加', '附加内容')",
                                                      "insert into examOutline values ('010', '无处', '无处内容')"}
                                       << "001[001001[001001001,001001002],001002],002[002001[002001001],002002,0021]";
    // A second-level entry with a text of its own lists nothing below it.
    QTest::newRow("second level with text")
        << QStringList{"update examOutline set content = '有内容' where id = '001001'"}
        << "001[001001,001002],002[002001[002001001],002002]";
    // Nothing below the third level is read.
    QTest::newRow("fourth level") << QStringList{"update examOutline set content = '' where id = '001001001'",
                                                 "insert into examOutline values ('001001001001', '第四级', '')"}
                                  << "001[001001[001001001,001001002],001002],002[002001[002001001],002002]";
    // Wildcards in an id match only that id's own entries.
    QTest::newRow("wildcard ids")
        << QStringList{"insert into examOutline values ('00_', '下划线', '')",
                       "insert into examOutline values ('00_9', '下划线子', '九')",
                       "insert into examOutline values ('00%', '百分号', '')",
                       "insert into examOutline values ('00%7', '百分号子', '七')"}
        << "001[001001[001001001,001001002],001002],002[002001[002001001],002002],00_[00_9],00%[00%7]";
}

void TestOutlineTree::builtTree()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, expected);

    // The statements run before initData, so the rebuilt tree reflects them; an empty list has to
    // succeed too.
    QVERIFY(SmallBankCopy::exec(statements));
    m_page->initData();
    QCOMPARE(dump(tree()), expected);
    for (int i = 0; i < tree()->topLevelItemCount(); ++i)
        QVERIFY(!tree()->topLevelItem(i)->isExpanded());
}

void TestOutlineTree::rebuiltCollapsedOnEveryOpening()
{
    m_page->initData();
    // Clicking a top-level entry expands it, which is the state the next initData must throw away.
    click("001");
    QVERIFY(findItem(tree(), "001")->isExpanded());
    QVERIFY(SmallBankCopy::exec({"delete from examOutline where id like '002%'"}));
    m_page->initData();
    // The like '002%' delete removes 002 and every id that starts with it, so only the 001 branch
    // is left.
    QCOMPARE(dump(tree()), QString("001[001001[001001001,001001002],001002]"));
    QVERIFY(!findItem(tree(), "001")->isExpanded());
}

void TestOutlineTree::entryShowsItsText_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("statement");
    // Rows without a statement use entries the demo bank already has; the two wildcard rows add a
    // child whose text must be found by its exact id.
    QTest::newRow("second level") << "001002" << QString();
    QTest::newRow("third level") << "001001002" << QString();
    QTest::newRow("under an underscore") << "00_9"
                                         << "insert into examOutline values ('00_9', '下划线子', '九')";
    QTest::newRow("under a percent sign") << "00%7"
                                          << "insert into examOutline values ('00%7', '百分号子', '七')";
}

void TestOutlineTree::entryShowsItsText()
{
    QFETCH(QString, id);
    QFETCH(QString, statement);

    // The _ and % parents are always inserted with empty content, so 00_9 and 00%7 have a
    // top-level entry to sit under.
    QStringList statements = {"insert into examOutline values ('00_', '下划线', '')",
                              "insert into examOutline values ('00%', '百分号', '')"};
    if (!statement.isEmpty())
        statements << statement;
    QVERIFY(SmallBankCopy::exec(statements));
    m_page->initData();
    // The expected text is read from the bank and must not be empty, so the comparison cannot pass
    // on a blank view.
    const QString content =
        SmallBankCopy::scalar(QString("select content from examOutline where id = '%1'").arg(id)).toString();
    QVERIFY(!content.isEmpty());
    QCOMPARE(textAfterClicking(id), content);
}

void TestOutlineTree::topLevelClickOnlyFolds()
{
    m_page->initData();
    // A second-level entry is clicked first, so the view holds known text that the top-level
    // clicks must leave alone.
    const QString text = textAfterClicking("001002");
    QVERIFY(!text.isEmpty());
    QTreeWidgetItem *top = findItem(tree(), "002");
    QVERIFY(!top->isExpanded());
    // The first click on 002 expands it and the second collapses it; neither shows the veil or
    // replaces the text.
    click("002");
    QVERIFY(top->isExpanded());
    QVERIFY(!veilShown());
    QCOMPARE(viewText(), text);
    click("002");
    QVERIFY(!top->isExpanded());
    QVERIFY(!veilShown());
    QCOMPARE(viewText(), text);
}

void TestOutlineTree::emptyTextClearsTheView()
{
    m_page->initData();
    QVERIFY(!textAfterClicking("001002").isEmpty());
    // 001001 has no text of its own, so the view must end empty; textAfterClicking still has to
    // see the veil, or it returns its marker instead of an empty string.
    QCOMPARE(textAfterClicking("001001"), QString());
}

void TestOutlineTree::emptyTable()
{
    QVERIFY(SmallBankCopy::exec({"delete from examOutline"}));
    m_page->initData();
    QCOMPARE(tree()->topLevelItemCount(), 0);
    // With no items, a click near the top-left lands on empty viewport and must start no load.
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QVERIFY(!veilShown());
}

void TestOutlineTree::returnButton()
{
    // The return button must emit sendReturnId exactly once, with the arguments 0 and -1.
    QSignalSpy returned(m_page.get(), &ExamOutlineWidget::sendReturnId);
    QTest::mouseClick(m_page->findChild<QPushButton *>("pushButton_return"), Qt::LeftButton);
    QCOMPARE(returned.size(), 1);
    QCOMPARE(returned.first(), QVariantList({0, -1}));
}

QTEST_MAIN(TestOutlineTree)
#include "TestOutlineTree.moc"
