/*
 * Checks how SqliteClass stores the exam date and the saved exam reports in ConfigTable, on a
 * fresh copy of the small bank for each test function. saveReport puts the kind in value3, the
 * text in value4 and the counts in value5, then inserts the report; reportNumbers lists one kind
 * and returns its numbers sorted. The numbering tests show that a new report takes one more than
 * the largest number in use, whatever its kind. So a deleted middle number is never reused, a
 * deleted top number is, and the exam-date row's V5 never counts as a number. Other tests cover
 * the newest-first listing, the reading of the exam-date row and the reporting of a failed save.
 */
#include "db/SqliteClass.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QtTest>

#include <memory>

// ConfigTable: the exam date and the saved reports, numbered 1, 2, 3, ... whether
// the bank declares V5 as integer or as text and whether the exam-date row exists.
class TestSavedReports : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void numbering_data();
    void numbering();
    void nextNumberAfterDelete_data();
    void nextNumberAfterDelete();
    void reportTextIsStoredUnchanged();
    void listsOneKindNewestFirst();
    void examDateRow();
    void keyWithTwoRowsReadsTheLast();
    void failedSaveIsReported();

private:
    // The default counts give every test report the same "10/6/3".
    static int saveReport(int kind, const QString &text = QStringLiteral("<p>report</p>"),
                          const QString &counts = QStringLiteral("10/6/3"));
    // Numbers are sorted because the listing comes newest first; {-1} tells a failed read apart
    // from an empty one.
    static QList<int> reportNumbers(int kind);
    // The first call inserts the ExamTime row and later calls update that same row.
    static void setExamDate(const QString &date);

    // Declared before m_bank, so it outlives the bank copy.
    TempWorkDir m_workDir;
    QScopedPointer<SmallBankCopy> m_bank;
};

void TestSavedReports::init()
{
    m_bank.reset(new SmallBankCopy);
    QVERIFY(m_bank->isOpen());
}

void TestSavedReports::cleanup()
{
    m_bank.reset();
}

int TestSavedReports::saveReport(int kind, const QString &text, const QString &counts)
{
    SqliteData report;
    report.value3 = QString::number(kind);
    report.value4 = text;
    report.value5 = counts;
    return SqliteClass::instance()->insertExamReport(&report);
}

QList<int> TestSavedReports::reportNumbers(int kind)
{
    QList<SqliteData *> list;
    // Any non-zero result counts as a failure.
    if (SqliteClass::instance()->getExamReports(list, kind) != 0)
        return {-1};
    QList<int> numbers;
    for (SqliteData *row : qAsConst(list))
        numbers.append(row->value1.toInt());
    // The listed rows belong to the caller and are freed here.
    qDeleteAll(list);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

void TestSavedReports::setExamDate(const QString &date)
{
    SqliteData values;
    values.value1 = date;
    QCOMPARE(SqliteClass::instance()->setConfigTableRow(QStringLiteral("ExamTime"), &values), 0);
}

void TestSavedReports::numbering_data()
{
    QTest::addColumn<QString>("v5Type");
    // 0 leaves out the exam-date row, 1 inserts it and 2 inserts it then updates it.
    QTest::addColumn<int>("examDateWrites");
    QTest::newRow("integer V5") << "INTEGER" << 0;
    QTest::newRow("integer V5, exam date inserted") << "INTEGER" << 1;
    QTest::newRow("integer V5, exam date updated") << "INTEGER" << 2;
    QTest::newRow("text V5") << "TEXT" << 0;
    QTest::newRow("text V5, exam date inserted") << "TEXT" << 1;
    QTest::newRow("text V5, exam date updated") << "TEXT" << 2;
}

void TestSavedReports::numbering()
{
    QFETCH(QString, v5Type);
    QFETCH(int, examDateWrites);
    // The table is rebuilt with V5 declared as the row's type, so report numbers are stored under
    // that affinity.
    QVERIFY(SmallBankCopy::exec(
        {"drop table ConfigTable",
         "create table ConfigTable (Key TEXT, V1 TEXT, V2 TEXT, V3 TEXT, V4 TEXT, V5 " + v5Type + ")"}));
    // The exam-date row holds '' in V5 after its insert and '0' after an update.
    for (int i = 0; i < examDateWrites; ++i)
        setExamDate(i == 0 ? "2025-08-23" : "2025-09-01");

    QList<int> expected;
    // Twelve reports reach two-digit numbers, where text ordering under a TEXT V5 would put '9'
    // above '12'.
    for (int n = 1; n <= 12; ++n) {
        QCOMPARE(saveReport(1), 0);
        expected.append(n);
    }
    QCOMPARE(reportNumbers(1), expected);

    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->deleteExamReport(10), 0);
    expected.removeOne(10);
    QCOMPARE(reportNumbers(1), expected);
    // 11 reports remain, plus the exam-date row when one was written.
    QCOMPARE(SmallBankCopy::scalar("select count(*) from ConfigTable").toInt(), 11 + (examDateWrites ? 1 : 0));
    QString text = "kept";
    QString counts = "kept";
    // Reading a deleted number still returns 0 and leaves both outputs as they were.
    QCOMPARE(sqlite->getExamReportContent(10, text, counts), 0);
    QCOMPARE(text, QStringLiteral("kept"));

    QCOMPARE(saveReport(1), 0);
    // With 10 deleted from 1 to 12, the largest number is still 12, so the next report is 13.
    QCOMPARE(reportNumbers(1).last(), 13);
    if (examDateWrites) {
        SqliteData *row = nullptr;
        QCOMPARE(sqlite->getConfigTableRow("ExamTime", row), 0);
        QVERIFY(row);
        // Saving reports leaves the exam date as it was last set.
        QCOMPARE(row->value1, examDateWrites == 1 ? QStringLiteral("2025-08-23") : QStringLiteral("2025-09-01"));
        delete row;
    }
}

