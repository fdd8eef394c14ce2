// Question groups with their questions and options, the type map and the category test.
#include "db/SqliteClass.h"

#include <QMutexLocker>
#include <QSqlQuery>

#include <memory>

namespace
{
// The questions and options of one load come from two statements over the same groups: the
// live questions of the groups that kGroupsOf* selects (tQue a, possibly joined to tCateList b),
// and the options of those questions. Columns of the question read: cateListId, queId, queText,
// answer, IsDel, userNote, userStatus, userAnswer, userTime, userFav, prompt.
const char kQuestionColumns[] = "select a.cateListId,a.queId,a.queText,a.answer,a.IsDel,a.userNote,a.userStatus,"
                                "a.userAnswer,a.userTime,a.userFav,a.prompt";
const char kGroupsOfCategory[] =
    " from tCateList b, tQue a where b.cateId = ? and a.cateListId = b.cateListId and a.IsDel != '1'";
const char kGroupsOfGroup[] = " from tQue a where a.cateListId = ? and a.IsDel != '1'";
const char kCategoryGroups[] = "select * from tCateList where cateId = ? order by ord";

QString withoutSpaces(const QVariant &value)
{
    return value.toString().remove(QLatin1Char(' '));
}

// A question from a row of the question read.
SubQuestion *newQuestionRecord(const QSqlQuery &query)
{
    auto *question = new SubQuestion;
    question->cateListId = query.value(0).toInt();
    question->queId = query.value(1).toInt();
    question->queText = query.value(2).toString();
    question->answer = withoutSpaces(query.value(3));
    question->IsDel = query.value(4).toInt() != 0;
    question->userNote = query.value(5).toString();
    question->userStatus = query.value(6).toInt();
    question->userAnswer = query.value(7).toString();
    question->userTime = SqliteClass::parseStoredTime(query.value(8));
    question->heldInBank = SqliteClass::heldMark(query.value(8), query.value(7));
    question->userFav = query.value(9).toInt() != 0;
    question->prompt = query.value(10).toString();
    return question;
}

// One record per question of the group, each carrying the group's header: questions with an
// analysis lead the test, the last one read first. The records take over the questions.
void appendTestRecords(const MainQuestion &group, const QList<SubQuestion *> &questions, QList<MainQuestion *> &list)
{
    for (SubQuestion *question : questions) {
        auto *record = new MainQuestion;
        record->cateListId = group.cateListId;
        record->cateId = group.cateId;
        record->queTypeId = group.queTypeId;
        record->queType = group.queType;
        record->publicQueText = group.publicQueText;
        record->queList.append(question);
        if (question->prompt.isEmpty())
            list.append(record);
        else
            list.prepend(record);
    }
}
} // namespace

// Owns the questions read until a group takes them.
struct SqliteClass::GroupQuestions
{
    GroupQuestions() = default;
    ~GroupQuestions()
    {
        for (const QList<SubQuestion *> &questions : qAsConst(byGroup))
            qDeleteAll(questions);
    }
    GroupQuestions(const GroupQuestions &) = delete;
    GroupQuestions &operator=(const GroupQuestions &) = delete;

    // The group's questions in ord order; the caller owns them from now on.
    QList<SubQuestion *> take(int cateListId) { return byGroup.take(cateListId); }

    QHash<int, QList<SubQuestion *>> byGroup;
};

MainQuestion *SqliteClass::newGroupRecord(const QSqlQuery &query, int cateId) const
{
    auto *group = new MainQuestion;
    group->cateListId = query.value(0).toInt();
    group->cateId = cateId;
    group->queTypeId = query.value(2).toInt();
    group->setTypeKind(group->queTypeId);
    {
        QMutexLocker locker(&typeMapMutex);
        group->queType = typeMap.value(group->queTypeId, nullptr);
    }
    group->publicQueText = query.value(3).toString();
    return group;
}

