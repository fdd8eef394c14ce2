#ifndef BANKREPLACEMENT_H
#define BANKREPLACEMENT_H

#include "db/BankConnection.h"

#include <QFile>
#include <QString>

#include <cstdio>

#include <sqlite3.h>

// What another program does to the file of the open bank: a second instance of this program
// restores another bank into it (the engine's backup, on connections of its own), or a copy
// tool renames another file over it. Header only: just the tests that link the database
// library use it.
namespace BankReplacement
{
inline bool restoreInto(const QString &source, const QString &bankFile)
{
    BankConnection from(QStringLiteral("restored file"));
    BankConnection into(QStringLiteral("second instance"));
    if (!from.open(source, true) || !into.open(bankFile, false))
        return false;
    sqlite3_backup *copy = sqlite3_backup_init(into.handle(), "main", from.handle(), "main");
    if (!copy)
        return false;
    const int stepped = sqlite3_backup_step(copy, -1);
    return sqlite3_backup_finish(copy) == SQLITE_OK && stepped == SQLITE_DONE;
}

inline bool renameOver(const QString &from, const QString &bankFile)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(bankFile).constData()) == 0;
}
} // namespace BankReplacement

#endif // BANKREPLACEMENT_H
