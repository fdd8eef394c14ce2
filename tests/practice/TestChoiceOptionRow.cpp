/*
 * Checks one QuestionAnswerCellForm option row on its own, with no question cell around it. The
 * tests cover the selection picture for each choice kind and state, the right or wrong mark, which
 * labels report a click, and the picture height that setOptionText returns. Results are read from
 * the style sheets of the row's labels and from its signal.
 */
#include "practice/QuestionAnswerCellForm.h"

#include <QLabel>
#include <QtTest>

#include "CellTestBank.h"

// One option row: which pictures it shows and which clicks it reports.
class TestChoiceOptionRow : public QObject
{
    Q_OBJECT
private slots:
    void selectionPicture_data();
    void selectionPicture();
    void marks();
    void clicks_data();
    void clicks();
    void pictureHeight_data();
    void pictureHeight();

private:
    // Returns the style sheet of the child label with the given object name.
    static QString style(QuestionAnswerCellForm &row, const char *name)
    {
        return row.findChild<QLabel *>(QLatin1String(name))->styleSheet();
    }
};

void TestChoiceOptionRow::selectionPicture_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("picture");
    // Kind 0 shows radio pictures, 1 check-box pictures, and 3 shows no picture at all.
    QTest::newRow("radio off") << 0 << 0 << "radiooff.png";
    QTest::newRow("radio on") << 0 << 1 << "radioon.png";
    QTest::newRow("check box off") << 1 << 0 << "checkbox.png";
    QTest::newRow("check box on") << 1 << 1 << "checkboxon.png";
    QTest::newRow("no selection kind") << 3 << 1 << "";
}

void TestChoiceOptionRow::selectionPicture()
{
    QFETCH(int, kind);
    QFETCH(int, selected);
    QFETCH(QString, picture);
    QuestionAnswerCellForm row;
    // A fresh row starts with the unselected check-box picture before any kind is set.
    QVERIFY(style(row, "label_icon").contains(QLatin1String("checkbox.png")));
    row.setChoiceKind(kind);
    row.setSelected(selected);
    QCOMPARE(row.isSelected(), selected);
    const QString shown = style(row, "label_icon");
    if (picture.isEmpty())
        QVERIFY(!shown.contains(QLatin1String(".png")));
    else
        QCOMPARE(shown, QStringLiteral("image: url(:/QuestionCell/images/QuestionCell/%1);").arg(picture));
}

void TestChoiceOptionRow::marks()
{
    QuestionAnswerCellForm row;
    // Mark 2 shows error.png.
    row.setMark(2, true);
    QCOMPARE(style(row, "label_right"),
             QStringLiteral("border-image: url(:/QuestionCell/images/QuestionCell/error.png);"));
    // With false, mark 1 is recorded but the error picture stays. With true, it switches to
    // right.png, and mark 0 with false empties the picture.
    row.setMark(1, false);
    QCOMPARE(row.getMark(), 1);
    QVERIFY(style(row, "label_right").contains(QLatin1String("error.png")));
    row.setMark(1, true);
    QVERIFY(style(row, "label_right").contains(QLatin1String("right.png")));
    row.setMark(0, false);
    QCOMPARE(style(row, "label_right"), QStringLiteral("border-image: url();"));
}

void TestChoiceOptionRow::clicks_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("count");
    QTest::newRow("selection picture") << "label_icon" << 1;
    QTest::newRow("option text") << "label_text" << 1;
    // The mark label reports no click.
    QTest::newRow("mark") << "label_right" << 0;
}

void TestChoiceOptionRow::clicks()
{
    QFETCH(QString, label);
    QFETCH(int, count);
    QuestionAnswerCellForm row;
    // sendclick is expected to carry the row index set here.
    row.setRow(3);
    row.show();
    QSignalSpy spy(&row, &QuestionAnswerCellForm::sendclick);
    QTest::mouseClick(row.findChild<QLabel *>(label), Qt::LeftButton);
    QCOMPARE(spy.count(), count);
    if (count)
        QCOMPARE(spy.first().at(0).toInt(), 3);
}

void TestChoiceOptionRow::pictureHeight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("height");
    QTest::newRow("no picture") << "A.牙本质" << 0;
    QTest::newRow("80-pixel picture") << "B.见图[tu1.png]" << 80;
    QTest::newRow("150-pixel picture") << "C.[tu2.png]" << 150;
    QTest::newRow("missing picture") << "D.[nothing.png]" << 0;
}

void TestChoiceOptionRow::pictureHeight()
{
    QFETCH(QString, text);
    QFETCH(int, height);
    // The bank is opened before the text is set. tu1 and tu2 give 80 and 150, and a name with no
    // picture gives 0.
    CellTestBank bank;
    QVERIFY(bank.isOpen());
    QuestionAnswerCellForm row;
    QCOMPARE(row.setOptionText(text), height);
}

QTEST_MAIN(TestChoiceOptionRow)
#include "TestChoiceOptionRow.moc"
