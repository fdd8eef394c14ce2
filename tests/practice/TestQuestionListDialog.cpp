/*
 * Qt Test checks of the question-list dialog (QuestionsForm) against a fresh copy of the small
 * demo bank made for each test. init builds the bank copy, loads the question types, creates and
 * shows the dialog, and puts a spy on its progress signal; cleanup tears these down in reverse
 * order. Most tests first set learner columns of tQue with SmallBankCopy::exec, then call load(),
 * which waits until both tables hold the chapter's rows. They then reach into the dialog by object
 * name: the cell table (cells()) holds one answer widget per question, and the side list (list())
 * holds one MarkForm per question. Answers are given by clicking as a learner would, and results
 * are read back from the widgets and from tQue through storedStatus.
 */
#include "practice/QuestionsForm.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>
#include <QtTest>

#include "dialogs/MyMessageBox.h"
#include "practice/MarkForm.h"
#include "practice/QuestionAnswerCellForm.h"
#include "practice/QuestionCellForm.h"
#include "practice/SIMPLE_CASE_EXPLAINECellForm.h"
#include "support/EventWait.h"
#include "support/InputMethodTyping.h"
#include "support/SmallBankCopy.h"

namespace
{
// Chapter 112 of the small bank lists questions 102, 101, 103 (groups in ord
// order); chapter 321 lists 120, 121, 122 (an A4 group) and 123 (its deleted
// question 124 gives no row). Chapter 111 lists a single choice (104), a blank
// (106) and a yes/no question (105); chapter 211 a single choice (111), a
// multiple choice (113) and a free-text question (112).
const int Chapter111 = 111;
const int Chapter112 = 112;
const int Chapter211 = 211;
const int Chapter321 = 321;
// A chapter id with no questions in the small bank, used to check that both tables end up empty.
const int EmptyChapter = 1;

// Filled by keepDebugLines while it is installed as the message handler; only
// failedLoadKeepsTheShownRows installs it, and it clears the list first.
QStringList debugLines;

// Keeps the text of debug messages only; every other message type is dropped while this handler is
// installed, not passed on to the previous handler.
void keepDebugLines(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg)
        debugLines.append(message);
}
} // namespace

// The question-list dialog on the small demo bank: which row it resumes at,
// the rule that questions are answered in order, the list beside the cells,
// and the clock.
class TestQuestionListDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void resumesAfterTheLastAnswer_data();
    void resumesAfterTheLastAnswer();
    void listRowsShowTheStoredState();
    void choicesMustFollowTheOrder();
    void everyTypeIsAnsweredInOrder_data();
    void everyTypeIsAnsweredInOrder();
    void rowsFitTheirCells_data();
    void rowsFitTheirCells();
    void longTitlesAreElided();
    void nextQuestionNeedsAnAnswer();
    void laterLoadReplacesTheRows();
    void failedLoadKeepsTheShownRows();
    void emptyChapterGivesEmptyTables();
    void clock_data();
    void clock();
    void showButtonTogglesTheList();
    void closingTellsTheHost();

private:
    // Loads the chapter and waits until its rows are built.
    void load(int chapterId, int rows);
    QTableWidget *cells() const;
    QTableWidget *list() const;
    QuestionCellForm *cell(int row) const;
    QWidget *anyCell(int row) const;
    // Answers the question of the row as the learner would with its own cell.
    void answer(int row) const;
    // The row's cell shows a chosen option or its right answer.
    bool showsAnAnswer(int row) const;
    // The cells are scrolled to the row's question: it starts at the top of the view, or as
    // near to it as the end of the table lets it. Row -1: the view is at its top.
    bool scrolledTo(int row) const;
    MarkForm *mark(int row) const;
    static void choose(QuestionCellForm *cell, int option);
    static MyMessageBox *shownMessageBox();
    static QString message(MyMessageBox *box);
    static void closeMessageBoxes();
    static int storedStatus(int queId);

    SmallBankCopy *m_bank = nullptr;
    QuestionsForm *m_dialog = nullptr;
    QSignalSpy *m_progress = nullptr;
};

