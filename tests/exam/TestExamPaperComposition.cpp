/*
 * Tests how exam papers are put together: ExamPaperParts builds the parts of a paper from a layout
 * or from chosen parts, checked against a small bank copy, and reorders case-analysis parts.
 * ExamNumbering numbers the records of each list in the order the lists arrive. Each test builds
 * ExamPartData or MainQuestion records on the heap, hands them to the code under test, compares a
 * flattened string or type list, and frees the records with qDeleteAll. The dialogue tests open
 * SmallBankCopy, apply bank changes and reload question types before composing parts.
 */
#include <QtTest>

#include "core/QuestionRecords.h"
#include "db/SqliteClass.h"
#include "exam/ExamNumbering.h"
#include "exam/ExamPaperParts.h"
#include "support/SmallBankCopy.h"

// How a paper's parts are composed before its questions are drawn, and how the
// questions are numbered as they arrive.
class TestExamPaperComposition : public QObject
{
    Q_OBJECT
private slots:
    void dialogueLayouts_data();
    void dialogueLayouts();
    void unknownLayoutHasNoPart();
    void caseAnalysisPartsMoveBack_data();
    void caseAnalysisPartsMoveBack();
    void simulatedPartsSkipEmptyChoices();
    void numbering_data();
    void numbering();
};

namespace
{
// "count:type:title:memo-is-empty" per part, ";" between parts.
QString describe(const QList<ExamPartData *> &parts)
{
    // Flattens the parts so one QCOMPARE checks them all; a part with count 25, type 6 and a
    // non-empty memo gives "25:6:多选题(X型题):memo".
    QStringList texts;
    for (const ExamPartData *part : parts)
        texts << QStringLiteral("%1:%2:%3:%4")
                     .arg(part->count)
                     .arg(part->queTypeId)
                     .arg(part->title, part->memo.isEmpty() ? QStringLiteral("no memo") : QStringLiteral("memo"));
    return texts.join(QLatin1Char(';'));
}

// Only queTypeId is set and the rest keep their defaults; the caller owns and deletes the parts.
QList<ExamPartData *> partsOfTypes(const QList<int> &types)
{
    QList<ExamPartData *> parts;
    for (int type : types) {
        auto *part = new ExamPartData;
        part->queTypeId = type;
        parts << part;
    }
    return parts;
}

// A list of records as the paper threads deliver them: the group id of each record.
QList<MainQuestion *> records(const QList<int> &groupIds)
{
    // Only cateListId is set, because numbering reads the group id; the caller deletes the
    // records.
    QList<MainQuestion *> list;
    for (int id : groupIds) {
        auto *record = new MainQuestion;
        record->cateListId = id;
        list << record;
    }
    return list;
}
} // namespace

void TestExamPaperComposition::dialogueLayouts_data()
{
    // SQL run on the bank copy before the question types are reloaded, so a row can remove a type
    // or a group first.
    QTest::addColumn<QStringList>("bankChanges");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("parts");

    QTest::newRow("正高级") << QStringList() << 0 << "25:6:多选题(X型题):memo;8:4:案例分析题(A4型题):memo";
    QTest::newRow("副高级") << QStringList() << 1
                            << "25:1:单项选择题(A1型题):memo;15:6:多选题(X型题):memo;7:4:案例分析题(A4型题):memo";
    QTest::newRow("no title choice")
        << QStringList() << 2 << "60:1:单项选择题(A1型题):memo;10:7:配伍题(B1型题):memo;8:4:案例分析题(A4型题):memo";
    QTest::newRow("no type-4 group: the case part is of type 3")
        << QStringList{"delete from tCateList where queTypeId = 4"} << 2
        << "60:1:单项选择题(A1型题):memo;10:7:配伍题(B1型题):memo;8:3:案例分析题(A3型题):memo";
    QTest::newRow("a type the type table lacks: titled with its code")
        << QStringList{"delete from tQueType where queTypeId = 7"} << 2
        << "60:1:单项选择题(A1型题):memo;10:7:配伍题(7):no memo;8:4:案例分析题(A4型题):memo";
}

void TestExamPaperComposition::dialogueLayouts()
{
    QFETCH(QStringList, bankChanges);
    QFETCH(int, layout);
    QFETCH(QString, parts);

    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    QVERIFY(SmallBankCopy::exec(bankChanges));
    // Reloading after the bank changes lets part titles and memos come from the edited type table;
    // the test expects 0 here.
    QCOMPARE(SqliteClass::instance()->loadQuestionTypes(), 0);

    const QList<ExamPartData *> composed = ExamPaperParts::dialogueExamParts(layout);
    QCOMPARE(describe(composed), parts);
    // The composed parts belong to the test, so they are freed here.
    qDeleteAll(composed);
}

void TestExamPaperComposition::unknownLayoutHasNoPart()
{
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    // Layouts -1, 3 and 7 have no part list, so each must give an empty list.
    for (int layout : {-1, 3, 7})
        QVERIFY(ExamPaperParts::dialogueExamParts(layout).isEmpty());
}

