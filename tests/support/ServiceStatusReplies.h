#ifndef SERVICESTATUSREPLIES_H
#define SERVICESTATUSREPLIES_H

#include <QByteArray>
#include <QList>

// Replies of the report requests whose "status" is the only difference: the integers the
// service means, the edges of int, and everything a faulty or hostile service may put
// there instead. Header only.
struct ServiceStatusReply
{
    const char *name;
    QByteArray body;
    // True when "status" is an integer within int's range; `status` is then its value.
    bool isInteger;
    int status;
};

inline QList<ServiceStatusReply> serviceStatusReplies()
{
    const auto reply = [](const char *status) {
        return QByteArray(R"({"msg":"服务的说明")") + (status ? QByteArray(R"(,"status":)") + status : QByteArray()) +
               '}';
    };
    return {
        {"0", reply("0"), true, 0},
        {"text 0", reply(R"("0")"), true, 0},
        {"text 0 between blanks", reply(R"(" 0 ")"), true, 0},
        {"1", reply("1"), true, 1},
        {"text 1", reply(R"("1")"), true, 1},
        {"2", reply("2"), true, 2},
        {"-1", reply("-1"), true, -1},
        {"int max", reply("2147483647"), true, 2147483647},
        {"int min", reply("-2147483648"), true, -2147483647 - 1},
        {"int max + 1", reply("2147483648"), false, 0},
        {"text int max + 1", reply(R"("2147483648")"), false, 0},
        {"4294967296", reply("4294967296"), false, 0},
        {"-4294967296", reply("-4294967296"), false, 0},
        {"text 4294967296", reply(R"("4294967296")"), false, 0},
        {"1e300", reply("1e300"), false, 0},
        {"0.5", reply("0.5"), false, 0},
        {"text 0.5", reply(R"("0.5")"), false, 0},
        {"text abc", reply(R"("abc")"), false, 0},
        {"empty text", reply(R"("")"), false, 0},
        {"null", reply("null"), false, 0},
        {"true", reply("true"), false, 0},
        {"false", reply("false"), false, 0},
        {"array", reply("[]"), false, 0},
        {"array holding 0", reply("[0]"), false, 0},
        {"object", reply("{}"), false, 0},
        {"missing", reply(nullptr), false, 0},
    };
}

#endif // SERVICESTATUSREPLIES_H
