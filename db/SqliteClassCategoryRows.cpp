// Category rows for the list pages: chapter trees with counts, summaries and recent practice.
#include "db/SqliteClass.h"

#include <QDebug>
#include <QSqlQuery>

namespace
{
// The paper-set category tables a page may name; a caller's text never reaches the statement.
const QStringList &paperCategoryTables()
{
    static const QStringList tables = {QStringLiteral("ytCate"), QStringLiteral("mjCate")};
    return tables;
}

// The home page lists the eleven categories practised most recently.
constexpr int kRecentCategoryLimit = 11;
} // namespace

int SqliteClass::getCategorySummary(SqliteData *&out, int cateId)
{
    QSqlQuery query(db);
    // Every placeholder is the category.
    if (!runStatement(
            query,
            QStringLiteral(
                "select * from (select cateId, cateName,ord from tCate where cateId = ? )a , (select "
                "(count(a.queId))Allcount from tQue a, tCateList b, tCate c where a.cateListId = b.cateListId and   "
                "b.cateId = c.cateId and c.cateId = ? and a.IsDel != '1' )b ,  (select "
                "(count(distinct(a.queId)))Rightcount from tQue a, tCateList b, tCate c, tQue d where a.queId =   "
                "d.queId and d.cateListId = b.cateListId and b.cateId  = c.cateId and c.cateId = ? and a.userStatus = "
                "'1' and a.IsDel != '1' )c,(select (count(distinct(a.queId)))IsQueCount from tQue a,   tCateList b, "
                "tCate c, tQue d where a.queId = d.queId  and d.cateListId = b.cateListId and b.cateId =  c.cateId and "
                "c.cateId = ? and a.userStatus !='0' and a.IsDel != '1')d, (select (max(c.userTime))MaxTime from "
                "tCate a,  tCateList b, tQue c where a.cateId =   b.cateId and b.cateListId = c.cateListId  and  "
                "a.cateId = ? and c.userStatus != '0' and c.IsDel != '1')e order by a.ord;"),
            {cateId, cateId, cateId, cateId, cateId}))
        return -1;
    if (!query.next())
        return 0;
    auto *record = new SqliteData;
    record->value1 = query.value(0).toString();
    record->value2 = query.value(1).toString();
    record->value3 = query.value(3).toString();
    record->value4 = query.value(4).toString();
    record->value5 = query.value(5).toString();
    record->time = parseStoredTime(query.value(6)).toDateTime();
    out = record;
    return 0;
}

int SqliteClass::getNextCategorySummary(int cateId, SqliteData *record)
{
    QSqlQuery query(db);
    if (!runStatement(query, QStringLiteral("select faId from tCate where cateId =? ORDER BY ord "), {cateId}))
        return -1;
    const int faId = query.next() ? query.value(0).toInt() : 0;
    if (!runStatement(query, QStringLiteral("select cateId from tCate where faId =? ORDER BY ord "), {faId}))
        return -1;
    // The sibling after the given one; the given one when it is last, the last when it is not
    // among them, and the parent itself when the parent has no children.
    int chosen = faId;
    bool passedGiven = false;
    while (query.next()) {
        chosen = query.value(0).toInt();
        if (passedGiven)
            break;
        passedGiven = chosen == cateId;
    }

    record->value1 = QString::number(chosen);
    const int questions = getCategoryQuestionCount(chosen);
    if (questions < 0)
        return -1;
    record->value6 = QString::number(questions);
    const int right = getCategoryRightCount(chosen);
    if (right < 0)
        return -1;
    record->value8 = QString::number(right);
    const int answered = getCategoryAnsweredCount(chosen);
    if (answered < 0)
        return -1;
    record->value7 = QString::number(answered);
    getCategoryLastAnswerTime(record->time, chosen);
    return getCategoryName(record->value2, chosen);
}

int SqliteClass::getChildCategoriesWithChoose(QList<SqliteData *> &list, int faId)
{
    QSqlQuery query(db);
    if (!runStatement(query, QStringLiteral("select cateId,cateName,choose from tCate where faId =? ORDER BY ord"),
                      {faId}))
        return -1;
    while (query.next()) {
        const QString cateId = query.value(0).toString();
        const int children = getChildCategoryCount(cateId);
        if (children < 0)
            return -1;
        auto *record = new SqliteData;
        record->value1 = cateId;
        record->value2 = query.value(1).toString();
        record->value3 = QString::number(children);
        record->value8 = query.value(2).toString();
        list.append(record);
    }
    return 0;
}

