/*
 * Checks ScrollAreaCellForm. It takes a MainQuestion group through addQuestion,
 * addTalkExamQuestion or addExamQuestion and puts in scrollAreaWidgetContents a cell chosen by the
 * group's queTypeId. It relays answers through sendScrollState and getAnswerState. Each test opens
 * its own CellTestBank. groupFor picks a group whose content suits a cell kind and overwrites its
 * type code, so one set of data can be shown under many codes. Look tests write QuestionCell keys
 * into a Config.ini inside a TempWorkDir. Layout tests show the container and wait for it to be
 * exposed before measuring geometry.
 */
#include "practice/B1CellForm.h"
#include "practice/BLANKCellForm.h"
#include "practice/QuestionCellForm.h"
#include "practice/SIMPLE_CASE_EXPLAINECellForm.h"
#include "practice/ScrollAreaCellForm.h"
#include "practice/YNCellForm.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QtTest>

#include "CellTestBank.h"
#include "support/EventWait.h"
#include "support/TempWorkDir.h"

// The question cell container on the small demo bank: the cell class it makes
// for each type code, the index and state it relays, the modes and the answer
// display it hands on, its look from Config.ini, and the right margin every
// kind of cell keeps as the choice cell does, and a number of four digits shown whole.
class TestQuestionCellContainer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cellForTypeCode_data();
    void cellForTypeCode();
    void relaysState_data();
    void relaysState();
    void searchPageStoresNothing();
    void answerShownForLaterExamCells();
    void talkExamShowsAnswerAtOnce();
    void skinStyle_data();
    void skinStyle();
    void rightMarginAsChoiceCell_data();
    void rightMarginAsChoiceCell();
    void longNumberShownWhole_data();
    void longNumberShownWhole();

private:
    static QWidget *shownCell(ScrollAreaCellForm &container);
    static int cellCount(ScrollAreaCellForm &container);
    // The group of the bank whose cell kind fits the type code; the code is set on it.
    static MainQuestion *groupFor(CellTestBank &bank, int typeCode);
    static int rowOfLetter(const MainQuestion *group, const QString &letter);
    // The room between the cell's right edge and the furthest right of its visible parts,
    // with the group shown in a container of a fixed size.
    static int rightMarginOfCell(CellTestBank &bank, int typeCode);
};

void TestQuestionCellContainer::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

// Returns the first item of the contents layout, or null when the layout is empty, for example
// after a type code that makes no cell.
QWidget *TestQuestionCellContainer::shownCell(ScrollAreaCellForm &container)
{
    QLayoutItem *item = container.findChild<QWidget *>(QStringLiteral("scrollAreaWidgetContents"))->layout()->itemAt(0);
    return item ? item->widget() : nullptr;
}

int TestQuestionCellContainer::cellCount(ScrollAreaCellForm &container)
{
    return container.findChild<QWidget *>(QStringLiteral("scrollAreaWidgetContents"))->layout()->count();
}

// The default group 2 covers codes 1 to 6 and any code not listed, so codes with no cell still get
// a real group.
MainQuestion *TestQuestionCellContainer::groupFor(CellTestBank &bank, int typeCode)
{
    // Group 2: one A1 question with five options; 8: B1 with three questions; 6: blank;
    // 5: yes/no; 10: free text.
    qint64 groupId = 2;
    switch (typeCode) {
    case 7:
        groupId = 8;
        break;
    case 10:
        groupId = 6;
        break;
    case 11:
        groupId = 5;
        break;
    case 12:
    case 14:
    case 16:
        groupId = 10;
        break;
    default:
        break;
    }
    MainQuestion *group = bank.group(groupId);
    // This writes queTypeId on the bank's own object, so the new code lasts for every later use of
    // that group from the same bank.
    group->queTypeId = typeCode;
    return group;
}

// Looks only at the first sub-question's options and returns the index whose optName equals the
// letter, or -1 if none does.
int TestQuestionCellContainer::rowOfLetter(const MainQuestion *group, const QString &letter)
{
    const QList<QuestionOption *> &options = group->queList.first()->options;
    for (int i = 0; i < options.size(); ++i) {
        if (options.at(i)->optName == letter)
            return i;
    }
    return -1;
}

