#ifndef FILESIZELIMIT_H
#define FILESIZELIMIT_H

#include <csignal>
#include <sys/resource.h>

// Makes every write of this process past `bytes` in a file fail, as on a full disk, for the
// object's lifetime (tests run as root, so permissions cannot make a write fail). The signal
// the kernel sends for such a write is ignored meanwhile, so the write just returns an error.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
        : m_oldHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limited = m_before;
        limited.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // False when the limit could not be set; the test cannot then show a failing write.
    bool active() const { return m_active; }

private:
    void (*m_oldHandler)(int);
    rlimit m_before{};
    bool m_active = false;
};

#endif // FILESIZELIMIT_H
