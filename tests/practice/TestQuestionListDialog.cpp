#include "practice/QuestionsForm.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include "dialogs/MyMessageBox.h"
#include "practice/MarkForm.h"
#include "practice/QuestionAnswerCellForm.h"
#include "practice/QuestionCellForm.h"
#include "support/SmallBankCopy.h"

namespace
{
// Chapter 112 of the small bank lists questions 102, 101, 103 (groups in ord
// order); chapter 321 lists 120, 121, 122 (an A4 group) and 123 (its deleted
// question 124 gives no row).
const int Chapter112 = 112;
const int Chapter321 = 321;
const int EmptyChapter = 1;

QStringList debugLines;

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
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

void TestQuestionListDialog::init()
{
    m_bank = new SmallBankCopy;
    QVERIFY(m_bank->isOpen());
    QCOMPARE(SqliteClass::instance()->loadQuestionTypes(), 0);
    m_dialog = new QuestionsForm;
    m_dialog->setSkinColor(QStringLiteral("0,170,255,255"));
    m_progress = new QSignalSpy(m_dialog, &QuestionsForm::sendPressValue);
    m_dialog->show();
}

void TestQuestionListDialog::cleanup()
{
    delete m_progress;
    delete m_dialog;
    closeMessageBoxes();
    delete m_bank;
}

void TestQuestionListDialog::load(int chapterId, int rows)
{
    SqliteData chapter;
    chapter.value1 = QString::number(chapterId);
    chapter.value2 = QStringLiteral("第%1章").arg(chapterId);
    m_progress->clear();
    m_dialog->initData(&chapter);
    QCOMPARE(m_progress->count(), 1);
    QCOMPARE(m_progress->first().first().toInt(), 10);
    QTRY_COMPARE(m_progress->count(), rows + 1);
    QCOMPARE(list()->rowCount(), rows);
    QCOMPARE(cells()->rowCount(), rows);
    QCOMPARE(cells()->horizontalHeaderItem(0)->text(), chapter.value2);
}

QTableWidget *TestQuestionListDialog::cells() const
{
    return m_dialog->findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"));
}

QTableWidget *TestQuestionListDialog::list() const
{
    return m_dialog->findChild<QTableWidget *>(QStringLiteral("tableWidget_button"));
}

QuestionCellForm *TestQuestionListDialog::cell(int row) const
{
    return qobject_cast<QuestionCellForm *>(cells()->cellWidget(row, 0));
}

MarkForm *TestQuestionListDialog::mark(int row) const
{
    return qobject_cast<MarkForm *>(list()->cellWidget(row, 0));
}

// A click on an option row of the cell.
void TestQuestionListDialog::choose(QuestionCellForm *cell, int option)
{
    auto *options = cell->findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"));
    auto *row = qobject_cast<QuestionAnswerCellForm *>(options->cellWidget(option, 0));
    QTest::mouseClick(row->findChild<QLabel *>(QStringLiteral("label_text")), Qt::LeftButton);
}

MyMessageBox *TestQuestionListDialog::shownMessageBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<MyMessageBox *>(widget);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

QString TestQuestionListDialog::message(MyMessageBox *box)
{
    return box ? box->findChild<QLabel *>(QStringLiteral("label_message"))->text() : QString();
}

void TestQuestionListDialog::closeMessageBoxes()
{
    while (MyMessageBox *box = shownMessageBox())
        box->close();
}

int TestQuestionListDialog::storedStatus(int queId)
{
    return SmallBankCopy::scalar(QStringLiteral("select userStatus from tQue where queId = %1").arg(queId)).toInt();
}

void TestQuestionListDialog::resumesAfterTheLastAnswer_data()
{
    QTest::addColumn<int>("chapter");
    QTest::addColumn<QList<int>>("answered");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("selected");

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
        QVERIFY(SmallBankCopy::exec(
            {QStringLiteral("update tQue set userStatus = '1', userAnswer = 'A' where queId = %1").arg(queId)}));
    }
    load(chapter, rows);

    QCOMPARE(list()->currentRow(), selected);
    QCOMPARE(list()->selectionModel()->selectedRows().size(), selected < 0 ? 0 : 1);
    QCOMPARE(cells()->verticalScrollBar()->value(), qMax(selected, 0));
    QVERIFY(cells()->verticalScrollBar()->maximum() >= rows - 1);
}

void TestQuestionListDialog::listRowsShowTheStoredState()
{
    load(Chapter112, 3);
    const QList<int> progress{10, 10, 11, 12};
    for (int i = 0; i < progress.size(); ++i)
        QCOMPARE(m_progress->at(i).first().toInt(), progress.at(i));

    // Row 0 is question 102 (wrong, with a note), row 1 question 101 (right, favourite).
    const QString text102 =
        SmallBankCopy::scalar(QStringLiteral("select queText from tQue where queId = 102")).toString();
    auto *title = mark(0)->findChild<QLabel *>(QStringLiteral("label_title"));
    QCOMPARE(title->text(), QStringLiteral("【1】.%1").arg(text102));
    QCOMPARE(title->toolTip(), title->text());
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
    QCOMPARE(cells()->rowHeight(1), 391);
}