void TestExamPaperComposition::caseAnalysisPartsMoveBack_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QList<int>>("order");

    // Each row gives the types in order and the order expected afterwards; in the first row, 3 and
    // 4 end up after 7.
    QTest::newRow("1,2,3,4,7") << QList<int>{1, 2, 3, 4, 7} << QList<int>{1, 2, 7, 3, 4};
    QTest::newRow("1,2,3,4") << QList<int>{1, 2, 3, 4} << QList<int>{1, 2, 4, 3};
    QTest::newRow("1,3 stays") << QList<int>{1, 3} << QList<int>{1, 3};
    QTest::newRow("1,3,6") << QList<int>{1, 3, 6} << QList<int>{1, 6, 3};
    QTest::newRow("case first") << QList<int>{3, 6, 11} << QList<int>{11, 6, 3};
    QTest::newRow("one part") << QList<int>{4} << QList<int>{4};
    QTest::newRow("none") << QList<int>{} << QList<int>{};
}

void TestExamPaperComposition::caseAnalysisPartsMoveBack()
{
    QFETCH(QList<int>, types);
    QFETCH(QList<int>, order);

    QList<ExamPartData *> parts = partsOfTypes(types);
    ExamPaperParts::moveCasePartsBack(parts);
    QCOMPARE(ExamPaperParts::typesOf(parts), order);
    qDeleteAll(parts);
}

void TestExamPaperComposition::simulatedPartsSkipEmptyChoices()
{
    SmallBankCopy bank;
    QVERIFY(bank.isOpen());
    // Type 9 has no group in the small bank; type 1 is not asked for.
    QList<ExamPartData *> chosen = partsOfTypes({1, 6, 9, 7});
    // Type 1 gets count 0 and type 9 has no group, so only the parts at index 1 and 3 should
    // remain, keeping their titles 题型1 and 题型3.
    const QList<int> counts = {0, 3, 2, 1};
    for (int i = 0; i < chosen.size(); ++i) {
        chosen[i]->count = counts.at(i);
        chosen[i]->title = QStringLiteral("题型%1").arg(i);
        chosen[i]->memo = QStringLiteral("说明%1").arg(i);
    }

    const QList<ExamPartData *> parts = ExamPaperParts::simulatedExamParts(chosen);
    QCOMPARE(describe(parts), QStringLiteral("3:6:题型1:memo;1:7:题型3:memo"));
    // The returned parts must be new objects, so freeing both lists below never deletes a part
    // twice.
    for (ExamPartData *part : parts)
        QVERIFY2(!chosen.contains(part), "the window keeps copies, never the caller's records");
    qDeleteAll(parts);
    qDeleteAll(chosen);
}

void TestExamPaperComposition::numbering_data()
{
    // Each list as the thread delivers it: "s" a list of single questions (its size),
    // "g" a group list with the group id of each record.
    QTest::addColumn<QStringList>("lists");
    QTest::addColumn<QString>("numbers");

    // The expected numbers 1 to 60 for the row with sixty single questions.
    QStringList sixty;
    for (int i = 1; i <= 60; ++i)
        sixty << QString::number(i);
    QTest::newRow("60 singles, a group of 2, a group of 3")
        << QStringList{"s:60", "g:61,61", "g:62,62,62"}
        << sixty.join(QLatin1Char(',')) + "|61.01,61.02|62.01,62.02,62.03";
    QTest::newRow("a one-question group still starts a number")
        << QStringList{"s:1", "g:7", "g:8,8"} << "1|2.01|3.01,3.02";
    QTest::newRow("singles after groups continue with the next number")
        << QStringList{"g:5,5", "s:2"} << "1.01,1.02|2,3";
    QTest::newRow("several groups in one list (simulated exam)")
        << QStringList{"g:5,5,6,7,7"} << "1.01,1.02,2.01,3.01,3.02";
    // Eleven records of group 9 check that the sub-number has two digits: the tenth is 1.10, not
    // 1.1.
    QTest::newRow("the tenth question of a case")
        << QStringList{"g:9,9,9,9,9,9,9,9,9,9,9"} << "1.01,1.02,1.03,1.04,1.05,1.06,1.07,1.08,1.09,1.10,1.11";
}

void TestExamPaperComposition::numbering()
{
    QFETCH(QStringList, lists);
    QFETCH(QString, numbers);

    ExamNumbering numbering;
    // Starts the count from the first number before the first list is delivered.
    numbering.reset();
    QStringList delivered;
    for (const QString &list : lists) {
        const QStringList parts = list.split(QLatin1Char(':'));
        QList<int> ids;
        if (parts.at(0) == QLatin1String("s")) {
            // A single list only gives its size, so ids from 1000 upward are made up for it.
            for (int i = 0; i < parts.at(1).toInt(); ++i)
                ids << 1000 + i;
        } else {
            for (const QString &id : parts.at(1).split(QLatin1Char(',')))
                ids << id.toInt();
        }
        const QList<MainQuestion *> records = ::records(ids);
        // The flag tells numberList whether this is a group list. Each list's numbers are joined
        // with "," and the lists with "|", as in the expected string.
        delivered << numbering.numberList(records, parts.at(0) == QLatin1String("g")).join(QLatin1Char(','));
        qDeleteAll(records);
    }
    QCOMPARE(delivered.join(QLatin1Char('|')), numbers);
}

QTEST_MAIN(TestExamPaperComposition)
#include "TestExamPaperComposition.moc"
