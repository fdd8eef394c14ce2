#include "BankForeignShapes.h"

#include "core/LogHandler.h"
#include "db/BankSchema.h"
#include "db/KeySequence.h"
#include "db/RowNumberName.h"
#include "db/SchemaTokens.h"
#include "db/SqliteStatement.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

#include <sqlite3.h>

namespace
{
using Kind = BankForeignShapes::Kind;
using Tokens = QList<SchemaToken>;

// The program's table of a name, as far as a table of that name in a bank may differ from it.
// Its key: one of the program's tables only by its own key column, of its own type (or of none,
// as the untyped banks declare it), with AUTOINCREMENT where the program's has it, and not at all
// where the program's has no key; a table the program does not have (a shipped bank may add one)
// only as the program's tables do, by an INTEGER PRIMARY KEY, which is the row's own number and
// no constraint besides. Its columns: those the program reads and writes.
class ProgramTable
{
public:
    explicit ProgramTable(const QByteArray &table)
    {
        for (const BankSchema::Table &programTable : BankSchema::tables()) {
            if (SchemaToken::sameName(table, programTable.name.toUtf8())) {
                m_programTable = true;
                m_columns = programTable.columns;
            }
        }
        for (const BankSchema::KeyColumn &key : BankSchema::keyColumns()) {
            if (SchemaToken::sameName(table, key.table.toUtf8()))
                m_key = key;
        }
    }

    // Whether the column that `part` declares may be the table's key, and count up by itself.
    bool mayKey(const QList<SchemaToken> &part, bool autoIncrement) const
    {
        if (m_programTable) {
            const QByteArray type = m_key.type.toUtf8();
            const bool typeFits = part.size() > 1 && (part.at(1).is("primary") || part.at(1).is(type.constData()));
            return !m_key.column.isEmpty() && SchemaToken::sameName(part.first().name(), m_key.column.toUtf8()) &&
                   typeFits && (!autoIncrement || m_key.autoIncrement);
        }
        return !autoIncrement && part.size() > 2 && part.at(1).is("integer") && part.at(2).is("primary");
    }

    // The program's key of the table.
    const BankSchema::KeyColumn &key() const { return m_key; }

    // Whether the program has a table of the name.
    bool isProgramTable() const { return m_programTable; }

