#ifndef CIPHERTESTDATABASE_H
#define CIPHERTESTDATABASE_H

#include "db/VSQLiteCipherDriver.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// A QSqlDatabase on a VSQLiteCipherDriver under a connection name of its own,
// removed again when the object goes. Header only: just the tests that link
// the database library use it.
class CipherTestDatabase
{
public:
    explicit CipherTestDatabase(const QString &path, const QString &password = QString(),
                                const QString &options = QString())
        : m_name(QStringLiteral("cipher-test-%1").arg(nextNumber()))
    {
        m_db = QSqlDatabase::addDatabase(new VSQLiteCipherDriver(), m_name);
        m_db.setDatabaseName(path);
        m_db.setPassword(password);
        m_db.setConnectOptions(options);
    }
    ~CipherTestDatabase()
    {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    CipherTestDatabase(const CipherTestDatabase &) = delete;
    CipherTestDatabase &operator=(const CipherTestDatabase &) = delete;

    QSqlDatabase &db() { return m_db; }
    VSQLiteCipherDriver *driver() const { return static_cast<VSQLiteCipherDriver *>(m_db.driver()); }

    // Runs each statement in turn; false at the first that fails.
    bool run(const QStringList &statements)
    {
        for (const QString &statement : statements) {
            QSqlQuery query(m_db);
            if (!query.exec(statement))
                return false;
        }
        return true;
    }

private:
    static int nextNumber()
    {
        static QAtomicInt counter;
        return counter.fetchAndAddRelaxed(1);
    }

    QString m_name;
    QSqlDatabase m_db;
};

#endif // CIPHERTESTDATABASE_H
