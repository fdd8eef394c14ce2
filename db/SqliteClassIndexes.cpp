// What opening a bank changes in its schema: the indexes the queries rely on, added to a bank
// that was shipped without them, and the index of the learner's lists; triggers and views,
// which no bank of the program holds, dropped.
#include "db/SqliteClass.h"

#include "db/BankCodeObjects.h"
#include "db/BankSchema.h"
#include "db/TableCopier.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

void SqliteClass::createMissingIndexes()
{
    // Plain queries rather than runStatement: the bank opened fine, so a failure here (a
    // read-only file, say) is only logged and leaves the last error as it was.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Does the table exist, and does any of its indexes start with the column?
    const bool prepared = query.prepare(
        QStringLiteral("select (select count(*) from sqlite_master where type = 'table' and name = ? collate nocase), "
                       "(select count(*) from pragma_index_list(?) l, pragma_index_info(l.name) i "
                       "where i.seqno = 0 and i.name = ? collate nocase)"));
    if (!prepared) {
        qDebug() << "index check:" << query.lastError().text();
        return;
    }
    const auto lacksIndex = [&query](const QString &table, const QString &firstColumn) {
        query.addBindValue(table);
        query.addBindValue(table);
        query.addBindValue(firstColumn);
        return query.exec() && query.next() && query.value(0).toInt() > 0 && query.value(1).toInt() == 0;
    };
    QStringList missing;
    for (const auto &column : BankSchema::indexedColumns()) {
        if (lacksIndex(column.first, column.second))
            missing.append(
                QStringLiteral("CREATE INDEX IF NOT EXISTS idx_%1_%2 ON %1 (%2)").arg(column.first, column.second));
    }
    for (const auto &index : BankSchema::learnerStateIndexes()) {
        if (lacksIndex(index.first, index.second.first()))
            missing.append(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_%1_%2 ON %1 (%3)")
                               .arg(index.first, index.second.first(), index.second.join(QLatin1Char(','))));
    }
    query.finish();
    for (const QString &statement : qAsConst(missing)) {
        QSqlQuery create(db);
        if (!create.exec(statement))
            qDebug() << statement << create.lastError().text();
    }
}

void SqliteClass::dropTriggersAndViews()
{
    QList<BankCodeObjects::Object> objects;
    QString error;
    if (!BankCodeObjects::list(db, &objects, &error)) {
        qDebug() << "trigger check:" << error;
        return;
    }
    for (const BankCodeObjects::Object &object : qAsConst(objects)) {
        // A virtual table goes only with its module, which the program does not have.
        const bool trigger = object.type == QLatin1String("trigger");
        if (!trigger && object.type != QLatin1String("view"))
            continue;
        QSqlQuery drop(db);
        if (drop.exec(QStringLiteral("DROP %1 IF EXISTS %2")
                          .arg(trigger ? QStringLiteral("TRIGGER") : QStringLiteral("VIEW"),
                               TableCopier::quoteIdentifier(object.name))))
            qDebug().noquote() << QStringLiteral("已删除题库中的%1").arg(BankCodeObjects::logged(object));
        else
            qDebug().noquote() << QStringLiteral("删除题库中的%1失败:%2")
                                      .arg(BankCodeObjects::logged(object), drop.lastError().text());
    }
}
