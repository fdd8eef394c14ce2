/*
 * Composes exam-paper parts from one of four table families and delivers them through the
 * sendTalkQuesion signal. The public load* and get*ExamParts methods only pick a family and
 * forward to the emit*, drawRandomQuestions and getPaperParts helpers. Those helpers pick groups
 * or questions with a statement whose table names come from tablePrefix. Each result row becomes a
 * MainQuestion through newPaperRecord, which also reads the question's options through
 * readFamilyOptions. Group parts go out as one signal per group, or as one signal for the whole
 * part in the simulated exam, and single-question parts as one signal per question. Methods return
 * 0 on success and -1 when a statement or an option read fails.
 */
#include "SqliteClass.h"

#include <QDebug>
#include <QSqlQuery>

#include <memory>

// Exam papers are composed part by part, one question type per part, from four
// families of tables that share one layout: the question bank (dialogue and
// simulated exams), the video-lesson bank, the predicted and the secret papers.
// Every drawn question travels as its own MainQuestion holding one SubQuestion;
// the questions of one group repeat its header and follow each other. Composed
// questions always start unanswered: the learner's stored answer never comes along.

namespace
{
// Bank breaks out of the switch and gets "t", so its tables are tCate, tCateList and tQue;
// PredictedPapers gives "yt" and so ytCate, ytCateList and ytQue. A value outside the enum also
// gets "t".
QString tablePrefix(SqliteClass::QuestionFamily family)
{
    switch (family) {
    case SqliteClass::QuestionFamily::Bank:
        break;
    case SqliteClass::QuestionFamily::LessonBank:
        return QStringLiteral("vt");
    case SqliteClass::QuestionFamily::PredictedPapers:
        return QStringLiteral("yt");
    case SqliteClass::QuestionFamily::SecretPapers:
        return QStringLiteral("mj");
    }
    return QStringLiteral("t");
}

// The question columns every composed record is read from, then the group columns.
const char kPaperQuestionColumns[] =
    "q.queId, q.queText, q.answer, q.IsDel, q.userNote, q.userTime, q.userFav, q.userAnswer, q.prompt";
// These follow the order of kPaperQuestionColumns, so ColPrompt is 8 and the group columns of
// randomQuestionsStatement start at 9 (ColPrompt + 1); changing one list means changing the other.
enum QuestionColumn {
    ColQueId,
    ColQueText,
    ColAnswer,
    ColIsDel,
    ColUserNote,
    ColUserTime,
    ColUserFav,
    ColUserAnswer,
    ColPrompt
};
// paperGroupAt reads these three in this order; a statement that selects only groups has them from
// column 0.
const char kGroupColumns[] = "g.cateListId, g.cateId, g.publicQueText";

// Random groups of one type that hold at least one live question, so that a part of n
// groups gets n groups with questions; chosenOnly keeps to the simulated exam's chapters.
QString randomGroupsStatement(SqliteClass::QuestionFamily family, bool chosenOnly)
{
    // %1 is the prefix, %2 the group columns and %3 the optional choose filter. The values bind in
    // order, type then limit; for Bank with chosenOnly the filter reads "where c.cateId = g.cateId
    // and c.choose = '1' and g.queTypeId = ?".
    return QStringLiteral("select %2 from %1Cate c, %1CateList g where c.cateId = g.cateId%3 and g.queTypeId = ? "
                          "and exists (select 1 from %1Que q where q.cateListId = g.cateListId and q.IsDel != '1') "
                          "order by random() limit ?")
        .arg(tablePrefix(family), QLatin1String(kGroupColumns),
             chosenOnly ? QStringLiteral(" and c.choose = '1'") : QString());
}

// Random live questions of one type. An inner join: only questions that exist are drawn.
QString randomQuestionsStatement(SqliteClass::QuestionFamily family, bool chosenOnly)
{
    // Question columns come before group columns, which drawRandomQuestions relies on. The inner
    // arg fills the prefix of the chapter join before the outer arg inserts it as %4, so the Cate
    // table is joined only when chosenOnly is set.
    return QStringLiteral("select %2, %3 from %1Que q join %1CateList g on q.cateListId = g.cateListId%4 "
                          "where g.queTypeId = ? and q.IsDel != '1' order by random() limit ?")
        .arg(tablePrefix(family), QLatin1String(kPaperQuestionColumns), QLatin1String(kGroupColumns),
             chosenOnly
                 ? QStringLiteral(" join %1Cate c on c.cateId = g.cateId and c.choose = '1'").arg(tablePrefix(family))
                 : QString());
}
} // namespace

// queTypeId comes from the caller, because neither statement selects it; the three row values are
// read from firstColumn onward.
SqliteClass::PaperGroup SqliteClass::paperGroupAt(const QSqlQuery &query, int firstColumn, int queTypeId)
{
    PaperGroup group;
    group.cateListId = query.value(firstColumn).toInt();
    group.cateId = query.value(firstColumn + 1).toInt();
    group.queTypeId = queTypeId;
    group.publicQueText = query.value(firstColumn + 2).toString();
    return group;
}