int SqliteClass::loadQuestionTypes()
{
    QSqlQuery query(db);
    if (!runStatement(query, QStringLiteral("select * from tQueType")))
        return -1;
    QMutexLocker locker(&typeMapMutex);
    QMap<int, QuestionTypeData *> previous;
    previous.swap(typeMap);
    while (query.next()) {
        const int code = query.value(0).toInt();
        // A later row with the same code overwrites the earlier one.
        QuestionTypeData *&type = typeMap[code];
        if (!type)
            type = previous.contains(code) ? previous.take(code) : new QuestionTypeData;
        type->queTypeId = query.value(0).toInt();
        type->queTypeName = query.value(1).toString();
        type->memo = query.value(2).toString();
        type->examCount = query.value(5).toInt();
        type->spareValue3 = query.value(3).toInt();
        type->spareValue4 = query.value(4).toInt();
    }
    // Types the table no longer holds are not found any more, but stay alive for the groups
    // still pointing to them.
    retiredTypes.append(previous.values());
    return 0;
}

int SqliteClass::getQuestionType(QuestionTypeData *&out, int queTypeId)
{
    QMutexLocker locker(&typeMapMutex);
    out = typeMap.value(queTypeId, nullptr);
    return 0;
}

int SqliteClass::readOptions(QList<QuestionOption *> &list, int queId, const QString &sql)
{
    QSqlQuery query(db);
    if (!runStatement(query, sql, {queId}))
        return -1;
    // No ordering: the options come in storage order, as the bank lists them.
    while (query.next()) {
        auto *option = new QuestionOption;
        option->optId = query.value(0).toInt();
        option->queId = queId;
        option->optName = query.value(1).toString();
        option->optText = query.value(2).toString();
        list.append(option);
    }
    return 0;
}

int SqliteClass::getOptions(QList<QuestionOption *> &list, int queId)
{
    return readOptions(list, queId, QStringLiteral("select optId,optName,optText from tQueOpt where queId = ?"));
}

int SqliteClass::getYtOptions(QList<QuestionOption *> &list, int queId)
{
    return readOptions(list, queId, QStringLiteral("select optId,optName,optText from ytQueOpt where queId = ?"));
}

int SqliteClass::getMjOptions(QList<QuestionOption *> &list, int queId)
{
    return readOptions(list, queId, QStringLiteral("select optId,optName,optText from mjQueOpt where queId = ?"));
}

int SqliteClass::getVtOptions(QList<QuestionOption *> &list, int queId)
{
    return readOptions(list, queId, QStringLiteral("select optId,optName,optText from vtQueOpt where queId = ?"));
}

bool SqliteClass::readGroupQuestions(GroupQuestions &questions, const char *groups, int id)
{
    // Two statements for all the groups instead of one per group and one per question: on a
    // large chapter the per-statement cost, not the rows, was most of the time.
    QSqlQuery query(db);
    if (!runStatement(query, QLatin1String(kQuestionColumns) + QLatin1String(groups) + QLatin1String(" order by a.ord"),
                      {id}))
        return false;
    QHash<int, SubQuestion *> byId;
    while (query.next()) {
        SubQuestion *question = newQuestionRecord(query);
        questions.byGroup[question->cateListId].append(question);
        byId.insert(question->queId, question);
    }
    // No ordering: each question's options come in storage order, as the bank lists them.
    if (!runStatement(query,
                      QStringLiteral("select queId,optId,optName,optText from tQueOpt where queId in (select a.queId") +
                          QLatin1String(groups) + QLatin1Char(')'),
                      {id}))
        return false;
    while (query.next()) {
        SubQuestion *question = byId.value(query.value(0).toInt());
        if (!question)
            continue;
        auto *option = new QuestionOption;
        option->queId = question->queId;
        option->optId = query.value(1).toInt();
        option->optName = query.value(2).toString();
        option->optText = query.value(3).toString();
        question->options.append(option);
    }
    return true;
}

bool SqliteClass::readCategoryGroups(QList<MainQuestion *> &groups, int cateId)
{
    QSqlQuery query(db);
    if (!runStatement(query, QLatin1String(kCategoryGroups), {cateId}))
        return false;
    while (query.next())
        groups.append(newGroupRecord(query, cateId));
    return true;
}

int SqliteClass::getSubQuestions(QList<SubQuestion *> &list, int cateListId)
{
    GroupQuestions questions;
    if (!readGroupQuestions(questions, kGroupsOfGroup, cateListId))
        return -1;
    list.append(questions.take(cateListId));
    return 0;
}

