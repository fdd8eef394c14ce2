/*
 * Runs many SqliteClass reads and writes twice: on a bank copy whose columns have no declared
 * types, and on the typed demo bank. Each result, or the state left in the tables, must equal what
 * the sqlite3 command gets from the matching literal statements on a plain twin of the same bank.
 * A Case bundles the call, the literal statements, and either a picker that turns the literal's
 * rows into the expected rows or, for a write, the selects whose output must agree between both
 * databases afterwards. The data function crosses every case list with both banks. The test
 * function opens the bank, makes its twin, adds the ConfigTable rows to both, runs the call, and
 * then runs the literal on the twin.
 */
#include "db/SqliteClass.h"
#include "support/SmallBankCopy.h"
#include "support/SqliteCli.h"
#include "support/TempWorkDir.h"
#include "support/UntypedBankCopy.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QtTest>

#include <functional>
#include <memory>

// The queries compare and write quoted literals ('112', '1'). In a column without a
// declared type that holds texts only a text equals them, so every query must find and
// write the same rows as its literal statement, run by Debian's sqlite3 on a plain twin
// of the bank: on a bank without declared types and on the typed demo bank alike.

namespace
{
using Rows = QStringList;

// One question to both banks: the method's result as rows of "|"-joined cells, and the
// literal statements whose result it must equal.
struct Case
{
    // Returns "|"-joined rows, or a single "failed: …" row carrying lastError, so a failure shows
    // its message in the comparison output.
    std::function<Rows()> call;
    // The statements with the values written into them as quoted literals.
    QStringList literal;
    // The rows the call must give, picked from the literal's rows; unset for a write,
    // which must return 0 and leave the `readBack` rows as the literal leaves them.
    std::function<Rows(const SqliteCli::Rows &)> expected;
    // Run on both databases after a write. Most wrap columns in quote(), so integer 1 prints as 1
    // and text '1' prints as '1', and a write that stored a value of another storage class than
    // the literal would show up.
    QStringList readBack;
    // Random draws: rows compared as sets.
    bool anyOrder = false;
};

// Each case runs once per value, tagged "untyped" or "typed demo".
enum class Bank { Untyped, TypedDemo };
} // namespace

// Registers Case and Bank as metatypes so they can be QTest data columns. Case's default members
// make it default-constructible and copyable.
Q_DECLARE_METATYPE(Case)
Q_DECLARE_METATYPE(Bank)