// Bank falls through to getOptions. The reader's result is returned as it stands, and
// newPaperRecord treats any non-zero result as a failure.
int SqliteClass::readFamilyOptions(QuestionFamily family, QList<QuestionOption *> &options, int queId)
{
    switch (family) {
    case QuestionFamily::Bank:
        break;
    case QuestionFamily::LessonBank:
        return getVtOptions(options, queId);
    case QuestionFamily::PredictedPapers:
        return getYtOptions(options, queId);
    case QuestionFamily::SecretPapers:
        return getMjOptions(options, queId);
    }
    return getOptions(options, queId);
}

// The group header is copied into every record, so each question of a group carries it again. On
// the nullptr path the unique_ptr frees the MainQuestion.
MainQuestion *SqliteClass::newPaperRecord(QuestionFamily family, const PaperGroup &group, const QSqlQuery &query)
{
    auto record = std::make_unique<MainQuestion>();
    record->cateListId = group.cateListId;
    record->cateId = group.cateId;
    record->queTypeId = group.queTypeId;
    record->publicQueText = group.publicQueText;
    record->setTypeKind(group.queTypeId);
    // The result of getQuestionType is not checked.
    getQuestionType(record->queType, group.queTypeId);

    auto *question = new SubQuestion;
    record->queList.append(question);
    question->queId = query.value(ColQueId).toInt();
    question->cateListId = group.cateListId;
    question->queText = query.value(ColQueText).toString();
    // Spaces are stripped, so a stored "A B" becomes "AB".
    question->answer = query.value(ColAnswer).toString().remove(QLatin1Char(' '));
    question->IsDel = query.value(ColIsDel).toInt() != 0;
    question->userNote = query.value(ColUserNote).toString();
    question->userTime = parseStoredTime(query.value(ColUserTime));
    // Only a mark built from the stored time and answer is kept; userAnswer itself is never copied
    // into the question.
    question->heldInBank = heldMark(query.value(ColUserTime), query.value(ColUserAnswer));
    question->userFav = query.value(ColUserFav).toInt() != 0;
    question->prompt = query.value(ColPrompt).toString();
    // A failed option read drops this record, and both callers stop reading further rows when they
    // get nullptr.
    if (readFamilyOptions(family, question->options, question->queId) != 0)
        return nullptr;
    return record.release();
}

// Appends to groups without clearing it. Every group is tagged with the given type rather than one
// read from the row.
int SqliteClass::selectPaperGroups(const QString &sql, const QVariantList &values, int queTypeId,
                                   QList<PaperGroup> &groups)
{
    QSqlQuery query(db);
    if (!runStatement(query, sql, values))
        return -1;
    while (query.next())
        groups.append(paperGroupAt(query, 0, queTypeId));
    return 0;
}

// Questions with equal ord come out by queId. The first record that fails ends the read, and the
// records appended before it stay in list.
int SqliteClass::splitGroupQuestions(QuestionFamily family, const PaperGroup &group, QList<MainQuestion *> &list)
{
    QSqlQuery query(db);
    if (!runStatement(query,
                      QStringLiteral("select %2 from %1Que q where q.cateListId = ? and q.IsDel != '1' "
                                     "order by q.ord, q.queId")
                          .arg(tablePrefix(family), QLatin1String(kPaperQuestionColumns)),
                      {group.cateListId}))
        return -1;
    while (query.next()) {
        MainQuestion *record = newPaperRecord(family, group, query);
        if (!record)
            return -1;
        list.append(record);
    }
    return 0;
}

// The count is clamped to zero, so a count of -3 binds a limit of 0 and draws nothing. The group
// columns are read after the question columns.
int SqliteClass::drawRandomQuestions(QuestionFamily family, int count, int queTypeId, bool chosenOnly,
                                     QList<MainQuestion *> &list)
{
    QSqlQuery query(db);
    // A negative limit would mean "no limit" to SQLite.
    if (!runStatement(query, randomQuestionsStatement(family, chosenOnly), {queTypeId, bareNumber(qMax(count, 0))}))
        return -1;
    while (query.next()) {
        MainQuestion *record = newPaperRecord(family, paperGroupAt(query, ColPrompt + 1, queTypeId), query);
        if (!record)
            return -1;
        list.append(record);
    }
    return 0;
}

// The chapter filter is off here. The result is 0 even when a group's questions could only be read
// in part.
int SqliteClass::emitRandomGroups(QuestionFamily family, int count, int queTypeId)
{
    QList<PaperGroup> groups;
    if (selectPaperGroups(randomGroupsStatement(family, false), {queTypeId, bareNumber(qMax(count, 0))}, queTypeId,
                          groups) != 0)
        return -1;
    emitGroupQuestions(family, groups, queTypeId);
    return 0;
}

