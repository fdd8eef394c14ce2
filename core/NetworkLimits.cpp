/*
 * Reads each network limit from the configuration under the key PublicIniData names, falling back
 * to built-in defaults, and shortens replies for the log.
 */
#include "NetworkLimits.h"

#include "core/LogHandler.h"
#include "core/PublicData.h"
#include "core/PublicIniData.h"

#include <limits>

namespace
{
const int kDefaultTimeoutMs = 30000;
const int kDefaultDeadlineMs = 60000;
const qint64 kDefaultMaxReplyBytes = 8 * 1024 * 1024;
const int kExcerptBytes = 120;

// Only a trimmed integer above zero wins: " 5000 " gives 5000, while "0", "-1", "abc" or an empty
// value give the fallback.
qint64 positiveSetting(const QString &key, qint64 fallback)
{
    bool ok = false;
    const qint64 value = PublicData::readConfig(key).trimmed().toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}

// A time a timer can take: at most the largest int.
int positiveMilliseconds(const QString &key, int fallback)
{
    // Clamps a large setting to a timer's range: 3000000000 becomes 2147483647.
    return int(qMin<qint64>(positiveSetting(key, fallback), std::numeric_limits<int>::max()));
}
} // namespace

int NetworkLimits::transferTimeoutMs()
{
    return positiveMilliseconds(PublicIniData::instance()->webServiceRequestTimeoutMs, kDefaultTimeoutMs);
}

int NetworkLimits::requestDeadlineMs()
{
    return positiveMilliseconds(PublicIniData::instance()->webServiceRequestDeadlineMs, kDefaultDeadlineMs);
}

qint64 NetworkLimits::maxReplyBytes()
{
    return positiveSetting(PublicIniData::instance()->webServiceMaxReplyBytes, kDefaultMaxReplyBytes);
}

QString NetworkLimits::logExcerpt(const QByteArray &reply)
{
    // A 500-byte reply logs as "[500字节]", its escaped first 120 bytes, then "...".
    const QString excerpt = logText(QString::fromUtf8(reply.left(kExcerptBytes)));
    return QStringLiteral("[%1字节]%2%3")
        .arg(QString::number(reply.size()), excerpt, reply.size() > kExcerptBytes ? QStringLiteral("...") : QString());
}
