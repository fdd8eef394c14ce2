#ifndef ROWNUMBERCOLUMN_H
#define ROWNUMBERCOLUMN_H

#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "support/SmallBankCopy.h"

#include <QString>
#include <QtTest>

// A column of a table of the bank the database singleton has open, named as the engine names
// the row numbers, which hides that name alone: a statement naming it reads the column. Header
// only: just the tests that link the database library use it.
namespace RowNumberColumn
{
// The rows of a data table, one for each name in a spelling a column may take it: "column".
inline void addRows()
{
    QTest::addColumn<QString>("column");
    for (const char *column : {"rowid", "oid", "_rowid_", "ROWID"})
        QTest::newRow(column) << QString::fromLatin1(column);
}

// Adds the column to `table` and opens the bank again, as the next start finds it.
inline bool addTo(const QString &table, const QString &column)
{
    SqliteClass *sqlite = SqliteClass::instance();
    return SmallBankCopy::exec({QStringLiteral("alter table %1 add column %2 INTEGER").arg(table, column)}) &&
           sqlite->openDatabase(sqlite->getDatabaseDir(), SecretSettings::databasePassphrase(), 0) ==
               SqliteClass::Opened;
}
} // namespace RowNumberColumn

#endif // ROWNUMBERCOLUMN_H
