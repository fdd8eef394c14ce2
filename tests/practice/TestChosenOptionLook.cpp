#include "practice/QuestionCellForm.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include "CellTestBank.h"
#include "dialogs/MyMessageBox.h"
#include "practice/QuestionAnswerCellForm.h"
#include "practice/QuestionsForm.h"
#include "support/EventWait.h"

namespace
{
// The centre of the selected radio and check-box pictures; the unselected ones are white there.
const QColor kChosenCentre(85, 170, 0);
} // namespace

// How a chosen option looks: its selection picture turns on and the row keeps the
// cell's background; the platform's selection colour never shows, and a
// choice that the question-list dialog refuses leaves the row as it was.
// Group 4 of the small bank is question 104 (single choice, right answer B).
class TestChosenOptionLook : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void chosenRowShowsItsOwnLook_data();
    void chosenRowShowsItsOwnLook();
    void listDialogChoiceShowsItsOwnLook();
    void refusedChoiceLeavesNoTrace();

private:
    static QuestionAnswerCellForm *optionRow(QuestionCellForm *cell, int row);
    static QImage rowImage(QuestionAnswerCellForm *row);
    // The row holds its selection picture in the chosen look and no pixel of the highlight colour.
    static void checkChosenLook(QuestionAnswerCellForm *row, const QColor &highlight);
    static void clickOption(QuestionCellForm *cell, int row);
    static bool loadListDialog(QuestionsForm &dialog, int chapterId, int rows);
    static QuestionCellForm *listCell(QuestionsForm *dialog, int row);
};

void TestChosenOptionLook::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

void TestChosenOptionLook::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<MyMessageBox *>(widget))
            widget->close();
    }
}

QuestionAnswerCellForm *TestChosenOptionLook::optionRow(QuestionCellForm *cell, int row)
{
    auto *table = cell->findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"));
    return qobject_cast<QuestionAnswerCellForm *>(table->cellWidget(row, 0));
}

QImage TestChosenOptionLook::rowImage(QuestionAnswerCellForm *row)
{
    // The row's own widget is transparent: what shows is the table cell under it.
    QWidget *viewport = row->parentWidget();
    return viewport->grab(row->geometry()).toImage();
}

void TestChosenOptionLook::checkChosenLook(QuestionAnswerCellForm *row, const QColor &highlight)
{
    const QImage image = rowImage(row);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == highlight)
                QFAIL(qPrintable(QStringLiteral("the selection colour shows at %1, %2").arg(x).arg(y)));
        }
    }
    auto *icon = row->findChild<QLabel *>(QStringLiteral("label_icon"));
    QCOMPARE(image.pixelColor(icon->geometry().center()), kChosenCentre);
}

void TestChosenOptionLook::clickOption(QuestionCellForm *cell, int row)
{
    QTest::mouseClick(optionRow(cell, row)->findChild<QLabel *>(QStringLiteral("label_text")), Qt::LeftButton);
}

void TestChosenOptionLook::chosenRowShowsItsOwnLook_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("byKey");
    // Group 11 is question 113, a multiple choice.
    QTest::newRow("single choice, click") << 4 << false;
    QTest::newRow("single choice, letter key") << 4 << true;
    QTest::newRow("multiple choice, click") << 11 << false;
    QTest::newRow("multiple choice, letter key") << 11 << true;
}

void TestChosenOptionLook::chosenRowShowsItsOwnLook()
{
    QFETCH(int, group);
    QFETCH(bool, byKey);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    QWidget window;
    auto *cell = qobject_cast<QuestionCellForm *>(CellTestBank::makeCell(bank.group(group)).release());
    QVERIFY(cell);
    (new QHBoxLayout(&window))->addWidget(cell);
    window.resize(700, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window, kEventWaitMs));
    const QImage untouched = rowImage(optionRow(cell, 2));

    QSignalSpy chosen(cell, &QuestionCellForm::sendState);
    if (byKey)
        QTest::keyClick(&window, Qt::Key_A);
    else
        clickOption(cell, 0);
    QCOMPARE(chosen.count(), 1);
    checkChosenLook(optionRow(cell, 0), cell->palette().color(QPalette::Highlight));
    // A row that was not chosen looks as before.
    QCOMPARE(rowImage(optionRow(cell, 2)), untouched);
}

bool TestChosenOptionLook::loadListDialog(QuestionsForm &dialog, int chapterId, int rows)
{
    dialog.setSkinColor(QStringLiteral("0,170,255,255"));
    dialog.resize(960, 700);
    dialog.show();
    QSignalSpy built(&dialog, &QuestionsForm::sendPressValue);
    SqliteData chapter;
    chapter.value1 = QString::number(chapterId);
    dialog.initData(&chapter);
    return QTest::qWaitFor([&built, rows] { return built.count() == rows + 1; }, kEventWaitMs);
}

QuestionCellForm *TestChosenOptionLook::listCell(QuestionsForm *dialog, int row)
{
    auto *cells = dialog->findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"));
    return qobject_cast<QuestionCellForm *>(cells->cellWidget(row, 0));
}

void TestChosenOptionLook::listDialogChoiceShowsItsOwnLook()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    QVERIFY(SqliteClass::instance()->loadQuestionTypes() == 0);
    QuestionsForm dialog;
    // Section 112: questions 102, 101 and 103.
    QVERIFY(loadListDialog(dialog, 112, 3));
    QuestionCellForm *cell = listCell(&dialog, 0);
    clickOption(cell, 0);
    checkChosenLook(optionRow(cell, 0), cell->palette().color(QPalette::Highlight));
}

void TestChosenOptionLook::refusedChoiceLeavesNoTrace()
{
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    QVERIFY(SqliteClass::instance()->loadQuestionTypes() == 0);
    QuestionsForm dialog;
    // Section 321: questions 120, 121 and 122 (one A4 group) and 123, none answered.
    QVERIFY(loadListDialog(dialog, 321, 4));
    QuestionCellForm *second = listCell(&dialog, 1);
    auto *cells = dialog.findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"));
    const QImage before = rowImage(optionRow(second, 0));
    const QImage cellBefore = cells->viewport()->grab(second->geometry()).toImage();

    clickOption(second, 0);
    QCOMPARE(second->getAnswerState(), 0);
    QCOMPARE(rowImage(optionRow(second, 0)), before);
    QCOMPARE(cells->viewport()->grab(second->geometry()).toImage(), cellBefore);
}

QTEST_MAIN(TestChosenOptionLook)
#include "TestChosenOptionLook.moc"
