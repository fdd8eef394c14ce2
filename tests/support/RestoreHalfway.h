#ifndef RESTOREHALFWAY_H
#define RESTOREHALFWAY_H

#include "db/SqliteClass.h"
#include "support/EventWait.h"

#include <QSemaphore>

#include <memory>

// A restore of this program that stops once half its backup is copied beside the bank
// (SqliteClass::setRestoreHook), on the restoring thread, until it is let go or `limitMs` has
// passed, so that a test or a walk can act while it runs. Only the first restore after the
// object's making stops; the hook goes with the object, which lets the restore go first.
// Header only.
class RestoreHalfway
{
public:
    explicit RestoreHalfway(int limitMs = kEventWaitMs)
    {
        SqliteClass::setRestoreHook(
            [halfway = m_halfway, goOn = m_goOn, limitMs, stopped = false](qint64 copied, qint64 total) mutable {
                if (stopped || copied * 2 < total)
                    return;
                stopped = true;
                halfway->release();
                goOn->tryAcquire(1, limitMs);
            });
    }
    ~RestoreHalfway()
    {
        letGo();
        SqliteClass::setRestoreHook({});
    }
    RestoreHalfway(const RestoreHalfway &) = delete;
    RestoreHalfway &operator=(const RestoreHalfway &) = delete;

    // The restore stopped halfway: false when it did not within `waitMs`.
    bool waitUntilReached(int waitMs = kEventWaitMs)
    {
        if (!m_halfway->tryAcquire(1, waitMs))
            return false;
        // It stays reached.
        m_halfway->release();
        return true;
    }
    bool isReached() const { return m_halfway->available() > 0; }
    void letGo() { m_goOn->release(); }

private:
    const std::shared_ptr<QSemaphore> m_halfway = std::make_shared<QSemaphore>();
    const std::shared_ptr<QSemaphore> m_goOn = std::make_shared<QSemaphore>();
};

#endif // RESTOREHALFWAY_H
