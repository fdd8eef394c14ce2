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

    // Opens the copy again for reading alone, as the engine does when the learner may not
    // write the file (tests run as root, whom permissions never stop).
    bool reopenReadOnly()
    {
        SqliteClass *database = SqliteClass::instance();
        database->closeDatabase();
        QSqlDatabase bank = connection();
        bank.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_open = database->openDatabase(folder(), SecretSettings::databasePassphrase(), 0) == SqliteClass::Opened;
        // Read at the open only: the next open writes again.
        bank.setConnectOptions(QString());
        return m_open;
    }

    // The singleton's own connection, for preparing and checking rows behind its back.
    static QSqlDatabase connection()
    {
        return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
    }

    // Makes every later write into the tables fail as the engine fails it when the disk is
    // full, through triggers of this connection alone: the file is not touched.
    static bool failWritesAsOnAFullDisk(const QStringList &tables)
    {
        QStringList triggers;
        for (const QString &table : tables) {
            for (const char *event : {"insert", "update", "delete"}) {
                triggers << QStringLiteral("create temp trigger full_%1_%2 before %2 on main.%1 "
                                           "begin select raise(abort, 'database or disk is full'); end")
                                .arg(table, QLatin1String(event));
            }
        }
        return exec(triggers);
    }

    // Adds 2,500 reports of 4 KB to the answer log (type '002'): a bank of 10 MB, which a
    // backup, a restore or a copy of it goes through in several parts.
    static bool growToSeveralMiB()
    {
        return exec({QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
                                    "INSERT INTO tQueLog (type, userNote) SELECT '002', printf('%d %.3990c', i, 'x') "
                                    "FROM n")});
    }

    // The answer log as "queId=userAnswer" in its order, joined by ";".
    static QString answerLog()
    {
        return scalar("select group_concat(queId || '=' || userAnswer, ';') from tQueLog").toString();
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