int SqliteClass::getChildCategoriesWithStats(QList<SqliteData *> &list, int faId)
{
    // One statement for the children and their totals instead of four per child (so one state
    // of the bank, without a transaction). The totals take one pass over the parent's groups.
    // Counting each question id once keeps the answered and right counts those of the
    // per-category counts, which count distinct ids; the question count counts rows, as they
    // do. Grouped by the child's own id, the children come out of the parent index already in
    // group order (where the id is the row id), so the engine needs no sort. The left join
    // keeps the children in the order of the plain list and those without questions in it.
    QSqlQuery query(db);
    if (!runStatement(
            query,
            QStringLiteral(
                "select c.cateId, c.cateName, c.choose, t.questions, t.rightCount, t.answered, t.lastAnswer from "
                "tCate c left join (select c.cateId, count(a.queId) questions, count(distinct case when "
                "a.userStatus = '1' then a.queId end) rightCount, count(distinct case when a.userStatus != '0' then "
                "a.queId end) answered, max(case when a.userStatus != '0' then a.userTime end) lastAnswer from "
                "tCate c, tCateList b, tQue a where c.faId = ? and b.cateId = c.cateId and a.cateListId = "
                "b.cateListId and a.IsDel != '1' group by c.cateId) t on t.cateId = c.cateId where c.faId = ? "
                "order by c.ord"),
            {faId, faId}))
        return -1;
    while (query.next()) {
        auto *record = new SqliteData;
        record->value1 = query.value(0).toString();
        record->value2 = query.value(1).toString();
        record->value3 = QString::number(query.value(3).toInt());
        record->value4 = QString::number(query.value(4).toInt());
        record->value5 = QString::number(query.value(5).toInt());
        record->value6 = QStringLiteral("0");
        record->value8 = query.value(2).toString();
        record->time = parseStoredTime(query.value(6)).toDateTime();
        list.append(record);
    }
    return 0;
}

int SqliteClass::getChildCategories(int faId, QList<SqliteData *> &list)
{
    QSqlQuery query(db);
    if (!runStatement(query, QStringLiteral("select cateId, cateName from tCate where faId = ? order by ord"), {faId}))
        return -1;
    while (query.next()) {
        auto *record = new SqliteData;
        record->value1 = query.value(0).toString();
        record->value2 = query.value(1).toString();
        list.append(record);
    }
    return 0;
}

int SqliteClass::getRecentCategories(QList<SqliteData *> &list)
{
    QSqlQuery query(db);
    if (!runStatement(query, QStringLiteral("select max(c.userTime),a.cateId,a.cateName,c.queId, a.faId from tCate "
                                            "a,tCateList b,tQue c where a.cateId = b.cateId and b.cateListId = "
                                            "c.cateListId and c.userStatus != '0' and c.IsDel != '1' group by "
                                            "a.cateId order by c.userTime desc")))
        return -1;
    for (int read = 0; read < kRecentCategoryLimit && query.next(); ++read) {
        auto *record = new SqliteData;
        record->time = parseStoredTime(query.value(0)).toDateTime();
        record->value1 = query.value(1).toString();
        record->value2 = query.value(2).toString();
        record->value3 = query.value(3).toString();
        record->value4 = query.value(4).toString();
        list.append(record);
    }
    return 0;
}

int SqliteClass::getCategoriesOfTable(QList<SqliteData *> &list, int faId, int hType, const QString &table)
{
    if (!paperCategoryTables().contains(table)) {
        setLastErrorText(QStringLiteral("%1:%2").arg(table, QStringLiteral("not a paper-set category table")));
        qDebug() << lastError();
        return -1;
    }
    // The table name is one of the fixed list above; the values are bound.
    const QString sql =
        hType == 0
            ? QStringLiteral("select cateId,cateName  from %1 where faId = ? order by ord ").arg(table)
            : QStringLiteral("select cateId,cateName  from %1 where faId = ? and H_type = ? order by ord ").arg(table);
    QSqlQuery query(db);
    if (!runStatement(query, sql, hType == 0 ? QVariantList{faId} : QVariantList{faId, hType})) {
        qDebug() << lastError();
        return -1;
    }
    while (query.next()) {
        auto *record = new SqliteData;
        record->value1 = query.value(0).toString();
        record->value2 = query.value(1).toString();
        list.append(record);
    }
    return 0;
}
