#ifndef BANKCODEOBJECTS_H
#define BANKCODEOBJECTS_H

#include <QByteArray>
#include <QList>
#include <QString>

struct sqlite3;

// What a bank's schema may hold that runs as code on the learner's reads and writes: triggers
// (on writes), views (on reads), virtual tables (their module on both), and in a table or an
// index an expression the engine evaluates for each row written: a default that is not a
// literal, a CHECK, a generated column, an index on an expression or on part of the rows, a
// constraint that replaces the row it conflicts with (deleting it). The program's banks hold
// none of them: their tables have plain columns with literal defaults and plain indexes.
//
// A bank is judged by what the engine will run, not by the labels of its schema rows: the
// engine builds its schema from each row's CREATE text whatever the row's type column says,
// so each row's text is read as the engine reads it (keywords in any case, comments skipped),
// and columns and indexes as the engine itself describes them. Names stay the bytes the file
// holds, which need not be UTF-8. Any thread; the connection is the caller's.
namespace BankCodeObjects
{
enum class Kind {
    Trigger,
    View,
    VirtualTable,
    ComputedDefault,
    Check,
    GeneratedColumn,
    ReplacingConstraint,
    ExpressionIndex,
    PartialIndex,
    UnknownEntry, // a schema row whose text is none of the statements above
};

// Why the schema could not be read or changed: the engine's text, and its result code, which
// tells a lock another program holds from a fault of the file.
struct Failure
{
    QString text;
    int engineCode = 0;
};

struct Object
{
    Kind kind;
    // The table, index, trigger or view, as the file names it.
    QByteArray name;
    // The schema row that holds it.
    qint64 schemaRow;
    // Whether the object has pages of its own (a table or an index) or is only its schema row.
    bool ownsPages;

    bool operator==(const Object &other) const;
};

// Every such object of the bank's main schema. False, with the engine's word in `error`, when
// the schema cannot be read.
bool list(sqlite3 *bank, QList<Object> *objects, Failure *error);
// Deletes the schema rows of those of `objects` that have no pages of their own (triggers,
// views, virtual tables), each by its row, and has the engine read the schema again. The
// engine's DROP would miss a row whose type is spelled otherwise and works on names, which
// the file may spell in bytes that are no text. False, with the engine's word in `error`,
// when nothing was changed.
bool removeRowsWithoutPages(sqlite3 *bank, const QList<Object> &objects, Failure *error);
// The learner's words for the object's kind, such as 触发器 or 视图.
QString kindWords(const Object &object);
// Its kind and its name for the log, the name made harmless (it comes from the file).
QString logged(const Object &object);
// The learner's words for a bank that holds `objects`, which must not be empty.
QString refusalText(const QString &shownName, const QList<Object> &objects);
} // namespace BankCodeObjects

#endif // BANKCODEOBJECTS_H
