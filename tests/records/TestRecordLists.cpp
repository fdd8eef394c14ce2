/*
 * Runs each test over the three RecordListPage kinds, CollectionWidget, ErrorQuestionWidget and
 * UserTextWidget, picked by the kind string that addKinds gives each data row. init opens
 * LearnerRecordsFixture and clears the learner's records. A test then marks questions with enlist
 * and set, makes the page with open, and calls load, which clears the page, starts initData and
 * spins the event loop until isLoading turns false. The page is expected to emit the table's
 * clicked signal when it shows a row's question, so several tests hook that signal to act or look
 * while the load still runs.
 */
#include "LearnerRecordsFixture.h"

#include <QApplication>
#include <QLabel>
#include <QSplitter>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

#include <memory>

#include "db/BankConnection.h"
#include "records/CollectionWidget.h"
#include "records/ErrorQuestionWidget.h"
#include "records/UserTextWidget.h"
#include "support/EventWait.h"

// The learner's three lists (favourites, wrong answers, notes), one table over the three
// pages: what each lists and in which order, the empty message, the first row shown with
// the first batch, clicks that read the options afresh and store answers, and reloads
// that leave no stale or doubled row.
class TestRecordLists : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyListShowsOnlyTheMessage_data();
    void emptyListShowsOnlyTheMessage();
    void rowsOldestAnswerFirst_data();
    void rowsOldestAnswerFirst();
    void rowTextsDropPictureTagsAndShowOwnText_data();
    void rowTextsDropPictureTagsAndShowOwnText();
    void firstRowShowsBeforeTheLoadEnds_data();
    void firstRowShowsBeforeTheLoadEnds();
    void emptiedListShowsTheMessageAgain_data();
    void emptiedListShowsTheMessageAgain();
    void clickReadsTheOptionsAgain_data();
    void clickReadsTheOptionsAgain();
    void answerInTheListIsStored_data();
    void answerInTheListIsStored();
    void reloadMidLoadLeavesNoStaleRow_data();
    void reloadMidLoadLeavesNoStaleRow();
    void clickOutsideTheRowsDoesNothing();
    void clickDuringAnotherProgramsLockSaysWhy();

private:
    void addKinds();
    // Makes the page of the kind and shows it, as the host does.
    RecordListPage *open(const QString &kind);
    bool load() const;
    // Puts the question on the kind's list.
    static bool enlist(const QString &kind, int queId);
    QTableWidget *table() const { return m_page->findChild<QTableWidget *>(QStringLiteral("tableWidget")); }
    ScrollAreaCellForm *view() const { return m_page->findChild<ScrollAreaCellForm *>(QStringLiteral("widget_cell")); }
    QStringList rowTexts() const;
    void clickRow(int row) const;

    std::unique_ptr<LearnerRecordsFixture> m_bank;
    std::unique_ptr<RecordListPage> m_page;
};

void TestRecordLists::init()
{
    m_bank = std::make_unique<LearnerRecordsFixture>();
    QVERIFY(m_bank->isOpen());
    // Every test starts with no favourites, wrong answers or notes, so only what it enlists is
    // listed.
    QVERIFY(LearnerRecordsFixture::forgetLearner());
}

void TestRecordLists::cleanup()
{
    // The page is reset before the fixture, the reverse of the order they were made.
    m_page.reset();
    m_bank.reset();
}

void TestRecordLists::addKinds()
{
    // message is the text each kind must show when its list is empty.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("favourites") << "favourites" << QStringLiteral("您还没收藏，无收藏记录！");
    QTest::newRow("wrong") << "wrong" << QStringLiteral("您还没做题目，无做题记录！");
    QTest::newRow("notes") << "notes" << QStringLiteral("您还没添加学习笔记，无记录！");
}

RecordListPage *TestRecordLists::open(const QString &kind)
{
    // Any kind other than favourites or wrong opens the notes page.
    if (kind == QLatin1String("favourites"))
        m_page = std::make_unique<CollectionWidget>();
    else if (kind == QLatin1String("wrong"))
        m_page = std::make_unique<ErrorQuestionWidget>();
    else
        m_page = std::make_unique<UserTextWidget>();
    m_page->setSkinColor(QStringLiteral("41,157,216,255"));
    m_page->resize(900, 500);
    m_page->show();
    return m_page.get();
}

