/*
 * Builds small SQLite files from raw statements through the C API, reopens each one and asks
 * BankForeignShapes::list which schema objects fall outside the shapes the program accepts.
 * foundIn turns the objects into their kindWords, each word once in the order found and joined by
 * "、". An empty result means nothing was flagged. shapes compares that result with the expected
 * column. rowNumbersLeft checks the same file twice: once with
 * KeySequence::kRowsAheadOfABankTakenIn and once with kRowsAheadOfTheOpenBank, so a bank close to
 * the end of its row numbers can be refused when taken in yet still open as the learner's own. The
 * accepted tables come from BankSchema, so those rows follow whatever the program itself creates.
 */
#include "db/BankForeignShapes.h"
#include "db/BankSchema.h"
#include "db/KeySequence.h"
#include "support/RowNumberColumn.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

// Which schema rows a bank may bring: the shapes the program makes, however the engine lets
// them be spelled, are taken; every other one is found and named, however its row names it.
// Each row's statements make a plain bank file, which is opened again so that the engine has
// read every text as a schema.
class TestBankForeignShapes : public QObject
{
    Q_OBJECT
private slots:
    // Each row holds the statements that build a bank and the joined words expected from foundIn.
    void shapes_data();
    void shapes();
    void rowNumbersLeft_data();
    void rowNumbersLeft();

private:
    // A plain bank file at `path` made by `statements`; false with the engine's word.
    static bool make(const QString &path, const QStringList &statements);
    // The learner's words for what the bank at `path` holds beyond the program's shapes, in
    // the order found, with `rowsAhead` asked of the answer log's numbers; "unreadable" when
    // its schema cannot be read.
    static QString foundIn(const QString &path, qint64 rowsAhead = KeySequence::kRowsAheadOfABankTakenIn);
};

namespace
{
// The full schema as the program makes it. Each learnerStateIndexes entry pairs a table with its
// columns and becomes an index named after the table and its first column, e.g. table tQue with
// columns (a, b) gives "CREATE INDEX idx_tQue_a ON tQue (a,b)".
QStringList programSchema()
{
    QStringList statements;
    for (const BankSchema::Table &table : BankSchema::tables())
        statements << BankSchema::createTableStatement(table);
    statements << BankSchema::createIndexStatements();
    for (const auto &index : BankSchema::learnerStateIndexes())
        statements << QStringLiteral("CREATE INDEX idx_%1_%2 ON %1 (%3)")
                          .arg(index.first, index.second.first(), index.second.join(QLatin1Char(',')));
    return statements;
}

QStringList untypedProgramSchema()
{
    QStringList statements;
    // The loop takes each table by value, so clearing declarations changes only this copy, not
    // what BankSchema::tables() returns.
    for (BankSchema::Table table : BankSchema::tables()) {
        for (BankSchema::Column &column : table.columns)
            column.declaration.clear();
        statements << BankSchema::createTableStatement(table);
    }
    // Only the shared index statements are added here; the learner-state indexes are left out of
    // this variant.
    return statements + BankSchema::createIndexStatements();
}

// The program's table of that name as the program makes it.
QString programTable(const QString &name)
{
    for (const BankSchema::Table &table : BankSchema::tables()) {
        if (table.name == name)
            return BankSchema::createTableStatement(table);
    }
    // An empty statement comes back when no program table has the name.
    return QString();
}

// The answer log's sequence row at `value`, an SQL literal.
QString logSequence(const QString &value, const QString &name = QStringLiteral("tQueLog"))
{
    // The value is spliced in raw, so "'…'" stores a text and "1e19" a real, which lets rows test
    // the sequence in each storage class.
    return QStringLiteral("insert into sqlite_sequence (name, seq) values ('%1', %2)").arg(name, value);
}

// The answer log as the program makes it, with `extra` after its columns and `after` after it.
QString answerLog(const QString &extra, const QString &after = QString())
{
    // extra is spliced inside the column list and after after the closing parenthesis, e.g. "
    // WITHOUT ROWID, STRICT" as table options.
    return QStringLiteral("create table tQueLog (logId INTEGER PRIMARY KEY AUTOINCREMENT, queId INTEGER, type TEXT, "
                          "userStatus INTEGER, userAnswer TEXT, userTime TEXT, userNote TEXT, userFav INTEGER%1)%2")
        .arg(extra, after);
}

bool run(sqlite3 *db, const QString &statement)
{
    // Only SQLITE_OK counts as success; make reads the engine's message through sqlite3_errmsg
    // when this fails.
    return sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}
} // namespace