void TestQuestionListDialog::initTestCase()
{
    // Stops the whole run early if the demo bank folder cannot be found, instead of failing in
    // every test.
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

void TestQuestionListDialog::init()
{
    // A new copy for each test, so the tQue updates one test makes never reach the next.
    m_bank = new SmallBankCopy;
    QVERIFY(m_bank->isOpen());
    // loadQuestionTypes returns 0 when it succeeds; the dialog needs the types before it builds
    // its cells.
    QCOMPARE(SqliteClass::instance()->loadQuestionTypes(), 0);
    m_dialog = new QuestionsForm;
    m_dialog->setSkinColor(QStringLiteral("0,170,255,255"));
    // The spy exists before any load, so load() can count every sendPressValue emission from its
    // first one.
    m_progress = new QSignalSpy(m_dialog, &QuestionsForm::sendPressValue);
    m_dialog->show();
}

void TestQuestionListDialog::cleanup()
{
    // The spy goes before the dialog it watches, boxes left open are closed afterwards, and the
    // bank copy is deleted last, after everything that used it.
    delete m_progress;
    delete m_dialog;
    closeMessageBoxes();
    delete m_bank;
}

// initData emits 10 once before it returns, then emits once more for each row it builds. For
// chapter 112, which has 3 rows, the spy ends with 4 entries.
void TestQuestionListDialog::load(int chapterId, int rows)
{
    SqliteData chapter;
    chapter.value1 = QString::number(chapterId);
    // The header text to expect, e.g. "第112章" for chapter 112; it is compared with the cell
    // table's header at the end.
    chapter.value2 = QStringLiteral("第%1章").arg(chapterId);
    m_progress->clear();
    m_dialog->initData(&chapter);
    QCOMPARE(m_progress->count(), 1);
    QCOMPARE(m_progress->first().first().toInt(), 10);
    // The rows are built after initData returns, so the test polls until every row's emission has
    // arrived.
    QTRY_COMPARE_WITH_TIMEOUT(m_progress->count(), rows + 1, kEventWaitMs);
    QCOMPARE(list()->rowCount(), rows);
    QCOMPARE(cells()->rowCount(), rows);
    QCOMPARE(cells()->horizontalHeaderItem(0)->text(), chapter.value2);
}

QTableWidget *TestQuestionListDialog::cells() const
{
    // The object names tell the two tables apart: tableWidget_questions holds the cells and
    // tableWidget_button holds the list.
    return m_dialog->findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"));
}

QTableWidget *TestQuestionListDialog::list() const
{
    return m_dialog->findChild<QTableWidget *>(QStringLiteral("tableWidget_button"));
}

QuestionCellForm *TestQuestionListDialog::cell(int row) const
{
    // Gives null when the row's widget is not a choice cell; anyCell returns the widget whatever
    // its class.
    return qobject_cast<QuestionCellForm *>(cells()->cellWidget(row, 0));
}

QWidget *TestQuestionListDialog::anyCell(int row) const
{
    return cells()->cellWidget(row, 0);
}

// Picks the learner's action from the cell's class name: the first option for choice cells, "yes"
// for YNCellForm, and typed text plus show-answer for every other cell.
void TestQuestionListDialog::answer(int row) const
{
    QWidget *widget = anyCell(row);
    const QString kind = QString::fromLatin1(widget->metaObject()->className());
    if (kind == QLatin1String("QuestionCellForm")) {
        choose(cell(row), 0);
    } else if (kind == QLatin1String("YNCellForm")) {
        // On the circle: the button takes clicks on its circle and text only.
        auto *yes = widget->findChild<QRadioButton *>(QStringLiteral("radioButton"));
        // x = 8 puts the click on the radio circle at the left edge, at half the button's height.
        QTest::mouseClick(yes, Qt::LeftButton, Qt::NoModifier, QPoint(8, yes->height() / 2));
    } else {
        // The blank and free-text cells store the written text when the answer is shown.
        InputMethodTyping::type(widget->findChild<QTextEdit *>(QStringLiteral("textEdit_answer")),
                                QStringLiteral("二十颗"));
        QTest::mouseClick(widget->findChild<QPushButton *>(QStringLiteral("pushButton_showanswer")), Qt::LeftButton);
    }
}

// Reports true on the first sign of an answer: a checked radio button, an option row whose
// isSelected() is 1, or, failing those, a visible label_rigthanswer.
bool TestQuestionListDialog::showsAnAnswer(int row) const
{
    QWidget *widget = anyCell(row);
    for (QRadioButton *button : widget->findChildren<QRadioButton *>()) {
        if (button->isChecked())
            return true;
    }
    for (QuestionAnswerCellForm *option : widget->findChildren<QuestionAnswerCellForm *>()) {
        if (option->isSelected() == 1)
            return true;
    }
    return widget->findChild<QLabel *>(QStringLiteral("label_rigthanswer"))->isVisible();
}

bool TestQuestionListDialog::scrolledTo(int row) const
{
    QScrollBar *bar = cells()->verticalScrollBar();
    if (row < 0)
        return bar->value() == 0;
    // The row's top edge in viewport coordinates; 0 means the row starts exactly at the top of the
    // view.
    const int top = cells()->rowViewportPosition(row);
    // A positive top still counts when the row is inside the view and the bar is at its maximum,
    // because rows near the end of the table can never reach the top.
    return top == 0 || (top > 0 && top < cells()->viewport()->height() && bar->value() == bar->maximum());
}

MarkForm *TestQuestionListDialog::mark(int row) const
{
    // The list's widget for the same row; its question state and icons mirror the cell's answer.
    return qobject_cast<MarkForm *>(list()->cellWidget(row, 0));
}

// A click on an option row of the cell.
void TestQuestionListDialog::choose(QuestionCellForm *cell, int option)
{
    // The cell's option table has the same object name as the dialog's cell table, so the search
    // starts from the cell to reach the options.
    auto *options = cell->findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"));
    auto *row = qobject_cast<QuestionAnswerCellForm *>(options->cellWidget(option, 0));
    // The click lands on the option's text label, the part a learner would click.
    QTest::mouseClick(row->findChild<QLabel *>(QStringLiteral("label_text")), Qt::LeftButton);
}

MyMessageBox *TestQuestionListDialog::shownMessageBox()
{
    // Message boxes are separate windows, so the helper searches the top-level widgets and takes
    // the first visible box.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<MyMessageBox *>(widget);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

QString TestQuestionListDialog::message(MyMessageBox *box)
{
    // With no box this gives an empty string, so a QCOMPARE on it fails with a readable value
    // instead of dereferencing null.
    return box ? box->findChild<QLabel *>(QStringLiteral("label_message"))->text() : QString();
}

void TestQuestionListDialog::closeMessageBoxes()
{
    // Each close hides the box it closes, so the next lookup finds the next visible box, if any.
    while (MyMessageBox *box = shownMessageBox())
        box->close();
}

int TestQuestionListDialog::storedStatus(int queId)
{
    // userStatus as a number; 0 means the question holds no stored answer.
    return SmallBankCopy::scalar(QStringLiteral("select userStatus from tQue where queId = %1").arg(queId)).toInt();
}

void TestQuestionListDialog::resumesAfterTheLastAnswer_data()
{
    QTest::addColumn<int>("chapter");
    QTest::addColumn<QList<int>>("answered");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("selected");

    // Chapter 321 has four rows (120 to 123). The expected rows encode the dialog's rule case by
    // case: {121} gives row 2, {120, 122} gives row 3, {120} alone keeps row 0, and an answered
    // last row gives -1. Chapter 112 is already fully answered in the bank.
    QTest::newRow("nothing answered: first row") << Chapter321 << QList<int>{} << 4 << 0;
    QTest::newRow("answer on row 1: row 2") << Chapter321 << QList<int>{121} << 4 << 2;
    QTest::newRow("answers on rows 0 and 2: row 3") << Chapter321 << QList<int>{120, 122} << 4 << 3;
    QTest::newRow("only the first row answered: first row") << Chapter321 << QList<int>{120} << 4 << 0;
    QTest::newRow("last row answered: none, cells at the top") << Chapter321 << QList<int>{121, 123} << 4 << -1;
    QTest::newRow("every row answered: none") << Chapter112 << QList<int>{} << 3 << -1;
}

void TestQuestionListDialog::resumesAfterTheLastAnswer()
{
    QFETCH(int, chapter);
    QFETCH(QList<int>, answered);
    QFETCH(int, rows);
    QFETCH(int, selected);

    for (int queId : answered) {
        // Status '1' with answer 'A' is written before the load, so the dialog reads it as a
        // stored answer.
        QVERIFY(SmallBankCopy::exec(
            {QStringLiteral("update tQue set userStatus = '1', userAnswer = 'A' where queId = %1").arg(queId)}));
    }
    load(chapter, rows);

    QCOMPARE(list()->currentRow(), selected);
    // With -1 there must be no current row and no selected row at all.
    QCOMPARE(list()->selectionModel()->selectedRows().size(), selected < 0 ? 0 : 1);
    QVERIFY(scrolledTo(selected));
    // It stays there once the cells have been drawn and have settled their layouts.
    m_dialog->grab();
    QApplication::processEvents();
    QVERIFY(scrolledTo(selected));
}

void TestQuestionListDialog::listRowsShowTheStoredState()
{
    load(Chapter112, 3);
    // The 10 from initData, followed by one value for each of the three rows as it is built.
    const QList<int> progress{10, 10, 11, 12};
    for (int i = 0; i < progress.size(); ++i)
        QCOMPARE(m_progress->at(i).first().toInt(), progress.at(i));

    // Row 0 is question 102 (wrong, with a note), row 1 question 101 (right, favourite).
    const QString text102 =
        SmallBankCopy::scalar(QStringLiteral("select queText from tQue where queId = 102")).toString();
    auto *title = mark(0)->findChild<QLabel *>(QStringLiteral("label_title"));
    // The tooltip carries the whole question text, prefixed with the 1-based row number in "【1】.".
    QCOMPARE(title->toolTip(), QStringLiteral("【1】.%1").arg(text102));
    // State 2 goes with the wrong icon and state 1 with the right icon, as the style checks below
    // confirm.
    QCOMPARE(mark(0)->questionState(), 2);
    QCOMPARE(mark(1)->questionState(), 1);
    const auto style = [this](int row, const char *label) {
        return mark(row)->findChild<QLabel *>(QLatin1String(label))->styleSheet();
    };
    QVERIFY(style(0, "label_questionstate").contains(QStringLiteral("wrong_icon.png")));
    QVERIFY(style(1, "label_questionstate").contains(QStringLiteral("right_icon.png")));
    QVERIFY(style(0, "label_isnote").contains(QStringLiteral("write_icon.png")));
    QVERIFY(!style(1, "label_isnote").contains(QStringLiteral("write_icon.png")));
    QVERIFY(style(1, "label_ismark").contains(QStringLiteral("favorite_icon.png")));
    QVERIFY(!style(0, "label_ismark").contains(QStringLiteral("favorite_icon.png")));

    // Each cell shows the number of its row and reports that row.
    QCOMPARE(cell(2)->getIndex(), 2);
    QCOMPARE(cell(2)->findChild<QLabel *>(QStringLiteral("label_id"))->text(), QStringLiteral("3"));
    QVERIFY(cell(2)->getListMode());
}

void TestQuestionListDialog::choicesMustFollowTheOrder()
{
    // Clears the stored answers of all three questions; otherwise the bank's answers would already
    // unlock the later rows.
    QVERIFY(SmallBankCopy::exec({QStringLiteral("update tQue set userStatus = '0', userAnswer = NULL, userTime = NULL "
                                                "where queId in (101, 102, 103)")}));
    load(Chapter112, 3);
    QCOMPARE(shownMessageBox(), nullptr);

    // Question 2 before question 1: refused, nothing stored.
    choose(cell(1), 0);
    QCOMPARE(message(shownMessageBox()), QStringLiteral("上有未做的题,请按顺序答题."));
    QCOMPARE(cell(1)->getAnswerState(), 0);
    QCOMPARE(storedStatus(101), 0);
    QCOMPARE(mark(1)->questionState(), 0);
    closeMessageBoxes();

    // The first question is always open.
    choose(cell(0), 1);
    QCOMPARE(shownMessageBox(), nullptr);
    QVERIFY(cell(0)->getAnswerState() != 0);
    // The status that was stored matches the cell's answer state, and the list's mark shows that
    // same state.
    QCOMPARE(storedStatus(102), cell(0)->getAnswerState());
    QCOMPARE(mark(0)->questionState(), cell(0)->getAnswerState());
    // The list's current row follows the row that was just answered.
    QCOMPARE(list()->currentRow(), 0);

    // Now question 2 may be answered, but question 3 has to wait for it.
    choose(cell(2), 0);
    QCOMPARE(message(shownMessageBox()), QStringLiteral("上有未做的题,请按顺序答题."));
    QCOMPARE(storedStatus(103), 0);
    closeMessageBoxes();
    choose(cell(1), 2);
    QCOMPARE(shownMessageBox(), nullptr);
    QVERIFY(storedStatus(101) != 0);
    QCOMPARE(list()->currentRow(), 1);
    choose(cell(2), 0);
    QCOMPARE(shownMessageBox(), nullptr);
    QVERIFY(storedStatus(103) != 0);
}

void TestQuestionListDialog::everyTypeIsAnsweredInOrder_data()
{
    QTest::addColumn<int>("chapter");
    QTest::addColumn<QStringList>("cellClasses");
    QTest::addColumn<QList<int>>("queIds");
    QTest::newRow("choice, blank, yes/no")
        << Chapter111 << QStringList{"QuestionCellForm", "BLANKCellForm", "YNCellForm"} << QList<int>{104, 106, 105};
    QTest::newRow("choice, multiple choice, free text")
        << Chapter211 << QStringList{"QuestionCellForm", "QuestionCellForm", "SIMPLE_CASE_EXPLAINECellForm"}
        << QList<int>{111, 113, 112};
}

void TestQuestionListDialog::everyTypeIsAnsweredInOrder()
{
    QFETCH(int, chapter);
    QFETCH(QStringList, cellClasses);
    QFETCH(QList<int>, queIds);
    // Clears every question of the chapter: the join on tCateList picks the questions whose
    // category list belongs to that cateId.
    QVERIFY(SmallBankCopy::exec({QStringLiteral("update tQue set userStatus = '0', userAnswer = NULL, userTime = NULL "
                                                "where queId in (select queId from tQue, tCateList where "
                                                "tQue.cateListId = tCateList.cateListId and tCateList.cateId = %1)")
                                     .arg(chapter)}));
    load(chapter, cellClasses.size());
    // The classes are checked first, because answer() chooses its action from them.
    for (int row = 0; row < cellClasses.size(); ++row)
        QCOMPARE(QString::fromLatin1(anyCell(row)->metaObject()->className()), cellClasses.at(row));

    for (int row = 0; row < queIds.size(); ++row) {
        // The question after this one waits for it, whatever its cell.
        if (row + 1 < queIds.size()) {
            // Before each row is answered, an answer on the row after it must be refused, must
            // leave nothing stored and must show nothing.
            answer(row + 1);
            QCOMPARE(message(shownMessageBox()), QStringLiteral("上有未做的题,请按顺序答题."));
            QCOMPARE(storedStatus(queIds.at(row + 1)), 0);
            QCOMPARE(mark(row + 1)->questionState(), 0);
            QVERIFY(!showsAnAnswer(row + 1));
            closeMessageBoxes();
        }
        answer(row);
        QCOMPARE(shownMessageBox(), nullptr);
        QVERIFY(showsAnAnswer(row));
        QVERIFY2(storedStatus(queIds.at(row)) != 0, qPrintable(QStringLiteral("row %1 was not stored").arg(row)));
        // After the answer, the list's mark shows exactly the status stored in the bank.
        QCOMPARE(mark(row)->questionState(), storedStatus(queIds.at(row)));
    }
}

void TestQuestionListDialog::rowsFitTheirCells_data()
{
    QTest::addColumn<int>("chapter");
    QTest::addColumn<int>("rows");
    // The row whose answer opens an answer area (A4 questions are answered as multiple choices).
    QTest::addColumn<int>("growing");
    // The growing row is 3 (free-text question 123) in chapter 321 and 0 (the choice question) in
    // chapter 111.
    QTest::newRow("five options each, free text") << Chapter321 << 4 << 3;
    QTest::newRow("choice, blank, yes/no") << Chapter111 << 3 << 0;
}

void TestQuestionListDialog::rowsFitTheirCells()
{
    QFETCH(int, chapter);
    QFETCH(int, rows);
    QFETCH(int, growing);
    load(chapter, rows);
    // The first row that cuts its cell or shows a scroll bar inside it, once the views settled.
    const auto misfit = [this, rows] {
        for (int row = 0; row < rows; ++row) {
            QWidget *widget = anyCell(row);
            if (cells()->rowHeight(row) < widget->sizeHint().height())
                return QStringLiteral("row %1 is lower than its cell").arg(row);
            // A visible inner vertical scroll bar means the cell had to scroll inside a row too
            // short for it.
            for (QAbstractScrollArea *inner : widget->findChildren<QAbstractScrollArea *>()) {
                if (inner->verticalScrollBar()->isVisible())
                    return QStringLiteral("row %1 scrolls inside").arg(row);
            }
        }
        return QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(misfit(), QString(), kEventWaitMs);
    // A cell taller than the view is scrolled through to its buttons at its end.
    QScrollBar *bar = cells()->verticalScrollBar();
    for (int row = 0; row < rows; ++row) {
        auto *button = anyCell(row)->findChild<QPushButton *>(QStringLiteral("pushButton_showanswer"));
        bool seen = false;
        // Steps the bar one value at a time, from its minimum up to its maximum, until the row's
        // show-answer button lies wholly inside the viewport.
        for (int value = bar->minimum(); value <= bar->maximum() && !seen; ++value) {
            bar->setValue(value);
            const QRect shown(button->mapTo(cells()->viewport(), QPoint(0, 0)), button->size());
            seen = cells()->viewport()->rect().contains(shown);
        }
        QVERIFY2(seen, qPrintable(QStringLiteral("the end of row %1 cannot be scrolled into view").arg(row)));
    }
    // Back to the top, so the answers below start from a known scroll position.
    bar->setValue(0);
    // The answer opens the cell's answer area: its row grows with it.
    const int before = cells()->rowHeight(growing);
    // Every row up to the growing one is answered, because a row's answer is refused until the
    // rows above it have answers.
    for (int row = 0; row <= growing; ++row)
        answer(row);
    QTRY_COMPARE_WITH_TIMEOUT(misfit(), QString(), kEventWaitMs);
    QVERIFY(cells()->rowHeight(growing) > before);
}

void TestQuestionListDialog::longTitlesAreElided()
{
    // The list starts hidden; it is shown so that its title labels get real widths before they are
    // elided.
    list()->show();
    load(Chapter112, 3);
    QApplication::processEvents();
    for (int row = 0; row < 3; ++row) {
        auto *title = mark(row)->findChild<QLabel *>(QStringLiteral("label_title"));
        const QString where = QStringLiteral("row %1: %2").arg(row).arg(title->text());
        QVERIFY2(title->text().endsWith(QStringLiteral("…")), qPrintable(where));
        // The elided text must fit the label's width, and the label's last pixel column must lie
        // inside the list's viewport.
        QVERIFY2(title->fontMetrics().horizontalAdvance(title->text()) <= title->width(), qPrintable(where));
        // The whole label, ellipsis included, lies inside the list.
        const QPoint end = title->mapTo(list()->viewport(), QPoint(title->width() - 1, 0));
        QVERIFY2(end.x() < list()->viewport()->width(), qPrintable(where));
    }
}

void TestQuestionListDialog::nextQuestionNeedsAnAnswer()
{
    QVERIFY(SmallBankCopy::exec({QStringLiteral("update tQue set userStatus = '0', userAnswer = NULL, userTime = NULL "
                                                "where queId in (101, 102, 103)")}));
    load(Chapter112, 3);
    QCOMPARE(list()->currentRow(), 0);

    // Asking for the next question while no option is chosen gives a prompt and keeps the current
    // row.
    cell(0)->receiveDownButton(false);
    QCOMPARE(message(shownMessageBox()), QStringLiteral("请选择答案."));
    QCOMPARE(list()->currentRow(), 0);
    closeMessageBoxes();

    choose(cell(0), 0);
    cell(0)->receiveDownButton(false);
    QCOMPARE(shownMessageBox(), nullptr);
    QCOMPARE(list()->currentRow(), 1);
    QVERIFY(scrolledTo(1));

    cell(1)->receiveUpButton(false);
    QCOMPARE(list()->currentRow(), 0);
    QVERIFY(scrolledTo(0));
    // Up on the first row leaves the current row at 0.
    cell(0)->receiveUpButton(false);
    QCOMPARE(list()->currentRow(), 0);

    // On the last row the next question keeps the row and scrolls back to it.
    choose(cell(1), 0);
    choose(cell(2), 0);
    QCOMPARE(list()->currentRow(), 2);
    // Scrolled to the top on purpose, to show that "next" on the last row scrolls back down to
    // that row.
    cells()->verticalScrollBar()->setValue(0);
    cell(2)->receiveDownButton(false);
    QCOMPARE(shownMessageBox(), nullptr);
    QCOMPARE(list()->currentRow(), 2);
    QVERIFY(scrolledTo(2));

    // A click on a list row scrolls the cells to it.
    list()->show();
    // Clicks the centre of the list's second row.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list()->visualRect(list()->model()->index(1, 0)).center());
    QVERIFY(scrolledTo(1));
}

void TestQuestionListDialog::laterLoadReplacesTheRows()
{
    load(Chapter112, 3);
    load(Chapter321, 4);
    const QString text120 =
        SmallBankCopy::scalar(QStringLiteral("select queText from tQue where queId = 120")).toString();
    QCOMPARE(mark(0)->findChild<QLabel *>(QStringLiteral("label_title"))->toolTip(),
             QStringLiteral("【1】.%1").arg(text120));
    QCOMPARE(list()->horizontalHeaderItem(0)->text(), QStringLiteral("题目列表"));
    // Only the new chapter's cells are left: three choice cells and the free-text cell of 123.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_dialog->findChildren<QuestionCellForm *>().size(), 3);
    QCOMPARE(m_dialog->findChildren<SIMPLE_CASE_EXPLAINECellForm *>().size(), 1);
    QCOMPARE(m_dialog->findChildren<MarkForm *>().size(), 4);
}

void TestQuestionListDialog::failedLoadKeepsTheShownRows()
{
    load(Chapter112, 3);
    const QString shownTitle = mark(1)->findChild<QLabel *>(QStringLiteral("label_title"))->toolTip();
    // With tCateList renamed, the chapter query made by the next initData fails; the return value
    // is not checked.
    SmallBankCopy::exec({QStringLiteral("alter table tCateList rename to tCateListGone")});

    debugLines.clear();
    // The previous handler is kept so it can be put back after the error line arrives.
    const QtMessageHandler previous = qInstallMessageHandler(keepDebugLines);
    SqliteData chapter;
    chapter.value1 = QString::number(Chapter321);
    chapter.value2 = QStringLiteral("牙髓炎");
    m_dialog->initData(&chapter);
    QTRY_VERIFY_WITH_TIMEOUT(
        !debugLines.filter(QRegularExpression(QStringLiteral("^receiveQuestion: \"\\[Error:\\]"))).isEmpty(),
        kEventWaitMs);
    qInstallMessageHandler(previous);

    // The earlier chapter's rows and titles stay in place, and no message box is shown.
    QCOMPARE(list()->rowCount(), 3);
    QCOMPARE(mark(1)->findChild<QLabel *>(QStringLiteral("label_title"))->toolTip(), shownTitle);
    QCOMPARE(shownMessageBox(), nullptr);
}

void TestQuestionListDialog::emptyChapterGivesEmptyTables()
{
    load(Chapter112, 3);
    SqliteData chapter;
    chapter.value1 = QString::number(EmptyChapter);
    chapter.value2 = QStringLiteral("口腔解剖生理学");
    // initData is called directly rather than through load(); the test then waits for the list to
    // empty.
    m_dialog->initData(&chapter);
    QTRY_COMPARE_WITH_TIMEOUT(list()->rowCount(), 0, kEventWaitMs);
    QCOMPARE(cells()->rowCount(), 0);
    // An empty list has no current row.
    QCOMPARE(list()->currentRow(), -1);
}

void TestQuestionListDialog::clock_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("shown");

    // Each receiveTimeOut adds one second: 65 ticks show 00:01:05, 3600 ticks show 01:00:00, and
    // 36000 ticks show 10:00:00.
    QTest::newRow("one second") << 1 << QStringLiteral("00:00:01");
    QTest::newRow("59 seconds") << 59 << QStringLiteral("00:00:59");
    QTest::newRow("one minute") << 60 << QStringLiteral("00:01:00");
    QTest::newRow("one minute five") << 65 << QStringLiteral("00:01:05");
    QTest::newRow("last second of the hour") << 3599 << QStringLiteral("00:59:59");
    QTest::newRow("one hour") << 3600 << QStringLiteral("01:00:00");
    QTest::newRow("ten hours") << 36000 << QStringLiteral("10:00:00");
}

void TestQuestionListDialog::clock()
{
    QFETCH(int, ticks);
    QFETCH(QString, shown);

    // The slot is called directly, once per tick, so no real time has to pass.
    for (int i = 0; i < ticks; ++i)
        m_dialog->receiveTimeOut();
    QCOMPARE(m_dialog->findChild<QLabel *>(QStringLiteral("label_time"))->text(), shown);
}

void TestQuestionListDialog::showButtonTogglesTheList()
{
    auto *button = m_dialog->findChild<QPushButton *>(QStringLiteral("pushButton_showbutton"));
    // The list starts hidden, with ">>" on the button; a click shows the list and the button then
    // reads "<<".
    QVERIFY(list()->isHidden());
    QCOMPARE(button->text(), QStringLiteral(">>"));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!list()->isHidden());
    QCOMPARE(button->text(), QStringLiteral("<<"));
    load(Chapter112, 3);
    // Loading a chapter leaves an open list open.
    QVERIFY(!list()->isHidden());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(list()->isHidden());
    QCOMPARE(button->text(), QStringLiteral(">>"));
}

void TestQuestionListDialog::closingTellsTheHost()
{
    QSignalSpy closed(m_dialog, &QuestionsForm::sendQuestionsFormCloseEvent);
    // close() returns true when the close is accepted; the host must be told exactly once.
    QVERIFY(m_dialog->close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!m_dialog->isVisible());
}

// QTEST_MAIN creates the application object and runs the slots; the moc include is needed because
// the Q_OBJECT class is defined in this file.
QTEST_MAIN(TestQuestionListDialog)
#include "TestQuestionListDialog.moc"