bool TestRecordLists::load() const
{
    // clearData comes before initData, so each load starts from an empty page; the result is false
    // if loading still runs after kEventWaitMs.
    m_page->clearData();
    m_page->initData();
    return QTest::qWaitFor([this] { return !m_page->isLoading(); }, kEventWaitMs);
}

bool TestRecordLists::enlist(const QString &kind, int queId)
{
    // Each kind has its own column: userFav set to 1, userStatus set to 2, or any non-empty
    // userNote.
    if (kind == QLatin1String("favourites"))
        return LearnerRecordsFixture::set(queId, QStringLiteral("userFav"), QStringLiteral("1"));
    if (kind == QLatin1String("wrong"))
        return LearnerRecordsFixture::set(queId, QStringLiteral("userStatus"), QStringLiteral("2"));
    return LearnerRecordsFixture::set(queId, QStringLiteral("userNote"), QStringLiteral("记一笔"));
}

QStringList TestRecordLists::rowTexts() const
{
    QStringList texts;
    // A row without an item shows as a marker string instead of a null dereference.
    for (int row = 0; row < table()->rowCount(); ++row)
        texts << (table()->item(row, 0) ? table()->item(row, 0)->text() : QStringLiteral("(no item)"));
    return texts;
}

void TestRecordLists::clickRow(int row) const
{
    const QModelIndex index = table()->model()->index(row, 0);
    // The click goes through the viewport, so the table emits clicked as it would for a learner.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, LearnerRecordsFixture::rowCentre(table(), index));
}

void TestRecordLists::emptyListShowsOnlyTheMessage_data()
{
    addKinds();
}

void TestRecordLists::emptyListShowsOnlyTheMessage()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    open(kind);
    QVERIFY(load());

    auto *label = m_page->findChild<QLabel *>(QStringLiteral("label_message"));
    QCOMPARE(label->text(), message);
    QVERIFY(label->isVisible());
    // Only the message shows: the list area named widget and the question view are both hidden.
    QVERIFY(!m_page->findChild<QWidget *>(QStringLiteral("widget"))->isVisible());
    QVERIFY(!view()->isVisible());
    QCOMPARE(table()->rowCount(), 0);
}

void TestRecordLists::rowsOldestAnswerFirst_data()
{
    addKinds();
}

void TestRecordLists::rowsOldestAnswerFirst()
{
    QFETCH(QString, kind);
    // Answered at three times, one never: the one without a time comes first.
    const QList<QPair<int, QString>> answers = {{104, QStringLiteral("2024-05-03 08:00:00")},
                                                {102, QStringLiteral("2024-05-01 08:00:00")},
                                                {111, QString()},
                                                {119, QStringLiteral("2024-05-02 08:00:00")}};
    for (const auto &answer : answers) {
        QVERIFY(enlist(kind, answer.first));
        QVERIFY(LearnerRecordsFixture::set(answer.first, QStringLiteral("userTime"), answer.second));
    }
    open(kind);
    QVERIFY(load());

    // Traced: 111 has no time and comes first, then 102, 119 and 104 by rising time; each row text
    // starts with its position in brackets.
    QCOMPARE(rowTexts(), (QStringList{QStringLiteral("[1]") + LearnerRecordsFixture::text(111),
                                      QStringLiteral("[2]") + LearnerRecordsFixture::text(102),
                                      QStringLiteral("[3]") + LearnerRecordsFixture::text(119),
                                      QStringLiteral("[4]") + LearnerRecordsFixture::text(104)}));
}

void TestRecordLists::rowTextsDropPictureTagsAndShowOwnText_data()
{
    addKinds();
}

void TestRecordLists::rowTextsDropPictureTagsAndShowOwnText()
{
    QFETCH(QString, kind);
    // q107 holds a picture tag; q117 is the first question of an A3 group with a shared stem.
    QVERIFY(enlist(kind, 107));
    QVERIFY(enlist(kind, 117));
    QVERIFY(LearnerRecordsFixture::set(107, QStringLiteral("userTime"), QStringLiteral("2024-05-01 08:00:00")));
    QVERIFY(LearnerRecordsFixture::set(117, QStringLiteral("userTime"), QStringLiteral("2024-05-02 08:00:00")));
    open(kind);
    QVERIFY(load());

    // 107's row has no picture tag left, and 117's row shows its own question, not the group's
    // shared stem.
    QCOMPARE(rowTexts(),
             (QStringList{QStringLiteral("[1]下图为下颌骨外侧面示意图，位于下颌第二前磨牙下方、下颌体外侧面的孔是"),
                          QStringLiteral("[2]该患牙最可能的诊断是")}));
}

