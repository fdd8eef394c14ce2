#ifndef ROWNUMBERCOLUMN_H
#define ROWNUMBERCOLUMN_H

#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "support/SmallBankCopy.h"

#include <QString>
#include <QStringList>
#include <QtTest>

// A column of a table of the bank the database singleton has open, named as the engine names
// the row numbers, which hides that name alone: a statement naming it reads the column. Header
// only: just the tests that link the database library use it.
namespace RowNumberColumn
{
// Each name the engine gives the row numbers, in the spellings a column may take it.
inline QStringList names()
{
    return {QStringLiteral("rowid"), QStringLiteral("oid"), QStringLiteral("_rowid_"), QStringLiteral("ROWID")};
}

// The rows of a data table, one for each of the names: "column".
inline void addRows()
{
    QTest::addColumn<QString>("column");
    for (const QString &column : names())
        QTest::newRow(qPrintable(column)) << column;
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
