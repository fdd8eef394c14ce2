/*
 * Finds the name through which a table's row numbers can be read: it lists the table's columns
 * through the engine, then picks the first of the three aliases that no column takes under the
 * engine's case rule.
 */
#include "RowNumberName.h"

#include "db/SchemaTokens.h"
#include "db/SqliteStatement.h"

#include <algorithm>

#include <sqlite3.h>

QByteArray RowNumberName::freeAmong(const QList<QByteArray> &columns)
{
    // The order is fixed, so the answer is stable: columns {"RowID", "x"} leave "_rowid_" free,
    // and {"_ROWID_", "id"} give "rowid".
    for (const char *alias : {"_rowid_", "rowid", "oid"}) {
        const bool taken = std::any_of(columns.cbegin(), columns.cend(), [alias](const QByteArray &column) {
            return SchemaToken::sameName(column, alias);
        });
        if (!taken)
            return alias;
    }
    return QByteArray();
}

bool RowNumberName::of(sqlite3 *bank, const QString &table, QString *name, BankForeignShapes::Failure *error)
{
    SqliteStatement statement(bank);
    if (!statement.prepare(QStringLiteral("select name from pragma_table_xinfo(?1, 'main')")) ||
        !statement.bind(1, table)) {
        *error = {statement.errorText(), statement.errorCode()};
        return false;
    }
    QList<QByteArray> columns;
    // next() stops both after the last row and on an error, so failed() below tells the two apart.
    while (statement.next())
        columns << statement.text(0);
    if (statement.failed()) {
        *error = {statement.errorText(), statement.errorCode()};
        return false;
    }
    const QByteArray unused = freeAmong(columns);
    if (unused.isEmpty()) {
        *error = {QStringLiteral("%1:no name of the row numbers is left (rowid, oid, _rowid_)").arg(table),
                  SQLITE_ERROR};
        return false;
    }
    *name = QString::fromLatin1(unused);
    return true;
}
