/*
 * Builds one section of the answer card for each test and adds numbered buttons to it with ids 0,
 * 1, 2, and so on. The number for a button is set on the section just before that button is added.
 * The tests check the grid placement, five to a row, and the colours and widths on screen. They
 * also check that clickLabel gives the same signals as a mouse click, even while the section is
 * collapsed. Collapsing keeps the buttons and their states. Out-of-range indexes and an empty
 * section change nothing and send nothing.
 */
#include "exam/LabelForm.h"
#include "exam/NewTalkExamCell.h"
#include "support/EventWait.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// One part of the answer card: where its buttons go, what a click on one of
// them sends on, collapsing, the unanswered numbers, and indexes outside its
// buttons.
class TestAnswerCardSection : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void buttonPlace_data();
    void buttonPlace();
    void newButtonIsLightGrey();
    void buttonsKeepTheirWidthInAShortPart();
    void clickLabelSendsWhatAMouseClickSends_data();
    void clickLabelSendsWhatAMouseClickSends();
    void toggleCollapsesAndExpands();
    void unansweredNumbers_data();
    void unansweredNumbers();
    void firstAndLastNumbers();
    void indexOutsideTheButtonsDoesNothing_data();
    void indexOutsideTheButtonsDoesNothing();
    void emptySectionHasNoNumbers();

private:
    // Adds buttons numbered as the exam window numbers them, ids 0, 1, 2, ...
    void addButtons(const QStringList &numbers);
    // Indexes follow the order findChildren returns, which these tests take to be the order the
    // buttons were added; an index past the end fails inside at().
    LabelForm *button(int index) const { return m_section->findChildren<LabelForm *>().at(index); }
    QToolButton *toggle() const { return m_section->findChild<QToolButton *>(QStringLiteral("toolButton")); }
    QWidget *buttonArea() const { return m_section->findChild<QWidget *>(QStringLiteral("widget_2")); }
    static QStringList plainNumbers(int count);

    // Created in init and deleted in cleanup, so each row starts with an empty section.
    NewTalkExamCell *m_section = nullptr;
};

void TestAnswerCardSection::init()
{
    m_section = new NewTalkExamCell;
    m_section->setTitle(QStringLiteral("A1型题"));
    // The same size is used for the reference section in buttonsKeepTheirWidthInAShortPart, so the
    // button widths there can be compared.
    m_section->resize(308, 239);
}

void TestAnswerCardSection::cleanup()
{
    delete m_section;
    m_section = nullptr;
}

void TestAnswerCardSection::addButtons(const QStringList &numbers)
{
    for (int i = 0; i < numbers.size(); ++i) {
        // The number must be set first, because addLabelForm gives the new button the number last
        // set on the section; the button's id is its position i.
        m_section->setNumber(numbers.at(i));
        m_section->addLabelForm(i);
    }
}

// Gives "1" up to count, for example {"1","2","3"} for 3; a count of 0 gives an empty list.
QStringList TestAnswerCardSection::plainNumbers(int count)
{
    QStringList numbers;
    for (int i = 1; i <= count; ++i)
        numbers.append(QString::number(i));
    return numbers;
}

void TestAnswerCardSection::buttonPlace_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    // With five columns, index n sits at row n / 5 and column n % 5; for example, index 10 is at
    // row 2, column 0.
    QTest::newRow("first") << 0 << 0 << 0;
    QTest::newRow("fifth ends the first row") << 4 << 0 << 4;
    QTest::newRow("sixth starts the second row") << 5 << 1 << 0;
    QTest::newRow("tenth ends the second row") << 9 << 1 << 4;
    QTest::newRow("eleventh starts the third row") << 10 << 2 << 0;
}

void TestAnswerCardSection::buttonPlace()
{
    QFETCH(int, index);
    QFETCH(int, row);
    QFETCH(int, column);

    addButtons(plainNumbers(11));
    m_section->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_section, kEventWaitMs));

    auto *grid = m_section->findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    QLayoutItem *item = grid->itemAtPosition(row, column);
    QVERIFY(item);
    // The cell holds the button numbered index + 1, because plainNumbers starts at 1.
    QCOMPARE(qobject_cast<LabelForm *>(item->widget())->getText(), QString::number(index + 1));

    // On screen: a row's buttons share a top edge, a column's a left edge.
    const QRect placed = button(index)->geometry();
    // Button `column` is in the first row at the same column, so its left edge is the column's
    // left edge.
    QCOMPARE(placed.left(), button(column)->geometry().left());
    // Button row * 5 starts this row, so all buttons in the row must share its top edge.
    QCOMPARE(placed.top(), button(row * 5)->geometry().top());
    // Button (row - 1) * 5 + 4 ends the row above; for index 10 that is button 9, and row 2 must
    // start below its bottom.
    if (row > 0)
        QVERIFY(placed.top() > button((row - 1) * 5 + 4)->geometry().bottom());
}

