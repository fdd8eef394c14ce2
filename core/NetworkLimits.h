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
    // Bytes of one reply read into memory ("WebService/MaxReplyBytes", default 8 MiB);
    // downloads to a file are bounded by their time limit, not by this.
    static qint64 maxReplyBytes();
    // A short excerpt of a reply for the log: its first bytes with everything that is not
    // printable ASCII, and the characters of markup, written as \xNN, and its size.
    static QString logExcerpt(const QByteArray &reply);
};

#endif // NETWORKLIMITS_H
