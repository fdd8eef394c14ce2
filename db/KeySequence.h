#ifndef KEYSEQUENCE_H
#define KEYSEQUENCE_H

#include "db/BankForeignShapes.h"

#include <QString>

struct sqlite3;

// What the engine keeps for a key that counts up by itself (AUTOINCREMENT): a new row takes one
// past the greater of the table's row in sqlite_sequence and its largest key, and once that would
// pass the largest number a key holds, no row goes in at all; the engine then fails the write
// with SQLITE_FULL, which it words as a full disk. Any thread; the connection is the caller's.
namespace KeySequence
{
// The rows the learner's writes must still be able to add to such a table: more answers than a
// learner gives in a lifetime, and far fewer than any bank of the program has left.
constexpr qint64 kRowsAhead = qint64(1) << 32;

// Whether `table`, keyed by `keyColumn` counting up by itself, can still take kRowsAhead rows.
// Every sequence row that names the table in any case counts, a superset of the one the engine
// reads. False, with the engine's word in `error`, when they cannot be read.
bool hasRoom(sqlite3 *bank, const QString &table, const QString &keyColumn, bool *room,
             BankForeignShapes::Failure *error);
// Whether one of the program's tables whose key counts up has no room left in the bank, which a
// write that failed with SQLITE_FULL may have met; false also when it cannot be told.
bool programKeysUsedUp(sqlite3 *bank);
} // namespace KeySequence

#endif // KEYSEQUENCE_H
