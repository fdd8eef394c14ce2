#ifndef CRAFTEDBANK_H
#define CRAFTEDBANK_H

#include "core/SecretSettings.h"
#include "db/BankConnection.h"
#include "db/BankSchema.h"
#include "db/SqliteClass.h"
#include "support/CipherTestDatabase.h"
#include "support/FileBytes.h"
#include "support/SmallBankCopy.h"
#include "support/SqliteCli.h"

#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <sqlite3.h>

// Files that a package, a repair or a backup may bring in place of a question bank, each
// made from a real bank: the bank itself, the bank with a table, literal defaults and plain
// indexes of its own, the bank without declared column types, the program's key on a file
// without the bank's tables, the bank without one column the program reads, the bank with a
// page in its middle overwritten, another key, plain SQLite with every table; the bank with
// code of its own that would run on the learner's reads and writes: triggers that wipe the
// learner's records, however their schema rows spell their type and their names, views, a
// virtual table, and expressions in the answer log's table and indexes, also behind a schema
// row that names them in another case than their CREATE text; the bank whose answer log
// drops, refuses or sorts answers otherwise by a constraint (UNIQUE or NOT NULL with or
// without a conflict clause, a unique index, a foreign key, an unknown collation, WITHOUT
// ROWID, STRICT); the bank whose columns would turn what the program writes into other values
// (the learner's note or the answer's type declared of another kind) or add to it (a default
// of 5,000,000 characters on the note or on a column of its own), and the banks whose answer
// log numbers its rows near their end: its sequence at the room a bank from outside must leave,
// one past it, and at its end; its key a plain INTEGER PRIMARY KEY with a row at that room, one
// short of the last number and at it; the banks whose answer log has a column of its own named
// rowid, oid, _rowid_ or ROWID, which hides that name of the row numbers alone, its rows low, its
// key a plain one at the last number or its key that counts up there with the sequence behind,
// and columns of all three names; and the bank with another header (1 KiB or 64 KiB pages, a
// WAL journal). Only the real bank, its own data, no types and those with room (a column named as
// the row numbers are among them, while a name is left) may be taken, and what the learner
// writes into a bank taken reads back as written and in its order, and the bank opens again
// after it (learnerWritesMisread). Header only: just the tests that link the database library
// use it.
class CraftedBank
{
public:
    enum Kind {
        RealBank,
        WithDataOfItsOwn,
        WithoutDeclaredTypes,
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
        WithDefaultBehindAnotherCase,
        WithExpressionIndexBehindAnotherCase,
        WithUniqueTypeIgnoringConflicts,
        WithUniqueQuestionIgnoringConflicts,
        WithNotNullIgnoringConflicts,
        WithNotNull,
        WithUniqueFailingConflicts,
        WithUniqueIndex,
        WithForeignKey,
        WithUnknownCollation,
        WithoutRowid,
        Strict,
        WithNoteDeclaredInteger,
        WithNoteDeclaredNumeric,
        WithNoteDeclaredMisspelt,
        WithNoteDeclaredFloatingPoint,
        WithAnswerTypeDeclaredInteger,
        WithLongNoteDefault,
        WithLongDefaultOfItsOwn,
        WithSequenceAtItsEnd,
        WithSequenceAtTheRoom,
        WithSequencePastTheRoom,
        WithPlainKeyAtTheRoom,
        WithPlainKeyShortOfItsEnd,
        WithPlainKeyAtItsEnd,
        WithRowidColumn,
        WithOidColumn,
        WithUnderscoredRowidColumn,
        WithRowidColumnInCapitals,
        WithRowidColumnAndPlainKeyAtItsEnd,
        WithOidColumnAndPlainKeyAtItsEnd,
        WithUnderscoredRowidColumnAndPlainKeyAtItsEnd,
        WithRowidColumnInCapitalsAndPlainKeyAtItsEnd,
        WithRowidColumnAndCountingKeyAtItsEnd,
        WithOidColumnAndCountingKeyAtItsEnd,
        WithUnderscoredRowidColumnAndCountingKeyAtItsEnd,
        WithRowidColumnInCapitalsAndCountingKeyAtItsEnd,
        WithEveryRowNumberColumn,
        WithSmallPages,
        WithLargePages,
        WithAutoVacuum,
        WithWalHeader,
        DamagedMiddlePage,
        AnotherKey,
        PlainSqlite
    };
    // The bytes the answer log's randomblob default would add at each answer.
    static const int kRandomblobBytes = 1000000;
    // The characters of the long literal defaults.
    static const int kLongDefaultCharacters = 5000000;
    // What the opening of an installed bank of a kind does with it; NotOpened for the files that
    // no opening meets as an installed bank.
    enum Opening { NotOpened, TakenAtOpening, RemovedAtOpening, RefusedAtOpening };

