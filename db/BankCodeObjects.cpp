#include "BankCodeObjects.h"

#include "core/LogHandler.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

bool BankCodeObjects::list(const QSqlDatabase &bank, QList<Object> *objects, QString *error)
{
    // A virtual table is told by what the engine made of the schema, not by the schema's text.
    QSqlQuery query(bank);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("select type, name from (select type, name from sqlite_master where type in "
                                   "('trigger', 'view') union all select type, name from pragma_table_list where "
                                   "schema = 'main' and type = 'virtual') order by type <> 'trigger'"))) {
        *error = query.lastError().text();
        return false;
    }
    objects->clear();
    while (query.next())
        objects->append({query.value(0).toString(), query.value(1).toString()});
    return true;
}

QString BankCodeObjects::kindWords(const Object &object)
{
    if (object.type == QLatin1String("trigger"))
        return QStringLiteral("触发器");
    if (object.type == QLatin1String("view"))
        return QStringLiteral("视图");
    return QStringLiteral("虚拟表");
}

QString BankCodeObjects::logged(const Object &object)
{
    return QStringLiteral("%1[%2]").arg(kindWords(object), logText(object.name));
}