namespace
{
// The exam-date row twice (a reader takes the last) and three saved reports.
const QStringList kConfigRows = {
    "BEGIN",
    "insert into ConfigTable (Key, V1, V2, V3, V4, V5) values('ExamTime', '2025-08-23', '', '', '', '')",
    "insert into ConfigTable (Key, V1, V2, V3, V4, V5) values('ExamTime', '2025-09-01', '', '', '', '0')",
    "insert into ConfigTable (Key, V1, V2, V3, V4, V5) values('1', '2024-05-06 10:00:00', '1', '<p>一</p>', "
    "'10/6/3', '1')",
    "insert into ConfigTable (Key, V1, V2, V3, V4, V5) values('2', '2024-05-07 10:00:00', '0', '<p>二</p>', '5/3/1', "
    "'2')",
    "insert into ConfigTable (Key, V1, V2, V3, V4, V5) values('3', '2024-05-08 10:00:00', '1', '<p>三</p>', '8/8/0', "
    "'3')",
    "COMMIT",
};

// All keeps every row, First the first and Last the last.
enum class Pick { All, First, Last };

// The given cells of the literal's rows.
std::function<Rows(const SqliteCli::Rows &)> cells(const QList<int> &columns, Pick pick = Pick::All)
{
    // Captures the column list and pick by value, because the lambda outlives this call.
    return [columns, pick](const SqliteCli::Rows &rows) {
        Rows picked;
        for (const QStringList &row : rows) {
            QStringList values;
            for (int column : columns)
                values.append(row.value(column));
            picked.append(values.join(QLatin1Char('|')));
        }
        // An empty result stays empty, so First or Last on no rows yields no row at all.
        if (picked.isEmpty() || pick == Pick::All)
            return picked;
        return Rows{pick == Pick::First ? picked.constFirst() : picked.constLast()};
    };
}

// Reads lastError at the moment of the failure, before a later call can replace it.
Rows failed()
{
    return {QStringLiteral("failed: ") + SqliteClass::instance()->lastError()};
}

Rows number(int value)
{
    return {QString::number(value)};
}

// Only a result of 0 keeps the text; anything else becomes the failure row.
Rows textOr(int result, const QString &text)
{
    return result == 0 ? Rows{text} : failed();
}

QString timeText(const QDateTime &time)
{
    // Seconds precision, in the form the literal statements store and print.
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// value1..value5 and the time of each record, or the cells named by `fields` ("1" for value1).
Rows recordRows(int result, QList<SqliteData *> records, const QString &fields)
{
    // Each character of fields is a digit 1 to 9: 1–8 pick value1–value8 and 9 picks the time. For
    // example, "123459" gives value1 to value5 and then the time.
    Rows rows;
    for (const SqliteData *record : qAsConst(records)) {
        const QString all[] = {record->value1, record->value2, record->value3, record->value4,        record->value5,
                               record->value6, record->value7, record->value8, timeText(record->time)};
        QStringList values;
        for (const QChar field : fields)
            values.append(all[field.digitValue() - 1]);
        rows.append(values.join(QLatin1Char('|')));
    }
    // Frees every record, even when the call failed. The list is taken by value, so the caller's
    // copy is not left dangling in use.
    qDeleteAll(records);
    return result == 0 ? rows : failed();
}

Rows questionIds(int result, const QList<MainQuestion *> &records, bool groups)
{
    Rows rows;
    for (const MainQuestion *record : records) {
        // For a group, the id is cateListId; for a question, the first sub-question's queId,
        // falling back to cateListId when the group has no questions.
        const QString id =
            QString::number(groups || record->queList.isEmpty() ? record->cateListId : record->queList.first()->queId);
        // Repeats are dropped in first-seen order, so each id is listed once.
        if (!rows.contains(id))
            rows.append(id);
    }
    qDeleteAll(records);
    return result == 0 ? rows : failed();
}

// The question or group ids of every record that the composing call sends to the exam window.
Rows composed(const std::function<int()> &compose, bool groups)
{
    QList<MainQuestion *> records;
    // The connection ends when receiver is destroyed on return, so a later emission cannot append
    // to the dead list.
    QObject receiver;
    QObject::connect(SqliteClass::instance(), &SqliteClass::sendTalkQuesion, &receiver,
                     [&records](int, const QList<MainQuestion *> &part) { records += part; });
    // The receiver lives in the same thread, so the slot runs inside this call and records is
    // complete when it returns.
    const int result = compose();
    return questionIds(result, records, groups);
}

// A read case: expected is set, which the test uses to tell a read from a write.
Case read(std::function<Rows()> call, const QString &literal, std::function<Rows(const SqliteCli::Rows &)> expected)
{
    Case c;
    c.call = std::move(call);
    c.literal = QStringList{literal};
    c.expected = std::move(expected);
    return c;
}

// A write case: expected stays unset, and the call becomes "0" on success or the failure row.
Case write(std::function<int()> call, const QStringList &literal, const QStringList &readBack)
{
    Case c;
    // Captures call by value, because the Case outlives this function's parameter.
    c.call = [call] { return call() == 0 ? Rows{"0"} : failed(); };
    c.literal = literal;
    c.readBack = readBack;
    return c;
}

Case inAnyOrder(Case c)
{
    c.anyOrder = true;
    return c;
}

SqliteClass *sqlite()
{
    return SqliteClass::instance();
}

// queId, then the four learner columns, ordered by queId so both databases list rows alike.
const QString kLearnerColumns = QStringLiteral("select quote(queId), quote(userStatus), quote(userAnswer), "
                                               "quote(userNote), quote(userFav) from tQue order by queId");
// Log rows in insertion order; userTime is left out, so the fixed time in the literal does not
// have to match the clock.
const QString kLogRows = QStringLiteral("select quote(queId), quote(type), quote(userStatus), quote(userAnswer), "
                                        "quote(userNote), quote(userFav) from tQueLog order by rowid");
// Key, V2 to V5, in rowid order. V1 is left out because the call writes the current time there.
const QString kConfigTable =
    QStringLiteral("select quote(Key), quote(V2), quote(V3), quote(V4), quote(V5) from ConfigTable order by rowid");
// %1 is the category id, written in as a quoted literal.
const QString kGroupStatement = QStringLiteral("select * from tCateList where cateId = '%1' order by ord");

// Counts, names and times for a category, each compared with one literal select on the twin.
QList<QPair<QString, Case>> statisticsCases()
{
    return {
        {"category question count",
         read([] { return number(sqlite()->getCategoryQuestionCount(112)); },
              "select count(a.queId) from tQue a, tCateList b, tCate c where a.cateListId = b.cateListId and "
              "b.cateId = c.cateId and c.cateId = '112' and a.IsDel != '1' ",
              cells({0}))},
        {"category type question count",
         read([] { return number(sqlite()->getCategoryTypeQuestionCount(112, 1)); },
              "select count(a.queId) from tQue a, tCateList b, tCate c where a.cateListId = b.cateListId and "
              "b.cateId = c.cateId and c.cateId = '112' and b.queTypeId = '1' and a.IsDel != '1' ",
              cells({0}))},
        {"category answered count",
         read([] { return number(sqlite()->getCategoryAnsweredCount(112)); },
              "select count(distinct(a.queId)) from tQue a, tCateList b, tCate c, tQue d where a.queId = d.queId "
              "and d.cateListId = b.cateListId and b.cateId = c.cateId and c.cateId = '112' and a.userStatus !='0' "
              "and a.IsDel != '1'",
              cells({0}))},
        {"category right count",
         read([] { return number(sqlite()->getCategoryRightCount(112)); },
              "select count(distinct(a.queId)) from tQue a, tCateList b, tCate c, tQue d where a.queId = d.queId "
              "and d.cateListId = b.cateListId and b.cateId = c.cateId and c.cateId = '112' and a.userStatus = '1' "
              "and a.IsDel != '1' ",
              cells({0}))},
        {"child category count", read([] { return number(sqlite()->getChildCategoryCount(QStringLiteral("11"))); },
                                      "select count(cateId) from tCate where faId ='11' ORDER BY ord", cells({0}))},
        {"category name", read(
                              [] {
                                  QString name;
                                  const int result = sqlite()->getCategoryName(name, 112);
                                  return textOr(result, name);
                              },
                              "select cateName from tCate where cateId ='112'", cells({0}))},
        {"question text", read(
                              [] {
                                  QString text;
                                  const int result = sqlite()->getQuestionText(text, 101);
                                  return textOr(result, text);
                              },
                              "select queText from tQue where queId ='101'", cells({0}))},
        {"question type memo", read(
                                   [] {
                                       QString memo;
                                       const int result = sqlite()->getQuestionTypeMemo(memo, 6);
                                       return textOr(result, memo);
                                   },
                                   "select memo from tQueType where queTypeId = '6'", cells({0}))},
        {"category last answer time",
         read(
             [] {
                 QDateTime time;
                 const int result = sqlite()->getCategoryLastAnswerTime(time, 112);
                 return textOr(result, timeText(time));
             },
             "select max(c.userTime) from tCate a, tCateList b, tQue c where a.cateId = b.cateId and b.cateListId = "
             "c.cateListId and  a.cateId = '112' and c.userStatus != '0' and c.IsDel != '1'",
             cells({0}))},
        // The parent of 112 is 11; the last of its children is the answer.
        {"last sibling category",
         read([] { return number(sqlite()->getLastSiblingCategoryId(112)); },
              "select cateId from tCate where faId ='11' ORDER BY ord DESC", cells({0}, Pick::First))},
    };
}

// Groups, their questions and options, and one question's learner state.
QList<QPair<QString, Case>> questionGroupCases()
{
    return {
        {"groups of a category", read(
                                     [] {
                                         QList<MainQuestion *> groups;
                                         const int result = sqlite()->getQuestionGroupsByCategory(groups, 112);
                                         return questionIds(result, groups, true);
                                     },
                                     kGroupStatement.arg(112), cells({0}))},
        {"options of a category's questions",
         read(
             [] {
                 QList<MainQuestion *> groups;
                 const int result = sqlite()->getQuestionGroupsByCategory(groups, 112);
                 // Flattened to question id, option id and option name, in the literal's order:
                 // group ord, question ord, option rowid.
                 Rows rows;
                 for (const MainQuestion *group : qAsConst(groups)) {
                     for (const SubQuestion *question : group->queList) {
                         for (const QuestionOption *option : question->options)
                             rows.append(QStringLiteral("%1|%2|%3")
                                             .arg(question->queId)
                                             .arg(option->optId)
                                             .arg(option->optName));
                     }
                 }
                 qDeleteAll(groups);
                 return result == 0 ? rows : failed();
             },
             "select a.queId,o.optId,o.optName from tCateList b, tQue a, tQueOpt o where b.cateId = '112' and "
             "a.cateListId = b.cateListId and a.IsDel != '1' and o.queId = a.queId order by b.ord, a.ord, o.rowid",
             cells({0, 1, 2}))},
        {"questions of a group",
         read(
             [] {
                 QList<SubQuestion *> questions;
                 // The questions of group 15, keeping queId, userStatus and prompt, which are
                 // columns 0, 5 and 9 of the literal.
                 const int result = sqlite()->getSubQuestions(questions, 15);
                 Rows rows;
                 for (const SubQuestion *question : qAsConst(questions))
                     rows.append(QStringLiteral("%1|%2|%3")
                                     .arg(question->queId)
                                     .arg(question->userStatus)
                                     .arg(question->prompt));
                 qDeleteAll(questions);
                 return result == 0 ? rows : failed();
             },
             "select tQue.queId,tQue.queText,tQue.answer,tQue.IsDel,tQue.userNote,tQue.userStatus,tQue.userAnswer,"
             "tQue.userTime,tQue.userFav,tQue.prompt from tQue where tQue.cateListId = '15' and tQue.IsDel != '1' "
             "order by ord",
             cells({0, 5, 9}))},
        {"options",
         read(
             [] {
                 QList<QuestionOption *> options;
                 const int result = sqlite()->getOptions(options, 101);
                 Rows rows;
                 for (const QuestionOption *option : qAsConst(options))
                     rows.append(QStringLiteral("%1|%2|%3").arg(option->optId).arg(option->optName, option->optText));
                 qDeleteAll(options);
                 return result == 0 ? rows : failed();
             },
             "select optId,optName,optText from tQueOpt where queId = '101'", cells({0, 1, 2}))},
        {"predicted-paper options", read(
                                        [] {
                                            QList<QuestionOption *> options;
                                            const int result = sqlite()->getYtOptions(options, 2001);
                                            Rows rows;
                                            for (const QuestionOption *option : qAsConst(options))
                                                rows.append(QString::number(option->optId));
                                            qDeleteAll(options);
                                            return result == 0 ? rows : failed();
                                        },
                                        "select optId,optName,optText from ytQueOpt where queId = '2001'", cells({0}))},
        {"question state",
         read(
             [] {
                 SubQuestion *state = nullptr;
                 const int result = sqlite()->getQuestionState(state, 103);
                 // Takes ownership, so state is freed on every return path, the failure path
                 // included.
                 const std::unique_ptr<SubQuestion> owned(state);
                 if (result != 0 || !state)
                     return failed();
                 // userFav is a bool here and becomes "1" or "0" to match the stored text.
                 return Rows{QStringLiteral("%1|%2|%3|%4")
                                 .arg(state->userAnswer)
                                 .arg(state->userStatus)
                                 .arg(state->userNote, state->userFav ? "1" : "0")};
             },
             "select answer,userAnswer,userStatus,userNote,userFav  from tQue where queId = '103' and IsDel != '1' ",
             cells({1, 2, 3, 4}))},
    };
}

QList<QPair<QString, Case>> learnerCases()
{
    // %1 is a cateListId. The literal clears groups 1, 2 and 3.
    const QString clearAll = QStringLiteral("update tQue set userStatus = '0' , userAnswer = NULL , userTime = NULL   "
                                            ",userFav ='0'  ,userNote =NULL  where cateListId='%1'");
    return {
        {"note", read(
                     [] {
                         QString note;
                         const int result = sqlite()->getUserNote(102, note);
                         return textOr(result, note);
                     },
                     "select userNote from tQue where queId='102'", cells({0}))},
        // The time of the answer is left out of the comparison.
        {"answer saved",
         write([] { return sqlite()->saveAnswer(101, "B", "2", "001"); },
               {"insert into tQueLog (queId, type, userStatus, userAnswer, userTime) values('101', '001', '2', 'B', "
                "'2025-01-01 08:00:00')",
                "update tQue set userStatus = '2' ,userAnswer = 'B' ,userTime = '2025-01-01 08:00:00' where "
                "queId='101'"},
               {kLearnerColumns, kLogRows})},
        {"note written", write([] { return sqlite()->setUserNote(104, "牙的萌出"); },
                               {"update tQue set userNote='牙的萌出' where queId='104'"}, {kLearnerColumns})},
        {"favourite set", write([] { return sqlite()->setUserFav(104, 1); },
                                {"update tQue set userFav='1' where queId='104'"}, {kLearnerColumns})},
        {"favourite cleared", write([] { return sqlite()->setUserFav(101, 0); },
                                    {"update tQue set userFav='0' where queId='101'"}, {kLearnerColumns})},
        {"category cleared", write([] { return sqlite()->clearCategoryRecords("1,1,1", 112); },
                                   {clearAll.arg(1), clearAll.arg(2), clearAll.arg(3)},
                                   {kLearnerColumns, "select quote(queId), quote(userTime) from tQue order by queId"})},
        {"right status repaired", write([] { return sqlite()->rebuildRightStatus(); },
                                        {"update tQue set userStatus = '1' where queId = '103' "}, {kLearnerColumns})},
        {"error report stored",
         write([] { return sqlite()->insertErrorReportLog("选项有误", "003", 2, 101, "牙冠最长的牙是"); },
               {"insert into tQueLog ( type, userNote, queId, userAnswer, userFav) values('003', '选项有误', '101', "
                "'牙冠最长的牙是', '2')"},
               {kLogRows})},
    };
}

// Type counts, the choose flags, and the random and predicted-paper exam drafts.
QList<QPair<QString, Case>> examCases()
{
    // Runs on the twin before the literal select, just as the call sets the flag on the bank
    // first.
    const QString chooseCategory = QStringLiteral("update tCate set choose='1' where cateId='%1'");
    return {
        {"groups of a type", read([] { return number(sqlite()->getGroupCountOfType(6)); },
                                  "select count(queTypeId) from tCateList where queTypeId = '6' ", cells({0}))},
        {"type exam count written", write([] { return sqlite()->setTypeExamCount(6, 7); },
                                          {"update tQueType set exam_count='7'  where queTypeId='6'"},
                                          {"select quote(queTypeId), quote(exam_count) from tQueType order by rowid"})},
        {"category chosen", write([] { return sqlite()->setCategoryChoose(112, 1); }, {chooseCategory.arg(112)},
                                  {"select quote(cateId), quote(choose) from tCate order by rowid"})},
        {"random groups",
         inAnyOrder(read([] { return composed([] { return sqlite()->loadRandomGroups(20, 3); }, true); },
                         "select a.cateId,b.publicQueText,b.cateListId from tCate a,tCateList b  where  a.cateId = "
                         "b.cateId and b.queTypeId ='3' order by random()  limit 0, '20'",
                         cells({2})))},
        {"random questions",
         inAnyOrder(read([] { return composed([] { return sqlite()->loadRandomQuestions(20, 1); }, false); },
                         "select tQue.queId,tQue.queText,tQue.answer,tQue.IsDel,tQue.prompt from tQue,tCateList where  "
                         "tQue.cateListId = tCateList.cateListId and tCateList.queTypeId='1' and tQue.IsDel != '1'  "
                         "order by random(),tQue.cateListId limit 0,'20'",
                         cells({0})))},
        {"random questions of a chosen category",
         inAnyOrder(Case{[] {
                             // Marks category 112 as chosen on the bank. The literal does the same
                             // on the twin, so both draw from the same categories.
                             sqlite()->setCategoryChoose(112, 1);
                             return composed([] { return sqlite()->loadRandomChosenQuestions(20, 1); }, false);
                         },
                         {chooseCategory.arg(112),
                          "select tCate.cateId,tCateList.cateListId,tQue.queText,tQue.queId,tCateList.publicQueText,"
                          "tQue.answer,tQue.prompt,tQue.userStatus,tQue.userAnswer from tCate inner join tCateList on  "
                          "tCate.cateId = tCateList.cateId and tCate.choose = '1' and tCateList.queTypeId = '1' LEFT "
                          "JOIN tQue on tQue.cateListId = tCateList.cateListId and tQue.IsDel != '1' ORDER BY random() "
                          "LIMIT 0,'20'"},
                         cells({3}),
                         {}})},
        {"random groups of a chosen category",
         inAnyOrder(Case{[] {
                             // The same for the A3 groups of category 312.
                             sqlite()->setCategoryChoose(312, 1);
                             return composed([] { return sqlite()->loadRandomChosenQuestions(20, 3); }, true);
                         },
                         {chooseCategory.arg(312),
                          "select a.cateId,b.publicQueText,b.cateListId from tCate a,tCateList b  where  a.cateId = "
                          "b.cateId and a.choose='1' and b.queTypeId ='3' order by random()  limit 0, '20'"},
                         cells({2}),
                         {}})},
        {"predicted-paper groups",
         inAnyOrder(read([] { return composed([] { return sqlite()->loadYtGroups(1, 1); }, true); },
                         "select a.cateId,b.queTypeId, b.publicQueText,b.cateListId from ytCate a,ytCateList b  where "
                         "a.cateId=b.cateId  and a.cateId = '1'  and b.queTypeId = '1' ",
                         cells({3})))},
        {"predicted-paper parts",
         read(
             [] {
                 QList<ExamPartData *> parts;
                 const int result = sqlite()->getYtExamParts(parts, 1);
                 Rows rows;
                 for (const ExamPartData *part : qAsConst(parts))
                     rows.append(QString::number(part->queTypeId));
                 qDeleteAll(parts);
                 return result == 0 ? rows : failed();
             },
             "select DISTINCT (queTypeId) from ytCateList where cateId ='1' ORDER BY queTypeId", cells({0}))},
        {"question type present", read([] { return Rows{sqlite()->hasQuestionType(3) ? "1" : "0"}; },
                                       "select queTypeId from tCateList where queTypeId= '3'",
                                       [](const SqliteCli::Rows &rows) {
                                           // Present only when the first row holds a non-zero
                                           // type, mirroring hasQuestionType's rule that code 0
                                           // never counts.
                                           return Rows{!rows.isEmpty() && rows.first().value(0).toInt() != 0 ? "1"
                                                                                                             : "0"};
                                       })},
    };
}

// Category rows with their statistics and choose flags, the predicted-paper categories, one page
// of questions, and the removal of a category.
QList<QPair<QString, Case>> categoryRowCases()
{
    return {
        {"category summary",
         read(
             [] {
                 SqliteData *summary = nullptr;
                 const int result = sqlite()->getCategorySummary(summary, 112);
                 // "123459" keeps value1 to value5 and the time, against columns 0, 1, 3, 4, 5 and
                 // 6; column 2, ord, is skipped.
                 return recordRows(result, summary ? QList<SqliteData *>{summary} : QList<SqliteData *>{}, "123459");
             },
             QStringLiteral(
                 "select * from (select cateId, cateName,ord from tCate where cateId = '%1' )a , (select "
                 "(count(a.queId))Allcount from tQue a, tCateList b, tCate c where a.cateListId = b.cateListId and   "
                 "b.cateId = c.cateId and c.cateId = '%1' and a.IsDel != '1' )b ,  (select "
                 "(count(distinct(a.queId)))Rightcount from tQue a, tCateList b, tCate c, tQue d where a.queId =   "
                 "d.queId and d.cateListId = b.cateListId and b.cateId  = c.cateId and c.cateId = '%1' and "
                 "a.userStatus = '1' and a.IsDel != '1' )c,(select (count(distinct(a.queId)))IsQueCount from tQue a,   "
                 "tCateList b, tCate c, tQue d where a.queId = d.queId  and d.cateListId = b.cateListId and b.cateId = "
                 " "
                 "c.cateId and c.cateId = '%1' and a.userStatus !='0' and a.IsDel != '1')d, (select "
                 "(max(c.userTime))MaxTime from tCate a,  tCateList b, tQue c where a.cateId =   b.cateId and "
                 "b.cateListId = c.cateListId  and  a.cateId = '%1' and c.userStatus != '0' and c.IsDel != '1')e "
                 "order by a.ord;")
                 .arg(112),
             cells({0, 1, 3, 4, 5, 6}))},
        {"children with choose flags",
         read(
             [] {
                 QList<SqliteData *> list;
                 const int result = sqlite()->getChildCategoriesWithChoose(list, 11);
                 // "128" keeps cateId, cateName and value8, which must equal the choose column.
                 return recordRows(result, list, "128");
             },
             "select cateId,cateName,choose from tCate where faId ='11' ORDER BY ord", cells({0, 1, 2}))},
        {"children with counts",
         read(
             [] {
                 QList<SqliteData *> list;
                 const int result = sqlite()->getChildCategoriesWithStats(list, 11);
                 return recordRows(result, list, "128");
             },
             "select cateId, cateName ,choose from tCate where faId = '11' order by ord", cells({0, 1, 2}))},
        {"children", read(
                         [] {
                             QList<SqliteData *> list;
                             const int result = sqlite()->getChildCategories(11, list);
                             return recordRows(result, list, "12");
                         },
                         "select cateId, cateName from tCate where faId = '11' order by ord", cells({0, 1}))},
        {"paper categories of one kind",
         read(
             [] {
                 QList<SqliteData *> list;
                 // 0, 1 and "ytCate" become faId '0', H_type '1' and the table name in the
                 // literal.
                 const int result = sqlite()->getCategoriesOfTable(list, 0, 1, "ytCate");
                 return recordRows(result, list, "12");
             },
             "select cateId,cateName  from ytCate where faId = '0' and H_type = '1' order by ord ", cells({0, 1}))},
        {"page of a category",
         read(
             [] {
                 QList<MainQuestion *> page;
                 QObject receiver;
                 // Assignment, so the page of the last emission is the one compared.
                 QObject::connect(sqlite(), &SqliteClass::sendQuestionBycateIdBycount, &receiver,
                                  [&page](const QList<MainQuestion *> &sent, int, int) { page = sent; });
                 // Start 1 and count 2 become LIMIT '1','2': skip one row, then take two.
                 const int result = sqlite()->loadCategoryQuestionPage(112, 1, 2);
                 return questionIds(result, page, false);
             },
             "select tCateList.queTypeId,tCateList.publicQueText,tQue.queId, tQue.queText,tQue.answer,tQue.IsDel,"
             "tQue.userNote,tQue.userFav,tQue.prompt,tQue.userAnswer,tQue.userStatus,tQue.cateListId  from "
             "tCateList ,tQue where tCateList.cateId = '112' and tCateList.cateListId ==tQue.cateListId and "
             "tQue.IsDel != '1' order by tCateList.queTypeId ,tQue.cateListId, tQue.ord LIMIT '1','2'",
             cells({2}))},
        {"orphan categories removed",
         write([] { return sqlite()->removeExtraCategories(); }, {"delete  from tCate where cateId='5' "},
               {"select quote(cateId) from tCate order by rowid"})},
    };
}

// ConfigTable exam-date and report rows, and the video lessons.
QList<QPair<QString, Case>> reportAndLessonCases()
{
    return {
        {"exam date row, the last one wins",
         read(
             [] {
                 SqliteData *row = nullptr;
                 const int result = sqlite()->getConfigTableRow("ExamTime", row);
                 // "12345" against V1 to V5, which are columns 1 to 5 of the last ExamTime row.
                 return recordRows(result, row ? QList<SqliteData *>{row} : QList<SqliteData *>{}, "12345");
             },
             "select * from ConfigTable where Key='ExamTime'", cells({1, 2, 3, 4, 5}, Pick::Last))},
        {"reports of one kind",
         read(
             [] {
                 QList<SqliteData *> list;
                 const int result = sqlite()->getExamReports(list, 1);
                 // value1 and value3 against V5 and V2, the first two columns of the literal.
                 return recordRows(result, list, "13");
             },
             "select V5,V2,V1 from ConfigTable where V5>'0' and V2='1' ORDER BY V1 desc", cells({0, 1}))},
        {"report content", read(
                               [] {
                                   QString text;
                                   QString counts;
                                   const int result = sqlite()->getExamReportContent(3, text, counts);
                                   // Joins text and counts with "|" so they match V3 and V4 of the
                                   // last row with V5 '3'.
                                   return textOr(result, text + '|' + counts);
                               },
                               "select V3,V4 from ConfigTable where V5='3'", cells({0, 1}, Pick::Last))},
        // The next number follows the largest report number, 3, whatever V5's declared type.
        {"report saved",
         write(
             [] {
                 // value3, value4 and value5 become V2, V3 and V4 in the literal.
                 SqliteData report;
                 report.value3 = "1";
                 report.value4 = "<p>四</p>";
                 report.value5 = "3/2/1";
                 return sqlite()->insertExamReport(&report);
             },
             {"insert into ConfigTable (Key, V1, V2, V3,V4,V5) values('4', '2025-01-01 08:00:00', '1', '<p>四</p>',"
              "'3/2/1','4')"},
             {kConfigTable})},
        {"report deleted", write([] { return sqlite()->deleteExamReport(2); },
                                 {"delete from ConfigTable  where V5='2'"}, {kConfigTable})},
        {"lessons of a category", read(
                                      [] {
                                          QList<SqliteData *> list;
                                          // value1 and value2 against columns 0 and 2 of
                                          // vCateList.
                                          const int result = sqlite()->getVideoLessons(1, list);
                                          return recordRows(result, list, "12");
                                      },
                                      "select * from vCateList where cateId = '1' order by ord", cells({0, 2}))},
        {"lesson ticked", write([] { return sqlite()->setVideoChoose(2, 1); },
                                {"update vCateList set choose = '1' where cateListId = '2'"},
                                {"select quote(cateListId), quote(choose), quote(VideoSize), quote(PlaybackProgress), "
                                 "quote(LocalVideoPath) from vCateList order by rowid"})},
        {"lesson progress",
         write([] { return sqlite()->setVideoProgress(2, "1024", "30", "/data/02.mp4"); },
               {"update vCateList set VideoSize = '1024' ,PlaybackProgress = '30',LocalVideoPath = '/data/02.mp4'  "
                "where cateListId = '2'"},
               {"select quote(cateListId), quote(choose), quote(VideoSize), quote(PlaybackProgress), "
                "quote(LocalVideoPath) from vCateList order by rowid"})},
    };
}

// The rows of a select on the singleton's connection, cells as the command prints them.
Rows bankRows(const QString &sql)
{
    // Queries the singleton's connection, so it sees the bank the call changed, not the twin.
    QSqlQuery query(SmallBankCopy::connection());
    if (!query.exec(sql))
        return {query.lastError().text()};
    Rows rows;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values.append(query.value(i).toString());
        rows.append(values.join(QLatin1Char('|')));
    }
    return rows;
}
} // namespace

