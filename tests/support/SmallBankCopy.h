#ifndef SMALLBANKCOPY_H
#define SMALLBANKCOPY_H

#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "support/DemoBankFixture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

// A private copy of the small demo bank, opened by the database singleton for
// one test and closed again when the object goes, so a test may change it
// freely. Header only: just the tests that link the database and demobank
// libraries use it.
class SmallBankCopy
{
public:
    SmallBankCopy()
    {
        m_open = m_dir.isValid() && DemoBankFixture::copySmallBankTo(m_dir.path()) &&
                 SqliteClass::instance()->openDatabase(m_dir.path(), SecretSettings::databasePassphrase(), 0) ==
                     SqliteClass::Opened;
    }
    ~SmallBankCopy() { SqliteClass::instance()->closeDatabase(); }
    SmallBankCopy(const SmallBankCopy &) = delete;
    SmallBankCopy &operator=(const SmallBankCopy &) = delete;

    bool isOpen() const { return m_open; }
    QString folder() const { return m_dir.path(); }

    // The singleton's own connection, for preparing and checking rows behind its back.
    static QSqlDatabase connection()
    {
        return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    }

    // Runs each statement in turn; false at the first that fails.
    static bool exec(const QStringList &statements)
    {
        for (const QString &statement : statements) {
            QSqlQuery query(connection());
            if (!query.exec(statement)) {
                qWarning("%s failed", qPrintable(statement));
                return false;
            }
        }
        return true;
    }

    // The first column of the first row, or an invalid value when there is none.
    static QVariant scalar(const QString &sql)
    {
        QSqlQuery query(connection());
        return query.exec(sql) && query.next() ? query.value(0) : QVariant();
    }

    // The exam date the learner picked, as stored.
    static QVariant storedExamDate() { return scalar("select V1 from ConfigTable where Key = 'ExamTime'"); }

    // The first column of every row, as integers.
    static QList<int> column(const QString &sql)
    {
        QList<int> values;
        QSqlQuery query(connection());
        if (query.exec(sql)) {
            while (query.next())
                values.append(query.value(0).toInt());
        }
        return values;
    }

private:
    QTemporaryDir m_dir;
    bool m_open = false;
};

#endif // SMALLBANKCOPY_H
