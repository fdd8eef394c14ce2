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
// made from a real bank: the bank itself, the bank with a table, constraints and indexes of
// its own, the program's key on a file without the bank's tables, the bank without one
// column the program reads, the bank with triggers that wipe the learner's records and a
// view, the bank with a virtual table, the bank with a page in its middle overwritten,
// another key, and plain SQLite with every table. Only the first two may ever be taken.
// Header only: just the tests that link the database library use it.
class CraftedBank
{
public:
    enum Kind {
        RealBank,
        WithDataOfItsOwn,
        WithoutTables,
        WithoutAColumn,
        WithTriggers,
        WithVirtualTable,
        DamagedMiddlePage,
        AnotherKey,
        PlainSqlite
    };

    // The rows of a data table: "kind" (int) and "refusal", how the learner's words about the
    // refused file go on (empty for the real bank, which is taken).
    static void addRows()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("the real bank") << int(RealBank) << QString();
        QTest::newRow("a table, constraints and indexes of its own") << int(WithDataOfItsOwn) << QString();
        QTest::newRow("the key without the tables") << int(WithoutTables) << QStringLiteral("缺少数据表");
        QTest::newRow("without a column") << int(WithoutAColumn) << QStringLiteral("的数据表[tCate]缺少列[choose]");
        QTest::newRow("triggers that wipe the answer log, and a view")
            << int(WithTriggers) << QStringLiteral("带有本程序的题库没有的触发器、视图,不能使用.");
        QTest::newRow("a virtual table") << int(WithVirtualTable)
                                         << QStringLiteral("带有本程序的题库没有的虚拟表,不能使用.");
        QTest::newRow("a damaged middle page") << int(DamagedMiddlePage) << QStringLiteral("不完整或已损坏");
        QTest::newRow("another key") << int(AnotherKey) << QStringLiteral("不能用本程序的密码打开");
        QTest::newRow("plain SQLite") << int(PlainSqlite) << QStringLiteral("未加密的普通SQLite数据库");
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
            // Functions in a CHECK, a DEFAULT and an index run only on the rows of the bank itself.
            return copyAndChange(source, path,
                                 {QStringLiteral("create table extraNotes (id INTEGER PRIMARY KEY, text TEXT "
                                                 "CHECK (length(text) < 1000), made TEXT DEFAULT (datetime('now')))"),
                                  QStringLiteral("insert into extraNotes (text) values ('a note')"),
                                  QStringLiteral("create index idx_extraNotes_text on extraNotes (lower(text))"),
                                  QStringLiteral("create index idx_tQue_answer on tQue (answer) where IsDel = 0")});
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
        case WithVirtualTable:
            return copyAndChange(source, path,
                                 {QStringLiteral("create virtual table noteSearch using fts4(text)"),
                                  QStringLiteral("insert into noteSearch values ('a note')")});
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
