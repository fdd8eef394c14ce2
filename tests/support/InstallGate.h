#ifndef INSTALLGATE_H
#define INSTALLGATE_H

#include "online/PackageInstallTask.h"

#include <QAtomicInt>
#include <QSemaphore>

#include <memory>

// Holds the first install to come `permille` thousandths of the way at that point until
// release() or the object goes, so that a test acts on the folders or the screen midway
// however slow the machine. The worker keeps the gate, whenever the test ends. One at a time;
// header only: just the tests that link the online library use it.
class InstallGate
{
public:
    explicit InstallGate(int permille = 0)
        : m_gate(std::make_shared<Gate>())
    {
        PackageInstallTask::setProgressHook([gate = m_gate, permille](int done) {
            if (done >= permille && gate->held.testAndSetOrdered(0, 1))
                gate->release.acquire();
        });
    }
    ~InstallGate()
    {
        release();
        PackageInstallTask::setProgressHook({});
    }
    InstallGate(const InstallGate &) = delete;
    InstallGate &operator=(const InstallGate &) = delete;

    // Whether an install waits at the gate (or waited there and was let go).
    bool isHolding() const { return m_gate->held.loadAcquire() == 1; }
    void release() { m_gate->release.release(); }

private:
    struct Gate
    {
        QAtomicInt held;
        QSemaphore release;
    };
    const std::shared_ptr<Gate> m_gate;
};

#endif // INSTALLGATE_H
