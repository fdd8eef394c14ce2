/*
 * Checks what ViewReport::setTalkExamReport does with a paper built in memory. It checks the plain
 * text the hidden window writes, the summary label's counts, and the single row it inserts into
 * ConfigTable of a fresh copy of the small bank. The paper records come from group() and part(),
 * which keep ownership in m_groups and m_parts until cleanup(), after each test's local window is
 * gone. init() must load the question types before any group is built, because group() and memo()
 * look types up in them, and it requires an empty ConfigTable so the first stored report gets key
 * 1. Further tests cover kinds outside 0 to 4, a failed insert, texts that look like markup,
 * picture tags, quotes, and null or empty groups.
 */
#include "db/SqliteClass.h"
#include "exam/ViewReport.h"
#include "support/SaveFailureBoxes.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include "ViewReportFixture.h"

#include <QtTest>

#include <memory>
#include <vector>

// The report of a handed-in paper: what the hidden report window writes (headings,
// stems, numbered questions, options, answers), the counts it shows, and the row it
// stores at once in the small demo bank.
class TestViewReportExamReport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void reportText_data();
    void reportText();
    void headingsFollowTypeChanges_data();
    void headingsFollowTypeChanges();
    void storedRow_data();
    void storedRow();
    void textsStayAsWritten_data();
    void textsStayAsWritten();
    void picturesInStoredHtml_data();
    void picturesInStoredHtml();
    void quoteRoundTrips();
    void reportsAreNumberedInTurn();
    void kindOutsideTheRangeStoresNothing_data();
    void kindOutsideTheRangeStoresNothing();
    void failedInsertIsToldAndLogged();
    void groupWithoutQuestionIsSkipped();

private:
    // One record of a paper as the exam window holds it: a group with its question(s),
    // each answered or not. Options are "letter=text".
    struct Question
    {
        QString text;
        QStringList options;
        QString answer;
        QString userAnswer;
        // Becomes SubQuestion::userStatus; these papers use 1 for a right answer, 2 for a wrong
        // one and 0 for unanswered, which is how the summary's right, wrong and unanswered counts
        // line up.
        int status = 0;
    };
    // Builds a group of the given type with one SubQuestion per entry and returns a pointer the
    // test keeps owning through m_groups. Each option is split at its first '=': "A=甲" gives name
    // "A" and text "甲", and "A=x=y" would give text "x=y".
    MainQuestion *group(int cateListId, int typeId, const QString &stem, const QList<Question> &questions);
    // Wraps groups in a part record owned through m_parts; the groups are only pointed at, so one
    // group could sit in two parts.
    ExamPartData *part(int typeId, const QString &memo, const QList<MainQuestion *> &groups);
    // Three singles (right, wrong, unanswered) of type 1 and one group of type 3 that
    // shares a stem; the group is one record holding both its questions, or, as the exam
    // window receives it, one record per question.
    QList<ExamPartData *> paperOfSinglesAndAGroup(bool groupAsOneRecord);
    // The heading text a type's section is expected to start with, taken from the types loaded in
    // init(); empty for a type id with no record.
    static QString memo(int typeId);
    static QString reportText(const ViewReport &window) { return ViewReportFixture::editor(window)->toPlainText(); }
    // ConfigTable is where a handed-in report is stored; init() expects it empty.
    static int reportRows() { return SmallBankCopy::scalar("select count(*) from ConfigTable").toInt(); }

    std::unique_ptr<TempWorkDir> m_folder;
    std::unique_ptr<SmallBankCopy> m_bank;
    // The paper's records, which stay the exam window's (here the test's).
    std::vector<std::unique_ptr<ExamPartData>> m_parts;
    // Holds every group made by group(), including those a test hands straight to a part.
    std::vector<std::unique_ptr<MainQuestion>> m_groups;
};

void TestViewReportExamReport::init()
{
    m_folder = std::make_unique<TempWorkDir>();
    m_bank = std::make_unique<SmallBankCopy>();
    QVERIFY(m_bank->isOpen());
    // Must succeed before group() or memo() run, as both look types up in what this loads.
    QVERIFY2(SqliteClass::instance()->loadQuestionTypes() == 0, qPrintable(SqliteClass::instance()->lastError()));
    // With no earlier row, the first report stored in a test gets key 1 and number 1.
    QCOMPARE(reportRows(), 0);
}

