#include "BankCodeObjects.h"

#include "core/LogHandler.h"
#include "db/SqliteStatement.h"

#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

namespace
{
// One token of a schema row's CREATE text, read as the engine's tokenizer reads it. Only bare
// words can be keywords; quoted names and string literals never are.
struct SchemaToken
{
    // Quoted tokens keep their quote characters; Other holds one byte, such as "(" or ",".
    enum Type { Word, Quoted, Other } type;
    QByteArray text;
};

bool isSchemaWordByte(char byte)
{
    // Every byte at or above 0x80 counts as part of a word, so a name in UTF-8 reads as one word.
    const auto value = static_cast<unsigned char>(byte);
    return value >= 0x80 || (value >= '0' && value <= '9') || (value >= 'a' && value <= 'z') ||
           (value >= 'A' && value <= 'Z') || value == '_' || value == '$';
}

QList<SchemaToken> schemaTokens(const QByteArray &sql)
{
    QList<SchemaToken> tokens;
    int at = 0;
    const int size = sql.size();
    while (at < size) {
        const char byte = sql.at(at);
        if (byte == ' ' || byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r') {
            ++at;
        } else if (byte == '-' && sql.mid(at, 2) == "--") {
            const int end = sql.indexOf('\n', at);
            at = end < 0 ? size : end + 1;
        } else if (byte == '/' && sql.mid(at, 2) == "/*") {
            // An unclosed block comment swallows the rest of the text.
            const int end = sql.indexOf("*/", at + 2);
            at = end < 0 ? size : end + 2;
        } else if (byte == '\'' || byte == '"' || byte == '`' || byte == '[') {
            // A doubled closing quote stands for itself; brackets have no escape.
            const char close = byte == '[' ? ']' : byte;
            // Example: 'it''s' is one Quoted token, while [a]]] ends at the first ]. An unclosed
            // quote runs to the end of the text: end reaches size, mid stops at the end of the
            // array, and `at` passes size, which ends the loop.
            int end = at + 1;
            while (end < size) {
                if (sql.at(end) == close) {
                    if (close != ']' && end + 1 < size && sql.at(end + 1) == close) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            tokens.append({SchemaToken::Quoted, sql.mid(at, end + 1 - at)});
            at = end + 1;
        } else if (isSchemaWordByte(byte)) {
            int end = at + 1;
            while (end < size && isSchemaWordByte(sql.at(end)))
                ++end;
            tokens.append({SchemaToken::Word, sql.mid(at, end - at)});
            at = end;
        } else {
            // Any other byte stands alone as its own token.
            tokens.append({SchemaToken::Other, QByteArray(1, byte)});
            ++at;
        }
    }
    return tokens;
}

bool isSchemaKeyword(const SchemaToken &token, const char *keyword)
{
    // The comparison ignores ASCII case and applies only to bare words, so a quoted "check" is
    // never the keyword.
    return token.type == SchemaToken::Word && qstricmp(token.text.constData(), keyword) == 0;
}

// What the engine makes of a schema row's text: the kind of CREATE statement it is, and for a
// table the code its text alone shows (its defaults and generated columns the engine describes).
struct SchemaStatement
{
    enum Type { Table, Index, Trigger, View, VirtualTable, Unknown } type = Unknown;
    bool hasCheck = false;
    bool replacesOnConflict = false;
};

SchemaStatement schemaStatementOf(const QByteArray &sql)
{
    SchemaStatement statement;
    const QList<SchemaToken> tokens = schemaTokens(sql);
    if (tokens.isEmpty() || !isSchemaKeyword(tokens.first(), "create"))
        return statement;
    int at = 1;
    // Skips the words that may stand before the kind, so CREATE UNIQUE INDEX reads as an index and
    // CREATE TEMP TRIGGER as a trigger.
    while (at < tokens.size() &&
           (isSchemaKeyword(tokens.at(at), "temp") || isSchemaKeyword(tokens.at(at), "temporary") ||
            isSchemaKeyword(tokens.at(at), "unique")))
        ++at;
    if (at >= tokens.size())
        return statement;
    // A word that is none of these kinds leaves the type Unknown.
    const SchemaToken &what = tokens.at(at);
    if (isSchemaKeyword(what, "table"))
        statement.type = SchemaStatement::Table;
    else if (isSchemaKeyword(what, "index"))
        statement.type = SchemaStatement::Index;
    else if (isSchemaKeyword(what, "trigger"))
        statement.type = SchemaStatement::Trigger;
    else if (isSchemaKeyword(what, "view"))
        statement.type = SchemaStatement::View;
    else if (isSchemaKeyword(what, "virtual"))
        statement.type = SchemaStatement::VirtualTable;
    if (statement.type != SchemaStatement::Table)
        return statement;
    // Starting one past the kind word keeps i - 1 at or after it. Example: "CREATE TABLE t(a
    // UNIQUE ON CONFLICT REPLACE)" has CONFLICT just before REPLACE, so replacesOnConflict is set.
    for (int i = at + 1; i < tokens.size(); ++i) {
        // CHECK is reserved: as a bare word it is always the constraint.
        statement.hasCheck = statement.hasCheck || isSchemaKeyword(tokens.at(i), "check");
        statement.replacesOnConflict = statement.replacesOnConflict || (isSchemaKeyword(tokens.at(i - 1), "conflict") &&
                                                                        isSchemaKeyword(tokens.at(i), "replace"));
    }
    return statement;
}

// Whether a column default, as the engine gives its text, is a literal the engine stores as it
// stands: a number, a string, a blob, NULL, TRUE, FALSE or the current date or time.
bool isLiteralDefault(const QByteArray &text)
{
    // Allows parentheses around the value and whitespace after a sign. Example: "(-1.5)",
    // "'a''b'", "X'00ff'" and "CURRENT_DATE" match; "abs(-1)" or "1+1" do not, and count as a
    // computed default.
    static const QRegularExpression literal(
        QStringLiteral("^\\s*(\\(\\s*)*("
                       "[-+]?\\s*(\\d+(\\.\\d*)?|\\.\\d+)([eE][-+]?\\d+)?|[-+]?\\s*0[xX][0-9a-fA-F]+|"
                       "'([^']|'')*'|[xX]'[0-9a-fA-F]*'|"
                       "null|true|false|current_time|current_date|current_timestamp"
                       ")\\s*(\\)\\s*)*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString spelled = QString::fromUtf8(text);
    // Bytes that are no text are no literal the program writes.
    return spelled.toUtf8() == text && literal.match(spelled).hasMatch();
}

bool readSchemaRows(sqlite3 *bank, QList<BankCodeObjects::Object> *objects, BankCodeObjects::Failure *error)
{
    SqliteStatement rows(bank);
    // A nonzero rootpage marks a row that owns pages. Rows with no text, such as the engine's
    // automatic indexes, are left out.
    if (!rows.prepare(QStringLiteral("select rowid, name, coalesce(rootpage, 0) <> 0, sql from sqlite_master "
                                     "where sql is not null"))) {
        *error = {rows.errorText(), rows.errorCode()};
        return false;
    }
    using BankCodeObjects::Kind;
    while (rows.next()) {
        const qint64 row = rows.integer(0);
        const QByteArray name = rows.text(1);
        const bool ownsPages = rows.integer(2) != 0;
        const SchemaStatement statement = schemaStatementOf(rows.text(3));
        // One entry for each kind found, so a table with both a CHECK and a replacing constraint
        // appears twice.
        const auto add = [&](Kind kind) { objects->append({kind, name, row, ownsPages}); };
        switch (statement.type) {
        case SchemaStatement::Trigger:
            add(Kind::Trigger);
            break;
        case SchemaStatement::View:
            add(Kind::View);
            break;
        case SchemaStatement::VirtualTable:
            add(Kind::VirtualTable);
            break;
        case SchemaStatement::Table:
            if (statement.hasCheck)
                add(Kind::Check);
            if (statement.replacesOnConflict)
                add(Kind::ReplacingConstraint);
            break;
        // Index rows give nothing here; readEngineDescriptions judges them by what the engine
        // reports.
        case SchemaStatement::Index:
            break;
        case SchemaStatement::Unknown:
            add(Kind::UnknownEntry);
            break;
        }
    }
    // next() turns false both at the end and on an error; failed() tells them apart.
    if (rows.failed()) {
        *error = {rows.errorText(), rows.errorCode()};
        return false;
    }
    return true;
}

// The columns and indexes as the engine describes them: its parse of every table, however the
// table's row is labelled.
bool readEngineDescriptions(sqlite3 *bank, QList<BankCodeObjects::Object> *objects, BankCodeObjects::Failure *error)
{
    using BankCodeObjects::Kind;
    SqliteStatement columns(bank);
    // For each table or shadow table of main, its columns, hidden ones included, that are
    // generated (hidden 2 or 3) or have a default, with the schema row of the table taken from
    // sqlite_master by name.
    if (!columns.prepare(QStringLiteral(
            "select m.rowid, t.name, c.hidden, c.dflt_value from pragma_table_list t "
            "join pragma_table_xinfo(t.name, 'main') c join sqlite_master m on m.name = t.name and m.rootpage > 0 "
            "where t.schema = 'main' and t.type in ('table', 'shadow') and (c.hidden in (2, 3) or c.dflt_value "
            "is not null)"))) {
        *error = {columns.errorText(), columns.errorCode()};
        return false;
    }
    while (columns.next()) {
        // Rows with hidden 0 are here only because of a non-null default.
        const bool generated = columns.integer(2) != 0;
        // ownsPages is true because the join keeps only rows with a nonzero rootpage.
        const BankCodeObjects::Object table{generated ? Kind::GeneratedColumn : Kind::ComputedDefault, columns.text(1),
                                            columns.integer(0), true};
        // A table is told once for each kind, however many of its columns have it.
        if ((generated || !isLiteralDefault(columns.text(3))) && !objects->contains(table))
            objects->append(table);
    }
    if (columns.failed()) {
        *error = {columns.errorText(), columns.errorCode()};
        return false;
    }
    SqliteStatement indexes(bank);
    if (!indexes.prepare(QStringLiteral(
            "select m.rowid, i.name, i.partial, (select count(*) from pragma_index_xinfo(i.name, 'main') x "
            "where x.cid = -2) from pragma_table_list t join pragma_index_list(t.name, 'main') i "
            "join sqlite_master m on m.name = i.name and m.rootpage > 0 "
            "where t.schema = 'main' and t.type in ('table', 'shadow')"))) {
        *error = {indexes.errorText(), indexes.errorCode()};
        return false;
    }
    while (indexes.next()) {
        // An index that is both an expression index and partial is listed only as ExpressionIndex.
        if (indexes.integer(3) > 0)
            objects->append({Kind::ExpressionIndex, indexes.text(1), indexes.integer(0), true});
        else if (indexes.integer(2) != 0)
            objects->append({Kind::PartialIndex, indexes.text(1), indexes.integer(0), true});
    }
    if (indexes.failed()) {
        *error = {indexes.errorText(), indexes.errorCode()};
        return false;
    }
    return true;
}
} // namespace

bool BankCodeObjects::Object::operator==(const Object &other) const
{
    return kind == other.kind && name == other.name && schemaRow == other.schemaRow && ownsPages == other.ownsPages;
}

bool BankCodeObjects::list(sqlite3 *bank, QList<Object> *objects, Failure *error)
{
    // The engine's descriptions are read only after the schema rows are read; on a failure the
    // list keeps what was read before it.
    objects->clear();
    return readSchemaRows(bank, objects, error) && readEngineDescriptions(bank, objects, error);
}

bool BankCodeObjects::removeRowsWithoutPages(sqlite3 *bank, const QList<Object> &objects, Failure *error)
{
    SqliteStatement step(bank);
    const auto run = [&step](const QString &sql) { return step.prepare(sql) && step.run(); };
    // IMMEDIATE takes the write lock at the start, so no other connection writes between the
    // delete and the version bump.
    if (!run(QStringLiteral("BEGIN IMMEDIATE"))) {
        *error = {step.errorText(), step.errorCode()};
        return false;
    }
    // The delete also requires rootpage 0, so a row that owns pages stays even if it is passed in.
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
        // Read inside the transaction, so the raised number is based on the version this change
        // starts from.
        done = version.prepare(QStringLiteral("PRAGMA schema_version")) && version.next();
        schemaVersion = version.integer(0);
        if (!done)
            *error = {version.errorText(), version.errorCode()};
    } else {
        *error = {step.errorText(), step.errorCode()};
    }
    // Example: schema_version 12 is set to 13 before COMMIT.
    if (done &&
        !(run(QStringLiteral("PRAGMA schema_version=%1").arg(schemaVersion + 1)) && run(QStringLiteral("COMMIT")))) {
        *error = {step.errorText(), step.errorCode()};
        done = false;
    }
    // Any failure from BEGIN onward undoes the whole change.
    if (!done)
        sqlite3_exec(bank, "ROLLBACK", nullptr, nullptr, nullptr);
    // Off again, and this connection reads the schema anew at its next statement.
    sqlite3_exec(bank, "PRAGMA writable_schema=RESET", nullptr, nullptr, nullptr);
    return done;
}

QString BankCodeObjects::kindWords(const Object &object)
{
    // UnknownEntry, and any value the switch does not list, falls to the generic words after it.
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
    case Kind::ExpressionIndex:
        return QStringLiteral("表达式索引");
    case Kind::PartialIndex:
        return QStringLiteral("带条件的索引");
    case Kind::UnknownEntry:
        break;
    }
    return QStringLiteral("不明的结构");
}

QString BankCodeObjects::logged(const Object &object)
{
    // A name in bytes that are no text is logged as its escaped bytes, so that the log shows it apart.
    const QString spelled = QString::fromUtf8(object.name);
    // Escaped with percent signs, so the log line stays plain Latin-1 text.
    const QString name =
        spelled.toUtf8() == object.name ? spelled : QString::fromLatin1(object.name.toPercentEncoding());
    return QStringLiteral("%1[%2]").arg(kindWords(object), logText(name));
}

QString BankCodeObjects::refusalText(const QString &shownName, const QList<Object> &objects)
{
    // Each kind is named once, in the order first met, joined with the Chinese list comma.
    QStringList shownKinds;
    for (const Object &object : objects) {
        const QString kind = kindWords(object);
        if (!shownKinds.contains(kind))
            shownKinds << kind;
    }
    return QStringLiteral("题库文件[%1]带有本程序的题库没有的%2,不能使用.")
        .arg(shownName, shownKinds.join(QStringLiteral("、")));
}