void TestBankForeignShapes::shapes_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("found");

    // Lets later statements edit sqlite_master directly, to respell names and types the engine
    // would never write itself.
    const QString writable = QStringLiteral("PRAGMA writable_schema=ON");
    QTest::newRow("the program's tables and indexes") << programSchema() << QString();
    QTest::newRow("the program's tables without declared types") << untypedProgramSchema() << QString();
    // Quoted, bracketed and backticked names, comments, signed and hex defaults and odd type words
    // must all be taken, giving an empty result.
    QTest::newRow("a table of its own keyed by its row number, its columns spelled every way the engine takes")
        << QStringList{QStringLiteral("CREATE TABLE \"knowledge Points\" (pointId INTEGER PRIMARY KEY, [key] TEXT, "
                                      "`order` VARCHAR(20) "
                                      "DEFAULT 'a''b', weight DECIMAL(10, -2) DEFAULT -1.5e3, hex INT DEFAULT 0x1F, "
                                      "mask BLOB DEFAULT "
                                      "X'00ff', made TEXT Default Current_Timestamp, flag BOOLEAN DEFAULT TRUE, kind "
                                      "TEXT DEFAULT (('官方'))"
                                      ", empty DEFAULT NULL, size DOUBLE PRECISION DEFAULT (+.5), plain, -- 备注\n "
                                      "'quoted' UNSIGNED BIG "
                                      "INT /* last */)"),
                       QStringLiteral(
                           "create index \"idx points\" on \"KNOWLEDGE points\" (\"KEY\", [Order], 'weight')")}
        << QString();
    QTest::newRow("the answer log's key spelled in mixed case")
        << QStringList{answerLog(QString()).replace("PRIMARY KEY AUTOINCREMENT", "Primary kEY AutoIncrement")}
        << QString();

    QTest::newRow("the program's types spelled otherwise, of the same kind of value, and its defaults too")
        << QStringList{programTable("tQue")
                           .replace("cateListId INTEGER", "cateListId BIGINT")
                           .replace("queText TEXT", "queText NATIVE CHARACTER(70)")
                           .replace("answer TEXT", "answer VARCHAR(10)")
                           .replace("prompt TEXT", "prompt CLOB")
                           .replace("ord INTEGER DEFAULT 0", "ord INT DEFAULT (0)")
                           .replace("IsDel INTEGER DEFAULT 0", "IsDel UNSIGNED BIG INT DEFAULT -0")
                           .replace("difficulty INTEGER DEFAULT 1", "difficulty INTEGER DEFAULT +001")
                           .replace("userNote TEXT", "userNote TEXT DEFAULT NULL")
                           .replace("userFav INTEGER DEFAULT 0", "userFav TINYINT")}
        << QString();
    QTest::newRow("columns of its own on the program's tables, of any type, with short defaults")
        << QStringList{programTable("tCateList")
                           .replace(")", ", source TEXT DEFAULT '官方', weight FLOATING POINT "
                                         "DEFAULT 'abc', made TEXT DEFAULT CURRENT_TIMESTAMP)"),
                       programTable("tQue").replace(")", ", videoUrl TEXT)")}
        << QString();
    // A 254-character default on a column of the bank's own is still accepted; the row at 449
    // shows that 255 is flagged.
    QTest::newRow("a default of its own at its bound")
        << QStringList{answerLog(QStringLiteral(", remark TEXT DEFAULT '%1'").arg(QString(254, 'r')))} << QString();

    // FLOATING POINT holds INT; BLOB is no type of the program's; a comment inside a type is part of it.
    for (const char *type : {"INTEGER", "NUMERIC", "TAXT", "FLOATING POINT", "BLOB", "TEXT /*INT*/ PLAIN"}) {
        // addRow puts the type into the row's name, so each failing type is reported separately.
        QTest::addRow("the note declared %s", type)
            << QStringList{programTable("tQue").replace("userNote TEXT", QStringLiteral("userNote ") + type)}
            << "列类型";
    }
    QTest::newRow("the answer's type declared INTEGER")
        << QStringList{answerLog(QString()).replace("type TEXT", "type INTEGER")} << "列类型";
    QTest::newRow("the answer's state declared TEXT")
        << QStringList{answerLog(QString()).replace("userStatus INTEGER", "userStatus TEXT")} << "列类型";
    QTest::newRow("a setting's value declared NUMERIC, named in another case")
        << QStringList{programTable("sysConfig").replace("value TEXT", "VALUE NUMERIC")} << "列类型";

    QTest::newRow("an empty text as the note's default")
        << QStringList{programTable("tQue").replace("userNote TEXT", "userNote TEXT DEFAULT ''")} << "默认值";
    QTest::newRow("another number as the state's default")
        << QStringList{programTable("tQue").replace("userStatus INTEGER DEFAULT 0", "userStatus INTEGER DEFAULT 1")}
        << "默认值";
    QTest::newRow("the program's default as a real")
        << QStringList{programTable("tQue").replace("userFav INTEGER DEFAULT 0", "userFav INTEGER DEFAULT 0.0")}
        << "默认值";
    QTest::newRow("the program's default as a text")
        << QStringList{programTable("tQue").replace("userFav INTEGER DEFAULT 0", "userFav INTEGER DEFAULT '0'")}
        << "默认值";
    // The same 5,000,000-character default is reported as a wrong default on a program column, but
    // as an overlong default on a column of the bank's own (next row).
    QTest::newRow("a default of 5,000,000 characters on the answer log's note")
        << QStringList{answerLog(QString()).replace(
               "userNote TEXT", QStringLiteral("userNote TEXT DEFAULT '%1'").arg(QString(5000000, 'n')))}
        << "默认值";
    QTest::newRow("a default of 5,000,000 characters on a column of its own")
        << QStringList{answerLog(QStringLiteral(", remark TEXT DEFAULT '%1'").arg(QString(5000000, 'n')))}
        << "过长的默认值";
    QTest::newRow("a default of its own past its bound")
        << QStringList{answerLog(QStringLiteral(", remark TEXT DEFAULT '%1'").arg(QString(255, 'r')))}
        << "过长的默认值";
    QString shortDefaults;
    // Forty columns, remark0 through remark39, each with the short default 'remark'; each one
    // passes alone, but together they exceed the bound.
    for (int i = 0; i < 40; ++i)
        shortDefaults += QStringLiteral(", remark%1 DEFAULT 'remark'").arg(i);
    QTest::newRow("short defaults of its own together past their bound")
        << QStringList{answerLog(shortDefaults)} << "过长的默认值";

    QTest::newRow("the answer log's sequence at its end")
        << QStringList{answerLog(QString()), logSequence("9223372036854775807")} << "已用尽的记录编号";
    // 9223372032559808512 is 2^63 − 2^32, one past the bound named in rowNumbersLeft_data, so
    // under the taken-in allowance it already counts as used up.
    QTest::newRow("the answer log's sequence one row short of the room")
        << QStringList{answerLog(QString()), logSequence("9223372032559808512")} << "已用尽的记录编号";
    // A text value and a real past 2^63 (next row) must be read as numbers, not skipped.
    QTest::newRow("the answer log's sequence at its end as a text")
        << QStringList{answerLog(QString()), logSequence("'9223372036854775807'")} << "已用尽的记录编号";
    QTest::newRow("the answer log's sequence past the end as a real")
        << QStringList{answerLog(QString()), logSequence("1e19")} << "已用尽的记录编号";
    // The sequence row's table name is matched without regard to case.
    QTest::newRow("the answer log's sequence at its end, named in another case")
        << QStringList{answerLog(QString()), logSequence("9223372036854775807", "TQUELOG")} << "已用尽的记录编号";

    QTest::newRow("NOT NULL ignoring conflicts")
        << QStringList{answerLog(QString()).replace("userNote TEXT", "userNote TEXT NOT NULL ON CONFLICT IGNORE")}
        << "非空约束、冲突时另行处理的约束";
    QTest::newRow("a table's UNIQUE ignoring conflicts")
        << QStringList{answerLog(", UNIQUE (type) ON CONFLICT IGNORE")} << "唯一约束、冲突时另行处理的约束";
    QTest::newRow("a named UNIQUE") << QStringList{answerLog(", CONSTRAINT one UNIQUE (queId)")} << "唯一约束";
    QTest::newRow("the key aborting on conflicts")
        << QStringList{answerLog(QString()).replace("AUTOINCREMENT", "ON CONFLICT ABORT AUTOINCREMENT")}
        << "冲突时另行处理的约束";
    QTest::newRow("the key replacing on conflicts")
        << QStringList{answerLog(QString()).replace("AUTOINCREMENT", "ON CONFLICT REPLACE AUTOINCREMENT")}
        << "冲突时替换原有记录的约束";
    QTest::newRow("a CHECK whose inside names no other constraint")
        << QStringList{answerLog(", CHECK (cast(userStatus as integer) not null)")} << "检查约束";
    QTest::newRow("a known collation") << QStringList{answerLog(QString()).replace("userAnswer TEXT",
                                                                                   "userAnswer TEXT COLLATE NOCASE")}
                                       << "排序规则";
    QTest::newRow("a foreign key") << QStringList{answerLog(", FOREIGN KEY (queId) REFERENCES tQue (queId)")} << "外键";
    QTest::newRow("a generated column") << QStringList{answerLog(", twice AS (queId * 2)")} << "生成列";
    QTest::newRow("a default of an expression")
        << QStringList{answerLog(", filler BLOB DEFAULT (zeroblob(100) || 'x')")} << "由表达式计算的默认值";
    QTest::newRow("a default of a sum") << QStringList{answerLog(", filler DEFAULT (1 + 1)")} << "由表达式计算的默认值";
    // A bare NULL constraint and an unknown word after a type (next row) are both flagged with the
    // same word.
    QTest::newRow("a NULL constraint") << QStringList{answerLog(", spare TEXT NULL")} << "不明的结构";
    QTest::newRow("a type naming a keyword") << QStringList{answerLog(", spare TEXT KEY")} << "不明的结构";
    // AUTOINCREMENT is removed because the engine refuses it on a WITHOUT ROWID table.
    QTest::newRow("WITHOUT ROWID and STRICT")
        << QStringList{answerLog(QString(), " WITHOUT ROWID, STRICT").replace(" AUTOINCREMENT", "")}
        << "无行号的表(WITHOUT ROWID)、严格类型的表(STRICT)";
    QTest::newRow("the key counting down")
        << QStringList{answerLog(QString()).replace("PRIMARY KEY AUTOINCREMENT", "PRIMARY KEY DESC")} << "主键";
    QTest::newRow("a key on another column of the program's table")
        << QStringList{answerLog(QString())
                           .replace("logId INTEGER PRIMARY KEY AUTOINCREMENT", "logId INTEGER")
                           .replace("queId INTEGER", "queId INTEGER PRIMARY KEY")}
        << "主键";
    // The program's question table is expected without a counting-up key, so adding one is
    // flagged.
    QTest::newRow("a key counting up where the program's table has none")
        << QStringList{QStringLiteral("create table tQue (queId INTEGER PRIMARY KEY AUTOINCREMENT, answer TEXT)")}
        << "主键";
    QTest::newRow("a key on the program's table that has none")
        << QStringList{QStringLiteral("create table ConfigTable (Key TEXT, V1 TEXT, V2 TEXT, V3 TEXT, V4 TEXT, "
                                      "V5 INTEGER PRIMARY KEY)")}
        << "主键";
    QTest::newRow("a key on the program's table that has none, named in another case")
        << QStringList{QStringLiteral("create table SYSCONFIG ([key] INTEGER PRIMARY KEY, value TEXT, memo TEXT)")}
        << "主键";
    QTest::newRow("the program's key of another type")
        << QStringList{QStringLiteral("create table tQue (queId TEXT PRIMARY KEY, answer TEXT)")} << "主键";
    QTest::newRow("a table of its own keyed without a type")
        << QStringList{QStringLiteral("create table extra (id PRIMARY KEY, text TEXT)")} << "主键";
    QTest::newRow("a table of its own keyed by two columns")
        << QStringList{QStringLiteral("create table extra (a INTEGER, b INTEGER, PRIMARY KEY (a, b))")} << "主键";

    QTest::newRow("a unique index") << QStringList{answerLog(QString()),
                                                   QStringLiteral("create unique index one on tQueLog (queId)")}
                                    << "唯一索引";
    QTest::newRow("an index ordered and collated")
        << QStringList{answerLog(QString()),
                       QStringLiteral("create index answers on tQueLog (queId DESC, userAnswer COLLATE NOCASE)")}
        << "指定排序方向的索引、排序规则";
    // A double-quoted name that matches no column is taken by the engine as a string, which turns
    // the index into an expression index.
    QTest::newRow("an index on a quoted name that is no column, which the engine reads as a text")
        << QStringList{answerLog(QString()), QStringLiteral("create index answers on tQueLog (\"nothing\")")}
        << "表达式索引";
    QTest::newRow("an index on part of the rows")
        << QStringList{answerLog(QString()), QStringLiteral("create index answers on tQueLog (queId) where queId > 0")}
        << "带条件的索引";

    // After the rename through sqlite_master, the table's row no longer matches the name in its
    // CREATE text, yet the NOT NULL is still found.
    QTest::newRow("a NOT NULL in a table whose row names it in another case")
        << QStringList{answerLog(QString()).replace("userNote TEXT", "userNote TEXT NOT NULL"), writable,
                       QStringLiteral("update sqlite_master set name = 'TQUELOG', tbl_name = 'TQUELOG' where name = "
                                      "'tQueLog'")}
        << "非空约束";
    QTest::newRow("an expression index whose row names it and its type in other cases")
        << QStringList{answerLog(QString()), QStringLiteral("create index answers on tQueLog (lower(userAnswer))"),
                       writable,
                       QStringLiteral("update sqlite_master set name = 'ANSWERS', type = 'INDEX' where name = "
                                      "'answers'")}
        << "表达式索引";
    // The virtual table's own backing tables are listed too, so more objects are found than the
    // three statements create.
    QTest::newRow("a trigger, a view and a virtual table with its own tables")
        << QStringList{answerLog(QString()),
                       QStringLiteral("create trigger wipe after insert on tQueLog begin delete from tQueLog; end"),
                       QStringLiteral("create view answered as select queId from tQueLog"),
                       QStringLiteral("create virtual table notes using fts4(text)")}
        << "触发器、视图、虚拟表、主键";
}

