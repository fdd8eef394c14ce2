#ifndef BANKSCHEMA_H
#define BANKSCHEMA_H

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The tables of a question-bank file with their columns in physical order and
// their declared types. A shipped bank already holds them all, so the program
// itself never creates a table; the demo-bank generator and the tests build
// their files from here, which keeps every test file in the shipped format.
//
// What the column order and the declared types must guarantee:
// - Tables read with "select *" are read by position: tCateList (cateListId,
//   cateId, queTypeId, publicQueText first), tQueType (exam_count at 5),
//   examOutline (id, title, content), ConfigTable (Key, V1..V5), vCate (id,
//   name first) and vCateList (cateListId 0, lesson name 2, VideoUrl 6, choose 7,
//   VideoSize 8, PlaybackProgress 9, LocalVideoPath 10, EndTime 11).
// - tQue and its twins: queId first; the upgrade rewrites positions 1 to 8 of a
//   known question from the newer bank, so the learner's columns (userStatus,
//   userAnswer, userTime, userNote, userFav) stand at 9 and later.
// - Ids, `ord`, flags and states are INTEGER: "order by ord" then sorts 10 after
//   9, and the text literals the queries compare with ('0', '1', '2') take the
//   column's integer affinity, so '1' matches a stored 1.
// - Texts that must keep leading zeros are TEXT: examOutline.id ("001001") and
//   tQueLog.type ("001"); times are TEXT "yyyy-MM-dd hh:mm:ss".
// - ConfigTable.V5 (the report number) is INTEGER so that Max(V5) compares
//   numbers; the exam-date row, whose V5 starts as '' (a text, which SQLite
//   orders above every number), must therefore not take part in that maximum.
// - Indexes on the foreign ids keep the per-question and per-group reads fast in
//   large banks; options still come back in storage order for one question.
class BankSchema
{
public:
    struct Column
    {
        QString name;
        // Declared type with its constraints, as written in CREATE TABLE.
        QString declaration;

        // The declared type alone, the declaration's first word.
        QString type() const;
        // The literal after DEFAULT; empty where the declaration has none.
        QString defaultValue() const;
    };

    struct Table
    {
        QString name;
        QList<Column> columns;
    };

    // Every table of a bank, in the order the generator creates them.
    static QList<Table> tables();
    static QString createTableStatement(const Table &table);
    // The column by which one of tables() keys its rows, and whether the key counts up by
    // itself (AUTOINCREMENT). The program's tables carry no other constraint.
    struct KeyColumn
    {
        QString table;
        QString column;
        // The declared type, in lower case: "integer" or "text".
        QString type;
        bool autoIncrement = false;
    };
    static QList<KeyColumn> keyColumns();
    // The columns the queries look rows up by, as table and column: every bank needs an
    // index on each, and opening a bank adds the ones it lacks.
    static QList<QPair<QString, QString>> indexedColumns();
    // "CREATE INDEX idx_<table>_<column> ..." for each of indexedColumns().
    static QStringList createIndexStatements();
    // The indexes the program adds for the learner's state in tQue and its answer log, as table
    // and columns in index order. Shipped banks come without them, and so do the generator's; opening a bank
    // adds each one when no index of its table starts with its first column.
    // - userTime, queId, userStatus, userFav: the learner's lists read tQue in answer-time
    //   order (then by id) and test the state and the favourite flag, so a list returns its
    //   first rows without sorting the table and passes over rows it does not list without
    //   reading them.
    // - IsDel, userStatus, userAnswer, answer, queId: the bank-wide counts of the home page
    //   and the start-up repair of right-answer states read only these, from the index instead
    //   of every page of the question table (the id too: a bank without column types does not
    //   keep it as the row's key, and the counts count it).
    // - tQueLog queId: an answer that waited for another program's lock looks for its own row
    //   and those of what it goes in over among the question's log rows, inside the write that
    //   stores it, so that look costs the same however long the log has grown.
    static QList<QPair<QString, QStringList>> learnerStateIndexes();

    // The tables the start, the home page and practice read, each with the columns their
    // statements name. A file without one of them is no question bank of this program, however
    // well it opens: installed, merged or restored, it would show an empty subject.
    static QList<QPair<QString, QStringList>> requiredColumns();

    // Table name prefixes of the four question families: the bank, the video-lesson
    // bank, the predicted papers and the secret papers.
    static QStringList questionFamilies();
};

#endif // BANKSCHEMA_H