int SqliteClass::getQuestionGroupsByCategory(QList<MainQuestion *> &list, int cateId)
{
    QList<MainQuestion *> groups;
    GroupQuestions questions;
    // One read transaction for the chapter's statements: the bank is locked and its change
    // counter checked once, and no write comes between the groups and their questions.
    if (!runReadTransaction([&] {
            return readCategoryGroups(groups, cateId) && readGroupQuestions(questions, kGroupsOfCategory, cateId);
        })) {
        qDeleteAll(groups);
        return -1;
    }
    // A group whose questions are all deleted stays, empty.
    for (MainQuestion *group : qAsConst(groups))
        group->queList = questions.take(group->cateListId);
    list.append(groups);
    return 0;
}

int SqliteClass::splitGroupForTest(MainQuestion *group, int cateListId, QList<MainQuestion *> &list)
{
    GroupQuestions questions;
    if (!readGroupQuestions(questions, kGroupsOfGroup, cateListId))
        return -1;
    MainQuestion header;
    header.cateListId = cateListId;
    header.cateId = group->cateId;
    header.queTypeId = group->queTypeId;
    header.queType = group->queType;
    header.publicQueText = group->publicQueText;
    appendTestRecords(header, questions.take(cateListId), list);
    return 0;
}

int SqliteClass::loadQuestionTest(int cateId)
{
    QList<MainQuestion *> groups;
    GroupQuestions questions;
    // As getQuestionGroupsByCategory: the whole test is read in one transaction.
    const bool ok = runReadTransaction(
        [&] { return readCategoryGroups(groups, cateId) && readGroupQuestions(questions, kGroupsOfCategory, cateId); });
    QList<MainQuestion *> test;
    if (ok) {
        // Groups in ord order, each group's questions in theirs: the test's reading order.
        for (const MainQuestion *group : qAsConst(groups))
            appendTestRecords(*group, questions.take(group->cateListId), test);
    }
    qDeleteAll(groups);
    if (!ok)
        return -1;
    emit sendQuestionTest(test);
    return 0;
}

int SqliteClass::getBankQuestionTypes(QList<int> &types)
{
    QSqlQuery query(db);
    if (!runStatement(query, QStringLiteral("select DISTINCT (a.queTypeId),b.queTypeName from tCateList a,tQueType b "
                                            "where a.queTypeId = b.queTypeId ORDER BY a.queTypeId ")))
        return -1;
    QList<int> read;
    while (query.next())
        read.append(query.value(0).toInt());
    // The exam pages show the first shared-stem type (A3 or A4) last.
    for (int i = 0; i < read.size(); ++i) {
        if (read.at(i) == 3 || read.at(i) == 4) {
            read.append(read.takeAt(i));
            break;
        }
    }
    types.append(read);
    return 0;
}

int SqliteClass::getCategoryCountsPerType(QList<int> &counts, int cateId)
{
    QList<int> types;
    if (getBankQuestionTypes(types) != 0)
        return -1;
    for (int type : types) {
        const int count = getCategoryTypeQuestionCount(cateId, type);
        if (count < 0)
            return -1;
        counts.append(count);
    }
    return 0;
}

int SqliteClass::getQuestionState(SubQuestion *&out, int queId)
{
    QSqlQuery query(db);
    if (!runStatement(query,
                      QStringLiteral("select answer,userAnswer,userStatus,userNote,userFav,userTime from tQue where "
                                     "queId = ? and IsDel != '1' "),
                      {queId}))
        return -1;
    // Handed over only when complete: a failed options read must not leave a record behind.
    auto state = std::make_unique<SubQuestion>();
    if (query.next()) {
        state->queId = queId;
        state->answer = withoutSpaces(query.value(0));
        state->userAnswer = query.value(1).toString();
        state->userStatus = query.value(2).toInt();
        state->userNote = query.value(3).toString();
        state->userFav = query.value(4).toInt() != 0;
        state->userTime = parseStoredTime(query.value(5));
        state->heldInBank = heldMark(query.value(5), query.value(1));
        if (getOptions(state->options, queId) != 0)
            return -1;
    }
    out = state.release();
    return 0;
}