    // The program's column of that name; null where the program's table has none, or there is no such table.
    const BankSchema::Column *column(const QByteArray &name) const
    {
        for (const BankSchema::Column &column : m_columns) {
            if (SchemaToken::sameName(name, column.name.toUtf8()))
                return &column;
        }
        return nullptr;
    }

private:
    bool m_programTable = false;
    BankSchema::KeyColumn m_key;
    QList<BankSchema::Column> m_columns;
};

void addKind(QList<Kind> &kinds, Kind kind)
{
    if (!kinds.contains(kind))
        kinds.append(kind);
}

// The parts of the list in parentheses that opens at `open`, split at its own commas;
// `close` becomes the index of its closing parenthesis, or -1 when it never closes.
QList<Tokens> listParts(const Tokens &tokens, int open, int *close)
{
    QList<Tokens> parts{Tokens()};
    int depth = 0;
    for (int i = open; i < tokens.size(); ++i) {
        const SchemaToken &token = tokens.at(i);
        if (token.isSymbol('(') && depth++ == 0)
            continue;
        if (token.isSymbol(')') && --depth == 0) {
            *close = i;
            return parts;
        }
        if (token.isSymbol(',') && depth == 1)
            parts.append(Tokens());
        else
            parts.last().append(token);
    }
    *close = -1;
    return parts;
}

// Past the signed number at `at` (a sign, then a number), or -1.
int signedNumberEnd(const Tokens &part, int at)
{
    if (at < part.size() && (part.at(at).isSymbol('+') || part.at(at).isSymbol('-')))
        ++at;
    return at < part.size() && part.at(at).type == SchemaToken::Number ? at + 1 : -1;
}

// Past the literal default at `at`: a signed number, a string, a blob, NULL, TRUE, FALSE or the
// current date or time, in any number of parentheses; -1 when anything else is there.
int literalEnd(const Tokens &part, int at)
{
    int depth = 0;
    while (at < part.size() && part.at(at).isSymbol('(')) {
        ++depth;
        ++at;
    }
    if (at >= part.size())
        return -1;
    const SchemaToken &value = part.at(at);
    if (value.type == SchemaToken::Number || value.isSymbol('+') || value.isSymbol('-')) {
        at = signedNumberEnd(part, at);
    } else if (value.type == SchemaToken::String || value.type == SchemaToken::Blob || value.is("null") ||
               value.is("true") || value.is("false") || value.is("current_time") || value.is("current_date") ||
               value.is("current_timestamp")) {
        ++at;
    } else {
        return -1;
    }
    for (; at >= 0 && depth > 0; --depth)
        at = at < part.size() && part.at(at).isSymbol(')') ? at + 1 : -1;
    return at;
}

// Past the declared type at `at`: words that are no keywords, with one or two signed numbers in
// parentheses after them; `at` itself when the column declares none, -1 when it is spoiled.
int declaredTypeEnd(const Tokens &part, int at)
{
    const int start = at;
    while (at < part.size() && part.at(at).type == SchemaToken::Word && !part.at(at).isKeyword())
        ++at;
    if (at == start || at >= part.size() || !part.at(at).isSymbol('('))
        return at;
    at = signedNumberEnd(part, at + 1);
    if (at >= 0 && at < part.size() && part.at(at).isSymbol(','))
        at = signedNumberEnd(part, at + 1);
    return at >= 0 && at < part.size() && part.at(at).isSymbol(')') ? at + 1 : -1;
}

bool startsTableConstraint(const SchemaToken &token)
{
    return token.is("constraint") || token.is("primary") || token.is("unique") || token.is("check") ||
           token.is("foreign");
}

// A column as the program makes them: its name, then a declared type or none, a key where the
// table may have one and a literal default, each at most once.
struct PlainColumn
{
    // Past the declared type: 1 where the column declares none.
    int typeEnd = 1;
    // The default's literal, from its first token to past its last; -1 without one.
    int defaultAt = -1;
    int defaultEnd = -1;
};

// Whether the part is a plain column in a table keyed by `key`, read into `column`.
bool readPlainColumn(const Tokens &part, const ProgramTable &key, PlainColumn *column)
{
    if (part.isEmpty() || !part.first().isName() || startsTableConstraint(part.first()))
        return false;
    int at = declaredTypeEnd(part, 1);
    column->typeEnd = at;
    bool hasKey = false;
    while (at >= 0 && at < part.size()) {
        const SchemaToken &token = part.at(at);
        if (!hasKey && token.is("primary") && at + 1 < part.size() && part.at(at + 1).is("key")) {
            if (!key.mayKey(part, false))
                return false;
            at += 2;
            if (at < part.size() && part.at(at).is("autoincrement")) {
                if (!key.mayKey(part, true))
                    return false;
                ++at;
            }
            hasKey = true;
        } else if (column->defaultAt < 0 && token.is("default")) {
            column->defaultAt = at + 1;
            at = literalEnd(part, at + 1);
            column->defaultEnd = at;
        } else {
            return false;
        }
    }
    return at == part.size();
}

// What the engine makes of what is written into a column of a declared type (its affinity),
// by the engine's rules in their order; a column without one keeps what is written (Blob).
enum class ColumnAffinity { Integer, Text, Blob, Real, Numeric };

ColumnAffinity affinityOf(const QByteArray &declaredType)
{
    const QByteArray type = SchemaToken::foldedName(declaredType);
    if (type.contains("int"))
        return ColumnAffinity::Integer;
    if (type.contains("char") || type.contains("clob") || type.contains("text"))
        return ColumnAffinity::Text;
    if (type.contains("blob") || type.isEmpty())
        return ColumnAffinity::Blob;
    if (type.contains("real") || type.contains("floa") || type.contains("doub"))
        return ColumnAffinity::Real;
    return ColumnAffinity::Numeric;
}

// Whether the default's literal stores what the program's column stores without one or with its
// own default: NULL, or the program's whole number spelled in digits, which every type the
// column may have keeps as that number.
bool isProgramDefault(const Tokens &part, const PlainColumn &column, const QString &programDefault)
{
    QByteArray digits;
    bool negative = false;
    for (int i = column.defaultAt; i < column.defaultEnd; ++i) {
        const SchemaToken &token = part.at(i);
        if (token.is("null"))
            return true;
        if (token.isSymbol('-'))
            negative = true;
        else if (token.type == SchemaToken::Number)
            digits = token.text;
    }
    const bool whole = !digits.isEmpty() && std::all_of(digits.cbegin(), digits.cend(),
                                                        [](char byte) { return byte >= '0' && byte <= '9'; });
    bool read = false;
    const qint64 value = digits.toLongLong(&read);
    bool programRead = false;
    const qint64 programValue = programDefault.toLongLong(&programRead);
    return whole && read && programRead && (negative ? -value : value) == programValue;
}

// The bytes a default's literal takes as written.
int literalBytes(const Tokens &part, const PlainColumn &column)
{
    int bytes = 0;
    for (int i = column.defaultAt; i >= 0 && i < column.defaultEnd; ++i)
        bytes += part.at(i).text.size();
    return bytes;
}

// Names what a part that is no plain column holds, reading only its own level: the inside of
// a CHECK or of a default's expression is the constraint, not more of them.
void addKindsOfPart(const Tokens &part, const ProgramTable &key, QList<Kind> &kinds)
{
    const int before = kinds.size();
    const bool isColumn = !part.isEmpty() && part.first().isName() && !startsTableConstraint(part.first());
    int depth = 0;
    for (int i = 0; i < part.size(); ++i) {
        const SchemaToken &token = part.at(i);
        if (token.isSymbol('('))
            ++depth;
        else if (token.isSymbol(')'))
            --depth;
        if (depth != 0 || (isColumn && i == 0))
            continue;
        const SchemaToken next = i + 1 < part.size() ? part.at(i + 1) : SchemaToken{SchemaToken::Symbol, ""};
        if (token.is("not") && next.is("null"))
            addKind(kinds, Kind::NotNull);
        else if (token.is("unique"))
            addKind(kinds, Kind::Unique);
        else if (token.is("check"))
            addKind(kinds, Kind::Check);
        else if (token.is("collate"))
            addKind(kinds, Kind::Collation);
        else if (token.is("references") || token.is("foreign"))
            addKind(kinds, Kind::ForeignKey);
        else if (token.is("generated") || token.is("as"))
            addKind(kinds, Kind::GeneratedColumn);
        else if (token.is("conflict"))
            addKind(kinds, next.is("replace") ? Kind::ReplacingConstraint : Kind::ConflictClause);
        else if (token.is("default") && literalEnd(part, i + 1) < 0)
            addKind(kinds, Kind::ComputedDefault);
        else if ((token.is("primary") && !(isColumn && key.mayKey(part, false))) ||
                 (token.is("autoincrement") && !(isColumn && key.mayKey(part, true))) || token.is("asc") ||
                 token.is("desc"))
            // A key where the program's table has none, on another column, or ordered otherwise.
            addKind(kinds, Kind::PrimaryKey);
    }
    if (kinds.size() == before)
        addKind(kinds, Kind::UnknownEntry);
}

// The defaults a table may have on columns the program does not have, together, as written: a
// row the program adds to it (an answer to the log) grows by at most this much.
const int kDefaultBytesPerTable = 256;

// One schema row as the engine reads its text.
struct SchemaRow
{
    qint64 row;
    QByteArray name;
    bool ownsPages;
    QByteArray sql;
    Tokens tokens;
};

// A CREATE TABLE whose name stands at `at`. The table's columns go to `columns` as far as
// they can be read, for the judging of its indexes. A column of the program's keeps the kind of
// value the program's gives it (its affinity), or has none as in the untyped banks, and has no
// default of its own; columns the program does not have are never written by it but through
// their defaults. `numbered` becomes the table's name where the program's table of that name
// counts its rows up, whatever this one declares: the program's order of them rests on their numbers.
void judgeTable(const SchemaRow &row, int at, QList<Kind> &kinds, QHash<QByteArray, QList<QByteArray>> &columns,
                QByteArray *numbered)
{
    const Tokens &tokens = row.tokens;
    if (at + 1 >= tokens.size() || !tokens.at(at).isName() || !tokens.at(at + 1).isSymbol('(')) {
        addKind(kinds, Kind::UnknownEntry);
        return;
    }
    const QByteArray table = tokens.at(at).name();
    const ProgramTable program(table);
    int close = -1;
    const QList<Tokens> parts = listParts(tokens, at + 1, &close);
    QList<QByteArray> &named = columns[SchemaToken::foldedName(table)];
    int defaultBytes = 0;
    for (const Tokens &part : parts) {
        if (!part.isEmpty() && part.first().isName())
            named.append(part.first().name());
        PlainColumn plain;
        if (!readPlainColumn(part, program, &plain)) {
            addKindsOfPart(part, program, kinds);
            continue;
        }
        const BankSchema::Column *programColumn = program.column(part.first().name());
        if (!programColumn) {
            defaultBytes += literalBytes(part, plain);
            continue;
        }
        if (plain.typeEnd > 1 && affinityOf(SchemaToken::spanOf(row.sql, part.at(1), part.at(plain.typeEnd - 1))) !=
                                     affinityOf(programColumn->type().toUtf8()))
            addKind(kinds, Kind::ColumnType);
        if (plain.defaultAt >= 0 && !isProgramDefault(part, plain, programColumn->defaultValue()))
            addKind(kinds, Kind::ForeignDefault);
    }
    if (defaultBytes > kDefaultBytesPerTable)
        addKind(kinds, Kind::LongDefault);
    // The program reads the row numbers of its tables through a name that no column takes.
    if (program.isProgramTable() && RowNumberName::freeAmong(named).isEmpty())
        addKind(kinds, Kind::RowNumbersHidden);
    if (close < 0) {
        addKind(kinds, Kind::UnknownEntry);
        return;
    }
    const int before = kinds.size();
    for (int i = close + 1; i < tokens.size(); ++i) {
        if (tokens.at(i).is("without"))
            addKind(kinds, Kind::WithoutRowid);
        else if (tokens.at(i).is("strict"))
            addKind(kinds, Kind::StrictTable);
    }
    if (close + 1 < tokens.size() && kinds.size() == before)
        addKind(kinds, Kind::UnknownEntry);
    // A table without row numbers has none to run out of, and one that hides them has none to read.
    if (program.key().autoIncrement && !kinds.contains(Kind::WithoutRowid) && !kinds.contains(Kind::RowNumbersHidden))
        *numbered = table;
}

bool isColumnOf(const QList<QByteArray> &columns, const QByteArray &name)
{
    for (const QByteArray &column : columns) {
        if (SchemaToken::sameName(column, name))
            return true;
    }
    return false;
}

// A CREATE INDEX whose name stands at `at`: a name, ON, the table and its columns by name.
void judgeIndex(const Tokens &tokens, int at, QList<Kind> &kinds, const QHash<QByteArray, QList<QByteArray>> &columns)
{
    if (at + 3 >= tokens.size() || !tokens.at(at).isName() || !tokens.at(at + 1).is("on") ||
        !tokens.at(at + 2).isName() || !tokens.at(at + 3).isSymbol('(')) {
        addKind(kinds, Kind::UnknownEntry);
        return;
    }
    const auto table = columns.constFind(SchemaToken::foldedName(tokens.at(at + 2).name()));
    int close = -1;
    const QList<Tokens> parts = listParts(tokens, at + 3, &close);
    for (const Tokens &part : parts) {
        // A name that is none of the table's columns is read by the engine as a text: an expression.
        if (part.size() == 1 && part.first().isName() &&
            (table == columns.constEnd() || isColumnOf(table.value(), part.first().name())))
            continue;
        const int before = kinds.size();
        for (const SchemaToken &token : part) {
            if (token.is("collate"))
                addKind(kinds, Kind::Collation);
            else if (token.is("asc") || token.is("desc"))
                addKind(kinds, Kind::IndexOrder);
        }
        if (kinds.size() == before)
            addKind(kinds, Kind::ExpressionIndex);
    }
    if (close < 0) {
        addKind(kinds, Kind::UnknownEntry);
        return;
    }
    if (close + 1 < tokens.size())
        addKind(kinds, tokens.at(close + 1).is("where") ? Kind::PartialIndex : Kind::UnknownEntry);
}

// Tells the CREATE statement: true for a table or an index to be judged, whose name stands at
// `nameAt`; any other statement's kind goes to `kinds`. TEMP and UNIQUE are skipped to tell
// it, and neither has a place in the program's banks.
bool tellStatement(const Tokens &tokens, QList<Kind> &kinds, int *nameAt, bool *table)
{
    if (tokens.isEmpty() || !tokens.first().is("create")) {
        addKind(kinds, Kind::UnknownEntry);
        return false;
    }
    int at = 1;
    bool temporary = false;
    bool unique = false;
    for (; at < tokens.size(); ++at) {
        if (tokens.at(at).is("temp") || tokens.at(at).is("temporary"))
            temporary = true;
        else if (tokens.at(at).is("unique"))
            unique = true;
        else
            break;
    }
    const SchemaToken what = at < tokens.size() ? tokens.at(at) : SchemaToken{SchemaToken::Symbol, ""};
    *nameAt = at + 1;
    if (what.is("trigger"))
        addKind(kinds, Kind::Trigger);
    else if (what.is("view"))
        addKind(kinds, Kind::View);
    else if (what.is("virtual"))
        addKind(kinds, Kind::VirtualTable);
    else if (temporary || !(what.is("table") || what.is("index")) || (unique && what.is("table")))
        addKind(kinds, Kind::UnknownEntry);
    else if (unique)
        addKind(kinds, Kind::UniqueIndex);
    *table = what.is("table");
    return !temporary && (what.is("table") || what.is("index"));
}

bool readSchemaRows(sqlite3 *bank, QList<SchemaRow> *rows, BankForeignShapes::Failure *error)
{
    SqliteStatement statement(bank);
    // A row without text is the engine's own index of a key or a UNIQUE, which the table's text shows.
    if (!statement.prepare(QStringLiteral("select rowid, name, coalesce(rootpage, 0) <> 0, sql from sqlite_master "
                                          "where sql is not null"))) {
        *error = {statement.errorText(), statement.errorCode()};
        return false;
    }
    while (statement.next()) {
        const QByteArray sql = statement.text(3);
        rows->append(
            {statement.integer(0), statement.text(1), statement.integer(2) != 0, sql, SchemaToken::tokensOf(sql)});
    }
    if (statement.failed()) {
        *error = {statement.errorText(), statement.errorCode()};
        return false;
    }
    return true;
}
} // namespace

