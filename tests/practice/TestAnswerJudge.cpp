/*
 * Checks AnswerJudge's two functions with table-driven Qt tests: each _data slot adds named rows
 * of inputs and the expected result, and QtTest runs the paired slot once for every row.
 * QTEST_APPLESS_MAIN runs them with no QApplication, so no widgets are made.
 */
#include "practice/AnswerJudge.h"

#include <QtTest>

// Judging a learner's answer against a hand-typed right answer.
class TestAnswerJudge : public QObject
{
    Q_OBJECT
private slots:
    void judge_data();
    void judge();
    void firstLetterRow_data();
    void firstLetterRow();
};

// The rows expect state 0 when nothing is answered, 1 when right and 2 when wrong. With asSet,
// letter order does not count: "DBA" against "ABD" is right, while without it "BA" against "AB" is
// wrong.
void TestAnswerJudge::judge_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("asSet");
    QTest::addColumn<int>("state");

    QTest::newRow("same letter") << "B"
                                 << "B" << false << 1;
    QTest::newRow("other letter") << "C"
                                  << "B" << false << 2;
    // The key is expected trimmed, full-width space included, and compared without regard to case.
    QTest::newRow("key with spaces") << "B"
                                     << " B\t" << false << 1;
    QTest::newRow("lower-case key") << "B"
                                    << "b" << false << 1;
    QTest::newRow("full-width space in key") << "B" << QStringLiteral("B\u3000") << false << 1;
    QTest::newRow("empty key") << "B"
                               << "" << false << 2;
    QTest::newRow("nothing answered") << ""
                                      << "B" << false << 0;
    QTest::newRow("nothing answered, empty key") << ""
                                                 << "" << true << 0;
    QTest::newRow("single choice is not a set") << "BA"
                                                << "AB" << false << 2;
    QTest::newRow("set in another order") << "DBA"
                                          << "ABD" << true << 1;
    QTest::newRow("set with spaced key") << "AC"
                                         << "A C" << true << 1;
    QTest::newRow("set missing a letter") << "AB"
                                          << "ABD" << true << 2;
    QTest::newRow("set with an extra letter") << "ABCD"
                                              << "ABD" << true << 2;
    // Commas are not separators: "d,b,a" as a set against "ABD" is expected wrong.
    QTest::newRow("key with commas is not split") << "ABD"
                                                  << "d,b,a" << true << 2;
    QTest::newRow("written text") << QStringLiteral("二十") << "20" << false << 2;
}

void TestAnswerJudge::judge()
{
    // QFETCH finds each column by the name given in judge_data, so renaming a column means
    // changing both slots.
    QFETCH(QString, user);
    QFETCH(QString, right);
    QFETCH(bool, asSet);
    QFETCH(int, state);
    QCOMPARE(AnswerJudge::judge(user, right, asSet), state);
}

// Rows expect the letter's place counted from A, after a leading space and case are dropped: "E"
// of 5 rows gives 4. Past the last row, no rows, empty text or a digit gives -1.
void TestAnswerJudge::firstLetterRow_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("row");
    QTest::newRow("A") << "A" << 5 << 0;
    QTest::newRow("E of five") << "E" << 5 << 4;
    QTest::newRow("F of five") << "F" << 5 << -1;
    QTest::newRow("lower case") << "c" << 5 << 2;
    QTest::newRow("leading space") << " D" << 5 << 3;
    QTest::newRow("empty") << "" << 5 << -1;
    QTest::newRow("no rows") << "A" << 0 << -1;
    QTest::newRow("digit") << "1" << 5 << -1;
}

void TestAnswerJudge::firstLetterRow()
{
    QFETCH(QString, answer);
    QFETCH(int, rows);
    QFETCH(int, row);
    QCOMPARE(AnswerJudge::firstLetterRow(answer, rows), row);
}

QTEST_APPLESS_MAIN(TestAnswerJudge)
#include "TestAnswerJudge.moc"