    // The rows of a data table, one for each kind: "kind" (int), and "refusal", how the
    // learner's words about the refused file go on (empty for the banks that are taken).
    static void addRows()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("refusal");
        for (const Row &row : rows())
            QTest::newRow(row.name) << int(row.kind) << row.refusal;
    }

    // The rows of the kinds an installed bank may be of, with "opening" (an Opening) besides: a
    // bank that the opening refuses it refuses in the same words.
    static void addOpeningRows()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("opening");
        for (const Row &row : rows()) {
            if (row.opening != NotOpened)
                QTest::newRow(row.name) << int(row.kind) << row.refusal << int(row.opening);
        }
    }

    // What of the learner's writes into the bank the database singleton has open reads back
    // otherwise than written: a note "007" and three answers of the type "001", each stored on
    // its question and logged; then, on twenty questions, B and C given in one second and B
    // again, waiting over that C, each logged in its order and the last one held, and that
    // waiting B, as a kill just after it went in leaves it for the next start, told as stored
    // already; and the bank opening again after them. Empty when all read back as written; else
    // what was read, or why a write or the opening failed.
    static QString learnerWritesMisread()
    {
        const QString misread = learnerAnswersMisread();
        if (!misread.isEmpty())
            return misread;
        SqliteClass *sqlite = SqliteClass::instance();
        const QString folder = sqlite->getDatabaseDir();
        return sqlite->openDatabase(folder, SecretSettings::databasePassphrase(), 0) == SqliteClass::Opened
                   ? QString()
                   : QStringLiteral("opened again: %1").arg(sqlite->lastError());
    }

private:
    static QString learnerAnswersMisread()
    {
        SqliteClass *sqlite = SqliteClass::instance();
        const QString note = QStringLiteral("007");
        const QString type = QStringLiteral("001");
        const QList<int> questions{101, 102, 103};
        QString readNote;
        if (sqlite->setUserNote(questions.first(), note) != 0 || sqlite->getUserNote(questions.first(), readNote) != 0)
            return sqlite->lastError();
        QStringList misread;
        if (readNote != note)
            misread << QStringLiteral("note %1").arg(readNote);
        QStringList written;
        for (const int queId : questions) {
            AnswerMark mark;
            if (sqlite->saveAnswer(queId, QStringLiteral("B"), QStringLiteral("2"), type) != 0 ||
                sqlite->getAnswerMark(queId, mark) != 0)
                return sqlite->lastError();
            if (mark.answer != QLatin1String("B"))
                misread << QStringLiteral("answer %1 to %2").arg(mark.answer).arg(queId);
            written << logLine(queId, type, QStringLiteral("B"));
        }
        QStringList read;
        if (const QString unread = readLogEnd(written.size(), &read); !unread.isEmpty())
            return unread;
        if (read != written)
            misread << QStringLiteral("log %1").arg(read.join(QLatin1Char(';')));
        const QString inOrder = sameSecondAnswersMisread();
        if (!inOrder.isEmpty())
            misread << inOrder;
        return misread.join(QStringLiteral(", "));
    }

    // B then C given in one second and B again over that C, waiting for the bank meanwhile, on
    // questions 101 to 120: the waiting B goes in, which only the order of the log's rows tells
    // from the B given before the C; given again, as a kill that came just after it went in
    // leaves it, it is found among those rows as stored already.
    static QString sameSecondAnswersMisread()
    {
        SqliteClass *sqlite = SqliteClass::instance();
        const QString type = QStringLiteral("001");
        const QDateTime second = QDateTime::currentDateTime();
        const QList<AnswerMark> overC{SqliteClass::markOf(QStringLiteral("C"), second)};
        QStringList misread;
        QStringList written;
        for (int queId = 101; queId <= 120; ++queId) {
            for (const char *answer : {"B", "C"}) {
                if (sqlite->saveAnswer(queId, QLatin1String(answer), QStringLiteral("2"), type, second) != 0)
                    return sqlite->lastError();
                written << logLine(queId, type, QLatin1String(answer));
            }
            AnswerMark held;
            const SqliteClass::KeptAnswerResult kept =
                sqlite->saveKeptAnswer(queId, QStringLiteral("B"), QStringLiteral("2"), type, second, overC, &held);
            if (kept == SqliteClass::KeptAnswerFailed)
                return sqlite->lastError();
            written << logLine(queId, type, QStringLiteral("B"));
            AnswerMark mark;
            if (sqlite->getAnswerMark(queId, mark) != 0)
                return sqlite->lastError();
            if (kept != SqliteClass::KeptAnswerStored || mark.answer != QLatin1String("B"))
                misread << QStringLiteral("waiting B to %1: outcome %2, held %3").arg(queId).arg(kept).arg(mark.answer);
        }
        for (int queId = 101; queId <= 120; ++queId) {
            AnswerMark held;
            const SqliteClass::KeptAnswerResult again =
                sqlite->saveKeptAnswer(queId, QStringLiteral("B"), QStringLiteral("2"), type, second, overC, &held);
            if (again == SqliteClass::KeptAnswerFailed)
                return sqlite->lastError();
            if (again != SqliteClass::KeptAnswerAlreadyStored)
                misread << QStringLiteral("waiting B to %1 once it went in: outcome %2").arg(queId).arg(again);
        }
        QStringList read;
        if (const QString unread = readLogEnd(written.size(), &read); !unread.isEmpty())
            return unread;
        if (read != written)
            misread << QStringLiteral("log in its order %1").arg(read.join(QLatin1Char(';')));
        return misread.join(QStringLiteral(", "));
    }

    static QString logLine(int queId, const QString &type, const QString &answer)
    {
        return QStringLiteral("%1|%2|%3").arg(queId).arg(type, answer);
    }

    // The last `count` rows of the answer log as logLine() words them, in the order of their
    // numbers: the order of a scan of the table, which names none of its columns, so that none
    // named as the row numbers are can stand in for them. Empty, or the engine's word when
    // the log cannot be read.
    static QString readLogEnd(int count, QStringList *lines)
    {
        QSqlQuery query(SmallBankCopy::connection());
        if (!query.exec(QStringLiteral("select queId, type, userAnswer from tQueLog not indexed")))
            return query.lastError().text();
        QStringList all;
        while (query.next())
            all << logLine(query.value(0).toInt(), query.value(1).toString(), query.value(2).toString());
        *lines = all.mid(qMax(0, all.size() - count));
        return QString();
    }

