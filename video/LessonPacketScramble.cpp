#include "LessonPacketScramble.h"

#include <algorithm>

extern "C" {
#include <libavcodec/packet.h>
}

namespace
{
bool amountFits(quint8 amount)
{
    return amount >= 1 && amount <= 128;
}

// Whether the payload, read as a zero-terminated string, is at least two long.
bool firstTwoNonZero(const quint8 *payload, int size)
{
    return size >= 2 && payload[0] != 0 && payload[1] != 0;
}

// A form of the first two payload bytes (of which only `size`, at most two, exist) that the reader
// turns back into them: each byte raised by the amount or kept, the most raised bytes first, so
// that a player that does not restore gets as little of the packet right as can be.
bool findStoredForm(const quint8 plain[2], int size, quint8 amount, quint8 stored[2])
{
    for (const int raiseFirst : {1, 0}) {
        for (const int raiseSecond : {1, 0}) {
            const int first = plain[0] + raiseFirst * amount;
            const int second = plain[1] + (size == 2 ? raiseSecond * amount : 0);
            if (first > 0xff || second > 0xff)
                continue;
            const quint8 trial[2] = {quint8(first), quint8(second)};
            quint8 back[2] = {trial[0], trial[1]};
            restoreLessonPayload(back, size, amount);
            if (back[0] == plain[0] && (size < 2 || back[1] == plain[1])) {
                stored[0] = trial[0];
                stored[1] = trial[1];
                return true;
            }
        }
    }
    return false;
}

template <typename Transform> int transformPacket(AVPacket *packet, Transform transform)
{
    if (packet == nullptr || packet->data == nullptr || packet->size <= 0)
        return 0;
    const int made = av_packet_make_writable(packet);
    if (made < 0)
        return made;
    transform(packet->data, packet->size);
    return 0;
}
} // namespace

bool scrambleLessonPayload(quint8 *payload, int size, quint8 amount)
{
    if (payload == nullptr || size <= 0 || !amountFits(amount))
        return true;
    const int kept = qMin(size, 2);
    const quint8 plain[2] = {payload[0], kept == 2 ? payload[1] : quint8(0)};
    quint8 stored[2];
    if (!findStoredForm(plain, kept, amount, stored))
        return false;
    std::copy(stored, stored + kept, payload);
    return true;
}

void restoreLessonPayload(quint8 *payload, int size, quint8 amount)
{
    if (payload == nullptr || size <= 0 || !amountFits(amount))
        return;
    const bool both = firstTwoNonZero(payload, size);
    if (payload[0] >= amount)
        payload[0] -= amount;
    if (both && payload[1] >= amount)
        payload[1] -= amount;
}

bool lessonPayloadRestores(const quint8 *payload, int size, quint8 amount)
{
    if (payload == nullptr || size <= 0)
        return true;
    quint8 trial[2] = {payload[0], size >= 2 ? payload[1] : quint8(0)};
    return scrambleLessonPayload(trial, qMin(size, 2), amount);
}

int scrambleLessonPacket(AVPacket *packet, quint8 amount)
{
    if (packet != nullptr && !lessonPayloadRestores(packet->data, packet->size, amount))
        return 0;
    return transformPacket(packet, [amount](quint8 *data, int size) { scrambleLessonPayload(data, size, amount); });
}

int restoreLessonPacket(AVPacket *packet, quint8 amount)
{
    return transformPacket(packet, [amount](quint8 *data, int size) { restoreLessonPayload(data, size, amount); });
}
