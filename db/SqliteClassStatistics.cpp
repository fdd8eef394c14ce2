// Category tree and progress statistics: counts, lookups and the last sibling.
#include "db/SqliteClass.h"

#include <QSqlQuery>

// Runs a statement that yields one value and returns its first column as an int. It returns -1
// when the statement fails and withoutRow when the statement yields no row. A count without GROUP
// BY still yields one row, so for those statements withoutRow is never used.
int SqliteClass::countOf(const QString &sql, const QVariantList &values, int withoutRow)
{
    QSqlQuery query(db);
    if (!runStatement(query, sql, values))
        return -1;
    return query.next() ? query.value(0).toInt() : withoutRow;
}

SqliteClass::StudyCounts SqliteClass::getStudyCounts()
{
    // One pass over the questions for all three: the study home shows them together at the
    // start, and three statements read the same rows three times. A CASE without ELSE is NULL,
    // which count() skips, so each figure counts exactly the rows its own condition keeps.
    QSqlQuery query(db);
    // '0' is read as unanswered and '1' as answered right, the same userStatus tests the
    // per-category counts below use.
    if (!runStatement(query, QStringLiteral("select count(queId), count(case when userStatus != '0' then queId end), "
                                            "count(case when userStatus = '1' then queId end) from tQue "
                                            "where IsDel != '1'")))
        return {};
    if (!query.next())
        return {};
    return {query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()};
}

// Each of these three getters runs the whole combined statement and keeps one figure, so a caller
// that needs two or three figures should call getStudyCounts once.
int SqliteClass::getQuestionCount()
{
    return getStudyCounts().questions;
}

int SqliteClass::getAnsweredCount()
{
    return getStudyCounts().answered;
}

int SqliteClass::getRightCount()
{
    return getStudyCounts().right;
}

int SqliteClass::getCategoryQuestionCount(int cateId)
{
    return countOf(QStringLiteral("select count(a.queId) from tQue a, tCateList b, tCate c where a.cateListId = "
                                  "b.cateListId and b.cateId = c.cateId and c.cateId = ? and a.IsDel != '1' "),
                   {cateId});
}

int SqliteClass::getCategoryTypeQuestionCount(int cateId, int queTypeId)
{
    return countOf(QStringLiteral("select count(a.queId) from tQue a, tCateList b, tCate c where a.cateListId = "
                                  "b.cateListId and b.cateId = c.cateId and c.cateId = ? and b.queTypeId = ? and "
                                  "a.IsDel != '1' "),
                   {cateId, queTypeId});
}

int SqliteClass::getCategoryAnsweredCount(int cateId)
{
    // count(distinct) counts each queId once, however many times the join of a with d repeats it.
    return countOf(QStringLiteral("select count(distinct(a.queId)) from tQue a, tCateList b, tCate c, tQue d where "
                                  "a.queId = d.queId and d.cateListId = b.cateListId and b.cateId = c.cateId and "
                                  "c.cateId = ? and a.userStatus !='0' and a.IsDel != '1'"),
                   {cateId});
}

int SqliteClass::getCategoryRightCount(int cateId)
{
    return countOf(QStringLiteral("select count(distinct(a.queId)) from tQue a, tCateList b, tCate c, tQue d where "
                                  "a.queId = d.queId and d.cateListId = b.cateListId and b.cateId = c.cateId and "
                                  "c.cateId = ? and a.userStatus = '1' and a.IsDel != '1' "),
                   {cateId});
}

int SqliteClass::getChildCategoryCount(const QString &faId)
{
    // Passes 0 explicitly for the no-row case; a failed statement still gives -1.
    return countOf(QStringLiteral("select count(cateId) from tCate where faId =? ORDER BY ord"), {faId}, 0);
}

// Leaves out untouched and still returns 0 when no row matches; only a failed statement returns
// -1. A caller that must notice a missing row has to preset out.
int SqliteClass::readFirstText(QString &out, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!runStatement(query, sql, values))
        return -1;
    if (query.next())
        out = query.value(0).toString();
    return 0;
}

int SqliteClass::getCategoryName(QString &name, int cateId)
{
    return readFirstText(name, QStringLiteral("select cateName from tCate where cateId =?"), {cateId});
}

int SqliteClass::getQuestionText(QString &text, int queId)
{
    return readFirstText(text, QStringLiteral("select queText from tQue where queId =?"), {queId});
}

int SqliteClass::getQuestionTypeMemo(QString &memo, int queTypeId)
{
    return readFirstText(memo, QStringLiteral("select memo from tQueType where queTypeId = ?"), {queTypeId});
}

int SqliteClass::getCategoryLastAnswerTime(QDateTime &time, int cateId)
{
    QSqlQuery query(db);
    if (!runStatement(query,
                      QStringLiteral("select max(c.userTime) from tCate a, tCateList b, tQue c where a.cateId = "
                                     "b.cateId and b.cateListId = c.cateListId and  a.cateId = ? and c.userStatus != "
                                     "'0' and c.IsDel != '1'"),
                      {cateId}))
        return -1;
    // max() yields one row even when no question of the category was answered, so parseStoredTime
    // then receives a NULL value. The invalid QDateTime is used only when there is no row at all.
    time = query.next() ? parseStoredTime(query.value(0)).toDateTime() : QDateTime();
    return 0;
}

// Looks up the parent of cateId, then returns the child of that parent with the highest ord.
// Example: cateId 12 under faId 3, with siblings of ord 1, 2 and 5, returns the sibling of ord 5.
// An unknown cateId searches under parent 0, and a parent with no children returns the parent id
// itself.
int SqliteClass::getLastSiblingCategoryId(int cateId)
{
    QSqlQuery query(db);
    if (!runStatement(query, QStringLiteral("select faId from tCate where cateId =? ORDER BY ord "), {cateId}))
        return -1;
    const int faId = query.next() ? query.value(0).toInt() : 0;
    if (!runStatement(query, QStringLiteral("select cateId from tCate where faId =? ORDER BY ord DESC"), {faId}))
        return -1;
    return query.next() ? query.value(0).toInt() : faId;
}
