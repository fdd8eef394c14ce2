// Question groups with their questions and options, the type map and the category test.
#include "db/SqliteClass.h"

#include <QMutexLocker>
#include <QSqlQuery>

#include <memory>

namespace
{
// Columns of the question reads: queId, queText, answer, IsDel, userNote, userStatus,
// userAnswer, userTime, userFav, prompt.
const char kGroupQuestions[] = "select tQue.queId,tQue.queText,tQue.answer,tQue.IsDel,tQue.userNote,tQue.userStatus,"
                               "tQue.userAnswer,tQue.userTime,tQue.userFav,tQue.prompt from tQue where "
                               "tQue.cateListId = ? and tQue.IsDel != '1' order by ord";
const char kCategoryGroups[] = "select * from tCateList where cateId = ? order by ord";

QString withoutSpaces(const QVariant &value)
{
    return value.toString().remove(QLatin1Char(' '));
}

// A question of the group from a row of kGroupQuestions.
SubQuestion *newQuestionRecord(const QSqlQuery &query, int cateListId)
{
    auto *question = new SubQuestion;
    question->queId = query.value(0).toInt();
    question->cateListId = cateListId;
    question->queText = query.value(1).toString();
    question->answer = withoutSpaces(query.value(2));
    question->IsDel = query.value(3).toInt() != 0;
    question->userNote = query.value(4).toString();
    question->userStatus = query.value(5).toInt();
    question->userAnswer = query.value(6).toString();
    question->userTime = SqliteClass::parseStoredTime(query.value(7));
    question->userFav = query.value(8).toInt() != 0;
    question->prompt = query.value(9).toString();
    return question;
}
} // namespace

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

int SqliteClass::getSubQuestions(QList<SubQuestion *> &list, int cateListId)
{
    QSqlQuery query(db);
    if (!runStatement(query, QLatin1String(kGroupQuestions), {cateListId}))
        return -1;
    while (query.next()) {
        SubQuestion *question = newQuestionRecord(query, cateListId);
        if (getOptions(question->options, question->queId) != 0) {
            delete question;
            return -1;
        }
        list.append(question);
    }
    return 0;
}

int SqliteClass::getQuestionGroupsByCategory(QList<MainQuestion *> &list, int cateId)
{
    // One read transaction for the chapter's many statements: the bank is locked and its
    // change counter checked once instead of once per statement, and no write comes between.
    const bool ok = runTransaction([&] {
        QSqlQuery query(db);
        if (!runStatement(query, QLatin1String(kCategoryGroups), {cateId}))
            return false;
        while (query.next()) {
            MainQuestion *group = newGroupRecord(query, cateId);
            if (getSubQuestions(group->queList, group->cateListId) != 0) {
                delete group;
                return false;
            }
            list.append(group);
        }
        return true;
    });
    return ok ? 0 : -1;
}

int SqliteClass::splitGroupForTest(MainQuestion *group, int cateListId, QList<MainQuestion *> &list)
{
    QSqlQuery query(db);
    if (!runStatement(query, QLatin1String(kGroupQuestions), {cateListId}))
        return -1;
    while (query.next()) {
        auto *record = new MainQuestion;
        record->cateListId = cateListId;
        record->cateId = group->cateId;
        record->queTypeId = group->queTypeId;
        record->queType = group->queType;
        record->publicQueText = group->publicQueText;
        SubQuestion *question = newQuestionRecord(query, cateListId);
        record->queList.append(question);
        if (getOptions(question->options, question->queId) != 0) {
            delete record;
            return -1;
        }
        // Questions with an analysis lead the test, the last one read first.
        if (question->prompt.isEmpty())
            list.append(record);
        else
            list.prepend(record);
    }
    return 0;
}

int SqliteClass::loadQuestionTest(int cateId)
{
    QList<MainQuestion *> test;
    // As getQuestionGroupsByCategory: the whole test is read in one transaction.
    const bool ok = runTransaction([&] {
        QSqlQuery query(db);
        if (!runStatement(query, QLatin1String(kCategoryGroups), {cateId}))
            return false;
        while (query.next()) {
            const QScopedPointer<MainQuestion> group(newGroupRecord(query, cateId));
            if (splitGroupForTest(group.data(), group->cateListId, test) != 0)
                return false;
        }
        return true;
    });
    if (!ok) {
        qDeleteAll(test);
        return -1;
    }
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
                      QStringLiteral("select answer,userAnswer,userStatus,userNote,userFav  from tQue where "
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
        if (getOptions(state->options, queId) != 0)
            return -1;
    }
    out = state.release();
    return 0;
}
