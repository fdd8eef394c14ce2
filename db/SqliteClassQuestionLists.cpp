#include "SqliteClass.h"

#include <QSqlQuery>

// The learner's own lists across the bank (wrong answers, answered, favourites,
// notes), the quick review of a category and the page-by-page read of a category.
// They run on background query threads; every record goes to the page by signal.

namespace
{
// Columns of every learner list, by position.
enum ListColumn {
    ListQueId,
    ListQueText,
    ListAnswer,
    ListIsDel,
    ListUserNote,
    ListUserAnswer,
    ListUserTime,
    ListUserFav,
    ListCateListId,
    ListPrompt,
    ListUserStatus,
    ListPublicQueText,
    ListQueTypeId,
};

// Columns of the page read, by position.
enum PageColumn {
    PageQueTypeId,
    PagePublicQueText,
    PageQueId,
    PageQueText,
    PageAnswer,
    PageIsDel,
    PageUserNote,
    PageUserFav,
    PagePrompt,
    PageUserAnswer,
    PageUserStatus,
    PageCateListId,
    PageUserTime,
};
} // namespace

StoredTime SqliteClass::parseStoredTime(const QVariant &value)
{
    // Lists read one time per question: kept as date and time of day, with no time-zone
    // look-up per row.
    return StoredTime::fromText(value.toString());
}

AnswerMark SqliteClass::heldMark(const QVariant &userTime, const QVariant &userAnswer)
{
    return {userTime.toString(), userAnswer.toString()};
}

int SqliteClass::loadLearnerList(LearnerList which)
{
    QString condition;
    void (SqliteClass::*signal)(int, MainQuestion *) = nullptr;
    switch (which) {
    case LearnerList::Wrong:
        condition = QStringLiteral("a.userStatus = '2'");
        signal = &SqliteClass::sendErrorQuestion;
        break;
    case LearnerList::Answered:
        condition = QStringLiteral("a.userStatus != '0'");
        signal = &SqliteClass::sendNewKnowQuestion;
        break;
    case LearnerList::Favourites:
        condition = QStringLiteral("a.userFav = '1'");
        signal = &SqliteClass::sendCollectoQuestion;
        break;
    case LearnerList::Notes:
        // A note of spaces is a note; NULL and '' are none.
        condition = QStringLiteral("a.userNote != ''");
        signal = &SqliteClass::sendNoteQuestion;
        break;
    }

    QSqlQuery query(db);
    if (!runStatement(query, QStringLiteral("select a.queId, a.queText, a.answer, a.IsDel, a.userNote, a.userAnswer, "
                                            "a.userTime, a.userFav, a.cateListId, a.prompt, a.userStatus, "
                                            "b.publicQueText, b.queTypeId from tQue a, tCateList b where %1 and "
                                            "a.cateListId = b.cateListId and a.IsDel != '1' "
                                            "order by a.userTime, a.queId")
                                 .arg(condition)))
        return -1;

    // The wrong and answered lists offer the question afresh: the learner's last answer
    // is not shown with it, and only the answered list shows how it went. The record still
    // carries what the bank holds, which a new answer goes in over.
    const bool keepAnswer = which == LearnerList::Favourites || which == LearnerList::Notes;
    int index = 0;
    while (query.next()) {
        auto *group = new MainQuestion;
        auto *question = new SubQuestion;
        question->queId = query.value(ListQueId).toInt();
        question->queText = query.value(ListQueText).toString();
        question->answer = query.value(ListAnswer).toString().remove(QLatin1Char(' '));
        question->IsDel = query.value(ListIsDel).toInt() != 0;
        question->userNote = query.value(ListUserNote).toString();
        if (keepAnswer)
            question->userAnswer = query.value(ListUserAnswer).toString();
        question->userTime = parseStoredTime(query.value(ListUserTime));
        question->heldInBank = heldMark(query.value(ListUserTime), query.value(ListUserAnswer));
        question->userFav = query.value(ListUserFav).toInt() != 0;
        question->cateListId = query.value(ListCateListId).toInt();
        question->prompt = query.value(ListPrompt).toString();
        if (which == LearnerList::Answered)
            question->userStatus = query.value(ListUserStatus).toInt();
        question->publicQueText = query.value(ListPublicQueText).toString();

        group->cateListId = question->cateListId;
        group->publicQueText = question->publicQueText;
        // The group's own code, so that a type without a tQueType row still has its code.
        group->queTypeId = query.value(ListQueTypeId).toInt();
        group->setTypeKind(group->queTypeId);
        getQuestionType(group->queType, group->queTypeId);
        group->queList.append(question);
        emit(this->*signal)(index++, group);
    }
    return 0;
}