void TestViewReportExamReport::cleanup()
{
    // Parts go before the groups they point to, and the bank copy before its work folder.
    m_parts.clear();
    m_groups.clear();
    m_bank.reset();
    m_folder.reset();
}

MainQuestion *TestViewReportExamReport::group(int cateListId, int typeId, const QString &stem,
                                              const QList<Question> &questions)
{
    auto *record = new MainQuestion;
    m_groups.emplace_back(record);
    record->cateListId = cateListId;
    record->queTypeId = typeId;
    record->publicQueText = stem;
    // Gives the group the type record the report reads; an id the bank lacks, such as 99, leaves
    // the group to be headed by its part's memo.
    SqliteClass::instance()->getQuestionType(record->queType, typeId);
    for (const Question &question : questions) {
        auto *sub = new SubQuestion;
        sub->cateListId = cateListId;
        sub->queText = question.text;
        sub->answer = question.answer;
        sub->userAnswer = question.userAnswer;
        sub->userStatus = question.status;
        for (const QString &option : question.options) {
            auto *choice = new QuestionOption;
            // section(0, 0) takes what precedes the first '='; section(1) takes everything after
            // it.
            choice->optName = option.section(QLatin1Char('='), 0, 0);
            choice->optText = option.section(QLatin1Char('='), 1);
            sub->options.append(choice);
        }
        record->queList.append(sub);
    }
    return record;
}

ExamPartData *TestViewReportExamReport::part(int typeId, const QString &memo, const QList<MainQuestion *> &groups)
{
    auto *record = new ExamPartData;
    m_parts.emplace_back(record);
    record->queTypeId = typeId;
    record->memo = memo;
    record->questions = groups;
    return record;
}

QString TestViewReportExamReport::memo(int typeId)
{
    QuestionTypeData *type = nullptr;
    SqliteClass::instance()->getQuestionType(type, typeId);
    return type ? type->memo : QString();
}

QList<ExamPartData *> TestViewReportExamReport::paperOfSinglesAndAGroup(bool groupAsOneRecord)
{
    const QStringList ab{"A=甲", "B=乙"};
    const Question first{"牙齿萌出的顺序？", ab, "A", "A", 1};
    const Question second{"恒牙的数目？", ab, "B", "A", 2};
    const Question third{"乳牙的数目？", ab, "A", "", 0};
    const Question caseFirst{"最可能的诊断？", ab, "B", "", 0};
    const Question caseSecond{"首选的治疗？", ab, "B", "B", 1};
    const QString stem = "患者男，45岁，左下后牙自发痛。";
    QList<MainQuestion *> caseGroups;
    if (groupAsOneRecord)
        caseGroups = {group(15, 3, stem, {caseFirst, caseSecond})};
    else
        caseGroups = {group(15, 3, stem, {caseFirst}), group(15, 3, stem, {caseSecond})};
    // Three singles of type 1 with cateListIds 1, 2 and 4 in one part, then the case group(s) of
    // type 3 with cateListId 15 in a second part.
    return {part(1, "part memo", {group(1, 1, "", {first}), group(2, 1, "", {second}), group(4, 1, "", {third})}),
            part(3, "part memo", caseGroups)};
}

void TestViewReportExamReport::reportText_data()
{
    // groupAsOneRecord selects the paper's shape; caseQuestions is the expected tail of the
    // report; summary is the label's exact HTML.
    QTest::addColumn<bool>("groupAsOneRecord");
    QTest::addColumn<QString>("caseQuestions");
    QTest::addColumn<QString>("summary");

    const QString caseFirst = "\t(1) 最可能的诊断？\n\t\tA甲\n\n\t\tB乙\n\n\t\t正确答案：B 您的答案：\n\n";
    // Only a record's first question is the exam's: the one record counts once.
    QTest::newRow("the group in one record")
        << true << caseFirst
        << "\t总题：4题  正确：1题  错误：<font color=\"#FF0000\">1</font>题 未做:<font color=\"#FF0000\">2</font>题  ";
    // Five records: the answered second case question adds a fifth total and a second right one,
    // while wrong and unanswered stay at 1 and 2.
    QTest::newRow("one record per question, as an exam holds them")
        << false << caseFirst + "\t(2) 首选的治疗？\n\t\tA甲\n\n\t\tB乙\n\n\t\t正确答案：B 您的答案：B\n\n"
        << "\t总题：5题  正确：2题  错误：<font color=\"#FF0000\">1</font>题 未做:<font color=\"#FF0000\">2</font>题  ";
}

