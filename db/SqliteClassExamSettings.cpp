// Simulated-exam settings kept in the bank: questions per type and the chosen categories.
#include "db/SqliteClass.h"

#include <QSqlQuery>

// Counts the tCateList rows of the type, that is its groups.
int SqliteClass::getGroupCountOfType(int queTypeId)
{
    return countOf(QStringLiteral("select count(queTypeId) from tCateList where queTypeId = ? "), {queTypeId}, 0);
}

// Stores the per-type exam count in tQueType; 0 on success, -1 on failure.
int SqliteClass::setTypeExamCount(int queTypeId, int count)
{
    QSqlQuery query(db);
    return runStatement(query, QStringLiteral("update tQueType set exam_count=?  where queTypeId=?"),
                        {count, queTypeId})
               ? 0
               : -1;
}

// The random-draw statements of the simulated exam filter on choose = '1'.
int SqliteClass::setCategoryChoose(int cateId, int choose)
{
    QSqlQuery query(db);
    return runStatement(query, QStringLiteral("update tCate set choose=? where cateId=?"), {choose, cateId}) ? 0 : -1;
}
