/*
 * Builds the question-bank layout as plain data and derives SQL and lookup lists from it.
 * familyTables gives the four tables of one question family, and tables() puts the shared tables
 * around the families in creation order. createTableStatement, keyColumns and
 * createIndexStatements all work from that one list, so a column added in tables() shows up in all
 * of them. Column::type and Column::defaultValue read back parts of the declaration text, so each
 * declaration must keep its words separated by single spaces.
 */
#include "BankSchema.h"

namespace
{
using Column = BankSchema::Column;
using Table = BankSchema::Table;

// These declaration strings are shared by every table; type() takes the first word and
// defaultValue() the word after DEFAULT.
const QString kIntegerKey = QStringLiteral("INTEGER PRIMARY KEY");
const QString kInteger = QStringLiteral("INTEGER");
const QString kIntegerZero = QStringLiteral("INTEGER DEFAULT 0");
const QString kText = QStringLiteral("TEXT");

// Returns prefix+Cate, prefix+CateList, prefix+Que and prefix+QueOpt in that order; only the Cate
// columns depend on the prefix. For example, "vt" matches neither branch below, so vtCate keeps
// its four base columns.
QList<Table> familyTables(const QString &prefix)
{
    QList<Column> categoryColumns = {
        {"cateId", kIntegerKey}, {"cateName", kText}, {"faId", kIntegerZero}, {"ord", kIntegerZero}};
    // The bank's categories carry the simulated-exam choice; the paper sets a filter value.
    if (prefix == QLatin1String("t"))
        categoryColumns.append({"choose", kIntegerZero});
    else if (prefix == QLatin1String("yt") || prefix == QLatin1String("mj"))
        categoryColumns.append({"H_type", kIntegerZero});

    return {
        {prefix + "Cate", categoryColumns},
        {prefix + "CateList",
         {{"cateListId", kIntegerKey},
          {"cateId", kInteger},
          {"queTypeId", kInteger},
          {"publicQueText", kText},
          {"ord", kIntegerZero}}},
        {prefix + "Que",
         {{"queId", kIntegerKey},
          {"cateListId", kInteger},
          {"queText", kText},
          {"answer", kText},
          {"prompt", kText},
          {"ord", kIntegerZero},
          {"IsDel", kIntegerZero},
          {"difficulty", QStringLiteral("INTEGER DEFAULT 1")},
          {"examYear", kText},
          // The learner's columns: from position 9 on, so that an upgrade keeps them.
          {"userStatus", kIntegerZero},
          {"userAnswer", kText},
          {"userTime", kText},
          {"userNote", kText},
          {"userFav", kIntegerZero}}},
        {prefix + "QueOpt", {{"optId", kIntegerKey}, {"queId", kInteger}, {"optName", kText}, {"optText", kText}}},
    };
}
} // namespace

QString BankSchema::Column::type() const
{
    // Splits on a single space and keeps the first word: "INTEGER DEFAULT 0" gives "INTEGER", and
    // "TEXT PRIMARY KEY" gives "TEXT".
    return declaration.section(QLatin1Char(' '), 0, 0);
}

QString BankSchema::Column::defaultValue() const
{
    // "INTEGER DEFAULT 1" splits into INTEGER, DEFAULT, 1, so at is 1 and "1" is returned.
    // "INTEGER PRIMARY KEY" has no DEFAULT, so at is -1 and the result is empty. The match is
    // case-sensitive.
    const QStringList words = declaration.split(QLatin1Char(' '));
    const int at = words.indexOf(QStringLiteral("DEFAULT"));
    return at >= 0 && at + 1 < words.size() ? words.at(at + 1) : QString();
}

QStringList BankSchema::questionFamilies()
{
    // tables() and indexedColumns() both walk the families in this order.
    return {QStringLiteral("t"), QStringLiteral("vt"), QStringLiteral("yt"), QStringLiteral("mj")};
}

