#include "SqliteClass.h"

#include <QDebug>
#include <QSqlQuery>

namespace
{
// The keyword is found literally: LIKE's wildcards and the escape character itself
// are escaped, so "%", "_" and "\" in a keyword stand for themselves.
QString escapeLikeText(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('%'), QLatin1String("\\%"));
    text.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return text;
}
} // namespace

int SqliteClass::searchQuestions(const QString &keyword, QList<SqliteData *> &list)
{
    QSqlQuery query(db);
    if (!runStatement(query,
                      QStringLiteral("select a.cateName, c.queText, d.queTypeId, a.cateId, b.publicQueText, c.queId, "
                                     "c.prompt, d.queTypeName from tCate a, tCateList b, tQue c, tQueType d "
                                     "where a.cateId = b.cateId and b.cateListId = c.cateListId and "
                                     "b.queTypeId = d.queTypeId and c.IsDel != '1' and "
                                     "c.queText LIKE '%' || ? || '%' ESCAPE '\\'"),
                      {escapeLikeText(keyword)}))
        return -1;
    while (query.next()) {
        auto *hit = new SqliteData;
        hit->value1 = query.value(0).toString();
        hit->value2 = query.value(1).toString();
        hit->value3 = query.value(7).toString();
        hit->value4 = query.value(3).toString();
        hit->value5 = query.value(4).toString();
        hit->value6 = query.value(5).toString();
        hit->value7 = QString::number(query.value(2).toInt());
        hit->value8 = query.value(6).toString();
        list.append(hit);
    }
    return 0;
}

bool SqliteClass::hasQuestionType(int queTypeId)
{
    QSqlQuery query(db);
    if (!runStatement(query, QStringLiteral("select queTypeId from tCateList where queTypeId = ? limit 1"),
                      {queTypeId})) {
        // Keeping the part is the safer guess: an empty part does less harm than a missing one.
        qDebug().noquote() << lastError();
        return true;
    }
    return query.next() && query.value(0).toInt() != 0;
}

int SqliteClass::getExamOutlineCount()
{
    QSqlQuery query(db);
    if (!runStatement(query, QStringLiteral("select count(id) FROM examOutline")))
        return -1;
    return query.next() ? query.value(0).toInt() : 0;
}

int SqliteClass::getExamOutlineContent(QString &content, const QString &id)
{
    QSqlQuery query(db);
    // The id is compared as it is, not as a pattern: an id holding "_" names one entry only.
    if (!runStatement(query, QStringLiteral("select content FROM examOutline WHERE id = ?"), {id}))
        return -1;
    if (query.next())
        content = query.value(0).toString();
    return 0;
}

int SqliteClass::getExamOutlineRecords(QList<ExamOutlineData *> &list, const QString &idPattern)
{
    // The syllabus page asks for the entries below an entry with the pattern "<id>%_", which
    // every deeper entry matches as well. An entry counts only when no shorter match is its
    // prefix, so each level lists its own children and a three-level outline shows every
    // entry once.
    QSqlQuery query(db);
    if (!runStatement(query,
                      QStringLiteral("select e.* FROM examOutline e WHERE e.id LIKE ? and not exists "
                                     "(select 1 from examOutline p where p.id LIKE ? and length(p.id) < length(e.id) "
                                     "and substr(e.id, 1, length(p.id)) = p.id)"),
                      {idPattern, idPattern}))
        return -1;
    while (query.next()) {
        auto *entry = new ExamOutlineData;
        entry->id = query.value(0).toString();
        entry->name = query.value(1).toString();
        entry->content = query.value(2).toString();
        list.append(entry);
    }
    return 0;
}
