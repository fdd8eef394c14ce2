#ifndef REPORTINGSERVICE_H
#define REPORTINGSERVICE_H

#include "core/PublicData.h"
#include "support/LoopbackHttpServer.h"
#include "support/SmallBankCopy.h"

// Makes the open copy of the small bank the "[KQ_S]" edition 201 that reports are signed
// for, and `server` the web service they go to, with `tel` as the learner's telephone.
inline bool setUpReportingService(LoopbackHttpServer &server, const char *tel)
{
    if (!SmallBankCopy::exec({"update sysConfig set value='[KQ_S]', memo='口腔执业医师' where key='sysTypeISN'",
                              "update sysConfig set value='201', memo='演示题库' where key='sysTypeGoods'"})
        || !server.listen())
        return false;
    PublicData::writeConfig("WebService/ApiHost", server.baseUrl());
    PublicData::writeConfig("User/Tel", tel);
    return true;
}

#endif // REPORTINGSERVICE_H