bool BankForeignShapes::Object::operator==(const Object &other) const
{
    return kind == other.kind && name == other.name && schemaRow == other.schemaRow && ownsPages == other.ownsPages;
}

bool BankForeignShapes::list(sqlite3 *bank, qint64 rowsAhead, QList<Object> *objects, Failure *error)
{
    objects->clear();
    QList<SchemaRow> rows;
    if (!readSchemaRows(bank, &rows, error))
        return false;
    // Tables first: an index is judged against the columns of its table.
    QHash<QByteArray, QList<QByteArray>> columns;
    QHash<qint64, QList<Kind>> kindsOfRow;
    for (const bool tables : {true, false}) {
        for (const SchemaRow &row : qAsConst(rows)) {
            QList<Kind> kinds;
            int nameAt = 0;
            bool table = false;
            const bool judged = tellStatement(row.tokens, kinds, &nameAt, &table);
            if (table != tables)
                continue;
            QByteArray numbered;
            if (judged && table)
                judgeTable(row, nameAt, kinds, columns, &numbered);
            else if (judged)
                judgeIndex(row.tokens, nameAt, kinds, columns);
            // The program's writes go in, in their order, only as far as the numbers left.
            bool room = true;
            if (!numbered.isEmpty() &&
                !KeySequence::hasRoom(bank, QString::fromUtf8(numbered), rowsAhead, &room, error))
                return false;
            if (!room)
                addKind(kinds, Kind::SequenceAtItsEnd);
            kindsOfRow.insert(row.row, kinds);
        }
    }
    for (const SchemaRow &row : qAsConst(rows)) {
        for (const Kind kind : kindsOfRow.value(row.row))
            objects->append({kind, row.name, row.row, row.ownsPages});
    }
    return true;
}

