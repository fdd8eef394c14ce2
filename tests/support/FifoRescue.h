#ifndef FIFORESCUE_H
#define FIFORESCUE_H

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

// Opens a FIFO for writing a few seconds after it is made, unless it is let go first: a reader
// stuck opening the FIFO then reads an end of file, so that a test that should not open it fails
// instead of hanging. Header only.
class FifoRescue
{
public:
    explicit FifoRescue(const QString &fifo)
        : m_fifo(QFile::encodeName(fifo))
        , m_thread([this] { rescue(); })
    {
    }
    ~FifoRescue()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_letGo = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    FifoRescue(const FifoRescue &) = delete;
    FifoRescue &operator=(const FifoRescue &) = delete;

private:
    void rescue()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, std::chrono::seconds(5), [this] { return m_letGo; }))
            return;
        const int writer = ::open(m_fifo.constData(), O_RDWR | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }

    const QByteArray m_fifo;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_letGo = false;
    std::thread m_thread;
};

#endif // FIFORESCUE_H
