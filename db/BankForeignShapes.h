#ifndef BANKFOREIGNSHAPES_H
#define BANKFOREIGNSHAPES_H

#include <QByteArray>
#include <QList>
#include <QString>

struct sqlite3;

// What a bank's schema holds beyond the shapes the program's own banks have. Those are
// tables of columns, each a name with a declared type or none, a PRIMARY KEY (AUTOINCREMENT)
// only where the program's table of that name keys its rows (BankSchema::keyColumns) and a
// literal default, and nothing after the closing parenthesis; and indexes, each a plain list
// of its table's columns. Every other schema row is judged foreign: the shapes are recognised
// and all else is refused, so a constraint that drops, refuses or rewrites the learner's rows
// (NOT NULL, UNIQUE, CHECK, COLLATE, REFERENCES, any ON CONFLICT, WITHOUT ROWID, STRICT) and
// code that runs on the learner's reads and writes (triggers, views, virtual tables, computed
// defaults, generated columns, expression and partial indexes) stay out of it alike.
//
// What the engine does with the values the program writes counts as much: a column the
// program has keeps the kind of value the program's declared type gives it (its affinity, as
// the engine decides it from the declared type), or declares no type, as the untyped banks do;
// it has no default but NULL or the program's own. A column or a table the program does not
// have, which a shipped bank may add, takes any declared type, since the program writes it only
// through its default: a table's such defaults are short literals, together at most a bound. And
// the program's table whose rows count up (the answer log) leaves room for the learner's
// writes (KeySequence), however the bank declares its key; and no table of the program's hides
// every name of its row numbers behind its columns (RowNumberName).
//
// A bank is judged by what the engine will run, not by the labels of its schema rows: the
// engine builds its schema from each row's CREATE text whatever the row's type and name
// columns say, so each row's text is read as the engine reads it (SchemaToken), and names
// compare as the engine compares them, ASCII letters without regard to case. Names stay the
// bytes the file holds, which need not be UTF-8. Any thread; the connection is the caller's.
namespace BankForeignShapes
{
enum class Kind {
    Trigger,
    View,
    VirtualTable,
    ComputedDefault,
    Check,
    GeneratedColumn,
    ReplacingConstraint,
    ConflictClause,
    NotNull,
    Unique,
    Collation,
    ForeignKey,
    PrimaryKey,
    WithoutRowid,
    StrictTable,
    ExpressionIndex,
    PartialIndex,
    UniqueIndex,
    IndexOrder,
    ColumnType,       // a column of the program's of another kind of value
    ForeignDefault,   // a default on a column of the program's that its own table does not have
    LongDefault,      // defaults on the columns the program does not have, together past their bound
    SequenceAtItsEnd, // row numbers that leave the program's writes no room
    RowNumbersHidden, // columns of a table of the program's that take every name of its row numbers
    UnknownEntry,     // a schema row none of whose parts the words above name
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
    // The table, index, trigger or view, as its schema row names it.
    QByteArray name;
    // The schema row that holds it.
    qint64 schemaRow;
    // Whether the object has pages of its own (a table or an index) or is only its schema row.
    bool ownsPages;

    bool operator==(const Object &other) const;
};

// Every foreign part of the bank's main schema, one object for each kind a schema row shows;
// the program's table that numbers its rows in their order must leave room for `rowsAhead`
// more (KeySequence). False, with the engine's word in `error`, when the schema cannot be read.
bool list(sqlite3 *bank, qint64 rowsAhead, QList<Object> *objects, Failure *error);
// Deletes the schema rows of those of `objects` that have no pages of their own (triggers,
// views, virtual tables), each by its row, and has the engine read the schema again. The
// engine's DROP would miss a row whose type is spelled otherwise and works on names, which
// the file may spell in bytes that are no text. False, with the engine's word in `error`,
// when nothing was changed.
bool removeRowsWithoutPages(sqlite3 *bank, const QList<Object> &objects, Failure *error);
// The learner's words for the object's kind, such as 触发器 or 非空约束.
QString kindWords(const Object &object);
// Its kind and its name for the log, the name made harmless (it comes from the file).
QString logged(const Object &object);
// The learner's words for a bank that holds `objects`, which must not be empty.
QString refusalText(const QString &shownName, const QList<Object> &objects);
} // namespace BankForeignShapes

#endif // BANKFOREIGNSHAPES_H