void TestRecordLists::firstRowShowsBeforeTheLoadEnds_data()
{
    addKinds();
}

void TestRecordLists::firstRowShowsBeforeTheLoadEnds()
{
    QFETCH(QString, kind);
    for (const int queId : {101, 102, 104})
        QVERIFY(enlist(kind, queId));
    open(kind);
    // The row's question is put up while the load still runs: the first batch shows it.
    bool shownWhileLoading = false;
    // The lambda runs on every clicked signal and records a hit only if a choice cell is already
    // in the view while isLoading is still true.
    connect(table(), &QTableWidget::clicked, this, [&] {
        if (m_page->isLoading() && LearnerRecordsFixture::choiceCell(view()))
            shownWhileLoading = true;
    });
    QVERIFY(load());

    // After the load, row 0 stays current and exactly one question cell is shown.
    QVERIFY(shownWhileLoading);
    QCOMPARE(table()->currentRow(), 0);
    QVERIFY(view()->isVisible());
    QCOMPARE(LearnerRecordsFixture::shownCells(view()), 1);
    QVERIFY(!m_page->findChild<QLabel *>(QStringLiteral("label_message"))->isVisible());
}

void TestRecordLists::emptiedListShowsTheMessageAgain_data()
{
    addKinds();
}

void TestRecordLists::emptiedListShowsTheMessageAgain()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QVERIFY(enlist(kind, 101));
    QVERIFY(enlist(kind, 104));
    open(kind);
    QVERIFY(load());
    QCOMPARE(table()->rowCount(), 2);

    // Clearing the learner's records and loading again empties the list, which brings back the
    // message and hides the list and the view.
    QVERIFY(LearnerRecordsFixture::forgetLearner());
    QVERIFY(load());

    QCOMPARE(table()->rowCount(), 0);
    QVERIFY(m_page->findChild<QLabel *>(QStringLiteral("label_message"))->isVisible());
    QVERIFY(!m_page->findChild<QWidget *>(QStringLiteral("widget"))->isVisible());
    QVERIFY(!view()->isVisible());
}

void TestRecordLists::clickReadsTheOptionsAgain_data()
{
    addKinds();
}

void TestRecordLists::clickReadsTheOptionsAgain()
{
    QFETCH(QString, kind);
    QVERIFY(enlist(kind, 102));
    open(kind);
    QVERIFY(load());
    // Option index 1 is option B of question 102, read as the bank held it at load time.
    QVERIFY(LearnerRecordsFixture::optionText(LearnerRecordsFixture::choiceCell(view()), 1)
                .contains(QStringLiteral("2个")));

    // Option B is changed after the load; the row click must read it again from the bank, and
    // still show a single cell.
    QVERIFY(SmallBankCopy::exec(
        {QStringLiteral("update tQueOpt set optText = '两个扁根' where queId = 102 and optName = 'B'")}));
    clickRow(0);
    QVERIFY(QTest::qWaitFor(
        [this] {
            QuestionCellForm *cell = LearnerRecordsFixture::choiceCell(view());
            return cell && LearnerRecordsFixture::optionText(cell, 1).contains(QStringLiteral("两个扁根"));
        },
        kEventWaitMs));
    QCOMPARE(LearnerRecordsFixture::shownCells(view()), 1);
}