int SqliteClass::loadErrorQuestions()
{
    return loadLearnerList(LearnerList::Wrong);
}

int SqliteClass::loadNewKnowQuestions()
{
    return loadLearnerList(LearnerList::Answered);
}

int SqliteClass::loadCollectionQuestions()
{
    return loadLearnerList(LearnerList::Favourites);
}

int SqliteClass::loadNoteQuestions()
{
    return loadLearnerList(LearnerList::Notes);
}

int SqliteClass::loadQuickQuestions(int cateId)
{
    QList<MainQuestion *> groups;
    const int result = getQuestionGroupsByCategory(groups, cateId);
    // Groups read before a failure still reach the page, which learns of the failure
    // from the task's report.
    for (MainQuestion *group : qAsConst(groups))
        emit sendQuickQuestion(group);
    return result;
}

int SqliteClass::loadCategoryQuestionPage(int cateId, int offset, int count)
{
    QSqlQuery query(db);
    // The order is total (question id last), so consecutive pages neither repeat nor skip a
    // question; a negative count would mean "no limit" to SQLite.
    if (!runStatement(
            query,
            QStringLiteral("select tCateList.queTypeId, tCateList.publicQueText, tQue.queId, tQue.queText, "
                           "tQue.answer, tQue.IsDel, tQue.userNote, tQue.userFav, tQue.prompt, "
                           "tQue.userAnswer, tQue.userStatus, tQue.cateListId, tQue.userTime from tCateList, tQue "
                           "where tCateList.cateId = ? and tCateList.cateListId = tQue.cateListId and "
                           "tQue.IsDel != '1' order by tCateList.queTypeId, tQue.cateListId, tQue.ord, "
                           "tQue.queId LIMIT ?, ?"),
            {cateId, bareNumber(qMax(offset, 0)), bareNumber(qMax(count, 0))}))
        return -1;

    QList<MainQuestion *> page;
    while (query.next()) {
        auto *group = new MainQuestion;
        auto *question = new SubQuestion;
        group->queList.append(question);
        page.append(group);

        group->queTypeId = query.value(PageQueTypeId).toInt();
        group->publicQueText = query.value(PagePublicQueText).toString();
        group->cateListId = query.value(PageCateListId).toInt();
        group->cateId = cateId;
        group->setTypeKind(group->queTypeId);
        getQuestionType(group->queType, group->queTypeId);

        question->queId = query.value(PageQueId).toInt();
        question->cateListId = group->cateListId;
        question->queText = query.value(PageQueText).toString();
        question->answer = query.value(PageAnswer).toString().remove(QLatin1Char(' '));
        question->IsDel = query.value(PageIsDel).toInt() != 0;
        question->userNote = query.value(PageUserNote).toString();
        question->userFav = query.value(PageUserFav).toInt() != 0;
        question->prompt = query.value(PagePrompt).toString();
        question->userAnswer = query.value(PageUserAnswer).toString();
        question->userStatus = query.value(PageUserStatus).toInt();
        question->userTime = parseStoredTime(query.value(PageUserTime));
        question->heldInBank = heldMark(query.value(PageUserTime), query.value(PageUserAnswer));
        if (getOptions(question->options, question->queId) != 0) {
            // A page with a question missing its options is not shown at all.
            qDeleteAll(page);
            return -1;
        }
    }
    emit sendQuestionBycateIdBycount(page, offset, count);
    return 0;
}
