/*
 * Creates a new question-bank database through its own uniquely named connection on the encrypted
 * SQLite driver, then fills it row by row. create opens the file, records each table's column
 * names, runs BEGIN and every create statement, and leaves the transaction open. insert prepares
 * one statement per table and value count and reuses it. finish drops those statements, commits
 * and closes. Any failure stores its text through fail and returns false, so callers stop at the
 * first false and read errorText.
 */
#include "BankWriter.h"

#include "core/SecretSettings.h"
#include "db/VSQLiteCipherDriver.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlError>

namespace
{
// Gives each writer its own connection name, so several can exist at once; the first one built
// gets demobank-writer-0, the third demobank-writer-2.
QAtomicInt g_writerCount;
} // namespace

BankWriter::BankWriter()
    : m_connectionName(QStringLiteral("demobank-writer-%1").arg(g_writerCount.fetchAndAddRelaxed(1)))
{
    m_db = QSqlDatabase::addDatabase(new VSQLiteCipherDriver, m_connectionName);
}

BankWriter::~BankWriter()
{
    // Prepared queries and the handle are dropped before removeDatabase, or Qt warns that the
    // connection is still in use.
    m_inserts.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool BankWriter::fail(const QString &what, const QString &error)
{
    m_errorText = QStringLiteral("%1: %2").arg(what, error);
    return false;
}

bool BankWriter::run(const QString &sql)
{
    QSqlQuery query(m_db);
    // fail runs only when exec returns false, and its false becomes the result.
    return query.exec(sql) || fail(sql, query.lastError().text());
}

bool BankWriter::create(const QString &filePath, const QList<BankSchema::Table> &tables)
{
    // Never over a learner's bank: a subject folder is written once.
    if (QFile::exists(filePath))
        return fail(filePath, QStringLiteral("exists already; remove it first"));
    // A journal without its database would be played into the new file.
    const QString journal = filePath + QStringLiteral("-journal");
    if (QFile::exists(journal) && !QFile::remove(journal))
        return fail(journal, QStringLiteral("cannot be removed"));
    m_db.setDatabaseName(filePath);
    m_db.setPassword(SecretSettings::databasePassphrase());
    if (!m_db.open())
        return fail(filePath, m_db.lastError().text());

    QStringList statements;
    for (const BankSchema::Table &table : tables) {
        QStringList names;
        for (const BankSchema::Column &column : table.columns)
            names.append(column.name);
        m_columns.insert(table.name, names);
        statements.append(BankSchema::createTableStatement(table));
    }
    statements += BankSchema::createIndexStatements();
    // The transaction stays open after create returns; inserted rows join it and finish commits
    // them.
    if (!run(QStringLiteral("BEGIN")))
        return false;
    for (const QString &statement : statements) {
        if (!run(statement))
            return false;
    }
    return true;
}

bool BankWriter::insert(const QString &table, const QVariantList &values)
{
    // A row may name fewer columns, so "tQue/14" and "tQue/15" get separate prepared statements.
    const QString key = table + QLatin1Char('/') + QString::number(values.size());
    auto it = m_inserts.find(key);
    if (it == m_inserts.end()) {
        // mid keeps the first values.size() names, so an unknown table or too many values yields a
        // shorter list: 5 values against 4 columns fails with "5 values for 4 columns".
        const QStringList columns = m_columns.value(table).mid(0, values.size());
        if (columns.size() != values.size())
            return fail(table, QStringLiteral("%1 values for %2 columns").arg(values.size()).arg(columns.size()));
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks.append(QStringLiteral("?"));
        QSqlQuery query(m_db);
        const QString sql =
            QStringLiteral("insert into %1 (%2) values (%3)").arg(table, columns.join(','), marks.join(','));
        if (!query.prepare(sql))
            return fail(sql, query.lastError().text());
        it = m_inserts.insert(key, query);
    }
    QSqlQuery &query = it.value();
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    return query.exec() || fail(table, query.lastError().text());
}

bool BankWriter::finish()
{
    m_inserts.clear();
    // The connection closes even when COMMIT fails; only the commit decides the result.
    const bool ok = run(QStringLiteral("COMMIT"));
    m_db.close();
    return ok;
}
