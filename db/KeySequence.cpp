#include "KeySequence.h"

#include "db/BankSchema.h"
#include "db/SqliteStatement.h"
#include "db/TableCopier.h"

#include <limits>

bool KeySequence::hasRoom(sqlite3 *bank, const QString &table, const QString &keyColumn, bool *room,
                          BankForeignShapes::Failure *error)
{
    SqliteStatement statement(bank);
    // The engine reads a sequence as an integer, a text or a real turned into one (clamped) as CAST does.
    const bool read =
        statement.prepare(QStringLiteral("select max(coalesce((select max(cast(seq as integer)) from sqlite_sequence "
                                         "where name = ?1 collate nocase), 0), coalesce((select cast(max(%1) as "
                                         "integer) from %2), 0))")
                              .arg(TableCopier::quoteIdentifier(keyColumn), TableCopier::quoteIdentifier(table))) &&
        statement.bind(1, table) && statement.next();
    if (!read) {
        *error = {statement.errorText(), statement.errorCode()};
        return false;
    }
    *room = statement.integer(0) <= std::numeric_limits<qint64>::max() - kRowsAhead;
    return true;
}

bool KeySequence::programKeysUsedUp(sqlite3 *bank)
{
    for (const BankSchema::KeyColumn &key : BankSchema::keyColumns()) {
        bool room = true;
        BankForeignShapes::Failure error;
        if (key.autoIncrement && hasRoom(bank, key.table, key.column, &room, &error) && !room)
            return true;
    }
    return false;
}