// One data-driven test, run once for every case on each of the two banks.
class TestUntypedBank : public QObject
{
    Q_OBJECT
private slots:
    void sameRowsAsTheLiteralStatements_data();
    void sameRowsAsTheLiteralStatements();

private:
    TempWorkDir m_workDir;
};

void TestUntypedBank::sameRowsAsTheLiteralStatements_data()
{
    QTest::addColumn<Bank>("bank");
    QTest::addColumn<Case>("query");
    // All six lists joined into one.
    const QList<QPair<QString, Case>> cases = statisticsCases() + questionGroupCases() + learnerCases() + examCases() +
                                              categoryRowCases() + reportAndLessonCases();
    // Each case is added once per bank, with the bank's name in the row tag.
    for (const auto &[bank, name] : {std::pair{Bank::Untyped, "untyped"}, std::pair{Bank::TypedDemo, "typed demo"}}) {
        for (const auto &c : cases)
            QTest::addRow("%s: %s", name, qPrintable(c.first)) << bank << c.second;
    }
}

void TestUntypedBank::sameRowsAsTheLiteralStatements()
{
    QFETCH(Bank, bank);
    QFETCH(Case, query);

    // The bank under test, opened by the singleton, and its plain twin for the command.
    std::unique_ptr<UntypedBankCopy> untyped;
    std::unique_ptr<SmallBankCopy> typed;
    // Holds the typed bank's twin and removes it when the function returns.
    QTemporaryDir twinDir;
    QString twin;
    QString error;
    if (bank == Bank::Untyped) {
        untyped = std::make_unique<UntypedBankCopy>();
        // The error text names why the untyped copy could not be opened.
        QVERIFY2(untyped->isOpen(), qPrintable(untyped->errorText()));
        twin = untyped->plainPath();
    } else {
        typed = std::make_unique<SmallBankCopy>();
        QVERIFY(typed->isOpen());
        // The twin goes into the temporary directory, outside the bank's folder.
        twin = twinDir.filePath(QStringLiteral("plain.db"));
        // A database the connection creates itself is never keyed: the copy is plain.
        QVERIFY(SmallBankCopy::exec({QStringLiteral("VACUUM main INTO '%1'").arg(twin)}));
    }
    // Gives the bank the same ConfigTable rows the command adds to the twin.
    QVERIFY(SmallBankCopy::exec(kConfigRows));

    // Runs before the command, so the twin has not yet received the ConfigTable rows or the
    // literal statements.
    Rows actual = query.call();
    // The twin takes the same rows in the command's run of the literal statements: one process
    // the fewer for each case.
    SqliteCli::Rows literalRows;
    // One run adds the ConfigTable rows and then the literal statements, inside the same
    // BEGIN/COMMIT prefix.
    QVERIFY2(SqliteCli::run(twin, kConfigRows + query.literal, &literalRows, &error), qPrintable(error));
    // A picker is set only for reads.
    if (query.expected) {
        Rows expected = query.expected(literalRows);
        // Sorting removes draw order. The lists agree only when the limit of 20 takes in every
        // matching row, so both sides return the full set.
        if (query.anyOrder) {
            actual.sort();
            expected.sort();
        }
        QCOMPARE(actual, expected);
        return;
    }
    // A write must report success before its effects are compared.
    QCOMPARE(actual, Rows{"0"});
    for (const QString &sql : qAsConst(query.readBack)) {
        // Runs each read-back on the twin, which already holds the literal's changes from the run
        // above.
        QVERIFY2(SqliteCli::run(twin, {sql}, &literalRows, &error), qPrintable(error));
        Rows expected;
        for (const QStringList &row : qAsConst(literalRows))
            expected.append(row.join(QLatin1Char('|')));
        // The bank's rows after the call must equal the twin's rows after the literal.
        QCOMPARE(bankRows(sql), expected);
    }
}

QTEST_GUILESS_MAIN(TestUntypedBank)
#include "TestUntypedBank.moc"
