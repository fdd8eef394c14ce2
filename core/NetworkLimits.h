#ifndef NETWORKLIMITS_H
#define NETWORKLIMITS_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// What the program allows any reply from outside, read afresh from Config.ini so that a
// deployment (or a test) can set its own: how long a request may go without a byte before
// it ends as a network failure, and how large a reply read into memory may grow before it
// is refused. A missing, unreadable or non-positive value means the default.
class NetworkLimits
{
public:
    // Milliseconds without progress ("WebService/RequestTimeoutMs", default 30000).
    static int transferTimeoutMs();
    // Milliseconds a request that answers the learner (the catalogue, a report, a link
    // query) may take in all, however it trickles ("WebService/RequestDeadlineMs", default
    // 60000); downloads to a file have only the time without progress.
    static int requestDeadlineMs();
    // Bytes of one reply read into memory ("WebService/MaxReplyBytes", default 8 MiB);
    // downloads to a file are bounded by their time limit, not by this.
    static qint64 maxReplyBytes();
    // A short excerpt of a reply for the log: its size and its first bytes, read as UTF-8
    // and escaped as logText escapes any text from outside.
    static QString logExcerpt(const QByteArray &reply);
};

#endif // NETWORKLIMITS_H
