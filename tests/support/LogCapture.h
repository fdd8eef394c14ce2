#ifndef LOGCAPTURE_H
#define LOGCAPTURE_H

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects every message the program logs while the object lives, in place of the
// log file, and puts the previous handler back afterwards. One at a time. Header only.
class LogCapture
{
public:
    LogCapture()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCapture::capture);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList messages;

    // How many messages contain the text.
    int count(const QString &text) const
    {
        int found = 0;
        for (const QString &message : messages)
            found += message.contains(text) ? 1 : 0;
        return found;
    }

private:
    static void capture(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (s_current)
            s_current->messages << message;
    }

    static inline LogCapture *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

#endif // LOGCAPTURE_H
