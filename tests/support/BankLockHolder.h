#ifndef BANKLOCKHOLDER_H
#define BANKLOCKHOLDER_H

#include "db/BankConnection.h"
#include "db/VSQLiteCipherDriver.h"

#include <QAtomicInt>
#include <QSemaphore>
#include <QSqlQuery>
#include <QString>
#include <QThread>

#include <memory>

#include <sqlite3.h>

// Another program holding a bank: a connection of its own takes the bank's exclusive lock
// (or, with WritesOnly, the write lock that still lets others read) now and lets it go after
// `heldMs` on a thread of its own, or at once when the object goes. What it writes meanwhile
// (write) is committed as the lock goes; without writes nothing changes.
// Held as this program's own background work (an upgrade, a query thread), the window's
// saves wait for it as for such work (VSQLiteCipherDriver::OwnLockHolder). Header only: just
// the tests that link the database library use it.
class BankLockHolder
{
public:
    enum Hold { WholeBank, WritesOnly };

    BankLockHolder(const QString &bankFile, unsigned long heldMs, bool heldByThisProgram = false, Hold hold = WholeBank)
    {
        const QString begin = hold == WholeBank ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE");
        if (!m_other.open(bankFile, false) || !QSqlQuery(m_other.database()).exec(begin))
            return;
        sqlite3 *handle = m_other.handle();
        const std::shared_ptr<QSemaphore> letGo = m_letGo;
        const auto holding = std::make_shared<QSemaphore>();
        const std::shared_ptr<QAtomicInt> wrote = m_wrote;
        m_holder.reset(QThread::create([handle, heldMs, heldByThisProgram, letGo, holding, wrote] {
            std::unique_ptr<VSQLiteCipherDriver::OwnLockHolder> ownLock;
            if (heldByThisProgram)
                ownLock.reset(new VSQLiteCipherDriver::OwnLockHolder);
            holding->release();
            letGo->tryAcquire(1, int(heldMs));
            sqlite3_exec(handle, wrote->loadAcquire() ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
        }));
        m_holder->start();
        holding->acquire();
    }
    ~BankLockHolder()
    {
        m_letGo->release();
        waitUntilGone();
    }
    BankLockHolder(const BankLockHolder &) = delete;
    BankLockHolder &operator=(const BankLockHolder &) = delete;

    bool held() const { return m_holder != nullptr; }
    // Runs a statement of the other program while it holds the bank.
    bool write(const QString &statement)
    {
        if (!m_holder || !QSqlQuery(m_other.database()).exec(statement))
            return false;
        m_wrote->storeRelease(1);
        return true;
    }
    // Returns once the lock has gone, its time being over.
    bool waitUntilGone() { return !m_holder || m_holder->wait(); }

private:
    BankConnection m_other{QStringLiteral("lock holder")};
    const std::shared_ptr<QSemaphore> m_letGo = std::make_shared<QSemaphore>();
    const std::shared_ptr<QAtomicInt> m_wrote = std::make_shared<QAtomicInt>(0);
    std::unique_ptr<QThread> m_holder;
};

#endif // BANKLOCKHOLDER_H
