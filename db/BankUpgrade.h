#ifndef BANKUPGRADE_H
#define BANKUPGRADE_H

#include "db/TableCopier.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;
struct sqlite3_backup;
class BankConnection;

// One table as the schema reading finds it, or one entry of the schema difference.
struct TableSchemaData
{
    QString name;
    QString sql; // the CREATE statement as the engine's catalogue stores it
    // In table order; in a difference entry of state 1 only the columns the working table lacks.
    QList<ColumnSchemaData> columns;
    // In the difference: 0 a table the working bank lacks (to be created), 1 columns to be added.
    int state = 0;
};

// Brings a learner's question bank up to a newly downloaded reference bank without
// losing the learner's records: the bank's schema is made to cover the reference's
// (tables created, columns added; nothing dropped or retyped), "sysConfig" and every
// content table are replaced, "tQue" and "ytQue" are merged on `queId`, and the
// learner's tables "ConfigTable" and "tQueLog" are left alone.
//
// The work runs on connections of its own, opened on the calling thread: the bank is
// copied, as one consistent snapshot, into a working copy of its own beside it (never
// the learner's backup BKMedicalDB.db), the reference is read, and the working copy is
// written in one transaction. Only when all of that succeeded is the bank replaced, in
// one atomic step of the engine, by the working copy; every screen's connection to the
// bank then reads the new content. Any failure or interruption before that step leaves
// the bank exactly as it was, byte for byte; so does a process killed during the
// replacement, once the engine has rolled it back from its journal. A bank that
// somebody else wrote to while the upgrade ran is not replaced (the upgrade fails and
// can be run again), and a save made during the replacement waits for it (as long as
// its connection waits for a lock) and goes into the new bank, so no answer saved
// meanwhile is lost.
class BankUpgrade
{
public:
    // Test seam: called on the upgrade's thread during the final copy into the bank, while
    // the bank is locked against every other connection and found unchanged since the
    // snapshot: before each part of the copy, with the pages copied so far (0 the first
    // time) and the pages to copy in all. Unset in the program.
    using HandOverHook = std::function<void(int copiedPages, int totalPages)>;
    static void setHandOverHook(HandOverHook hook);

    BankUpgrade(const QString &bankPath, const QString &referencePath, TableCopier::Progress progress);

    // The progress text sent just before the bank is replaced: a stop asked for after it
    // may come too late to keep the bank as it was.
    static QString handOverText();

    // Tables of the learner that are never copied from the reference.
    static QStringList userTables();
    // Question tables merged row by row on `queId`.
    static QStringList questionTables();
    // The working copy's file: the bank's own name with ".upgrade" appended, in its folder.
    static QString workingCopyPath(const QString &bankPath);
    // True when `sql` is exactly one CREATE TABLE statement that compiles on `connection`.
    static bool isSingleCreateTable(sqlite3 *connection, const QString &sql);

    bool run();
    // How many hand-overs runs of this process have begun: the bank one replaces keeps the
    // learner's state and questions, so a save that waited for it belongs in the new bank. Any thread.
    static int handOversBegun();
    // "statement:driver text" of the failing step, or a message of the upgrade's own.
    QString errorText() const { return m_errorText; }

private:
    bool openReference(BankConnection &reference);
    // The bank's file copied to `workPath` as one consistent state, whose version mark goes to `bankVersion`.
    bool snapshot(sqlite3 *bank, const QString &workPath, quint32 &bankVersion);
    bool copyFile(sqlite3 *bank, const QString &workPath);
    bool openWorkingCopy(BankConnection &working, const QString &workPath);
    // The reference merged into the working copy, on a connection of its own that is closed afterwards.
    bool upgradeWorkingCopy(const QString &workPath, const BankConnection &reference);
    // The reference, attached read-only to the working connection under TableCopier's name.
    bool attachReference(const BankConnection &working);
    // Schema difference, settings and content tables, in one transaction of the working copy.
    bool mergeIntoWorkingCopy(const BankConnection &working, const BankConnection &reference);
    // Room in the working connection's page cache for the pages the merge goes back to.
    bool sizePageCache(const BankConnection &working);
    bool readSchema(const BankConnection &bank, QList<TableSchemaData> &tables);
    bool applySchemaDifference(const QSqlDatabase &working, sqlite3 *workingHandle,
                               const QList<TableSchemaData> &difference);
    // False, with the learner's words, when the columns the reference added to the working copy
    // took the last name of a program table's row numbers (RowNumberName): the bank, each of whose
    // tables left one, would be refused at its next opening.
    bool rowNumbersStillNamed(sqlite3 *working);
    // The working copy copied into the bank, page by page as the disk holds them.
    bool replaceBank(sqlite3 *bank, const QString &workPath, quint32 bankVersion);
    bool run(sqlite3 *db, const char *sql);
    bool run(const QSqlDatabase &db, const QString &sql);
    bool dataVersion(sqlite3 *connection, quint32 &version);
    // False, with the error text, when the bank changed since the snapshot that had `bankVersion`,
    // or another file now stands at its place.
    bool unchangedSince(sqlite3 *bank, quint32 bankVersion);
    // The engine's backup of all pages; `result` is the engine's code.
    sqlite3_backup *startCopy(sqlite3 *destination, sqlite3 *source, int &result);
    bool finishCopy(sqlite3_backup *backup, int result);
    // The copy of the working copy into the bank, given up when the bank changed since the snapshot.
    bool handOver(sqlite3 *bank, sqlite3 *working, quint32 bankVersion, int &result);
    bool removeWorkingCopy(const QString &path);

    QString m_bankPath;
    QString m_referencePath;
    TableCopier::Progress m_progress;
    QString m_errorText;
};

#endif // BANKUPGRADE_H
