/*
 * Tells whether a table's row numbers still have room. hasRoom first asks sqlite_master whether
 * sqlite_sequence exists, then runs one query that takes the larger of the table's sequence value
 * and its largest row number, and compares it with the qint64 limit less rowsAhead.
 * programKeysUsedUp runs hasRoom over the program's AUTOINCREMENT key columns with the open bank's
 * margin of one row.
 */
#include "KeySequence.h"

#include "db/BankSchema.h"
#include "db/RowNumberName.h"
#include "db/SqliteStatement.h"
#include "db/TableCopier.h"

#include <limits>

bool KeySequence::hasRoom(sqlite3 *bank, const QString &table, qint64 rowsAhead, bool *room,
                          BankForeignShapes::Failure *error)
{
    SqliteStatement sequences(bank);
    // A bank none of whose tables ever counted up has no sequence table to read.
    if (!sequences.prepare(QStringLiteral("select count(*) from sqlite_master where type = 'table' and "
                                          "name = 'sqlite_sequence'")) ||
        !sequences.next()) {
        *error = {sequences.errorText(), sequences.errorCode()};
        return false;
    }
    // Without a sequence table, a subquery naming sqlite_sequence would fail to prepare, so the
    // literal null stands in and coalesce turns it into 0.
    const bool countsUp = sequences.integer(0) > 0;
    // The engine reads a sequence as an integer, a text or a real turned into one (clamped) as CAST does.
    const QString sequence = countsUp ? QStringLiteral("(select max(cast(seq as integer)) from sqlite_sequence where "
                                                       "name = ?1 collate nocase)")
                                      : QStringLiteral("null");
    QString rowNumber;
    if (!RowNumberName::of(bank, table, &rowNumber, error))
        return false;
    SqliteStatement statement(bank);
    // ?1 appears only inside the sequence subquery, so the table name is bound only when that
    // subquery is present.
    const bool read =
        statement.prepare(QStringLiteral("select max(coalesce(%1, 0), coalesce((select max(%3) from %2), 0))")
                              .arg(sequence, TableCopier::quoteIdentifier(table), rowNumber)) &&
        (!countsUp || statement.bind(1, table)) && statement.next();
    if (!read) {
        *error = {statement.errorText(), statement.errorCode()};
        return false;
    }
    *room = statement.integer(0) <= std::numeric_limits<qint64>::max() - rowsAhead;
    return true;
}

bool KeySequence::programKeysUsedUp(sqlite3 *bank)
{
    for (const BankSchema::KeyColumn &key : BankSchema::keyColumns()) {
        bool room = true;
        BankForeignShapes::Failure error;
        // The error is dropped. A table whose numbers cannot be read returns false before room is
        // tested, so it never counts as used up. The loop stops at the first table found full.
        if (key.autoIncrement && hasRoom(bank, key.table, kRowsAheadOfTheOpenBank, &room, &error) && !room)
            return true;
    }
    return false;
}