void TestSavedReports::nextNumberAfterDelete_data()
{
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("next");
    // After deleting 2 from 1, 2, 3, the largest is 3, so the next is 4.
    QTest::newRow("a middle number is not reused") << 2 << 4;
    // Deleting 3 leaves 2 as the largest, so 3 is handed out again.
    QTest::newRow("the largest number is reused") << 3 << 3;
    QTest::newRow("a missing number deletes nothing") << 7 << 4;
    QTest::newRow("number 0 deletes nothing") << 0 << 4;
}

void TestSavedReports::nextNumberAfterDelete()
{
    QFETCH(int, deleted);
    QFETCH(int, next);
    // The insert followed by an update leaves '0' in the exam-date row's V5.
    setExamDate("2025-08-23");
    setExamDate("2025-09-01");
    for (int i = 0; i < 3; ++i)
        QCOMPARE(saveReport(2), 0);

    // Deleting a number that does not exist still returns 0.
    QCOMPARE(SqliteClass::instance()->deleteExamReport(deleted), 0);
    // The exam-date row (V5 '0') is never taken for report 0.
    QCOMPARE(SmallBankCopy::scalar("select count(*) from ConfigTable where Key = 'ExamTime'").toInt(), 1);
    QCOMPARE(saveReport(2), 0);
    QCOMPARE(reportNumbers(2).last(), next);
}

void TestSavedReports::reportTextIsStoredUnchanged()
{
    // Quotes, a percent sign, an arg placeholder, a backslash and SQL text must all come back
    // exactly as written.
    const QString text = QStringLiteral("<p style=\"color:red\">考生's 成绩: 60% 'ok' %1 \\ ; drop table tQue;--</p>");
    SqliteData report;
    report.value3 = "3";
    report.value4 = text;
    report.value5 = "100/60/30";
    SqliteClass *sqlite = SqliteClass::instance();
    QCOMPARE(sqlite->insertExamReport(&report), 0);
    // The insert leaves the caller's text as it was.
    QCOMPARE(report.value4, text);

    QString storedText;
    QString counts;
    // The first report in a fresh bank is number 1.
    QCOMPARE(sqlite->getExamReportContent(1, storedText, counts), 0);
    QCOMPARE(storedText, text);
    QCOMPARE(counts, QStringLiteral("100/60/30"));
}