void TestQuestionCellContainer::cellForTypeCode_data()
{
    QTest::addColumn<int>("typeCode");
    QTest::addColumn<QString>("cellClass");
    const QString choice = QStringLiteral("QuestionCellForm");
    const QString none;
    // Codes 1 to 4 and 6 make choice cells, 7 makes B1, 10 makes blank, 11 makes yes/no, and 12,
    // 14 and 16 make free text. Every other code listed, including -1, 0 and 99, must make no
    // cell.
    const QList<QPair<int, QString>> table = {
        {-1, none},
        {0, none},
        {1, choice},
        {2, choice},
        {3, choice},
        {4, choice},
        {5, none},
        {6, choice},
        {7, QStringLiteral("B1CellForm")},
        {8, none},
        {9, none},
        {10, QStringLiteral("BLANKCellForm")},
        {11, QStringLiteral("YNCellForm")},
        {12, QStringLiteral("SIMPLE_CASE_EXPLAINECellForm")},
        {13, none},
        {14, QStringLiteral("SIMPLE_CASE_EXPLAINECellForm")},
        {15, none},
        {16, QStringLiteral("SIMPLE_CASE_EXPLAINECellForm")},
        {17, none},
        {99, none},
    };
    for (const auto &row : table)
        QTest::addRow("code %d", row.first) << row.first << row.second;
}

void TestQuestionCellContainer::cellForTypeCode()
{
    QFETCH(int, typeCode);
    QFETCH(QString, cellClass);
    CellTestBank bank;
    QVERIFY(bank.isOpen());

    // Variants 0, 1 and 2 use addQuestion, addTalkExamQuestion and addExamQuestion in turn, and
    // each must give the same mapping from code to cell.
    for (int variant = 0; variant < 3; ++variant) {
        ScrollAreaCellForm container;
        container.setSkinColor(QStringLiteral("95,182,2,255"), 0);
        // A cell shown before must go whatever comes next.
        container.addQuestion(groupFor(bank, 1), 0, 0);
        QPointer<QWidget> previous = shownCell(container);
        QVERIFY(previous);

        MainQuestion *group = groupFor(bank, typeCode);
        if (variant == 0)
            container.addQuestion(group, 2, 0);
        else if (variant == 1)
            container.addTalkExamQuestion(group, 2, QStringLiteral("3"), false);
        else
            container.addExamQuestion(group, 2);
        // The old cell is removed by deferred deletion, so those events are flushed before the
        // QPointer is tested.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!previous);
        // getNumber reports the index that was passed, even when no cell was made.
        QCOMPARE(container.getNumber(), 2);

        if (cellClass.isEmpty()) {
            QCOMPARE(cellCount(container), 0);
            // With no cell there is nothing to answer, so the state stays 0.
            QCOMPARE(container.getAnswerState(), 0);
        } else {
            QCOMPARE(cellCount(container), 1);
            QCOMPARE(QString::fromLatin1(shownCell(container)->metaObject()->className()), cellClass);
        }
    }
}

void TestQuestionCellContainer::relaysState_data()
{
    QTest::addColumn<int>("groupId");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("right");
    // Index 4 must show "5" in label_id and come back as 4 in the signal.
    QTest::newRow("choice, right") << 2 << 4 << true;
    QTest::newRow("choice, wrong") << 2 << 0 << false;
    QTest::newRow("yes/no, right") << 5 << 7 << true;
    QTest::newRow("yes/no, wrong") << 5 << 1 << false;
}

void TestQuestionCellContainer::relaysState()
{
    QFETCH(int, groupId);
    QFETCH(int, index);
    QFETCH(bool, right);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *group = bank.group(groupId);
    const SubQuestion *question = group->queList.first();
    QString letter = question->answer.trimmed();
    // For a wrong answer, a right answer of A becomes B and any other right letter becomes A.
    if (!right)
        letter = letter == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A");

    ScrollAreaCellForm container;
    container.setSkinColor(QStringLiteral("95,182,2,255"), 1);
    container.addQuestion(group, index, 0);
    container.show();
    // The spy starts after addQuestion, so only the answer's emission is counted.
    QSignalSpy spy(&container, &ScrollAreaCellForm::sendScrollState);

    QWidget *cell = shownCell(container);
    QCOMPARE(cell->findChild<QLabel *>(QStringLiteral("label_id"))->text(), QString::number(index + 1));
    // Choice cells are answered through chooseOption. Yes/no cells get a click on radioButton for
    // row 0 and on radioButton_2 for any other row.
    if (auto *choice = qobject_cast<QuestionCellForm *>(cell)) {
        choice->chooseOption(rowOfLetter(group, letter));
    } else {
        const int row = rowOfLetter(group, letter);
        QTest::mouseClick(
            cell->findChild<QRadioButton *>(row == 0 ? QStringLiteral("radioButton") : QStringLiteral("radioButton_2")),
            Qt::LeftButton);
    }

    // Exactly one emission carries the index, a state of 1 for right or 2 for wrong, and the
    // chosen letter. The same state must be returned by getAnswerState and stored in the bank row.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), index);
    QCOMPARE(spy.first().at(1).toInt(), right ? 1 : 2);
    QCOMPARE(spy.first().at(2).toString(), letter);
    QCOMPARE(container.getAnswerState(), right ? 1 : 2);
    QCOMPARE(bank.row(question->queId).status, right ? 1 : 2);
}

