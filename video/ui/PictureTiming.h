#ifndef PICTURETIMING_H
#define PICTURETIMING_H

#include <QtGlobal>

struct QueuedFrame;
struct VideoState;

// When a picture is due, and how the player asks the reading thread to seek.
// GUI thread only.

// How long the picture before `next` stays: 0 across a seek (serials
// differ), else the pts difference unless it is not a number, not positive or
// longer than `maxFrameDuration`, when `last` keeps its own duration.
double pictureDuration(const QueuedFrame &last, const QueuedFrame &next, double maxFrameDuration);

// The wait before the next picture, given the duration `d` of the one shown
// and `diff`, the video clock less the master clock (not a number when the
// video clock is the master): pictures hurry when behind the sound and wait
// longer when ahead of it.
double targetDelay(double d, double diff, double maxFrameDuration);

// Asks the reading thread to seek, unless a seek is still pending (then the
// request is dropped).
void seekStream(VideoState *state, qint64 position, qint64 relative, bool byBytes);
// Seeks by `seconds` from the master clock (the last seek target while the
// clock has no value), never before the file's start.
void seekRelative(VideoState *state, double seconds);
// Seeks to thousandths of the duration, or of the bytes when the file has no
// duration (nothing when its size is unknown too).
void seekPerMille(VideoState *state, int perMille);

#endif // PICTURETIMING_H
