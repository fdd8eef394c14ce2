/*
 * Holds the picture timing rules and the seek requests the GUI posts to the reading thread through
 * the shared VideoState. A seek writes its target fields first, then stores seekRequest and wakes
 * the reader.
 */
#include "PictureTiming.h"

#include <cmath>

#include "video/VideoState.h"

double pictureDuration(const QueuedFrame &last, const QueuedFrame &next, double maxFrameDuration)
{
    if (last.serial != next.serial)
        return 0.0;
    const double duration = next.pts - last.pts;
    if (std::isnan(duration) || duration <= 0 || duration > maxFrameDuration)
        return last.duration;
    return duration;
}

double targetDelay(double d, double diff, double maxFrameDuration)
{
    // The sync threshold is the frame duration clamped to 0.04–0.1 s: for d = 0.033 it is 0.04,
    // and for d = 0.2 it is 0.1.
    const double threshold = qBound(0.04, d, 0.1);
    if (std::isnan(diff) || std::fabs(diff) >= maxFrameDuration)
        return d;
    // With d = 0.04 and diff = -0.1 the picture is behind, so the delay drops to 0; diff = -0.02
    // lies inside the threshold and keeps d.
    if (diff <= -threshold)
        return std::max(0.0, d + diff);
    // Long frames wait out the whole lead at once: d = 0.2 with diff = 0.15 gives 0.35. Short
    // frames just double, so d = 0.04 gives 0.08.
    if (diff >= threshold && d > 0.1)
        return d + diff;
    if (diff >= threshold)
        return 2 * d;
    return d;
}

void seekStream(VideoState *state, qint64 position, qint64 relative, bool byBytes)
{
    if (state->seekRequest.load(std::memory_order_acquire) != 0)
        return;
    state->seekPosition = position;
    state->seekRelative = relative;
    if (byBytes)
        state->seekFlags |= AVSEEK_FLAG_BYTE;
    else
        state->seekFlags &= ~AVSEEK_FLAG_BYTE;
    // Stored last with release order, so a reader that sees the flag with acquire also sees the
    // position, relative offset and flags.
    state->seekRequest.store(1, std::memory_order_release);
    state->continueReadCondition.notify_one();
}

void seekRelative(VideoState *state, double seconds)
{
    double position = getMasterClock(state);
    if (std::isnan(position))
        position = double(state->seekPosition) / AV_TIME_BASE;
    position += seconds;
    const AVFormatContext *format = state->formatContext.load();
    if (format != nullptr && format->start_time != AV_NOPTS_VALUE)
        position = std::max(position, double(format->start_time) / AV_TIME_BASE);
    seekStream(state, qint64(position * AV_TIME_BASE), qint64(seconds * AV_TIME_BASE), false);
}

void seekPerMille(VideoState *state, int perMille)
{
    AVFormatContext *format = state->formatContext.load();
    if (format == nullptr)
        return;
    const quint64 fraction = quint64(qBound(0, perMille, 1000));
    if (format->duration <= 0) {
        const qint64 size = format->pb != nullptr ? avio_size(format->pb) : -1;
        if (size <= 0)
            return;
        // Example: a 50,000,000-byte file at 250 per mille seeks to byte 12,500,000.
        seekStream(state, qint64(quint64(size) * fraction / 1000), 0, true);
        return;
    }
    qint64 target = qint64(double(format->duration) * (double(fraction) / 1000.0));
    if (format->start_time != AV_NOPTS_VALUE)
        target += format->start_time;
    seekStream(state, target, 0, false);
}