void TestBankForeignShapes::shapes()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, found);
    // Each data row gets its own folder, which is removed when the test function returns.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bank.db"));
    QVERIFY(make(path, statements));
    QCOMPARE(foundIn(path), found);
}

// The numbers the answer log's rows take, however its key is declared and whatever its columns
// are named: a bank from outside leaves room for far more answers than a learner gives, and the
// learner's own bank opens until no answer can go in, in its order, so that the answers given in
// a bank once taken never shut it out.
void TestBankForeignShapes::rowNumbersLeft_data()
{
    // takenIn is the result expected with the taken-in allowance, opened the one expected with the
    // open-bank allowance.
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("takenIn");
    QTest::addColumn<QString>("opened");

    const QString usedUp = QStringLiteral("已用尽的记录编号");
    // The answer log without AUTOINCREMENT, created under another name and renamed in plainWith,
    // so no sqlite_sequence table is ever made.
    const QString plainKey =
        answerLog(QString()).replace(QStringLiteral(" AUTOINCREMENT"), QString()).replace("tQueLog", "tQueLogPlain");
    // No column is declared as a key, so logId is an ordinary column and the row numbers are
    // written through rowid by plainRow.
    const QString untyped = QStringLiteral("create table tQueLog (logId, queId, type, userStatus, userAnswer, "
                                           "userTime, userNote, userFav)");
    const auto row = [](const char *logId) {
        // With logId as INTEGER PRIMARY KEY, this value becomes the row's row number.
        return QStringLiteral("insert into tQueLog (logId, queId) values (%1, 1)").arg(QLatin1String(logId));
    };
    const auto plainRow = [](const char *rowid) {
        return QStringLiteral("insert into tQueLog (rowid, queId) values (%1, 1)").arg(QLatin1String(rowid));
    };
    // Without the answer log's own: no table of the bank ever counted up.
    const auto plainWith = [&plainKey](const QString &extra) {
        // extra lands right after userFav INTEGER, so ", RowId INTEGER" adds a column inside the
        // list.
        return QStringList{QString(plainKey).replace(QStringLiteral("userFav INTEGER"), "userFav INTEGER" + extra),
                           QStringLiteral("alter table tQueLogPlain rename to tQueLog")};
    };
    const QStringList plain = plainWith(QString());
    // 2^63 - 1 - 2^32: the last sequence that leaves a bank from outside its room.
    QTest::newRow("the sequence at the bound a bank from outside must meet")
        << QStringList{answerLog(QString()), logSequence("9223372032559808511")} << QString() << QString();
    QTest::newRow("the sequence one past that bound, as the first answer in a bank taken leaves it")
        << QStringList{answerLog(QString()), logSequence("9223372032559808512")} << usedUp << QString();
    // One short of the end, a bank being taken in is refused, but an open bank still has one row
    // left.
    QTest::newRow("the sequence one short of its end")
        << QStringList{answerLog(QString()), logSequence("9223372036854775806")} << usedUp << QString();
    QTest::newRow("the sequence at its end")
        << QStringList{answerLog(QString()), logSequence("9223372036854775807")} << usedUp << usedUp;
    // The sequence is pulled back to 5, yet both allowances report used-up numbers, so the largest
    // logId counts and not only the sequence.
    QTest::newRow("the largest key at its end, the sequence behind it")
        << QStringList{answerLog(QString()), row("9223372036854775807"),
                       QStringLiteral("update sqlite_sequence set seq = 5")}
        << usedUp << usedUp;
    QTest::newRow("a plain key in a bank without sequences, its rows low")
        << plain + QStringList{row("7")} << QString() << QString();
    QTest::newRow("a plain key at the bound a bank from outside must meet")
        << plain + QStringList{row("9223372032559808511")} << QString() << QString();
    QTest::newRow("a plain key one short of its end")
        << plain + QStringList{row("9223372036854775806")} << usedUp << QString();
    // Past the largest row number the engine picks numbers at random, so only the open allowance
    // decides here, and it also flags this.
    QTest::newRow("a plain key at its end, past which the engine numbers rows at random")
        << plain + QStringList{row("9223372036854775807")} << usedUp << usedUp;
    QTest::newRow("no key declared, the row numbers at their end")
        << QStringList{untyped, plainRow("9223372036854775807")} << usedUp << usedUp;
    QTest::newRow("no key declared, the row numbers low")
        << QStringList{untyped, plainRow("3")} << QString() << QString();

    // A column named as the engine names the row numbers hides that name alone: the numbers are
    // read through another, and columns that take every name leave none.
    const char *atItsEnd = "9223372036854775807";
    // Each row-number name from RowNumberColumn::names(), plus two more spellings differing in
    // case and quoting, is tried on its own. One hidden name leaves the others to read the numbers
    // through, so results follow the key alone.
    for (const QString &spelling : RowNumberColumn::names() + QStringList{"\"Oid\"", "[_RowId_]"}) {
        const QString column = QStringLiteral(", %1 INTEGER").arg(spelling);
        QTest::addRow("a column %s, the key that counts up at its end, the sequence behind it", qPrintable(spelling))
            << QStringList{answerLog(column), row(atItsEnd), QStringLiteral("update sqlite_sequence set seq = 5")}
            << usedUp << usedUp;
        QTest::addRow("a column %s, a plain key at its end", qPrintable(spelling))
            << plainWith(column) + QStringList{row(atItsEnd)} << usedUp << usedUp;
        QTest::addRow("a column %s, the rows low", qPrintable(spelling))
            << QStringList{answerLog(column), row("7")} << QString() << QString();
    }
    const QString hidden = QStringLiteral("遮住行号的列(rowid、oid、_rowid_)");
    // Together these three columns cover every row-number name in some case or quoting, so the
    // numbers cannot be read, and the bank is flagged under both allowances even with low rows.
    const QString everyName = QStringLiteral(", RowId INTEGER, \"OID\" TEXT, [_rowid_]");
    QTest::newRow("columns of every name, the rows low")
        << QStringList{answerLog(everyName), row("7")} << hidden << hidden;
    QTest::newRow("columns of every name, a plain key at its end")
        << plainWith(everyName) + QStringList{row(atItsEnd)} << hidden << hidden;
    QTest::newRow("columns of every name on the question table")
        << QStringList{programTable("tQue").replace(")", everyName + ")")} << hidden << hidden;
    // No statement of the program reads the row numbers of a table it does not have.
    QTest::newRow("columns of every name on a table of its own")
        << QStringList{QStringLiteral("create table notes (text TEXT%1)").arg(everyName)} << QString() << QString();
}