// addQuestion mode 1 with a find text marks the match in red in the title. Answering there must
// leave the stored answer, the status and the log count unchanged.
void TestQuestionCellContainer::searchPageStoresNothing()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *group = bank.group(2);
    const int queId = group->queList.first()->queId;
    const CellTestBank::Row before = bank.row(queId);
    const int logsBefore = bank.logCount(queId);

    ScrollAreaCellForm container;
    container.setFindText(QStringLiteral("牙"));
    container.addQuestion(group, 0, 1);
    auto *cell = qobject_cast<QuestionCellForm *>(shownCell(container));
    QVERIFY(cell);
    QVERIFY(cell->findChild<QLabel *>(QStringLiteral("textEdit_title"))->text().contains(QStringLiteral("#FF0000")));
    cell->chooseOption(0);
    QCOMPARE(bank.row(queId).answer, before.answer);
    QCOMPARE(bank.row(queId).status, before.status);
    QCOMPARE(bank.logCount(queId), logsBefore);
}

void TestQuestionCellContainer::answerShownForLaterExamCells()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    ScrollAreaCellForm container;
    container.show();
    container.addTalkExamQuestion(bank.group(5), 0, QStringLiteral("1"), false);
    auto *yesNo = shownCell(container);
    QVERIFY(qobject_cast<YNCellForm *>(yesNo));
    QVERIFY(yesNo->findChild<QLabel *>(QStringLiteral("label_rigthanswer"))->isHidden());
    // showAnswer reveals the yes/no cell's answer, and the choice cell added afterwards must show
    // its answer too, so the setting outlasts the cell it was given to.
    container.showAnswer();
    QVERIFY(!yesNo->findChild<QLabel *>(QStringLiteral("label_rigthanswer"))->isHidden());

    container.addTalkExamQuestion(bank.group(2), 1, QStringLiteral("2"), false);
    QWidget *choice = shownCell(container);
    QVERIFY(qobject_cast<QuestionCellForm *>(choice));
    QVERIFY(!choice->findChild<QWidget *>(QStringLiteral("widget_answer"))->isHidden());
}

void TestQuestionCellContainer::talkExamShowsAnswerAtOnce()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    ScrollAreaCellForm container;
    container.show();
    container.addTalkExamQuestion(bank.group(2), 0, QStringLiteral("1"), false);
    QVERIFY(shownCell(container)->findChild<QWidget *>(QStringLiteral("widget_answer"))->isHidden());
    // With the last argument true, the same question shows its answer at once instead of keeping
    // it hidden.
    container.addTalkExamQuestion(bank.group(2), 0, QStringLiteral("1"), true);
    QVERIFY(!shownCell(container)->findChild<QWidget *>(QStringLiteral("widget_answer"))->isHidden());
}

void TestQuestionCellContainer::skinStyle_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("font");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("sheet");
    // An empty colour or font means that key is not written, and the defaults are then
    // 255,255,255,255 and 12.
    QTest::newRow("style 0, no keys") << ""
                                      << "" << 0
                                      << "background-color: rgb(255,255,255,255);font: 75 12pt \"微软雅黑\";";
    QTest::newRow("style 0, keys") << "243,247,243,255"
                                   << "14" << 0 << "background-color: rgb(243,247,243,255);font: 75 14pt \"微软雅黑\";";
    // Style 1 uses the stored font size but ignores the stored colour and uses white. Any other
    // style leaves the sheet empty.
    QTest::newRow("style 1, no keys")
        << ""
        << "" << 1
        << "QWidget{border:0px;background-color: rgb(255, 255, 255);font: 75 12pt \"微软雅黑\";}"
           "QScrollArea,QScrollArea>QWidget,QScrollArea>QWidget>QWidget{"
           "background-color: transparent;}";
    QTest::newRow("style 1, font 10")
        << "1,2,3,4"
        << "10" << 1
        << "QWidget{border:0px;background-color: rgb(255, 255, 255);font: 75 10pt \"微软雅黑\";}"
           "QScrollArea,QScrollArea>QWidget,QScrollArea>QWidget>QWidget{"
           "background-color: transparent;}";
    QTest::newRow("other style") << "1,2,3,4"
                                 << "10" << 2 << "";
}

