#ifndef OTHERPROGRAMHOLD_H
#define OTHERPROGRAMHOLD_H

#include "db/BankConnection.h"
#include "db/SqliteClass.h"

#include <QSqlQuery>
#include <QString>

// Another program holding the open bank as a learner may meet it: a connection of the walk's
// own takes the bank's exclusive lock, which keeps the program from reading too, and lets it
// go at release() or when the object goes. Header only: it serves the walk harnesses of
// tools/ alone.
class OtherProgramHold
{
public:
    explicit OtherProgramHold(const QString &name)
        : m_bank(name)
    {
        m_held = m_bank.open(SqliteClass::instance()->getDatabaseDir() + QStringLiteral("/MedicalDB.db"), false) &&
                 QSqlQuery(m_bank.database()).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~OtherProgramHold() { release(); }
    OtherProgramHold(const OtherProgramHold &) = delete;
    OtherProgramHold &operator=(const OtherProgramHold &) = delete;

    bool held() const { return m_held; }
    void release()
    {
        if (m_held)
            QSqlQuery(m_bank.database()).exec(QStringLiteral("ROLLBACK"));
        m_held = false;
    }

private:
    BankConnection m_bank;
    bool m_held = false;
};

#endif // OTHERPROGRAMHOLD_H