void TestRecordLists::clickDuringAnotherProgramsLockSaysWhy()
{
    QVERIFY(enlist(QStringLiteral("wrong"), 102));
    open(QStringLiteral("wrong"));
    QVERIFY(load());
    // A second connection to the same bank file takes an exclusive lock, so the read that the
    // click starts cannot finish.
    BankConnection other(QStringLiteral("lock holder"));
    QVERIFY(other.open(SmallBankCopy::connection().databaseName(), false));
    QVERIFY(QSqlQuery(other.database()).exec(QStringLiteral("BEGIN EXCLUSIVE")));

    // Visible read-failure boxes are collected with their messages while the lock is still held.
    clickRow(0);
    QStringList told;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("readFailureMessageBox") && widget->isVisible())
            told << widget->findChild<QLabel *>(QStringLiteral("label_message"))->text();
    }
    // Rolling back frees the bank; every failure box is then closed, so none is left over for the
    // next click.
    QVERIFY(QSqlQuery(other.database()).exec(QStringLiteral("ROLLBACK")));
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("readFailureMessageBox"))
            widget->close();
    }

    QCOMPARE(told, QStringList{QStringLiteral("题目没有读全:题库正被其他程序占用,请稍后再打开.")});
    // Once the lock is gone, opening the question again shows it whole.
    clickRow(0);
    QVERIFY(QTest::qWaitFor(
        [this] {
            QuestionCellForm *cell = LearnerRecordsFixture::choiceCell(view());
            return cell && LearnerRecordsFixture::optionText(cell, 1).contains(QStringLiteral("2个"));
        },
        kEventWaitMs));
}

void TestRecordLists::answerInTheListIsStored_data()
{
    addKinds();
}

void TestRecordLists::answerInTheListIsStored()
{
    QFETCH(QString, kind);
    QVERIFY(enlist(kind, 102));
    open(kind);
    QVERIFY(load());
    QuestionCellForm *cell = LearnerRecordsFixture::choiceCell(view());
    QVERIFY(cell);

    // Index 1 is option B, so the stored answer must become B and userStatus 1.
    LearnerRecordsFixture::clickOption(cell, 1);

    QVERIFY(QTest::qWaitFor([] { return LearnerRecordsFixture::column(102, QStringLiteral("userAnswer")) == "B"; },
                            kEventWaitMs));
    QCOMPARE(LearnerRecordsFixture::column(102, QStringLiteral("userStatus")), QStringLiteral("1"));
}

void TestRecordLists::reloadMidLoadLeavesNoStaleRow_data()
{
    addKinds();
}

void TestRecordLists::reloadMidLoadLeavesNoStaleRow()
{
    QFETCH(QString, kind);
    // Six questions give six rows, so the numbers [1] to [6] are expected, none repeated and none
    // missing.
    const QList<int> listed = {101, 102, 104, 105, 107, 111};
    for (const int queId : listed)
        QVERIFY(enlist(kind, queId));
    open(kind);
    QStringList expected;
    for (int i = 0; i < listed.size(); ++i)
        expected << QStringLiteral("[%1]").arg(i + 1);

    // Opened again before the first load handed anything over, and again while its first
    // batch is being taken: right after its first row was shown.
    bool reopened = false;
    // Reopens only once, on the first clicked signal seen during loading, that is right after the
    // first row is shown.
    connect(table(), &QTableWidget::clicked, this, [&] {
        if (!reopened && m_page->isLoading()) {
            reopened = true;
            m_page->initData();
        }
    });
    // Two calls in a row make the second start before the first has handed over any rows.
    m_page->initData();
    m_page->initData();
    QVERIFY(QTest::qWaitFor([this] { return !m_page->isLoading(); }, kEventWaitMs));
    QVERIFY(reopened);
    // The short wait lets events left over from an abandoned load arrive before the rows are read.
    QTest::qWait(50);

    QStringList numbers;
    // Only the bracketed number is kept, such as [3] from a row starting [3], since the question
    // texts are not under test here.
    for (const QString &text : rowTexts())
        numbers << text.left(text.indexOf(QLatin1Char(']')) + 1);
    QCOMPARE(numbers, expected);
    QCOMPARE(LearnerRecordsFixture::shownCells(view()), 1);
}

void TestRecordLists::clickOutsideTheRowsDoesNothing()
{
    QVERIFY(enlist(QStringLiteral("favourites"), 101));
    open(QStringLiteral("favourites"));
    QVERIFY(load());
    QuestionCellForm *shown = LearnerRecordsFixture::choiceCell(view());

    // With one enlisted question, row 5 does not exist and the second index is invalid; neither
    // signal may replace the shown cell.
    emit table()->clicked(table()->model()->index(5, 0));
    emit table()->clicked(QModelIndex());

    QCOMPARE(LearnerRecordsFixture::choiceCell(view()), shown);
}

QTEST_MAIN(TestRecordLists)
#include "TestRecordLists.moc"