void TestViewReportExamReport::reportText()
{
    QFETCH(bool, groupAsOneRecord);
    QFETCH(QString, caseQuestions);
    QFETCH(QString, summary);

    ViewReport window(nullptr);
    // Kind 0 is within the stored range, so this also writes a row, which this test does not
    // inspect.
    window.setTalkExamReport(paperOfSinglesAndAGroup(groupAsOneRecord), 0);

    // Each single is a group of its own: a line break and its empty stem before it. Every
    // option line ends in a line break, and so an empty line follows it.
    const QString expected = memo(1) + "\n\n\n" +
                             "\t(1) 牙齿萌出的顺序？\n\t\tA甲\n\n\t\tB乙\n\n\t\t正确答案：A 您的答案：A\n\n" + "\n\n" +
                             "\t(2) 恒牙的数目？\n\t\tA甲\n\n\t\tB乙\n\n\t\t正确答案：B 您的答案：A\n\n" + "\n\n" +
                             "\t(3) 乳牙的数目？\n\t\tA甲\n\n\t\tB乙\n\n\t\t正确答案：A 您的答案：\n\n" + memo(3) +
                             "\n\n" + "患者男，45岁，左下后牙自发痛。\n" + caseQuestions;
    // The expected text ends in "\n\n", and the document's plain text lacks the very last line
    // break, so one character is dropped before comparing.
    QCOMPARE(reportText(window), expected.chopped(1));
    QCOMPARE(ViewReportFixture::summary(window)->text(), summary);
    // Writing the report does not show the window.
    QVERIFY(!window.isVisible());
}

void TestViewReportExamReport::headingsFollowTypeChanges_data()
{
    QTest::addColumn<QList<int>>("groupTypes");
    // Each entry of headings is a type id whose memo heads a section, or -1 for the part's own
    // memo.
    QTest::addColumn<QList<int>>("headings");

    QTest::newRow("two groups of one type: one heading") << QList<int>{1, 1} << QList<int>{1};
    QTest::newRow("a type again after another: headed again") << QList<int>{1, 6, 1} << QList<int>{1, 6, 1};
    // The exam window overwrites a type it cannot find in the bank; such a group is headed
    // by its part.
    QTest::newRow("groups without a type record: the part's heading, once") << QList<int>{99, 99} << QList<int>{-1};
}

void TestViewReportExamReport::headingsFollowTypeChanges()
{
    QFETCH(QList<int>, groupTypes);
    QFETCH(QList<int>, headings);

    QList<ExamPartData *> parts;
    // Distinct ids and question texts keep every group apart in the written report.
    int groupId = 1;
    for (int typeId : groupTypes) {
        const Question question{QStringLiteral("题%1").arg(groupId), {"A=甲"}, "A", "", 0};
        parts.append(part(typeId, "本部分的说明", {group(groupId++, typeId, "", {question})}));
    }
    ViewReport window(nullptr);
    // Kind 1 also stores a row, which is ignored here.
    window.setTalkExamReport(parts, 1);

    QStringList expected;
    for (int typeId : headings)
        expected.append(typeId < 0 ? QStringLiteral("本部分的说明") : memo(typeId));
    QStringList written;
    // Questions, options and answers start with a tab and the stems here are empty, so the only
    // other non-empty lines are headings.
    for (const QString &line : reportText(window).split('\n')) {
        if (!line.isEmpty() && !line.startsWith('\t'))
            written.append(line);
    }
    QCOMPARE(written, expected);
}

void TestViewReportExamReport::storedRow_data()
{
    QTest::addColumn<int>("kind");
    // Kinds 0 to 4 are the ones a row is stored for; kindOutsideTheRangeStoresNothing covers the
    // rest.
    for (int kind = 0; kind <= 4; ++kind)
        QTest::addRow("kind %d", kind) << kind;
}