bool BankForeignShapes::removeRowsWithoutPages(sqlite3 *bank, const QList<Object> &objects, Failure *error)
{
    SqliteStatement step(bank);
    const auto run = [&step](const QString &sql) { return step.prepare(sql) && step.run(); };
    if (!run(QStringLiteral("BEGIN IMMEDIATE"))) {
        *error = {step.errorText(), step.errorCode()};
        return false;
    }
    bool done = run(QStringLiteral("PRAGMA writable_schema=ON")) &&
                step.prepare(QStringLiteral("delete from sqlite_master where rowid = ? and coalesce(rootpage, 0) = 0"));
    for (const Object &object : objects) {
        if (done && !object.ownsPages)
            done = step.bind(1, object.schemaRow) && step.run();
    }
    // Other connections to the file learn of the change from the schema's version number.
    qint64 schemaVersion = 0;
    if (done) {
        SqliteStatement version(bank);
        done = version.prepare(QStringLiteral("PRAGMA schema_version")) && version.next();
        schemaVersion = version.integer(0);
        if (!done)
            *error = {version.errorText(), version.errorCode()};
    } else {
        *error = {step.errorText(), step.errorCode()};
    }
    if (done &&
        !(run(QStringLiteral("PRAGMA schema_version=%1").arg(schemaVersion + 1)) && run(QStringLiteral("COMMIT")))) {
        *error = {step.errorText(), step.errorCode()};
        done = false;
    }
    if (!done)
        sqlite3_exec(bank, "ROLLBACK", nullptr, nullptr, nullptr);
    // Off again, and this connection reads the schema anew at its next statement.
    sqlite3_exec(bank, "PRAGMA writable_schema=RESET", nullptr, nullptr, nullptr);
    return done;
}