void TestQuestionListDialog::choicesMustFollowTheOrder()
{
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
    QCOMPARE(storedStatus(102), cell(0)->getAnswerState());
    QCOMPARE(mark(0)->questionState(), cell(0)->getAnswerState());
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

void TestQuestionListDialog::nextQuestionNeedsAnAnswer()
{
    QVERIFY(SmallBankCopy::exec({QStringLiteral("update tQue set userStatus = '0', userAnswer = NULL, userTime = NULL "
                                                "where queId in (101, 102, 103)")}));
    load(Chapter112, 3);
    QCOMPARE(list()->currentRow(), 0);

    cell(0)->receiveDownButton(false);
    QCOMPARE(message(shownMessageBox()), QStringLiteral("请选择答案."));
    QCOMPARE(list()->currentRow(), 0);
    closeMessageBoxes();

    choose(cell(0), 0);
    cell(0)->receiveDownButton(false);
    QCOMPARE(shownMessageBox(), nullptr);
    QCOMPARE(list()->currentRow(), 1);
    QCOMPARE(cells()->verticalScrollBar()->value(), 1);

    cell(1)->receiveUpButton(false);
    QCOMPARE(list()->currentRow(), 0);
    QCOMPARE(cells()->verticalScrollBar()->value(), 0);
    cell(0)->receiveUpButton(false);
    QCOMPARE(list()->currentRow(), 0);

    // On the last row the next question keeps the row and scrolls back to it.
    choose(cell(1), 0);
    choose(cell(2), 0);
    QCOMPARE(list()->currentRow(), 2);
    cells()->verticalScrollBar()->setValue(0);
    cell(2)->receiveDownButton(false);
    QCOMPARE(shownMessageBox(), nullptr);
    QCOMPARE(list()->currentRow(), 2);
    QCOMPARE(cells()->verticalScrollBar()->value(), 2);

    // A click on a list row scrolls the cells to it.
    list()->show();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list()->visualRect(list()->model()->index(1, 0)).center());
    QCOMPARE(cells()->verticalScrollBar()->value(), 1);
}

void TestQuestionListDialog::laterLoadReplacesTheRows()
{
    load(Chapter112, 3);
    load(Chapter321, 4);
    const QString text120 =
        SmallBankCopy::scalar(QStringLiteral("select queText from tQue where queId = 120")).toString();
    QCOMPARE(mark(0)->findChild<QLabel *>(QStringLiteral("label_title"))->text(),
             QStringLiteral("【1】.%1").arg(text120));
    QCOMPARE(list()->horizontalHeaderItem(0)->text(), QStringLiteral("题目列表"));
    QCOMPARE(m_dialog->findChildren<QuestionCellForm *>().size() >= 4, true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_dialog->findChildren<QuestionCellForm *>().size(), 4);
    QCOMPARE(m_dialog->findChildren<MarkForm *>().size(), 4);
}

void TestQuestionListDialog::failedLoadKeepsTheShownRows()
{
    load(Chapter112, 3);
    const QString shownTitle = mark(1)->findChild<QLabel *>(QStringLiteral("label_title"))->text();
    SmallBankCopy::exec({QStringLiteral("alter table tCateList rename to tCateListGone")});

    debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepDebugLines);
    SqliteData chapter;
    chapter.value1 = QString::number(Chapter321);
    chapter.value2 = QStringLiteral("牙髓炎");
    m_dialog->initData(&chapter);
    QTRY_VERIFY(!debugLines.filter(QRegularExpression(QStringLiteral("^receiveQuestion: \"\\[Error:\\]"))).isEmpty());
    qInstallMessageHandler(previous);

    QCOMPARE(list()->rowCount(), 3);
    QCOMPARE(mark(1)->findChild<QLabel *>(QStringLiteral("label_title"))->text(), shownTitle);
    QCOMPARE(shownMessageBox(), nullptr);
}

void TestQuestionListDialog::emptyChapterGivesEmptyTables()
{
    load(Chapter112, 3);
    SqliteData chapter;
    chapter.value1 = QString::number(EmptyChapter);
    chapter.value2 = QStringLiteral("口腔解剖生理学");
    m_dialog->initData(&chapter);
    QTRY_COMPARE(list()->rowCount(), 0);
    QCOMPARE(cells()->rowCount(), 0);
    QCOMPARE(list()->currentRow(), -1);
}

void TestQuestionListDialog::clock_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("shown");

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

    for (int i = 0; i < ticks; ++i)
        m_dialog->receiveTimeOut();
    QCOMPARE(m_dialog->findChild<QLabel *>(QStringLiteral("label_time"))->text(), shown);
}

void TestQuestionListDialog::showButtonTogglesTheList()
{
    auto *button = m_dialog->findChild<QPushButton *>(QStringLiteral("pushButton_showbutton"));
    QVERIFY(list()->isHidden());
    QCOMPARE(button->text(), QStringLiteral(">>"));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!list()->isHidden());
    QCOMPARE(button->text(), QStringLiteral("<<"));
    load(Chapter112, 3);
    QVERIFY(!list()->isHidden());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(list()->isHidden());
    QCOMPARE(button->text(), QStringLiteral(">>"));
}

void TestQuestionListDialog::closingTellsTheHost()
{
    QSignalSpy closed(m_dialog, &QuestionsForm::sendQuestionsFormCloseEvent);
    QVERIFY(m_dialog->close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!m_dialog->isVisible());
}

QTEST_MAIN(TestQuestionListDialog)
#include "TestQuestionListDialog.moc"
