#ifndef STANDARDERRORCAPTURE_H
#define STANDARDERRORCAPTURE_H

#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

// What the process writes to its standard error stream (FFmpeg's and SDL's messages, from any
// thread) while the object lives, kept in a temporary file; the stream is given back when the
// lines are taken or the object goes. One at a time. Header only.
class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        if (!m_file.open())
            return;
        fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        if (m_saved >= 0)
            dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardErrorCapture() { release(); }
    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    // Whether the stream is being captured.
    bool capturing() const { return m_saved >= 0; }

    // Ends the capture: the lines written.
    QStringList lines()
    {
        release();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    void release()
    {
        if (m_saved < 0)
            return;
        fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

#endif // STANDARDERRORCAPTURE_H
