#ifndef OTHERPROGRAMHOLD_H
#define OTHERPROGRAMHOLD_H

#include "db/BankConnection.h"
#include "tools/walkcommon/WalkLog.h"

#include <QSqlQuery>
#include <QString>

// Another program holding the open bank as a learner may meet it: a connection of the walk's
// own takes the bank's exclusive lock, which keeps the program from reading too, or with
// WritesOnly its write lock, which still lets the program read; it lets the lock go at
// release() or when the object goes. Header only: it serves the walk harnesses of tools/ alone.
class OtherProgramHold
{
public:
    enum Hold { WholeBank, WritesOnly };

    explicit OtherProgramHold(const QString &name, Hold hold = WholeBank)
        : m_bank(name)
    {
        m_held = m_bank.open(WalkLog::openBankFile(), false) &&
                 QSqlQuery(m_bank.database())
                     .exec(hold == WholeBank ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~OtherProgramHold() { release(); }
    OtherProgramHold(const OtherProgramHold &) = delete;
    OtherProgramHold &operator=(const OtherProgramHold &) = delete;

    bool held() const { return m_held; }
    // Lets the bank go; false when the lock may still be held, so that the walk can say why
    // the program then goes on waiting. True when nothing was held.
    bool release()
    {
        if (!m_held)
            return true;
        m_held = false;
        return QSqlQuery(m_bank.database()).exec(QStringLiteral("ROLLBACK"));
    }

private:
    BankConnection m_bank;
    bool m_held = false;
};

#endif // OTHERPROGRAMHOLD_H