void TestViewReportExamReport::storedRow()
{
    QFETCH(int, kind);

    ViewReport window(nullptr);
    window.setTalkExamReport(paperOfSinglesAndAGroup(true), kind);

    QCOMPARE(reportRows(), 1);
    QSqlQuery row(SmallBankCopy::connection());
    QVERIFY(row.exec("select Key, V1, V2, V3, V4, V5 from ConfigTable"));
    QVERIFY(row.next());
    // Columns as read: Key, V1 a timestamp, V2 the kind, V3 the report HTML, V4 the counts, V5 the
    // report's number.
    QCOMPARE(row.value(0).toString(), QString("1"));
    QVERIFY2(QDateTime::fromString(row.value(1).toString(), "yyyy-MM-dd hh:mm:ss").isValid(),
             qPrintable(row.value(1).toString()));
    QCOMPARE(row.value(2).toString(), QString::number(kind));
    // Every kind stores the same counts: total, right, unanswered.
    QCOMPARE(row.value(4).toString(), QString("4/1/2"));
    QCOMPARE(row.value(5).toInt(), 1);

    // The stored HTML shows the report as it was written.
    QTextDocument stored;
    stored.setHtml(row.value(3).toString());
    // Loading V3 back into a document must reproduce the window's plain text exactly.
    QCOMPARE(stored.toPlainText(), reportText(window));
}

void TestViewReportExamReport::textsStayAsWritten_data()
{
    QTest::addColumn<QString>("questionText");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("userAnswer");

    QTest::newRow("a text that looks like HTML") << "<b>牙釉质</b>的主要成分&amp;"
                                                 << "A"
                                                 << "B";
    // Placeholders check the texts are not passed through QString::arg along the way.
    QTest::newRow("placeholders in the texts") << "占%1的%2"
                                               << "50%2"
                                               << "%1";
    QTest::newRow("a line break in the text") << "第一行\n第二行"
                                              << "A"
                                              << "";
}

void TestViewReportExamReport::textsStayAsWritten()
{
    QFETCH(QString, questionText);
    QFETCH(QString, answer);
    QFETCH(QString, userAnswer);

    // The option carries markup too, to check it is written as plain characters rather than as
    // italics.
    const Question question{questionText, {"A=<i>甲</i>"}, answer, userAnswer, 2};
    ViewReport window(nullptr);
    window.setTalkExamReport({part(1, "", {group(1, 1, "", {question})})}, 0);

    const QString text = reportText(window);
    QVERIFY2(text.contains("\t(1) " + questionText + "\n"), qPrintable(text));
    QVERIFY2(text.contains("\t\tA<i>甲</i>\n"), qPrintable(text));
    // The two-argument arg() substitutes in one pass, so the "%2" inside an answer of "50%2" stays
    // literal and does not pick up the second argument.
    QVERIFY2(text.contains(QString("\t\t正确答案：%1 您的答案：%2\n").arg(answer, userAnswer)), qPrintable(text));
}

void TestViewReportExamReport::picturesInStoredHtml_data()
{
    QTest::addColumn<QString>("questionText");
    QTest::addColumn<QString>("storedImage");
    QTest::addColumn<QString>("storedText");

    QTest::newRow("a picture of the bank's images") << "见图[tu1.png]"
                                                    << "/images/tu1.png\"" << QString();
    // A name that leaves the images folder is no picture: it stays text.
    QTest::newRow("a name leaving the images folder") << "见图[../x.png]" << QString() << "[../x.png]";
}

void TestViewReportExamReport::picturesInStoredHtml()
{
    QFETCH(QString, questionText);
    QFETCH(QString, storedImage);
    QFETCH(QString, storedText);

    const Question question{questionText, {"A=甲"}, "A", "A", 1};
    ViewReport window(nullptr);
    // Kind 2 stores the report, whose V3 is read below.
    window.setTalkExamReport({part(1, "", {group(1, 1, "", {question})})}, 2);

    // In the hidden window the tag stays as written; the stored report shows the picture.
    QVERIFY(reportText(window).contains(questionText));
    const QString html = SmallBankCopy::scalar("select V3 from ConfigTable").toString();
    if (storedImage.isEmpty()) {
        QVERIFY2(!html.contains("<img"), qPrintable(html));
        QVERIFY2(html.contains(storedText), qPrintable(html));
    } else {
        // The picture's src is expected to be the bank folder followed by "/images/tu1.png" and
        // the closing quote.
        const QString image = QString("<img src=\"%1%2").arg(m_bank->folder(), storedImage);
        QVERIFY2(html.contains(image), qPrintable(html));
    }
}