void TestBankForeignShapes::rowNumbersLeft()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, takenIn);
    QFETCH(QString, opened);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bank.db"));
    QVERIFY(make(path, statements));
    // The same file is judged under both allowances.
    QCOMPARE(foundIn(path, KeySequence::kRowsAheadOfABankTakenIn), takenIn);
    QCOMPARE(foundIn(path, KeySequence::kRowsAheadOfTheOpenBank), opened);
}

bool TestBankForeignShapes::make(const QString &path, const QStringList &statements)
{
    sqlite3 *db = nullptr;
    // sqlite3_close accepts a null handle, so the close below holds even when the open fails.
    bool made = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK;
    for (const QString &statement : statements) {
        // After the first failure the remaining statements are skipped, so only that failure is
        // logged.
        if (made && !run(db, statement)) {
            qWarning().noquote() << statement << sqlite3_errmsg(db);
            made = false;
        }
    }
    sqlite3_close(db);
    return made;
}

QString TestBankForeignShapes::foundIn(const QString &path, qint64 rowsAhead)
{
    sqlite3 *db = nullptr;
    QList<BankForeignShapes::Object> objects;
    BankForeignShapes::Failure error;
    // Counting sqlite_master makes the engine parse every schema text first; a file it cannot
    // parse yields "unreadable" before list runs.
    const bool read = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
                      run(db, QStringLiteral("select count(*) from sqlite_master")) &&
                      BankForeignShapes::list(db, rowsAhead, &objects, &error);
    sqlite3_close(db);
    if (!read)
        return QStringLiteral("unreadable");
    QStringList words;
    // Objects of the same kind give the same words, so each word is kept once, in the order first
    // found.
    for (const BankForeignShapes::Object &object : qAsConst(objects)) {
        if (!words.contains(BankForeignShapes::kindWords(object)))
            words << BankForeignShapes::kindWords(object);
    }
    // No objects give an empty string, which the data rows use for a bank with nothing foreign.
    return words.join(QStringLiteral("、"));
}

QTEST_GUILESS_MAIN(TestBankForeignShapes)
#include "TestBankForeignShapes.moc"