// A group with no live questions still sends a signal, with an empty list.
void SqliteClass::emitGroupQuestions(QuestionFamily family, const QList<PaperGroup> &groups, int queTypeId)
{
    for (const PaperGroup &group : groups) {
        // A group whose questions cannot all be read goes out with those that were.
        QList<MainQuestion *> questions;
        splitGroupQuestions(family, group, questions);
        emit sendTalkQuesion(queTypeId, questions);
    }
}

// Questions read before a failure are still sent, each as a one-element list, and the failure is
// returned afterwards.
int SqliteClass::emitRandomQuestions(QuestionFamily family, int count, int queTypeId)
{
    QList<MainQuestion *> questions;
    const int result = drawRandomQuestions(family, count, queTypeId, false, questions);
    for (MainQuestion *question : qAsConst(questions))
        emit sendTalkQuesion(queTypeId, {question});
    return result;
}

// The statement has no order clause, so groups come in whatever order the engine returns them.
int SqliteClass::emitPaperGroups(QuestionFamily family, int cateId, int queTypeId)
{
    QList<PaperGroup> groups;
    const QString sql = QStringLiteral("select %2 from %1Cate c, %1CateList g where c.cateId = g.cateId and "
                                       "c.cateId = ? and g.queTypeId = ?")
                            .arg(tablePrefix(family), QLatin1String(kGroupColumns));
    if (selectPaperGroups(sql, {cateId, queTypeId}, queTypeId, groups) != 0) {
        qDebug().noquote() << lastError();
        return -1;
    }
    emitGroupQuestions(family, groups, queTypeId);
    return 0;
}

// Each distinct question type used by the paper becomes one part, in ascending queTypeId.
int SqliteClass::getPaperParts(QuestionFamily family, QList<ExamPartData *> &list, int cateId)
{
    QSqlQuery query(db);
    if (!runStatement(query,
                      QStringLiteral("select DISTINCT (queTypeId) from %1CateList where cateId = ? ORDER BY queTypeId")
                          .arg(tablePrefix(family)),
                      {cateId})) {
        qDebug().noquote() << lastError();
        return -1;
    }
    while (query.next()) {
        auto *part = new ExamPartData;
        part->queTypeId = query.value(0).toInt();
        QuestionTypeData *type = nullptr;
        getQuestionType(type, part->queTypeId);
        // A type missing from tQueType still gets its part, titled with its code.
        part->title = type ? type->queTypeName : QString::number(part->queTypeId);
        if (type)
            part->memo = type->memo;
        list.append(part);
    }
    return 0;
}

int SqliteClass::loadRandomGroups(int count, int queTypeId)
{
    return emitRandomGroups(QuestionFamily::Bank, count, queTypeId);
}

int SqliteClass::loadRandomQuestions(int count, int queTypeId)
{
    return emitRandomQuestions(QuestionFamily::Bank, count, queTypeId);
}

// LessonBank is the vt family.
int SqliteClass::loadRandomVtGroups(int count, int queTypeId)
{
    return emitRandomGroups(QuestionFamily::LessonBank, count, queTypeId);
}

int SqliteClass::loadRandomVtQuestions(int count, int queTypeId)
{
    return emitRandomQuestions(QuestionFamily::LessonBank, count, queTypeId);
}

// Group types take whole random groups from chosen chapters and flatten all their questions into
// one list; other types draw single questions from those chapters.
int SqliteClass::loadRandomChosenQuestions(int count, int queTypeId)
{
    QList<MainQuestion *> questions;
    int result = 0;
    if (isGroupType(queTypeId)) {
        QList<PaperGroup> groups;
        result = selectPaperGroups(randomGroupsStatement(QuestionFamily::Bank, true),
                                   {queTypeId, bareNumber(qMax(count, 0))}, queTypeId, groups);
        for (const PaperGroup &group : qAsConst(groups))
            splitGroupQuestions(QuestionFamily::Bank, group, questions);
    } else {
        result = drawRandomQuestions(QuestionFamily::Bank, count, queTypeId, true, questions);
    }
    // The whole part in one signal, also when it is empty or a read failed midway.
    emit sendTalkQuesion(queTypeId, questions);
    return result;
}

// Predicted papers use the yt tables; the loadMjGroups below uses the mj tables.
int SqliteClass::loadYtGroups(int cateId, int queTypeId)
{
    return emitPaperGroups(QuestionFamily::PredictedPapers, cateId, queTypeId);
}

int SqliteClass::loadMjGroups(int cateId, int queTypeId)
{
    return emitPaperGroups(QuestionFamily::SecretPapers, cateId, queTypeId);
}

int SqliteClass::getYtExamParts(QList<ExamPartData *> &list, int cateId)
{
    return getPaperParts(QuestionFamily::PredictedPapers, list, cateId);
}

int SqliteClass::getMjExamParts(QList<ExamPartData *> &list, int cateId)
{
    return getPaperParts(QuestionFamily::SecretPapers, list, cateId);
}
