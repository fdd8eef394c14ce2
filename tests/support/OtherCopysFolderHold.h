#ifndef OTHERCOPYSFOLDERHOLD_H
#define OTHERCOPYSFOLDERHOLD_H

#include "core/Platform.h"

#include <QSemaphore>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

// Another copy of the program holding a folder alone, as its start's clean-up does: a hold of its
// own (the system tells two holds of one process apart as it tells two processes), taken now and
// let go after `heldMs` on a thread of its own, or at once when the object goes; so a test whose
// window's thread waits for it fails in time instead of hanging. Header only.
class OtherCopysFolderHold
{
public:
    OtherCopysFolderHold(const QString &folder, unsigned long heldMs)
    {
        const auto taken = std::make_shared<QSemaphore>();
        m_holder.reset(QThread::create([folder, heldMs, letGo = m_letGo, taken, state = m_state] {
            {
                const Platform::FolderLock hold(folder, Platform::FolderLock::Exclusive);
                *state = hold.isHeld() ? Held : LetGo;
                taken->release();
                letGo->tryAcquire(1, int(heldMs));
            }
            *state = LetGo;
        }));
        m_holder->start();
        taken->acquire();
    }
    ~OtherCopysFolderHold() { letGo(); }
    OtherCopysFolderHold(const OtherCopysFolderHold &) = delete;
    OtherCopysFolderHold &operator=(const OtherCopysFolderHold &) = delete;

    // True from the taking of the hold until it is let go.
    bool isHeld() const { return *m_state == Held; }
    // Lets go now and returns once it has gone.
    void letGo()
    {
        m_letGo->release();
        m_holder->wait();
    }

private:
    enum State { Held, LetGo };
    const std::shared_ptr<QSemaphore> m_letGo = std::make_shared<QSemaphore>();
    const std::shared_ptr<std::atomic<State>> m_state = std::make_shared<std::atomic<State>>(LetGo);
    std::unique_ptr<QThread> m_holder;
};

#endif // OTHERCOPYSFOLDERHOLD_H
