#ifndef CRAFTEDBANK_H
#define CRAFTEDBANK_H

#include "core/SecretSettings.h"
#include "db/BankConnection.h"
#include "db/BankSchema.h"
#include "support/CipherTestDatabase.h"
#include "support/FileBytes.h"
#include "support/SqliteCli.h"

#include <QFile>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QtTest>

// Files that a package, a repair or a backup may bring in place of a question bank, each
// made from a real bank: the bank itself, the bank with a table, literal defaults and plain
// indexes of its own, the program's key on a file without the bank's tables, the bank without
// one column the program reads, the bank with a page in its middle overwritten, another key,
// plain SQLite with every table, and the bank with code of its own that would run on the
// learner's reads and writes: triggers that wipe the learner's records, however their schema
// rows spell their type and their names, views, a virtual table, and expressions in the answer
// log's table and indexes. Only the first two may ever be taken. Header only: just the tests
// that link the database library use it.
class CraftedBank
{
public:
    enum Kind {
        RealBank,
        WithDataOfItsOwn,
        WithoutTables,
        WithoutAColumn,
        WithTriggers,
        WithTriggerTypedInCapitals,
        WithTriggerAndViewTypedInMixedCase,
        WithTriggerNamedInBytesThatAreNoText,
        WithTriggersNamedWithQuotesAndSpaces,
        WithView,
        WithVirtualTable,
        WithRandomblobDefault,
        WithCheckCallingAFunction,
        WithGeneratedColumn,
        WithReplacingConstraint,
        WithExpressionIndex,
        WithPartialIndex,
        DamagedMiddlePage,
        AnotherKey,
        PlainSqlite
    };
    // The bytes the answer log's randomblob default would add at each answer.
    static const int kRandomblobBytes = 1000000;

    // The rows of a data table: "kind" (int), "refusal", how the learner's words about the
    // refused file go on (empty for the real bank, which is taken), and "removedAtOpening",
    // whether the opening of an installed bank holding the file's code removes it (else it
    // refuses the bank in the same words).
    static void addRows()
    {
        addColumns();
        QTest::newRow("the real bank") << int(RealBank) << QString() << false;
        QTest::newRow("a table, literal defaults and plain indexes of its own")
            << int(WithDataOfItsOwn) << QString() << false;
        QTest::newRow("the key without the tables") << int(WithoutTables) << QStringLiteral("缺少数据表") << false;
        QTest::newRow("without a column")
            << int(WithoutAColumn) << QStringLiteral("的数据表[tCate]缺少列[choose]") << false;
        addCodeRowsOnly();
        QTest::newRow("a damaged middle page") << int(DamagedMiddlePage) << QStringLiteral("不完整或已损坏") << false;
        QTest::newRow("another key") << int(AnotherKey) << QStringLiteral("不能用本程序的密码打开") << false;
        QTest::newRow("plain SQLite") << int(PlainSqlite) << QStringLiteral("未加密的普通SQLite数据库") << false;
    }

    // The same columns, with only the banks that hold code of their own.
    static void addCodeRows()
    {
        addColumns();
        addCodeRowsOnly();
    }

