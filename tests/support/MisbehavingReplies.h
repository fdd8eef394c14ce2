#ifndef MISBEHAVINGREPLIES_H
#define MISBEHAVINGREPLIES_H

#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "support/LoopbackHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QtTest>

// Replies of a service that misbehaves as real networks and servers do, for the report
// requests: none may keep a request waiting or be read whole. Header only.
struct MisbehavingReply
{
    const char *name;
    LoopbackHttpServer::Route route;
};

// The time limit the tests set: far below the default, well above a loopback answer.
const int kShortRequestTimeLimitMs = 1000;
// Bytes of the oversized replies: beyond the default limit of a reply read into memory.
const int kOversizedReplyBytes = 10 * 1000 * 1000;

// The short time limit for a reply that stalls, which only the limit can end; any other
// reply keeps the default limit, so that a pause of a busy machine never ends it before
// its own fault (a hang-up, a reply too large) is seen.
inline void useRequestTimeLimitFor(const LoopbackHttpServer::Route &route)
{
    PublicData::writeConfig(PublicIniData::instance()->webServiceRequestTimeoutMs,
                            route.holdOpen ? QString::number(kShortRequestTimeLimitMs) : QString());
}

// A service answer of `status` whose message fills the reply up to kOversizedReplyBytes.
inline QByteArray oversizedAnswer(int status)
{
    const QByteArray head = "{\"status\":" + QByteArray::number(status) + ",\"msg\":\"";
    return head + QByteArray(kOversizedReplyBytes - head.size() - 2, 'x') + "\"}";
}

inline QList<MisbehavingReply> misbehavingReplies()
{
    LoopbackHttpServer::Route silent;
    silent.body = R"({"status":0,"msg":"ok"})";
    silent.sendOnly = 0;
    silent.holdOpen = true;
    LoopbackHttpServer::Route stalled = silent;
    stalled.sendOnly = 12;
    LoopbackHttpServer::Route refusal;
    refusal.body = oversizedAnswer(1);
    LoopbackHttpServer::Route acceptance;
    acceptance.body = oversizedAnswer(0);
    return {
        {"stalls after its headers", silent},
        {"stalls midway", stalled},
        {"10 MB refusal", refusal},
        {"10 MB of status 0", acceptance},
    };
}

// A data table of these replies: one row each, in the column "route".
inline void addMisbehavingReplyRows()
{
    QTest::addColumn<LoopbackHttpServer::Route>("route");
    for (const MisbehavingReply &reply : misbehavingReplies())
        QTest::newRow(reply.name) << reply.route;
}

#endif // MISBEHAVINGREPLIES_H
