/*
 * Checks BlankCell, the answer row of one blank. setBlank fills its label and line edit.
 * answerText returns the typed text with every "||" pair removed, while the edit itself keeps
 * exactly what was typed. Data rows drive the separator check.
 */
#include "practice/BlankCell.h"
#include "support/InputMethodTyping.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// One answer row of a fill-in-the-blank question: its label and the typed
// text, which may never carry the separator of stored blanks.
class TestBlankAnswerRow : public QObject
{
    Q_OBJECT
private slots:
    void setBlankFillsLabelAndEdit();
    void typedAnswerLosesTheSeparator_data();
    void typedAnswerLosesTheSeparator();
};

void TestBlankAnswerRow::setBlankFillsLabelAndEdit()
{
    BlankCell row;
    QCOMPARE(row.objectName(), QStringLiteral("BlankCell"));
    QCOMPARE(row.findChild<QLabel *>(QStringLiteral("label_text"))->text(), QStringLiteral("请填写答案:"));
    // Before setBlank the label holds a general prompt. Afterwards it names blank 3, and the edit
    // is prefilled with the given answer.
    row.setBlank(3, QStringLiteral("肝"));
    QCOMPARE(row.findChild<QLabel *>(QStringLiteral("label_text"))->text(), QStringLiteral("第3空:"));
    QCOMPARE(row.findChild<QLineEdit *>(QStringLiteral("lineEdit_answer"))->text(), QStringLiteral("肝"));
    QCOMPARE(row.answerText(), QStringLiteral("肝"));
}

void TestBlankAnswerRow::typedAnswerLosesTheSeparator_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer");

    QTest::newRow("plain") << QStringLiteral("门静脉") << QStringLiteral("门静脉");
    QTest::newRow("separator inside") << QStringLiteral("肝||脾") << QStringLiteral("肝脾");
    QTest::newRow("single bar kept") << QStringLiteral("a|b") << QStringLiteral("a|b");
    // In "a|||b" the first "||" pair is removed, which leaves one bar: "a|b".
    QTest::newRow("three bars leave one") << QStringLiteral("a|||b") << QStringLiteral("a|b");
    // Both pairs in "||||" are removed, so the answer is empty.
    QTest::newRow("only separators") << QStringLiteral("||||") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestBlankAnswerRow::typedAnswerLosesTheSeparator()
{
    QFETCH(QString, typed);
    QFETCH(QString, answer);

    BlankCell row;
    row.setBlank(1, QString());
    QLineEdit *edit = row.findChild<QLineEdit *>(QStringLiteral("lineEdit_answer"));
    InputMethodTyping::type(edit, typed);
    // Only answerText strips the separator. The edit still shows the raw typed text.
    QCOMPARE(edit->text(), typed);
    QCOMPARE(row.answerText(), answer);
}

QTEST_MAIN(TestBlankAnswerRow)
#include "TestBlankAnswerRow.moc"
