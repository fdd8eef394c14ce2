#ifndef OTHERPROGRAMLOCK_H
#define OTHERPROGRAMLOCK_H

#include "support/BuildTree.h"
#include "support/EventWait.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

// Another program holding a bank's write lock, or with WholeBank its exclusive lock that keeps
// this program from reading too, a process of its own (tests/otherprogram): it takes the lock
// when made and lets it go when release() is called, from any thread, or when the object goes.
// The object lives on the thread of the application object; release() from another thread has
// that thread do it, so that thread must be running its events meanwhile. Header only.
class OtherProgramLock
{
public:
    enum Hold { WritesOnly, WholeBank };

    explicit OtherProgramLock(const QString &bankFile, Hold hold = WritesOnly)
    {
        QStringList arguments{bankFile};
        if (hold == WholeBank)
            arguments << QStringLiteral("whole");
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(BuildTree::builtFile(QStringLiteral("tests/otherprogram")), arguments);
        m_held = m_process.waitForStarted(kEventWaitMs) && readLine() == "held";
    }
    ~OtherProgramLock()
    {
        release();
        m_process.closeWriteChannel();
        m_process.waitForFinished(kEventWaitMs);
    }
    OtherProgramLock(const OtherProgramLock &) = delete;
    OtherProgramLock &operator=(const OtherProgramLock &) = delete;

    // The other program holds the bank.
    bool held() const { return m_held; }
    // Returns once the other program has let the bank go; true when it said so.
    bool release()
    {
        if (QThread::currentThread() != m_process.thread()) {
            bool released = false;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [this, &released] { released = release(); },
                Qt::BlockingQueuedConnection);
            return released;
        }
        if (!m_held)
            return m_released == "released";
        m_held = false;
        m_process.write("go\n");
        m_released = readLine();
        return m_released == "released";
    }

private:
    QByteArray readLine()
    {
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running &&
               m_process.waitForReadyRead(kEventWaitMs)) {
        }
        return m_process.readLine().trimmed();
    }

    QProcess m_process;
    bool m_held = false;
    QByteArray m_released;
};

#endif // OTHERPROGRAMLOCK_H
