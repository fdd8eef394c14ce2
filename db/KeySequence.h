#ifndef KEYSEQUENCE_H
#define KEYSEQUENCE_H

#include "db/BankForeignShapes.h"

#include <QString>

struct sqlite3;

// How the engine numbers the rows of a table: a new row takes one past the table's largest
// number, and for a key that counts up by itself (AUTOINCREMENT) past its row in
// sqlite_sequence if that is greater. Once that would pass the largest number a row holds, a
// table that counts up takes no row at all (the engine fails the write with SQLITE_FULL, which
// it words as a full disk), and any other picks numbers at random, which no longer tell the
// order of its rows. Any thread; the connection is the caller's.
namespace KeySequence
{
// The rows a bank from outside (a package, a repair, a backup) must leave room for in the
// program's table that counts up: more answers than a learner gives in a lifetime, and far
// fewer than any bank of the program has left.
constexpr qint64 kRowsAheadOfABankTakenIn = qint64(1) << 32;
// The rows the learner's own bank must leave room for when it opens: one more. A bank was
// taken in with far more room, which only the learner's own writes have used since; it is
// refused only once the program could write no row in order.
constexpr qint64 kRowsAheadOfTheOpenBank = 1;

// Whether `table` can still take `rowsAhead` rows numbered after those it holds. Every
// sequence row that names the table in any case counts, a superset of the one the engine
// reads; the row numbers are read through a name no column takes (RowNumberName). False, with the
// engine's word in `error`, when they cannot be read.
bool hasRoom(sqlite3 *bank, const QString &table, qint64 rowsAhead, bool *room, BankForeignShapes::Failure *error);
// Whether one of the program's tables whose key counts up can take no further row in the bank,
// which a write that failed with SQLITE_FULL may have met; false also when it cannot be told.
bool programKeysUsedUp(sqlite3 *bank);
} // namespace KeySequence

#endif // KEYSEQUENCE_H