// An apostrophe in the question and the option must survive the insert and reading the report back
// by key 1.
void TestViewReportExamReport::quoteRoundTrips()
{
    const Question question{"患者's 主诉", {"A=it's"}, "A", "A", 1};
    ViewReport window(nullptr);
    window.setTalkExamReport({part(1, "", {group(1, 1, "", {question})})}, 0);

    QString text;
    QString counts;
    QCOMPARE(SqliteClass::instance()->getExamReportContent(1, text, counts), 0);
    // One record, answered right, none unanswered.
    QCOMPARE(counts, QString("1/1/0"));
    // A second window shows the stored HTML the way a saved report would be viewed.
    ViewReport view;
    view.setReportHtml(text);
    QVERIFY(ViewReportFixture::waitUntilShown(view));
    const QString shown = ViewReportFixture::editor(view)->toPlainText();
    QVERIFY2(shown.contains("\t(1) 患者's 主诉") && shown.contains("\t\tAit's"), qPrintable(shown));
}

void TestViewReportExamReport::reportsAreNumberedInTurn()
{
    const Question question{"题", {"A=甲"}, "A", "A", 1};
    QList<int> expected;
    for (int n = 1; n <= 12; ++n) {
        ViewReport window(nullptr);
        // n % 5 stays within 0 to 4, so each of the twelve calls stores a row.
        window.setTalkExamReport({part(1, "", {group(n, 1, "", {question})})}, n % 5);
        expected.append(n);
    }
    // Past 9 too: numbers compare as numbers.
    QCOMPARE(SmallBankCopy::column("select V5 from ConfigTable order by rowid"), expected);
    QCOMPARE(SmallBankCopy::column("select Key from ConfigTable order by rowid"), expected);
}

void TestViewReportExamReport::kindOutsideTheRangeStoresNothing_data()
{
    QTest::addColumn<int>("kind");
    // 5 is the first kind past the stored range and -1 is below it.
    QTest::newRow("7") << 7;
    QTest::newRow("5") << 5;
    QTest::newRow("-1") << -1;
}

void TestViewReportExamReport::kindOutsideTheRangeStoresNothing()
{
    QFETCH(int, kind);

    ViewReport window(nullptr);
    window.setTalkExamReport(paperOfSinglesAndAGroup(true), kind);
    QCOMPARE(reportRows(), 0);
    // Saving again with the same kind returns 0 and still adds no row.
    QCOMPARE(window.saveReport(kind), 0);
    QCOMPARE(reportRows(), 0);
    // The report itself was written all the same.
    QVERIFY(reportText(window).contains("\t(3) 乳牙的数目？"));
}

void TestViewReportExamReport::failedInsertIsToldAndLogged()
{
    // Without the table the insert fails.
    QVERIFY(SmallBankCopy::exec({"drop table ConfigTable"}));
    ViewReport window(nullptr);
    // The expected debug message has to be announced before the call that logs it.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^\\[Error:\\]InsertExamTable:"));
    window.setTalkExamReport(paperOfSinglesAndAGroup(true), 0);
    QVERIFY(!window.isVisible());
    // The failure during setTalkExamReport shows exactly one message box and still leaves the
    // window hidden.
    QCOMPARE(SaveFailureBoxes::shown(), QStringList{"考试报告没有保存:写入磁盘时出错."});
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^\\[Error:\\]InsertExamTable:"));
    QCOMPARE(window.saveReport(0), -1);
    QCOMPARE(SaveFailureBoxes::shown().size(), 1);
    // The box record is cleared so later tests start from none.
    SaveFailureBoxes::reset();
}

void TestViewReportExamReport::groupWithoutQuestionIsSkipped()
{
    const Question question{"唯一的题", {"A=甲"}, "A", "", 0};
    auto *empty = group(2, 1, "空组", {});
    ViewReport window(nullptr);
    // A group without questions, a null group and a null part must all be skipped without stopping
    // the report.
    window.setTalkExamReport({part(1, "", {empty, nullptr, group(1, 1, "", {question})}), nullptr}, 0);

    const QString text = reportText(window);
    QVERIFY2(!text.contains("空组"), qPrintable(text));
    QVERIFY2(text.contains("\t(1) 唯一的题"), qPrintable(text));
    // Only the one real question is counted: 1 in total, 0 right, 1 unanswered.
    QCOMPARE(SmallBankCopy::scalar("select V4 from ConfigTable").toString(), QString("1/0/1"));
}

QTEST_MAIN(TestViewReportExamReport)
#include "TestViewReportExamReport.moc"
