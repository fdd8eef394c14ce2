#include "NetworkLimits.h"

#include "core/PublicData.h"
#include "core/PublicIniData.h"

#include <limits>

namespace
{
const int kDefaultTimeoutMs = 30000;
const qint64 kDefaultMaxReplyBytes = 8 * 1024 * 1024;
const int kExcerptBytes = 120;

qint64 positiveSetting(const QString &key, qint64 fallback)
{
    bool ok = false;
    const qint64 value = PublicData::readConfig(key).trimmed().toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}
} // namespace

int NetworkLimits::transferTimeoutMs()
{
    return int(qMin<qint64>(positiveSetting(PublicIniData::instance()->webServiceRequestTimeoutMs, kDefaultTimeoutMs),
                            std::numeric_limits<int>::max()));
}

qint64 NetworkLimits::maxReplyBytes()
{
    return positiveSetting(PublicIniData::instance()->webServiceMaxReplyBytes, kDefaultMaxReplyBytes);
}

QString NetworkLimits::logExcerpt(const QByteArray &reply)
{
    QString excerpt;
    for (const char byte : reply.left(kExcerptBytes)) {
        const uchar code = uchar(byte);
        if (code >= 0x20 && code < 0x7f && !QByteArray("<>&\\\"'").contains(byte))
            excerpt += QLatin1Char(byte);
        else
            excerpt += QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
    }
    if (reply.size() > kExcerptBytes)
        excerpt += QStringLiteral("...");
    return QStringLiteral("[%1字节]%2").arg(reply.size()).arg(excerpt);
}
