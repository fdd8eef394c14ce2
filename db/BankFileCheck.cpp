#include "BankFileCheck.h"

#include "db/BankConnection.h"
#include "db/BankForeignShapes.h"
#include "db/BankHeader.h"
#include "db/BankSchema.h"
#include "db/KeySequence.h"
#include "db/SqliteClass.h"
#include "db/VSQLiteCipherDriver.h"

#include <QDebug>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <sqlite3.h>

QString BankFileCheck::problemOf(const QString &path, Pages pages, const QString &shownName)
{
    BankConnection connection(QStringLiteral("bank-check"));
    return problemOf(connection, path, pages, shownName);
}

QString BankFileCheck::problemOf(BankConnection &connection, const QString &path, Pages pages, const QString &shownName)
{
    const QFileInfo file(path);
    const QString name = shownName.isEmpty() ? file.fileName() : shownName;
    if (!file.isFile())
        return SqliteClass::bankFileText(SqliteClass::NotABankFile, name);
    const int fileCode = SqliteClass::classifyBankFile(path, file.size());
    if (fileCode != SqliteClass::Opened)
        return SqliteClass::bankFileText(fileCode, name);
    QString problem = headerProblemOf(path, name);
    if (!problem.isEmpty())
        return problem;
    if (!connection.open(path, true)) {
        qDebug().noquote() << connection.errorText();
        if (connection.schemaErrorCode() == SQLITE_CORRUPT)
            return SqliteClass::damagedBankText(name);
        if (SqliteClass::isLockCode(connection.schemaErrorCode()))
            return SqliteClass::busyBankText(name);
        return QStringLiteral("题库文件[%1]不能用本程序的密码打开,不是本程序的题库文件.").arg(name);
    }
    problem = missingSchemaOf(connection, name);
    if (problem.isEmpty())
        problem = foreignShapesOf(connection, name);
    if (problem.isEmpty() && !pageProblemOf(connection, pages).isEmpty())
        problem = SqliteClass::damagedBankText(name);
    if (!problem.isEmpty())
        connection.close();
    return problem;
}

QString BankFileCheck::missingSchemaOf(BankConnection &connection, const QString &shownName)
{
    // Names compare as the engine compares them: without regard to case. The tables are the
    // engine's own list, whatever the labels of the schema rows say.
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    QSet<QString> tables;
    if (query.exec(QStringLiteral("select name from pragma_table_list where schema = 'main' and type = 'table'"))) {
        while (query.next())
            tables.insert(query.value(0).toString().toLower());
    }
    QStringList missingTables;
    const auto required = BankSchema::requiredColumns();
    for (const auto &table : required) {
        if (!tables.contains(table.first.toLower()))
            missingTables << QStringLiteral("[%1]").arg(table.first);
    }
    if (!missingTables.isEmpty())
        return QStringLiteral("题库文件[%1]缺少数据表%2,不是本程序的题库.").arg(shownName, missingTables.join("、"));
    for (const auto &table : required) {
        QSet<QString> columns;
        // The name comes from our own list, never from the file.
        if (query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table.first))) {
            while (query.next())
                columns.insert(query.value(1).toString().toLower());
        }
        QStringList missingColumns;
        for (const QString &column : table.second) {
            if (!columns.contains(column.toLower()))
                missingColumns << QStringLiteral("[%1]").arg(column);
        }
        if (!missingColumns.isEmpty())
            return QStringLiteral("题库文件[%1]的数据表[%2]缺少列%3,不是本程序的题库.")
                .arg(shownName, table.first, missingColumns.join("、"));
    }
    return QString();
}

QString BankFileCheck::headerProblemOf(const QString &path, const QString &shownName)
{
    BankHeader header;
    // A head that cannot be read, or that the key does not decrypt, is told where the open fails.
    const QStringList differences = header.read(path) ? header.differences() : QStringList();
    if (differences.isEmpty())
        return QString();
    qDebug().noquote() << QStringLiteral("题库文件[%1]的文件头不同:%2").arg(path, differences.join(QLatin1Char(';')));
    return BankHeader::refusalText(shownName, differences);
}

QString BankFileCheck::foreignShapesOf(BankConnection &connection, const QString &shownName)
{
    QList<BankForeignShapes::Object> objects;
    BankForeignShapes::Failure error;
    if (!BankForeignShapes::list(connection.handle(), KeySequence::kRowsAheadOfABankTakenIn, &objects, &error)) {
        qDebug().noquote() << QStringLiteral("题库文件[%1]的结构读不出:%2").arg(connection.path(), error.text);
        return SqliteClass::isLockCode(error.engineCode) ? SqliteClass::busyBankText(shownName)
                                                         : SqliteClass::damagedBankText(shownName);
    }
    if (objects.isEmpty())
        return QString();
    QStringList found;
    for (const BankForeignShapes::Object &object : qAsConst(objects))
        found << BankForeignShapes::logged(object);
    // The names come from the file: the log has them, made harmless; the learner reads only what kinds they are.
    qDebug().noquote() << QStringLiteral("题库文件[%1]带有%2").arg(connection.path(), found.join(QStringLiteral("、")));
    return BankForeignShapes::refusalText(shownName, objects);
}

QString BankFileCheck::pageProblemOf(BankConnection &connection, Pages pages)
{
    VSQLiteCipherDriver::streamPageCache(connection.handle());
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    const QString statement =
        pages == Pages::Whole ? QStringLiteral("PRAGMA integrity_check") : QStringLiteral("PRAGMA quick_check");
    QString finding;
    if (!query.exec(statement)) {
        finding = QStringLiteral("%1:%2").arg(statement, query.lastError().text());
    } else {
        QStringList findings;
        while (query.next())
            findings << query.value(0).toString();
        if (findings != QStringList{QStringLiteral("ok")})
            finding = QStringLiteral("%1:%2").arg(statement, findings.join(QLatin1Char(';')));
    }
    if (!finding.isEmpty())
        qDebug().noquote() << QStringLiteral("题库文件[%1]的检查未通过:%2").arg(connection.path(), finding.left(500));
    return finding;
}
