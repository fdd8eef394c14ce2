// What opening a bank changes in its schema: the indexes the queries rely on, added to a bank
// that was shipped without them, and the index of the learner's lists; triggers, views and
// virtual tables, which no bank of the program holds, removed, and a bank of any other shape
// the program's banks do not have refused.
#include "db/SqliteClass.h"

#include "db/BankForeignShapes.h"
#include "db/BankSchema.h"
#include "db/KeySequence.h"
#include "db/VSQLiteCipherDriver.h"

#include <QDebug>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

void SqliteClass::createMissingIndexes()
{
    // Plain queries rather than runStatement: the bank opened fine, so a failure here (a
    // read-only file, say) is only logged and leaves the last error as it was.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Does the table exist, and does any of its indexes start with the column?
    const bool prepared = query.prepare(
        QStringLiteral("select (select count(*) from sqlite_master where type = 'table' and name = ? collate nocase), "
                       "(select count(*) from pragma_index_list(?) l, pragma_index_info(l.name) i "
                       "where i.seqno = 0 and i.name = ? collate nocase)"));
    if (!prepared) {
        qDebug() << "index check:" << query.lastError().text();
        return;
    }
    const auto lacksIndex = [&query](const QString &table, const QString &firstColumn) {
        query.addBindValue(table);
        query.addBindValue(table);
        query.addBindValue(firstColumn);
        return query.exec() && query.next() && query.value(0).toInt() > 0 && query.value(1).toInt() == 0;
    };
    QStringList missing;
    for (const auto &column : BankSchema::indexedColumns()) {
        if (lacksIndex(column.first, column.second))
            missing.append(
                QStringLiteral("CREATE INDEX IF NOT EXISTS idx_%1_%2 ON %1 (%2)").arg(column.first, column.second));
    }
    for (const auto &index : BankSchema::learnerStateIndexes()) {
        if (lacksIndex(index.first, index.second.first()))
            missing.append(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_%1_%2 ON %1 (%3)")
                               .arg(index.first, index.second.first(), index.second.join(QLatin1Char(','))));
    }
    query.finish();
    for (const QString &statement : qAsConst(missing)) {
        QSqlQuery create(db);
        if (!create.exec(statement))
            qDebug() << statement << create.lastError().text();
    }
}

int SqliteClass::removeForeignShapes()
{
    auto *bank = qvariant_cast<sqlite3 *>(db.driver()->handle());
    const QString shownName = QFileInfo(db.databaseName()).fileName();
    // A lock another program holds says nothing of the bank: the open is tried again once it goes.
    const auto unreadable = [this, &shownName](const BankForeignShapes::Failure &error) {
        qDebug().noquote() << QStringLiteral("题库[%1]的结构读不出:%2").arg(db.databaseName(), error.text);
        if (isLockCode(error.engineCode))
            return int(Busy);
        setLastErrorText(damagedBankText(shownName));
        return int(ForeignShape);
    };
    QList<BankForeignShapes::Object> found;
    BankForeignShapes::Failure error;
    if (!BankForeignShapes::list(bank, KeySequence::kRowsAheadOfTheOpenBank, &found, &error))
        return unreadable(error);
    if (found.isEmpty())
        return Opened;
    // What tables and indexes hold goes only with a rebuild of them: the bank is refused as it stands.
    const bool onlyRows = std::none_of(found.cbegin(), found.cend(),
                                       [](const BankForeignShapes::Object &object) { return object.ownsPages; });
    if (onlyRows && !BankForeignShapes::removeRowsWithoutPages(bank, found, &error)) {
        qDebug().noquote() << QStringLiteral("删除题库中的触发器、视图和虚拟表失败:%1").arg(error.text);
        if (isLockCode(error.engineCode))
            return Busy;
    }
    // Told as removed only what the engine no longer finds.
    QList<BankForeignShapes::Object> left;
    if (!BankForeignShapes::list(bank, KeySequence::kRowsAheadOfTheOpenBank, &left, &error))
        return unreadable(error);
    for (const BankForeignShapes::Object &object : qAsConst(found)) {
        if (left.contains(object))
            qDebug().noquote()
                << QStringLiteral("题库中的%1没有删除,题库不能使用").arg(BankForeignShapes::logged(object));
        else
            qDebug().noquote() << QStringLiteral("已删除题库中的%1").arg(BankForeignShapes::logged(object));
    }
    if (left.isEmpty())
        return Opened;
    setLastErrorText(BankForeignShapes::refusalText(shownName, left));
    return ForeignShape;
}