void TestSavedReports::listsOneKindNewestFirst()
{
    // Kinds 0, 1, 0 get numbers 1, 2, 3, because all kinds share one sequence.
    QCOMPARE(saveReport(0), 0);
    QCOMPARE(saveReport(1), 0);
    QCOMPARE(saveReport(0), 0);
    // Saving times a minute apart, the first saved the newest.
    QVERIFY(SmallBankCopy::exec({"update ConfigTable set V1 = '2025-01-01 10:02:00' where V5 = 1",
                                 "update ConfigTable set V1 = '2025-01-01 10:01:00' where V5 = 3"}));

    QList<SqliteData *> list;
    QCOMPARE(SqliteClass::instance()->getExamReports(list, 0), 0);
    QCOMPARE(list.size(), 2);
    // Report 1 is listed first because its time, 10:02, is later; the time is read from V1.
    QCOMPARE(list.at(0)->value1, QStringLiteral("1"));
    QCOMPARE(list.at(0)->value3, QStringLiteral("0"));
    QCOMPARE(list.at(0)->time, QDateTime(QDate(2025, 1, 1), QTime(10, 2)));
    QCOMPARE(list.at(1)->value1, QStringLiteral("3"));
    qDeleteAll(list);

    QCOMPARE(reportNumbers(1), QList<int>{2});
    // A kind with no reports gives an empty list and a 0 result.
    QCOMPARE(reportNumbers(4), QList<int>{});
}

void TestSavedReports::examDateRow()
{
    SqliteClass *sqlite = SqliteClass::instance();
    SqliteData *row = nullptr;
    // A missing row returns 0 and leaves the pointer null.
    QCOMPARE(sqlite->getConfigTableRow("ExamTime", row), 0);
    QVERIFY(!row);

    setExamDate("2025-08-23");
    QCOMPARE(sqlite->getConfigTableRow("ExamTime", row), 0);
    QVERIFY(row);
    QCOMPARE(row->value1, QStringLiteral("2025-08-23"));
    // After the insert V5 is empty; after the update it is '0', and the table still holds only the
    // one row.
    QCOMPARE(row->value5, QString());
    delete row;
    row = nullptr;

    setExamDate("2025-09-01");
    QCOMPARE(sqlite->getConfigTableRow("ExamTime", row), 0);
    QVERIFY(row);
    QCOMPARE(row->value1, QStringLiteral("2025-09-01"));
    QCOMPARE(row->value5, QStringLiteral("0"));
    delete row;
    QCOMPARE(SmallBankCopy::scalar("select count(*) from ConfigTable").toInt(), 1);
    // The exam-date row is never listed as a report of any kind.
    for (int kind = 0; kind <= 4; ++kind)
        QCOMPARE(reportNumbers(kind), QList<int>{});
}

void TestSavedReports::keyWithTwoRowsReadsTheLast()
{
    // A bank written by an older program may hold the exam date twice; the later row is the newer date.
    QVERIFY(SmallBankCopy::exec({"insert into ConfigTable (Key, V1, V5) values('ExamTime', '2025-08-23', '')",
                                 "insert into ConfigTable (Key, V1, V5) values('ExamTime', '2025-09-01', '0')"}));
    SqliteData *row = nullptr;
    QCOMPARE(SqliteClass::instance()->getConfigTableRow("ExamTime", row), 0);
    QVERIFY(row);
    // The row is freed when the test ends, even if a comparison fails first.
    const std::unique_ptr<SqliteData> owned(row);
    QCOMPARE(row->value1, QStringLiteral("2025-09-01"));
    QCOMPARE(row->value5, QStringLiteral("0"));
}

void TestSavedReports::failedSaveIsReported()
{
    QVERIFY(SmallBankCopy::exec({"drop table ConfigTable"}));
    SqliteClass *sqlite = SqliteClass::instance();
    // With the table gone the save returns -1, and lastError names the step that failed.
    QCOMPARE(saveReport(1), -1);
    QVERIFY2(sqlite->lastError().startsWith("[Error:]InsertExamTable:select max("), qPrintable(sqlite->lastError()));
    QList<SqliteData *> list;
    // A failed listing returns -1 and adds nothing to the list.
    QCOMPARE(sqlite->getExamReports(list, 1), -1);
    QVERIFY(list.isEmpty());
}

QTEST_GUILESS_MAIN(TestSavedReports)
#include "TestSavedReports.moc"
