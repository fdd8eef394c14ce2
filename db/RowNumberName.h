#ifndef ROWNUMBERNAME_H
#define ROWNUMBERNAME_H

#include "db/BankForeignShapes.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct sqlite3;

// The name through which a statement reads the engine's own numbers of a table's rows. The
// engine answers to three names for them, and a column of the table that takes one of those
// names (its ASCII letters in any case) hides that name alone: a statement naming it reads the
// column. So the program reads a table's row numbers through a name that no column of the table
// takes; a table whose columns take all three leaves it none, and a bank with such a table of the
// program's is refused (BankForeignShapes). Any thread; the connection is the caller's.
namespace RowNumberName
{
// The first of _rowid_, rowid and oid that none of `columns` takes; empty when they take all three.
QByteArray freeAmong(const QList<QByteArray> &columns);
// That name for `table` in the main schema of `bank`, its columns as the engine lists them,
// hidden ones too; the table's name reaches the engine as a bound value. False, with the
// engine's word in `error`, when they cannot be read or take every name.
bool of(sqlite3 *bank, const QString &table, QString *name, BankForeignShapes::Failure *error);
} // namespace RowNumberName

#endif // ROWNUMBERNAME_H