QList<BankSchema::Table> BankSchema::tables()
{
    QList<Table> result;
    // tQueType comes first; the four families then add sixteen tables after it.
    result.append({"tQueType",
                   {{"queTypeId", kIntegerKey},
                    {"queTypeName", kText},
                    {"memo", kText},
                    {"score", kIntegerZero},
                    {"sortNo", kIntegerZero},
                    {"exam_count", kIntegerZero}}});
    for (const QString &prefix : questionFamilies())
        result.append(familyTables(prefix));
    result.append({"examOutline", {{"id", QStringLiteral("TEXT PRIMARY KEY")}, {"title", kText}, {"content", kText}}});
    result.append(
        {"vCate", {{"cateId", kIntegerKey}, {"cateName", kText}, {"faid", kIntegerZero}, {"ord", kIntegerZero}}});
    result.append({"vCateList",
                   {{"cateListId", kIntegerKey},
                    {"cateId", kInteger},
                    {"cateListName", kText},
                    {"ord", kIntegerZero},
                    {"teacher", kText},
                    {"duration", kText},
                    {"VideoUrl", kText},
                    {"choose", kIntegerZero},
                    {"VideoSize", kText},
                    {"PlaybackProgress", kText},
                    {"LocalVideoPath", kText},
                    {"EndTime", kText}}});
    // This is the only AUTOINCREMENT key, so keyColumns() marks autoIncrement true only for
    // tQueLog.logId.
    result.append({"tQueLog",
                   {{"logId", QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")},
                    {"queId", kInteger},
                    {"type", kText},
                    {"userStatus", kInteger},
                    {"userAnswer", kText},
                    {"userTime", kText},
                    {"userNote", kText},
                    {"userFav", kInteger}}});
    // ConfigTable and sysConfig declare no PRIMARY KEY, so keyColumns() lists nothing for them.
    result.append({"ConfigTable",
                   {{"Key", kText}, {"V1", kText}, {"V2", kText}, {"V3", kText}, {"V4", kText}, {"V5", kInteger}}});
    result.append({"sysConfig", {{"key", kText}, {"value", kText}, {"memo", kText}}});
    return result;
}

QString BankSchema::createTableStatement(const Table &table)
{
    QStringList columns;
    for (const Column &column : table.columns)
        columns.append(column.name + ' ' + column.declaration);
    // Names are not quoted. For example, tQueOpt gives "CREATE TABLE tQueOpt (optId INTEGER
    // PRIMARY KEY, queId INTEGER, optName TEXT, optText TEXT)".
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, columns.join(QStringLiteral(", ")));
}

QList<BankSchema::KeyColumn> BankSchema::keyColumns()
{
    QList<KeyColumn> keys;
    // Rebuilds the table list on each call and finds keys by substring, so a table gets one entry
    // for each column whose declaration contains PRIMARY KEY.
    for (const Table &table : tables()) {
        for (const Column &column : table.columns) {
            if (column.declaration.contains(QLatin1String("PRIMARY KEY")))
                keys.append({table.name, column.name, column.type().toLower(),
                             column.declaration.contains(QLatin1String("AUTOINCREMENT"))});
        }
    }
    return keys;
}

QList<QPair<QString, QString>> BankSchema::indexedColumns()
{
    QList<QPair<QString, QString>> columns;
    // Three entries per family for four families, plus tCate.faId, gives thirteen pairs.
    for (const QString &prefix : questionFamilies()) {
        columns.append({prefix + QStringLiteral("CateList"), QStringLiteral("cateId")});
        columns.append({prefix + QStringLiteral("Que"), QStringLiteral("cateListId")});
        columns.append({prefix + QStringLiteral("QueOpt"), QStringLiteral("queId")});
    }
    // Only the bank family's category table is indexed by faId; the other families' Cate tables
    // are not.
    columns.append({QStringLiteral("tCate"), QStringLiteral("faId")});
    return columns;
}

QList<QPair<QString, QStringList>> BankSchema::learnerStateIndexes()
{
    const QString table = QStringLiteral("tQue");
    // These apply to tQue alone; its twin tables get no learner-state index.
    return {{table, {"userTime", "queId", "userStatus", "userFav"}},
            {table, {"IsDel", "userStatus", "userAnswer", "answer", "queId"}},
            {QStringLiteral("tQueLog"), {"queId"}}};
}

QList<QPair<QString, QStringList>> BankSchema::requiredColumns()
{
    // Covers only the "t" family and the shared tables. Every column named here is one that
    // tables() declares for that table.
    return {
        {QStringLiteral("tCate"), {"cateId", "cateName", "faId", "ord", "choose"}},
        {QStringLiteral("tCateList"), {"cateListId", "cateId", "queTypeId", "publicQueText", "ord"}},
        {QStringLiteral("tQue"),
         {"queId", "cateListId", "queText", "answer", "prompt", "ord", "IsDel", "userStatus", "userAnswer", "userTime",
          "userNote", "userFav"}},
        {QStringLiteral("tQueOpt"), {"optId", "queId", "optName", "optText"}},
        {QStringLiteral("tQueType"), {"queTypeId", "memo", "exam_count"}},
        {QStringLiteral("tQueLog"), {"queId", "type", "userStatus", "userAnswer", "userTime", "userNote", "userFav"}},
        {QStringLiteral("ConfigTable"), {"Key", "V1", "V2", "V3", "V4", "V5"}},
        {QStringLiteral("sysConfig"), {"key", "value", "memo"}},
    };
}

QStringList BankSchema::createIndexStatements()
{
    QStringList statements;
    // arg fills every %1 and %2, so the pair tQue/cateListId gives "CREATE INDEX
    // idx_tQue_cateListId ON tQue (cateListId)".
    for (const auto &column : indexedColumns())
        statements.append(QStringLiteral("CREATE INDEX idx_%1_%2 ON %1 (%2)").arg(column.first, column.second));
    return statements;
}
