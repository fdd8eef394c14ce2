#include "SqliteClass.h"

#include <QHash>
#include <QSqlQuery>

int SqliteClass::removeExtraCategories()
{
    // The whole tree is read once and judged as it stood before the first deletion: a top
    // category whose only children go in this run survives it, as the child counts say.
    QList<qlonglong> ids;
    QHash<qlonglong, qlonglong> parents;
    QHash<qlonglong, int> children;
    QHash<qlonglong, int> groups;
    {
        QSqlQuery query(db);
        if (!runStatement(query, QStringLiteral("select cateId,faId from tCate "))) {
            qDebug("%s", qPrintable(lastError()));
            return -1;
        }
        while (query.next()) {
            const qlonglong id = query.value(0).toLongLong();
            // A NULL parent reads as 0; with duplicate ids the first row is the one a lookup finds.
            const qlonglong parent = query.value(1).toLongLong();
            ids.append(id);
            if (!parents.contains(id))
                parents.insert(id, parent);
            ++children[parent];
        }
        if (!runStatement(query, QStringLiteral("select cateId,count(*) from tCateList group by cateId"))) {
            qDebug("%s", qPrintable(lastError()));
            return -1;
        }
        while (query.next())
            groups.insert(query.value(0).toLongLong(), query.value(1).toInt());
    }

    const auto parentOf = [&parents](qlonglong id, qlonglong &parent) {
        const auto it = parents.constFind(id);
        if (it == parents.constEnd())
            return false;
        parent = it.value();
        return true;
    };
    QList<qlonglong> doomed;
    // An upper-level category stays while it has sub-categories or question groups of its own:
    // a chapter without sections that holds questions is part of a valid tree.
    const auto checkInUse = [&](qlonglong id) {
        if (children.value(id) + groups.value(id) >= 1)
            return;
        qDebug("delete:cateId %lld", id);
        doomed.append(id);
    };
    for (const qlonglong id : qAsConst(ids)) {
        qlonglong parent = 0;
        qlonglong grandparent = 0;
        qlonglong greatGrandparent = 0;
        if (!parentOf(id, parent) || parent == 0)
            checkInUse(id);
        else if (!parentOf(parent, grandparent))
            doomed.append(id);
        else if (grandparent == 0)
            checkInUse(id);
        else if (!parentOf(grandparent, greatGrandparent) || greatGrandparent != 0)
            doomed.append(id);
    }
    if (doomed.isEmpty())
        return 0;

    const bool ok = runTransaction([this, &doomed] {
        QSqlQuery query(db);
        for (const qlonglong id : qAsConst(doomed)) {
            if (!runStatement(query, QStringLiteral("delete  from tCate where cateId=? "), {id}))
                return false;
        }
        return true;
    });
    if (!ok)
        qDebug("%s", qPrintable(lastError()));
    return ok ? 0 : -1;
}

int SqliteClass::removeExtraData(int step)
{
    static const QString statements[] = {
        QStringLiteral("delete from tCateList where cateId not in (select cateId from tCate )"),
        QStringLiteral("delete from tQueOpt where queId in (select a.queId from tQue as a left join tCateList as b "
                       "on a.cateListId=b.cateListId where b.cateId is null)"),
        QStringLiteral("delete from tQue where queId in (select a.queId from tQue as a left join tCateList as b on "
                       "a.cateListId=b.cateListId where b.cateId is null)"),
    };
    if (step < 1 || step > 3) {
        setLastErrorText(QStringLiteral("removeExtraData(%1):no such step").arg(step));
        qDebug("%s", qPrintable(lastError()));
        return -1;
    }
    QSqlQuery query(db);
    if (runStatement(query, statements[step - 1]))
        return 0;
    qDebug("%s", qPrintable(lastError()));
    return -1;
}