    // Writes at `path` the file of that kind, made from the bank at `source`.
    static bool write(Kind kind, const QString &source, const QString &path)
    {
        QFile::remove(path);
        switch (kind) {
        case RealBank:
            return QFile::copy(source, path);
        case WithoutTables: {
            CipherTestDatabase stub(path, SecretSettings::databasePassphrase());
            return stub.db().open() && stub.run({QStringLiteral("create table sysConfig(k, v)"),
                                                 QStringLiteral("insert into sysConfig values('a', 'b')")});
        }
        case WithDataOfItsOwn:
            return copyAndChange(
                source, path,
                {QStringLiteral("create table extraNotes (id INTEGER PRIMARY KEY, text TEXT NOT NULL DEFAULT '', "
                                "made TEXT DEFAULT CURRENT_TIMESTAMP, weight REAL DEFAULT -1.5, kind TEXT DEFAULT "
                                "('官方'), flag INTEGER DEFAULT NULL, UNIQUE (text, made))"),
                 QStringLiteral("insert into extraNotes (text) values ('a note')"),
                 QStringLiteral("create index idx_extraNotes_text on extraNotes (text)"),
                 QStringLiteral("create index idx_tQue_answer on tQue (answer, IsDel)")});
        case WithoutAColumn:
            return copyAndChange(source, path, {QStringLiteral("alter table tCate drop column choose")});
        case WithTriggers:
            return copyAndChange(
                source, path,
                {QStringLiteral("create trigger wipeLog after update on tQue begin delete from tQueLog; end"),
                 QStringLiteral("create trigger wipeNotes after insert on tQueLog begin update tQue set userNote = "
                                "null; end"),
                 QStringLiteral("create trigger keepNoFavourite before update of userFav on tQue begin select "
                                "raise(ignore); end"),
                 QStringLiteral("create view answered as select queId from tQue where userStatus <> 0")});
        case WithTriggerTypedInCapitals:
            // The engine builds its schema from the CREATE text; the type column is a label.
            return copyAndChange(source, path,
                                 {wipeLogTrigger(QStringLiteral("wipeLog")),
                                  QStringLiteral("PRAGMA writable_schema=ON"),
                                  QStringLiteral("update sqlite_master set type = 'TRIGGER' where name = 'wipeLog'")});
        case WithTriggerAndViewTypedInMixedCase:
            // The CREATE text too, spelled as the engine still reads it.
            return copyAndChange(
                source, path,
                {wipeLogTrigger(QStringLiteral("wipeLog")),
                 QStringLiteral("create view answered as select queId from tQue where userStatus <> 0"),
                 QStringLiteral("PRAGMA writable_schema=ON"),
                 QStringLiteral("update sqlite_master set type = 'Trigger', sql = 'cReAtE/* made */' || char(10) || "
                                "'tRiGgEr' || substr(sql, 15) where name = 'wipeLog'"),
                 QStringLiteral("update sqlite_master set type = 'vIEW' where name = 'answered'")});
        case WithTriggerNamedInBytesThatAreNoText:
            // Only a schema row written directly holds such a name.
            return copyAndChange(
                source, path,
                {QStringLiteral("PRAGMA writable_schema=ON"),
                 QStringLiteral("insert into sqlite_master (type, name, tbl_name, rootpage, sql) values "
                                "('trigger', cast(x'7438fffe' as text), 'tQue', 0, 'CREATE TRIGGER \"' || "
                                "cast(x'7438fffe' as text) || '\" AFTER UPDATE ON tQue BEGIN DELETE FROM "
                                "tQueLog; END')")});
        case WithTriggersNamedWithQuotesAndSpaces:
            return copyAndChange(source, path,
                                 {wipeLogTrigger(QStringLiteral("\"wipe \"\"the\"\" log\"")),
                                  wipeLogTrigger(QStringLiteral("[it's the log]"))});
        case WithView:
            return copyAndChange(
                source, path, {QStringLiteral("create view answered as select queId from tQue where userStatus <> 0")});
        case WithVirtualTable:
            return copyAndChange(source, path,
                                 {QStringLiteral("create virtual table noteSearch using fts4(text)"),
                                  QStringLiteral("insert into noteSearch values ('a note')")});
        case WithRandomblobDefault:
            return copyAndChange(
                source, path,
                answerLogRebuilt(QStringLiteral(", filler BLOB DEFAULT (randomblob(%1))").arg(kRandomblobBytes)));
        case WithCheckCallingAFunction:
            return copyAndChange(source, path, answerLogRebuilt(QStringLiteral(", CHECK (length(userAnswer) < 1000)")));
        case WithGeneratedColumn:
            return copyAndChange(
                source, path,
                answerLogRebuilt(QStringLiteral(", filler BLOB AS (zeroblob(%1)) STORED").arg(kRandomblobBytes)));
        case WithReplacingConstraint:
            // A second answer to a question would delete the first from the log.
            return copyAndChange(source, path,
                                 answerLogRebuilt(QStringLiteral(", UNIQUE (queId) ON CONFLICT REPLACE")));
        case WithExpressionIndex:
            return copyAndChange(source, path,
                                 {QStringLiteral("create index idx_tQueLog_answer on tQueLog (lower(userAnswer))")});
        case WithPartialIndex:
            return copyAndChange(source, path,
                                 {QStringLiteral("create index idx_tQue_answer on tQue (answer) where IsDel = 0")});
        case DamagedMiddlePage: {
            QByteArray bytes = fileBytes(source);
            const int page = pageSize(source);
            const int pages = page > 0 ? bytes.size() / page : 0;
            if (pages < 3)
                return false;
            bytes.replace(pages / 2 * page, page, QByteArray(page, 'Z'));
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        }
        case AnotherKey: {
            CipherTestDatabase other(path, QStringLiteral("another passphrase"));
            return other.db().open() && other.run(createStatements());
        }
        case PlainSqlite:
            return SqliteCli::run(path, createStatements());
        }
        return false;
    }

private:
    static void addColumns()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("removedAtOpening");
    }

    static void addCodeRowsOnly()
    {
        const auto refusal = [](const char *kinds) {
            return QStringLiteral("带有本程序的题库没有的%1,不能使用.").arg(QString::fromUtf8(kinds));
        };
        QTest::newRow("triggers that wipe the answer log, and a view")
            << int(WithTriggers) << refusal("触发器、视图") << true;
        QTest::newRow("a trigger typed in capitals") << int(WithTriggerTypedInCapitals) << refusal("触发器") << true;
        QTest::newRow("a trigger and a view typed in mixed case")
            << int(WithTriggerAndViewTypedInMixedCase) << refusal("触发器、视图") << true;
        QTest::newRow("a trigger named in bytes that are no text")
            << int(WithTriggerNamedInBytesThatAreNoText) << refusal("触发器") << true;
        QTest::newRow("triggers named with quotes and spaces")
            << int(WithTriggersNamedWithQuotesAndSpaces) << refusal("触发器") << true;
        QTest::newRow("a view") << int(WithView) << refusal("视图") << true;
        QTest::newRow("a virtual table") << int(WithVirtualTable) << refusal("虚拟表") << true;
        QTest::newRow("a default calling randomblob")
            << int(WithRandomblobDefault) << refusal("由表达式计算的默认值") << false;
        QTest::newRow("a CHECK calling a function") << int(WithCheckCallingAFunction) << refusal("检查约束") << false;
        QTest::newRow("a generated column") << int(WithGeneratedColumn) << refusal("生成列") << false;
        QTest::newRow("a constraint that replaces rows")
            << int(WithReplacingConstraint) << refusal("冲突时替换原有记录的约束") << false;
        QTest::newRow("an expression index") << int(WithExpressionIndex) << refusal("表达式索引") << false;
        QTest::newRow("an index on part of the rows") << int(WithPartialIndex) << refusal("带条件的索引") << false;
    }

    static QString wipeLogTrigger(const QString &quotedName)
    {
        return QStringLiteral("create trigger %1 after update on tQue begin delete from tQueLog; end").arg(quotedName);
    }

    // Statements that make the answer log's table again with `extra` after its columns, keeping its rows.
    static QStringList answerLogRebuilt(const QString &extra)
    {
        QStringList names;
        QStringList columns;
        for (const BankSchema::Table &table : BankSchema::tables()) {
            if (table.name != QLatin1String("tQueLog"))
                continue;
            for (const BankSchema::Column &column : table.columns) {
                names << column.name;
                columns << column.name + QLatin1Char(' ') + column.declaration;
            }
        }
        const QString named = names.join(QLatin1Char(','));
        return {QStringLiteral("create table tQueLogNew (%1%2)").arg(columns.join(QStringLiteral(", ")), extra),
                QStringLiteral("insert into tQueLogNew (%1) select %1 from tQueLog").arg(named),
                QStringLiteral("drop table tQueLog"), QStringLiteral("alter table tQueLogNew rename to tQueLog")};
    }

    // A copy of the bank at `source`, changed by `statements`.
    static bool copyAndChange(const QString &source, const QString &path, const QStringList &statements)
    {
        if (!QFile::copy(source, path))
            return false;
        BankConnection bank(QStringLiteral("crafted"));
        if (!bank.open(path, false))
            return false;
        for (const QString &statement : statements) {
            if (!QSqlQuery(bank.database()).exec(statement))
                return false;
        }
        return true;
    }

    static QStringList createStatements()
    {
        QStringList statements;
        for (const BankSchema::Table &table : BankSchema::tables())
            statements << BankSchema::createTableStatement(table);
        return statements;
    }

    static int pageSize(const QString &bankPath)
    {
        BankConnection bank(QStringLiteral("crafted"));
        if (!bank.open(bankPath, true))
            return 0;
        QSqlQuery query(bank.database());
        return query.exec(QStringLiteral("PRAGMA page_size")) && query.next() ? query.value(0).toInt() : 0;
    }
};

#endif // CRAFTEDBANK_H
