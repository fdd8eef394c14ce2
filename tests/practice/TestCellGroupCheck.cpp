/*
 * Checks that each cell type refuses a group it cannot show. Each data row damages one demo-bank
 * group in memory: it empties the question list, drops the type record, or cuts a yes/no question
 * down to one option or none. The matching cell is put in a shown page and filled. The test then
 * expects a hidden cell, a false return from the choice cell, and exactly one logged message
 * containing "not shown".
 */
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

#include "CellTestBank.h"
#include "practice/B1CellForm.h"
#include "practice/BLANKCellForm.h"
#include "practice/QuestionCellForm.h"
#include "practice/SIMPLE_CASE_EXPLAINECellForm.h"
#include "practice/YNCellForm.h"

namespace
{
// Filled by captureMessage while that handler is installed, and cleared before each fill.
QStringList capturedMessages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages.append(message);
}
} // namespace

// A group a cell cannot show (no questions, no type record, a yes/no question
// with fewer than two options) gives a hidden cell and one log line, no crash.
class TestCellGroupCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void refused_data();
    void refused();
};

void TestCellGroupCheck::initTestCase()
{
    QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty());
}

void TestCellGroupCheck::refused_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("defect");
    // Five groups times two defects gives ten rows, plus the two yes/no rows below.
    for (const int group : {4, 8, 6, 5, 10}) {
        QTest::addRow("group %d without questions", group) << group << QStringLiteral("no questions");
        QTest::addRow("group %d without type record", group) << group << QStringLiteral("no type record");
    }
    QTest::newRow("yes/no with one option") << 5 << QStringLiteral("one option");
    QTest::newRow("yes/no with no option") << 5 << QStringLiteral("no option");
}

void TestCellGroupCheck::refused()
{
    QFETCH(int, group);
    QFETCH(QString, defect);
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    MainQuestion *question = bank.group(group);
    if (defect == QLatin1String("no questions")) {
        qDeleteAll(question->queList);
        question->queList.clear();
    } else if (defect == QLatin1String("no type record")) {
        // queTypeId is left unchanged, so the switch below still picks this group's cell type.
        question->queType = nullptr;
    } else {
        QList<QuestionOption *> &options = question->queList.first()->options;
        // Removes options from the end until one remains, or none for the no-option row.
        while (options.size() > (defect == QLatin1String("one option") ? 1 : 0))
            delete options.takeLast();
    }

    // As the cell container does: the cell sits in a shown page before it is filled.
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    page.show();
    capturedMessages.clear();
    // The handler is installed only around the fill, so messages from setup are not counted. The
    // previous handler is restored right after.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    std::unique_ptr<QWidget> cell;
    bool choiceFilled = false;
    // Chooses the cell class by type id. Any id not listed goes to the choice cell.
    switch (question->queTypeId) {
    case 7: {
        auto *b1 = new B1CellForm;
        cell.reset(b1);
        layout->addWidget(b1);
        b1->setQuestion(-1, QStringLiteral("1"), 1, question, 0);
        break;
    }
    case 10: {
        auto *blank = new BLANKCellForm;
        cell.reset(blank);
        layout->addWidget(blank);
        blank->setQuestion(1, question, 0);
        break;
    }
    case 11: {
        auto *yesNo = new YNCellForm;
        cell.reset(yesNo);
        layout->addWidget(yesNo);
        yesNo->setQuestion(1, question, 0);
        break;
    }
    case 12: {
        auto *freeText = new SIMPLE_CASE_EXPLAINECellForm;
        cell.reset(freeText);
        layout->addWidget(freeText);
        freeText->setQuestion(1, question, 0);
        break;
    }
    default: {
        auto *choice = new QuestionCellForm;
        cell.reset(choice);
        layout->addWidget(choice);
        // value(0) gives null on an empty list, so the choice cell then gets a null sub-question
        // and an empty option list.
        SubQuestion *sub = question->queList.value(0);
        choiceFilled = choice->setQuestion(1, question, sub, sub ? sub->options : QList<QuestionOption *>(), 0);
        break;
    }
    }
    qInstallMessageHandler(previous);

    // Pending events run before visibility is checked.
    QCoreApplication::processEvents();
    // Only the choice cell returns a result. For the other types choiceFilled stays false and this
    // check always passes.
    QVERIFY(!choiceFilled);
    QVERIFY(!cell->isVisible());
    QCOMPARE(capturedMessages.size(), 1);
    QVERIFY2(capturedMessages.first().contains(QStringLiteral("not shown")), qPrintable(capturedMessages.first()));
}

QTEST_MAIN(TestCellGroupCheck)
#include "TestCellGroupCheck.moc"
