#include "LessonPacketScramble.h"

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

void scrambleLessonPayload(quint8 *payload, int size, quint8 amount)
{
    if (payload == nullptr || size <= 0 || !amountFits(amount))
        return;
    const bool both = firstTwoNonZero(payload, size);
    if (payload[0] < amount)
        payload[0] += amount;
    if (both && payload[1] < amount)
        payload[1] += amount;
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
    // Only the first two bytes take part, and a byte past the payload is FFmpeg's zero padding.
    const int kept = qMin(size, 2);
    quint8 trial[2] = {payload[0], kept == 2 ? payload[1] : quint8(0)};
    scrambleLessonPayload(trial, kept, amount);
    restoreLessonPayload(trial, kept, amount);
    return trial[0] == payload[0] && (kept < 2 || trial[1] == payload[1]);
}

int scrambleLessonPacket(AVPacket *packet, quint8 amount)
{
    return transformPacket(packet, [amount](quint8 *data, int size) { scrambleLessonPayload(data, size, amount); });
}

int restoreLessonPacket(AVPacket *packet, quint8 amount)
{
    return transformPacket(packet, [amount](quint8 *data, int size) { restoreLessonPayload(data, size, amount); });
}