void TestAnswerCardSection::buttonsKeepTheirWidthInAShortPart()
{
    // A full row of five buttons serves as the reference width.
    NewTalkExamCell full;
    full.resize(308, 239);
    for (int i = 0; i < 5; ++i) {
        full.setNumber(QString::number(i + 1));
        full.addLabelForm(i);
    }
    addButtons(plainNumbers(2));
    full.show();
    m_section->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_section, kEventWaitMs));
    QVERIFY(QTest::qWaitForWindowExposed(&full, kEventWaitMs));

    // Within the spacing the empty columns leave out, not stretched across the section.
    const QList<LabelForm *> fullRow = full.findChildren<LabelForm *>();
    // A tolerance of 3 pixels allows for rounding in the spacing that the empty columns leave out.
    QVERIFY2(qAbs(button(0)->width() - fullRow.first()->width()) <= 3,
             qPrintable(QStringLiteral("%1 against %2").arg(button(0)->width()).arg(fullRow.first()->width())));
}

void TestAnswerCardSection::newButtonIsLightGrey()
{
    // One button with an empty number, so no glyph covers the centre pixel.
    addButtons({QString()});
    m_section->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_section, kEventWaitMs));

    QCOMPARE(m_section->getCount(), 1);
    QCOMPARE(button(0)->getState(), 0);
    const QImage picture = m_section->grab().toImage();
    // The grab is of the whole section, so the button's centre is mapped into section coordinates.
    const QPoint centre = button(0)->mapTo(m_section, button(0)->rect().center());
    QCOMPARE(picture.pixelColor(centre).rgb(), QColor(224, 224, 224).rgb());
}

void TestAnswerCardSection::clickLabelSendsWhatAMouseClickSends_data()
{
    QTest::addColumn<bool>("collapsed");

    QTest::newRow("expanded") << false;
    QTest::newRow("collapsed") << true;
}

void TestAnswerCardSection::clickLabelSendsWhatAMouseClickSends()
{
    QFETCH(bool, collapsed);

    // The section's id and the chosen button's id are both 2, and the section signal carries both
    // of them before the shown number.
    m_section->setId(2);
    addButtons({QStringLiteral("61.01"), QStringLiteral("61.02"), QStringLiteral("61.03"), QStringLiteral("62.10")});
    m_section->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_section, kEventWaitMs));

    QSignalSpy buttonSent(button(2), &LabelForm::sendClecked);
    QSignalSpy sectionSent(m_section, &NewTalkExamCell::sendNewTalkExam);
    // The push button inside the LabelForm is the part that takes the click.
    QTest::mouseClick(button(2)->findChild<QPushButton *>(), Qt::LeftButton);
    // "61.03" is sent as its shown form, 61.3.
    const QList<QVariant> expectedButton{2, QStringLiteral("61.3")};
    const QList<QVariant> expectedSection{2, 2, QStringLiteral("61.3")};
    QCOMPARE(buttonSent.count(), 1);
    QCOMPARE(buttonSent.takeFirst(), expectedButton);
    QCOMPARE(sectionSent.count(), 1);
    QCOMPARE(sectionSent.takeFirst(), expectedSection);

    if (collapsed) {
        // Collapsing first shows that clickLabel still works while the buttons are hidden.
        QTest::mouseClick(toggle(), Qt::LeftButton);
        QVERIFY(!buttonArea()->isVisible());
    }
    // A click made in code must give exactly one emission from each signal, with the same
    // arguments as the mouse click.
    m_section->clickLabel(2);
    QCOMPARE(buttonSent.count(), 1);
    QCOMPARE(buttonSent.takeFirst(), expectedButton);
    QCOMPARE(sectionSent.count(), 1);
    QCOMPARE(sectionSent.takeFirst(), expectedSection);
}