QString BankForeignShapes::kindWords(const Object &object)
{
    switch (object.kind) {
    case Kind::Trigger:
        return QStringLiteral("触发器");
    case Kind::View:
        return QStringLiteral("视图");
    case Kind::VirtualTable:
        return QStringLiteral("虚拟表");
    case Kind::ComputedDefault:
        return QStringLiteral("由表达式计算的默认值");
    case Kind::Check:
        return QStringLiteral("检查约束");
    case Kind::GeneratedColumn:
        return QStringLiteral("生成列");
    case Kind::ReplacingConstraint:
        return QStringLiteral("冲突时替换原有记录的约束");
    case Kind::ConflictClause:
        return QStringLiteral("冲突时另行处理的约束");
    case Kind::NotNull:
        return QStringLiteral("非空约束");
    case Kind::Unique:
        return QStringLiteral("唯一约束");
    case Kind::Collation:
        return QStringLiteral("排序规则");
    case Kind::ForeignKey:
        return QStringLiteral("外键");
    case Kind::PrimaryKey:
        return QStringLiteral("主键");
    case Kind::WithoutRowid:
        return QStringLiteral("无行号的表(WITHOUT ROWID)");
    case Kind::StrictTable:
        return QStringLiteral("严格类型的表(STRICT)");
    case Kind::ExpressionIndex:
        return QStringLiteral("表达式索引");
    case Kind::PartialIndex:
        return QStringLiteral("带条件的索引");
    case Kind::UniqueIndex:
        return QStringLiteral("唯一索引");
    case Kind::IndexOrder:
        return QStringLiteral("指定排序方向的索引");
    case Kind::ColumnType:
        return QStringLiteral("列类型");
    case Kind::ForeignDefault:
        return QStringLiteral("默认值");
    case Kind::LongDefault:
        return QStringLiteral("过长的默认值");
    case Kind::SequenceAtItsEnd:
        return QStringLiteral("已用尽的记录编号");
    case Kind::RowNumbersHidden:
        return QStringLiteral("遮住行号的列(rowid、oid、_rowid_)");
    case Kind::UnknownEntry:
        break;
    }
    return QStringLiteral("不明的结构");
}

QString BankForeignShapes::logged(const Object &object)
{
    // A name in bytes that are no text is logged as its escaped bytes, so that the log shows it apart.
    const QString spelled = QString::fromUtf8(object.name);
    const QString name =
        spelled.toUtf8() == object.name ? spelled : QString::fromLatin1(object.name.toPercentEncoding());
    return QStringLiteral("%1[%2]").arg(kindWords(object), logText(name));
}

QString BankForeignShapes::refusalText(const QString &shownName, const QList<Object> &objects)
{
    QStringList shownKinds;
    for (const Object &object : objects) {
        const QString kind = kindWords(object);
        if (!shownKinds.contains(kind))
            shownKinds << kind;
    }
    return QStringLiteral("题库文件[%1]带有本程序的题库没有的%2,不能使用.")
        .arg(shownName, shownKinds.join(QStringLiteral("、")));
}