void TestQuestionCellContainer::skinStyle()
{
    QFETCH(QString, colour);
    QFETCH(QString, font);
    QFETCH(int, style);
    QFETCH(QString, sheet);
    TempWorkDir folder;
    {
        // The inner scope destroys the QSettings so its values are written before the container
        // reads them.
        QSettings config(folder.filePath(QStringLiteral("Config.ini")), QSettings::IniFormat);
        if (!colour.isEmpty())
            config.setValue(QStringLiteral("QuestionCell/questioncolor"), colour);
        if (!font.isEmpty())
            config.setValue(QStringLiteral("QuestionCell/questionfont"), font);
    }
    ScrollAreaCellForm container;
    container.setSkinColor(QStringLiteral("95,182,2,255"), style);
    QCOMPARE(container.findChild<QScrollArea *>(QStringLiteral("scrollArea"))->styleSheet(), sheet);
    QCOMPARE(container.getQuestionFont(), font.isEmpty() ? QStringLiteral("12") : font);
    QCOMPARE(container.getQuestionColor(), colour.isEmpty() ? QStringLiteral("255,255,255,255") : colour);
}

// Shows the group at a fixed 800 by 1200 and returns -1 if the window never gets exposed.
// findChildren is recursive, so nested parts count, and each visible part's right edge is mapped
// into the cell. The margin is the cell width minus the furthest edge.
int TestQuestionCellContainer::rightMarginOfCell(CellTestBank &bank, int typeCode)
{
    ScrollAreaCellForm container;
    container.setSkinColor(QStringLiteral("95,182,2,255"), 0);
    container.addQuestion(groupFor(bank, typeCode), 1, 0);
    container.resize(800, 1200);
    container.show();
    if (!QTest::qWaitForWindowExposed(&container, kEventWaitMs))
        return -1;
    QWidget *cell = shownCell(container);
    int right = 0;
    for (const QWidget *part : cell->findChildren<QWidget *>()) {
        if (part->isVisibleTo(cell))
            right = qMax(right, part->mapTo(cell, QPoint(part->width(), 0)).x());
    }
    return cell->width() - right;
}

void TestQuestionCellContainer::rightMarginAsChoiceCell_data()
{
    QTest::addColumn<int>("typeCode");
    QTest::newRow("matching") << 7;
    QTest::newRow("blank") << 10;
    QTest::newRow("yes/no") << 11;
    QTest::newRow("free text") << 12;
}

void TestQuestionCellContainer::rightMarginAsChoiceCell()
{
    QFETCH(int, typeCode);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    const int choiceMargin = rightMarginOfCell(bank, 1);
    // A positive choice margin also rules out the -1 returned for a window that never got exposed.
    QVERIFY(choiceMargin > 0);
    QCOMPARE(rightMarginOfCell(bank, typeCode), choiceMargin);
}

void TestQuestionCellContainer::longNumberShownWhole_data()
{
    QTest::addColumn<int>("typeCode");
    QTest::newRow("single choice") << 1;
    QTest::newRow("matching") << 7;
    QTest::newRow("fill in the blank") << 10;
    QTest::newRow("yes or no") << 11;
    QTest::newRow("free text") << 12;
}

// Index 2999 must show as "3000". The label's contents width must be at least the text's
// horizontal advance in the label's own font, so no digit is cut off.
void TestQuestionCellContainer::longNumberShownWhole()
{
    QFETCH(int, typeCode);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    ScrollAreaCellForm container;
    container.setSkinColor(QStringLiteral("95,182,2,255"), 1);
    container.resize(700, 500);
    // The 3000th hit of a search, as the search page shows it.
    container.addQuestion(groupFor(bank, typeCode), 2999, 1);
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container, kEventWaitMs));

    auto *number = shownCell(container)->findChild<QLabel *>(QStringLiteral("label_id"));
    QVERIFY(number->isVisible());
    QCOMPARE(number->text(), QStringLiteral("3000"));
    const int textWidth = number->fontMetrics().horizontalAdvance(number->text());
    QVERIFY2(
        number->contentsRect().width() >= textWidth,
        qPrintable(QStringLiteral("%1 px for a text of %2 px").arg(number->contentsRect().width()).arg(textWidth)));
}

QTEST_MAIN(TestQuestionCellContainer)
#include "TestQuestionCellContainer.moc"