void TestAnswerCardSection::toggleCollapsesAndExpands()
{
    addButtons(plainNumbers(3));
    // Button 1 is marked answered before collapsing, so the check after collapsing shows the state
    // is kept.
    m_section->setLabelState(1, 2);
    m_section->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_section, kEventWaitMs));
    const QImage down = QImage(QStringLiteral(":/machine/images/machine/arrow_down.png"));
    const QImage up = QImage(QStringLiteral(":/machine/images/machine/arrow_up.png"));
    // Without this guard, the arrow checks would pass even if the icon never changed.
    QVERIFY(down != up);
    // The icon is drawn at the loaded arrow's size and converted to its format, so QImage equality
    // compares like with like.
    auto shownArrow = [this, &down] {
        return toggle()->icon().pixmap(down.size()).toImage().convertToFormat(down.format());
    };
    QCOMPARE(shownArrow(), down);

    QTest::mouseClick(toggle(), Qt::LeftButton);
    QVERIFY(toggle()->isChecked());
    QVERIFY(!buttonArea()->isVisible());
    QVERIFY(toggle()->isVisible());
    QCOMPARE(shownArrow(), up.convertToFormat(down.format()));
    // Collapsing hides the buttons and changes nothing else.
    QCOMPARE(m_section->getCount(), 3);
    QCOMPARE(button(1)->getState(), 2);

    QTest::mouseClick(toggle(), Qt::LeftButton);
    QVERIFY(!toggle()->isChecked());
    QVERIFY(buttonArea()->isVisible());
    QCOMPARE(shownArrow(), down);
}

void TestAnswerCardSection::unansweredNumbers_data()
{
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QStringList>("unanswered");

    QTest::newRow("all new") << QList<int>{0, 0, 0} << QStringList{"1", "2", "3"};
    QTest::newRow("current and answered are not unanswered") << QList<int>{1, 2, 2} << QStringList{};
    // Only states 0 count, in button order: buttons 1 and 4 here.
    QTest::newRow("gaps in button order") << QList<int>{0, 1, 2, 0} << QStringList{"1", "4"};
    // Any unknown state such as 5 is not taken as unanswered.
    QTest::newRow("only state 0 counts") << QList<int>{5, 0} << QStringList{"2"};
}

void TestAnswerCardSection::unansweredNumbers()
{
    QFETCH(QList<int>, states);
    QFETCH(QStringList, unanswered);

    addButtons(plainNumbers(states.size()));
    for (int i = 0; i < states.size(); ++i)
        m_section->setLabelState(i, states.at(i));
    QCOMPARE(m_section->getUnansweredNumbers(), unanswered);
}

void TestAnswerCardSection::firstAndLastNumbers()
{
    addButtons({QStringLiteral("7.01"), QStringLiteral("7.02"), QStringLiteral("7.10")});
    // The first number is given in its shown form, 7.01 as 7.1.
    QCOMPARE(m_section->getFirstNumber(), QStringLiteral("7.1"));
    QCOMPARE(m_section->getLastNumber(), QStringLiteral("7.10"));
}

void TestAnswerCardSection::indexOutsideTheButtonsDoesNothing_data()
{
    QTest::addColumn<int>("index");

    QTest::newRow("negative") << -1;
    // With three buttons, the valid indexes are 0 to 2, so 3 is the first one outside.
    QTest::newRow("one past the last") << 3;
    QTest::newRow("far past the last") << 1000;
}

void TestAnswerCardSection::indexOutsideTheButtonsDoesNothing()
{
    QFETCH(int, index);

    addButtons(plainNumbers(3));
    QSignalSpy sectionSent(m_section, &NewTalkExamCell::sendNewTalkExam);
    m_section->clickLabel(index);
    // If this took effect, "3" would be missing from the unanswered list checked below.
    m_section->setLabelState(index, 2);
    QCOMPARE(sectionSent.count(), 0);
    // All three buttons still have state 0 after both calls.
    QCOMPARE(m_section->getUnansweredNumbers(), plainNumbers(3));
}

void TestAnswerCardSection::emptySectionHasNoNumbers()
{
    QSignalSpy sectionSent(m_section, &NewTalkExamCell::sendNewTalkExam);
    // With no buttons, index 0 is already out of range.
    m_section->clickLabel(0);
    m_section->setLabelState(0, 1);
    QCOMPARE(sectionSent.count(), 0);
    QCOMPARE(m_section->getCount(), 0);
    QCOMPARE(m_section->getFirstNumber(), QString());
    QCOMPARE(m_section->getLastNumber(), QString());
    QCOMPARE(m_section->getUnansweredNumbers(), QStringList());
}

QTEST_MAIN(TestAnswerCardSection)
#include "TestAnswerCardSection.moc"