public:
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
            // Spelled in ways the engine takes for the same plain columns and indexes.
            return copyAndChange(
                source, path,
                {QStringLiteral("create table extraNotes (id INTEGER, \"note text\" TEXT DEFAULT '', made TEXT DEFAULT "
                                "CURRENT_TIMESTAMP, weight REAL DEFAULT -1.5, kind VARCHAR(20) DEFAULT ('官方'), flag "
                                "INTEGER DEFAULT NULL, mask BLOB DEFAULT x'00ff', [size] DOUBLE PRECISION DEFAULT "
                                "(+1e3), untyped, /* kept for later */ spare UNSIGNED BIG INT -- as shipped\n)"),
                 QStringLiteral("insert into extraNotes (id) values (1)"),
                 QStringLiteral("create index idx_extraNotes_text on extraNotes (\"note text\", MADE)"),
                 QStringLiteral("create index idx_tQue_answer on tQue (answer, IsDel)")});
        case WithoutDeclaredTypes:
            return copyAndChange(source, path, untypedTables());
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
            return copyAndChange(source, path, answerLogRebuilt(randomblobFiller()));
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
        case WithDefaultBehindAnotherCase:
            // The engine takes the table's name from its CREATE text, whatever its schema row says.
            return copyAndChange(source, path,
                                 answerLogRebuilt(randomblobFiller()) +
                                     QStringList{QStringLiteral("PRAGMA writable_schema=ON"),
                                                 QStringLiteral("update sqlite_master set name = 'tquelog', tbl_name "
                                                                "= 'tquelog' where name = 'tQueLog'")});
        case WithExpressionIndexBehindAnotherCase:
            return copyAndChange(
                source, path,
                {QStringLiteral("create index idx_tQueLog_answer on tQueLog (zeroblob(%1) || userAnswer)")
                     .arg(kRandomblobBytes),
                 QStringLiteral("PRAGMA writable_schema=ON"),
                 QStringLiteral("update sqlite_master set name = 'IDX_TQUELOG_ANSWER' where name = "
                                "'idx_tQueLog_answer'")});
        case WithUniqueTypeIgnoringConflicts:
            // Every answer is of one type: the log keeps none.
            return copyAndChange(source, path, answerLogRebuilt(QStringLiteral(", UNIQUE (type) ON CONFLICT IGNORE")));
        case WithUniqueQuestionIgnoringConflicts:
            return copyAndChange(source, path, answerLogRebuilt(QStringLiteral(", UNIQUE (queId) ON CONFLICT IGNORE")));
        case WithNotNullIgnoringConflicts:
            // The program leaves the note of an answer's log row empty.
            return copyAndChange(source, path,
                                 answerLogRebuilt(QString(), {{"userNote", "TEXT NOT NULL ON CONFLICT IGNORE"}}));
        case WithNotNull:
            return copyAndChange(source, path, answerLogRebuilt(QString(), {{"userNote", "TEXT NOT NULL"}}));
        case WithUniqueFailingConflicts:
            return copyAndChange(source, path, answerLogRebuilt(QStringLiteral(", UNIQUE (type) ON CONFLICT FAIL")));
        case WithUniqueIndex:
            return copyAndChange(
                source, path,
                {QStringLiteral("delete from tQueLog where rowid not in (select min(rowid) from tQueLog group by "
                                "queId)"),
                 QStringLiteral("create unique index idx_tQueLog_oneAnswer on tQueLog (queId)")});
        case WithForeignKey:
            return copyAndChange(source, path,
                                 answerLogRebuilt(QString(), {{"queId", "INTEGER REFERENCES tQue (queId)"}}));
        case WithUnknownCollation:
            // The engine makes no table with a collation it does not know, but opens a bank that has one.
            return copyAndChange(source, path,
                                 answerLogRebuilt(QString()) +
                                     QStringList{QStringLiteral("PRAGMA writable_schema=ON"),
                                                 QStringLiteral("update sqlite_master set sql = replace(sql, "
                                                                "'userAnswer TEXT', 'userAnswer TEXT COLLATE "
                                                                "answerOrder') where name = 'tQueLog'")});
        case WithoutRowid:
            return copyAndChange(
                source, path,
                answerLogRebuilt(QString(), {{"logId", "INTEGER PRIMARY KEY"}}, QStringLiteral(" WITHOUT ROWID")));
        case Strict:
            return copyAndChange(source, path, answerLogRebuilt(QString(), {}, QStringLiteral(" STRICT")));
        case WithNoteDeclaredInteger:
            return copyAndChange(source, path, declaredAs("tQue", "userNote TEXT", "userNote INTEGER"));
        case WithNoteDeclaredNumeric:
            return copyAndChange(source, path, declaredAs("tQue", "userNote TEXT", "userNote NUMERIC"));
        case WithNoteDeclaredMisspelt:
            return copyAndChange(source, path, declaredAs("tQue", "userNote TEXT", "userNote TAXT"));
        case WithNoteDeclaredFloatingPoint:
            return copyAndChange(source, path, declaredAs("tQue", "userNote TEXT", "userNote FLOATING POINT"));
        case WithAnswerTypeDeclaredInteger:
            return copyAndChange(source, path, answerLogRebuilt(QString(), {{"type", "INTEGER"}}));
        case WithLongNoteDefault:
            return copyAndChange(source, path,
                                 answerLogRebuilt(QString(), {{"userNote", "TEXT DEFAULT " + longLiteral()}}));
        case WithLongDefaultOfItsOwn:
            return copyAndChange(source, path, answerLogRebuilt(", remark TEXT DEFAULT " + longLiteral()));
        case WithSequenceAtItsEnd:
            return copyAndChange(source, path, logSequenceAt(QStringLiteral("9223372036854775807")));
        case WithSequenceAtTheRoom:
            return copyAndChange(source, path, logSequenceAt(QStringLiteral("9223372032559808511")));
        case WithSequencePastTheRoom:
            return copyAndChange(source, path, logSequenceAt(QStringLiteral("9223372032559808512")));
        case WithPlainKeyAtTheRoom:
            return copyAndChange(source, path, plainKeyedLogAt(QStringLiteral("9223372032559808511")));
        case WithPlainKeyShortOfItsEnd:
            return copyAndChange(source, path, plainKeyedLogAt(QStringLiteral("9223372036854775806")));
        case WithPlainKeyAtItsEnd:
            return copyAndChange(source, path, plainKeyedLogAt(QStringLiteral("9223372036854775807")));
        case WithRowidColumn:
        case WithOidColumn:
        case WithUnderscoredRowidColumn:
        case WithRowidColumnInCapitals:
        case WithEveryRowNumberColumn:
            return copyAndChange(source, path, answerLogRebuilt(rowNumberColumns(kind)));
        case WithRowidColumnAndPlainKeyAtItsEnd:
        case WithOidColumnAndPlainKeyAtItsEnd:
        case WithUnderscoredRowidColumnAndPlainKeyAtItsEnd:
        case WithRowidColumnInCapitalsAndPlainKeyAtItsEnd:
            return copyAndChange(source, path,
                                 plainKeyedLogAt(QStringLiteral("9223372036854775807"), rowNumberColumns(kind)));
        case WithRowidColumnAndCountingKeyAtItsEnd:
        case WithOidColumnAndCountingKeyAtItsEnd:
        case WithUnderscoredRowidColumnAndCountingKeyAtItsEnd:
        case WithRowidColumnInCapitalsAndCountingKeyAtItsEnd:
            return copyAndChange(source, path, answerLogRebuilt(rowNumberColumns(kind)) + countingKeyAtItsEnd());
        case WithSmallPages:
            return copyWithPageSize(source, path, 1024);
        case WithLargePages:
            return copyWithPageSize(source, path, 65536);
        case WithAutoVacuum:
            return copyWithPageSize(source, path, 4096, QStringLiteral("PRAGMA auto_vacuum=FULL"));
        case WithWalHeader:
            return QFile::copy(source, path) && askForWal(path);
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
    struct Row
    {
        const char *name;
        Kind kind;
        QString refusal;
        Opening opening;
    };

    static QList<Row> rows()
    {
        const auto shapes = [](const char *kinds) {
            return QStringLiteral("带有本程序的题库没有的%1,不能使用.").arg(QString::fromUtf8(kinds));
        };
        const auto header = [](const char *differences) {
            return QStringLiteral("的文件头与本程序的题库不同:%1,不能使用.").arg(QString::fromUtf8(differences));
        };
        const QString taken;
        const char *uniqueAndConflict = "唯一约束、冲突时另行处理的约束";
        return {
            {"the real bank", RealBank, taken, TakenAtOpening},
            {"a table, literal defaults and plain indexes of its own", WithDataOfItsOwn, taken, TakenAtOpening},
            {"no declared column types", WithoutDeclaredTypes, taken, TakenAtOpening},
            {"the key without the tables", WithoutTables, QStringLiteral("缺少数据表"), NotOpened},
            {"without a column", WithoutAColumn, QStringLiteral("的数据表[tCate]缺少列[choose]"), NotOpened},
            {"triggers that wipe the answer log, and a view", WithTriggers, shapes("触发器、视图"), RemovedAtOpening},
            {"a trigger typed in capitals", WithTriggerTypedInCapitals, shapes("触发器"), RemovedAtOpening},
            {"a trigger and a view typed in mixed case", WithTriggerAndViewTypedInMixedCase, shapes("触发器、视图"),
             RemovedAtOpening},
            {"a trigger named in bytes that are no text", WithTriggerNamedInBytesThatAreNoText, shapes("触发器"),
             RemovedAtOpening},
            {"triggers named with quotes and spaces", WithTriggersNamedWithQuotesAndSpaces, shapes("触发器"),
             RemovedAtOpening},
            {"a view", WithView, shapes("视图"), RemovedAtOpening},
            // Its own tables stay behind, keyed as no table of the program is.
            {"a virtual table", WithVirtualTable, shapes("虚拟表、主键"), RefusedAtOpening},
            {"a default calling randomblob", WithRandomblobDefault, shapes("由表达式计算的默认值"), RefusedAtOpening},
            {"a CHECK calling a function", WithCheckCallingAFunction, shapes("检查约束"), RefusedAtOpening},
            {"a generated column", WithGeneratedColumn, shapes("生成列"), RefusedAtOpening},
            {"a constraint that replaces rows", WithReplacingConstraint, shapes("唯一约束、冲突时替换原有记录的约束"),
             RefusedAtOpening},
            {"an expression index", WithExpressionIndex, shapes("表达式索引"), RefusedAtOpening},
            {"an index on part of the rows", WithPartialIndex, shapes("带条件的索引"), RefusedAtOpening},
            {"a computed default in a table named in another case", WithDefaultBehindAnotherCase,
             shapes("由表达式计算的默认值"), RefusedAtOpening},
            {"an expression index named in another case", WithExpressionIndexBehindAnotherCase, shapes("表达式索引"),
             RefusedAtOpening},
            {"one answer a type, the others ignored", WithUniqueTypeIgnoringConflicts, shapes(uniqueAndConflict),
             RefusedAtOpening},
            {"one answer a question, the others ignored", WithUniqueQuestionIgnoringConflicts,
             shapes(uniqueAndConflict), RefusedAtOpening},
            {"a column left empty that ignores answers", WithNotNullIgnoringConflicts,
             shapes("非空约束、冲突时另行处理的约束"), RefusedAtOpening},
            {"a column left empty that refuses answers", WithNotNull, shapes("非空约束"), RefusedAtOpening},
            {"one answer a type, the others failing", WithUniqueFailingConflicts, shapes(uniqueAndConflict),
             RefusedAtOpening},
            {"a unique index on the answer log", WithUniqueIndex, shapes("唯一索引"), RefusedAtOpening},
            {"a foreign key", WithForeignKey, shapes("外键"), RefusedAtOpening},
            {"an unknown collation", WithUnknownCollation, shapes("排序规则"), RefusedAtOpening},
            {"an answer log without rowid", WithoutRowid, shapes("无行号的表(WITHOUT ROWID)"), RefusedAtOpening},
            {"a strict answer log", Strict, shapes("严格类型的表(STRICT)"), RefusedAtOpening},
            {"the note declared INTEGER", WithNoteDeclaredInteger, shapes("列类型"), RefusedAtOpening},
            {"the note declared NUMERIC", WithNoteDeclaredNumeric, shapes("列类型"), RefusedAtOpening},
            {"the note declared TAXT", WithNoteDeclaredMisspelt, shapes("列类型"), RefusedAtOpening},
            {"the note declared FLOATING POINT", WithNoteDeclaredFloatingPoint, shapes("列类型"), RefusedAtOpening},
            {"the answer's type declared INTEGER", WithAnswerTypeDeclaredInteger, shapes("列类型"), RefusedAtOpening},
            {"a default of 5,000,000 characters on the note", WithLongNoteDefault, shapes("默认值"), RefusedAtOpening},
            {"a default of 5,000,000 characters on a column of its own", WithLongDefaultOfItsOwn,
             shapes("过长的默认值"), RefusedAtOpening},
            {"the answer log's sequence at its end", WithSequenceAtItsEnd, shapes("已用尽的记录编号"),
             RefusedAtOpening},
            // A bank from outside leaves room for 2^32 answers; the learner's own bank opens while
            // one more goes in, so that its own answers never shut it out.
            {"the answer log's sequence at the room a bank from outside leaves", WithSequenceAtTheRoom, taken,
             TakenAtOpening},
            {"the answer log's sequence one past that room", WithSequencePastTheRoom, shapes("已用尽的记录编号"),
             TakenAtOpening},
            {"the answer log keyed plainly, its largest row at that room", WithPlainKeyAtTheRoom, taken,
             TakenAtOpening},
            // One more answer takes the last number; the engine numbers those after it at random.
            {"the answer log keyed plainly, its largest row one short of the last number", WithPlainKeyShortOfItsEnd,
             shapes("已用尽的记录编号"), NotOpened},
            {"the answer log keyed plainly, its largest row at the last number", WithPlainKeyAtItsEnd,
             shapes("已用尽的记录编号"), RefusedAtOpening},
            // A column named as the engine names the row numbers hides that name alone.
            {"the answer log with a column rowid", WithRowidColumn, taken, TakenAtOpening},
            {"the answer log with a column oid", WithOidColumn, taken, TakenAtOpening},
            {"the answer log with a column _rowid_", WithUnderscoredRowidColumn, taken, TakenAtOpening},
            {"the answer log with a column ROWID", WithRowidColumnInCapitals, taken, TakenAtOpening},
            {"a column rowid, the log keyed plainly at the last number", WithRowidColumnAndPlainKeyAtItsEnd,
             shapes("已用尽的记录编号"), RefusedAtOpening},
            {"a column oid, the log keyed plainly at the last number", WithOidColumnAndPlainKeyAtItsEnd,
             shapes("已用尽的记录编号"), RefusedAtOpening},
            {"a column _rowid_, the log keyed plainly at the last number",
             WithUnderscoredRowidColumnAndPlainKeyAtItsEnd, shapes("已用尽的记录编号"), RefusedAtOpening},
            {"a column ROWID, the log keyed plainly at the last number", WithRowidColumnInCapitalsAndPlainKeyAtItsEnd,
             shapes("已用尽的记录编号"), RefusedAtOpening},
            {"a column rowid, a row at the last number of the key that counts up",
             WithRowidColumnAndCountingKeyAtItsEnd, shapes("已用尽的记录编号"), RefusedAtOpening},
            {"a column oid, a row at the last number of the key that counts up", WithOidColumnAndCountingKeyAtItsEnd,
             shapes("已用尽的记录编号"), RefusedAtOpening},
            {"a column _rowid_, a row at the last number of the key that counts up",
             WithUnderscoredRowidColumnAndCountingKeyAtItsEnd, shapes("已用尽的记录编号"), RefusedAtOpening},
            {"a column ROWID, a row at the last number of the key that counts up",
             WithRowidColumnInCapitalsAndCountingKeyAtItsEnd, shapes("已用尽的记录编号"), RefusedAtOpening},
            // Columns that take every name leave the program no way to the row numbers.
            {"the answer log with columns rowid, oid and _rowid_", WithEveryRowNumberColumn,
             shapes("遮住行号的列(rowid、oid、_rowid_)"), RefusedAtOpening},
            // Pages of another size cost a bank the program already has nothing: only one from outside
            // must have the program's.
            {"1 KiB pages", WithSmallPages, header("页大小为1024字节(本程序的题库为4096字节)"), TakenAtOpening},
            {"64 KiB pages", WithLargePages, header("页大小为65536字节(本程序的题库为4096字节)"), TakenAtOpening},
            {"an automatic vacuum", WithAutoVacuum, header("开启了自动清理空间(本程序的题库没有开启)"), TakenAtOpening},
            {"a WAL header", WithWalHeader, header("使用WAL日志(本程序的题库使用回滚日志)"), RefusedAtOpening},
            {"a damaged middle page", DamagedMiddlePage, QStringLiteral("不完整或已损坏"), NotOpened},
            {"another key", AnotherKey, QStringLiteral("不能用本程序的密码打开"), NotOpened},
            {"plain SQLite", PlainSqlite, QStringLiteral("未加密的普通SQLite数据库"), NotOpened},
        };
    }

    static QString wipeLogTrigger(const QString &quotedName)
    {
        return QStringLiteral("create trigger %1 after update on tQue begin delete from tQueLog; end").arg(quotedName);
    }

    // Statements that declare `column` of `table` otherwise, its values left as they are: the
    // engine reads a table's declared types from its CREATE text alone.
    static QStringList declaredAs(const char *table, const char *column, const char *declared)
    {
        return {QStringLiteral("PRAGMA writable_schema=ON"),
                QStringLiteral("update sqlite_master set sql = replace(sql, '%1', '%2') where name = '%3'")
                    .arg(QLatin1String(column), QLatin1String(declared), QLatin1String(table))};
    }

    // Statements that set the answer log's sequence to `value`.
    static QStringList logSequenceAt(const QString &value)
    {
        return {QStringLiteral("delete from sqlite_sequence where name = 'tQueLog'"),
                QStringLiteral("insert into sqlite_sequence (name, seq) values ('tQueLog', %1)").arg(value)};
    }

    // Statements that key the answer log by a plain INTEGER PRIMARY KEY, which numbers a row one
    // past the largest, with `extra` after its columns, and move its last row to `logId`, the
    // log's rows and their order as they were; an empty log (a newer bank's) gets a row of a
    // question the bank does not have there.
    static QStringList plainKeyedLogAt(const QString &logId, const QString &extra = QString())
    {
        return answerLogRebuilt(extra, {{"logId", "INTEGER PRIMARY KEY"}}) +
               QStringList{
                   QStringLiteral("update tQueLog set logId = %1 where logId = (select max(logId) from tQueLog)")
                       .arg(logId),
                   QStringLiteral("insert into tQueLog (logId, queId, type, userAnswer, userTime) select %1, 999999, "
                                  "'001', 'A', '2020-01-01 00:00:00' where not exists (select 1 from tQueLog)")
                       .arg(logId)};
    }

    // Statements that move the last row of the answer log, keyed as the program keys it, to the
    // last number; an update leaves the sequence behind it, where the last row that went in put
    // it. An empty log (a newer bank's) first gets a row of a question the bank does not have.
    static QStringList countingKeyAtItsEnd()
    {
        return {QStringLiteral("insert into tQueLog (queId, type, userAnswer, userTime) select 999999, '001', 'A', "
                               "'2020-01-01 00:00:00' where not exists (select 1 from tQueLog)"),
                QStringLiteral("update tQueLog set logId = 9223372036854775807 where logId = (select max(logId) "
                               "from tQueLog)")};
    }

    // The answer log's columns of its own of the kind, each named as the engine names the row
    // numbers, in any of the spellings the engine takes for that name.
    static QString rowNumberColumns(Kind kind)
    {
        switch (kind) {
        case WithOidColumn:
        case WithOidColumnAndPlainKeyAtItsEnd:
        case WithOidColumnAndCountingKeyAtItsEnd:
            return QStringLiteral(", oid INTEGER");
        case WithUnderscoredRowidColumn:
        case WithUnderscoredRowidColumnAndPlainKeyAtItsEnd:
        case WithUnderscoredRowidColumnAndCountingKeyAtItsEnd:
            return QStringLiteral(", _rowid_ INTEGER");
        case WithRowidColumnInCapitals:
        case WithRowidColumnInCapitalsAndPlainKeyAtItsEnd:
        case WithRowidColumnInCapitalsAndCountingKeyAtItsEnd:
            return QStringLiteral(", ROWID INTEGER");
        case WithEveryRowNumberColumn:
            return QStringLiteral(", rowid INTEGER, \"Oid\" TEXT, [_ROWID_]");
        default:
            return QStringLiteral(", rowid INTEGER");
        }
    }

    static QString longLiteral()
    {
        return QLatin1Char('\'') + QString(kLongDefaultCharacters, QLatin1Char('n')) + QLatin1Char('\'');
    }

    static QString randomblobFiller()
    {
        return QStringLiteral(", filler BLOB DEFAULT (randomblob(%1))").arg(kRandomblobBytes);
    }

    // Statements that make the answer log's table again, its columns declared as `declarations`
    // name them and otherwise as the program does, `extra` after its columns and `after` after
    // its closing parenthesis, keeping the rows it takes.
    static QStringList answerLogRebuilt(const QString &extra, const QHash<QString, QString> &declarations = {},
                                        const QString &after = QString())
    {
        QStringList names;
        QStringList columns;
        for (const BankSchema::Table &table : BankSchema::tables()) {
            if (table.name != QLatin1String("tQueLog"))
                continue;
            for (const BankSchema::Column &column : table.columns) {
                names << column.name;
                columns << column.name + QLatin1Char(' ') + declarations.value(column.name, column.declaration);
            }
        }
        const QString named = names.join(QLatin1Char(','));
        return {
            QStringLiteral("create table tQueLogNew (%1%2)%3").arg(columns.join(QStringLiteral(", ")), extra, after),
            QStringLiteral("insert or ignore into tQueLogNew (%1) select %1 from tQueLog").arg(named),
            QStringLiteral("drop table tQueLog"), QStringLiteral("alter table tQueLogNew rename to tQueLog")};
    }

    // Statements that make every table of the bank again without declared column types and
    // with its values as texts, as some shipped banks come, with the indexes the program reads
    // through.
    static QStringList untypedTables()
    {
        QStringList statements;
        for (const BankSchema::Table &table : BankSchema::tables()) {
            QStringList names;
            QStringList texts;
            for (const BankSchema::Column &column : table.columns) {
                names << column.name;
                texts << QStringLiteral("cast(%1 as text)").arg(column.name);
            }
            statements << QStringLiteral("create table %1Untyped (%2)").arg(table.name, names.join(QLatin1Char(',')))
                       << QStringLiteral("insert into %1Untyped select %2 from %1")
                              .arg(table.name, texts.join(QLatin1Char(',')))
                       << QStringLiteral("drop table %1").arg(table.name)
                       << QStringLiteral("alter table %1Untyped rename to %1").arg(table.name);
        }
        return statements + BankSchema::createIndexStatements();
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

    // A copy of the bank at `source` whose pages are `pageSize` bytes, each encrypted as a page
    // of that size, its header set by `pragma` besides. The engine's VACUUM would copy pages of
    // one size into a file of another (as its backup does), which the codec cannot encrypt page
    // by page; so the bank goes through a plain copy of the new size, which the engine writes
    // page by page.
    static bool copyWithPageSize(const QString &source, const QString &path, int pageSize,
                                 const QString &pragma = QString())
    {
        const QString plainPath = path + QStringLiteral(".plain");
        QFile::remove(plainPath);
        const bool copied =
            writePlainCopy(source, plainPath, pageSize, pragma) && encryptCopy(plainPath, path, pageSize);
        QFile::remove(plainPath);
        return copied;
    }

    static bool writePlainCopy(const QString &source, const QString &plainPath, int pageSize, const QString &pragma)
    {
        BankConnection from(QStringLiteral("crafted"));
        if (!from.open(source, true))
            return false;
        QSqlQuery query(from.database());
        return query.exec(QStringLiteral("PRAGMA page_size=%1").arg(pageSize)) &&
               (pragma.isEmpty() || query.exec(pragma)) &&
               query.exec(QStringLiteral("VACUUM INTO '%1'").arg(plainPath));
    }

    // The plain bank's pages copied into a new encrypted file of the same page size.
    static bool encryptCopy(const QString &plainPath, const QString &path, int pageSize)
    {
        BankConnection to(QStringLiteral("crafted"));
        sqlite3 *plain = nullptr;
        bool copied = to.open(path, false, true) &&
                      QSqlQuery(to.database()).exec(QStringLiteral("PRAGMA page_size=%1").arg(pageSize)) &&
                      sqlite3_open_v2(QFile::encodeName(plainPath).constData(), &plain, SQLITE_OPEN_READONLY,
                                      nullptr) == SQLITE_OK;
        sqlite3_backup *backup = copied ? sqlite3_backup_init(to.handle(), "main", plain, "main") : nullptr;
        copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        if (backup)
            sqlite3_backup_finish(backup);
        sqlite3_close(plain);
        return copied;
    }

    // The bank's header turned to ask for a WAL journal, written through the codec as the
    // engine would write it.
    static bool askForWal(const QString &path)
    {
        const int page = pageSize(path);
        BankConnection bank(QStringLiteral("crafted"));
        sqlite3_file *file = nullptr;
        if (page <= 0 || !bank.open(path, false) ||
            sqlite3_file_control(bank.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file)
            return false;
        QByteArray first(page, '\0');
        if (file->pMethods->xRead(file, first.data(), page, 0) != SQLITE_OK)
            return false;
        first[18] = 2;
        first[19] = 2;
        return file->pMethods->xWrite(file, first.constData(), page, 0) == SQLITE_OK;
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
