#ifndef LESSONPACKETSCRAMBLE_H
#define LESSONPACKETSCRAMBLE_H

#include <QtGlobal>

struct AVPacket;

// Lesson files are ordinary media files whose packets have their first two
// payload bytes raised by the scramble amount; the player lowers them again
// just before decoding. Nothing in a file says it is scrambled.
//
// Both directions look only at whether bytes 0 and 1 are zero, as a C string
// length would (FFmpeg pads every payload with zeros, so a one-byte payload
// has a zero byte 1). A byte at or above the amount is left by the writer
// but lowered by the reader, so such a packet does not come back exactly:
// lesson files rely on exactly this rule. An amount outside 1..128 changes
// nothing (a raised byte would no longer fit in a byte).

// Writer: byte 0 below the amount is raised; byte 1 too, but only when
// neither of the first two bytes is zero.
void scrambleLessonPayload(quint8 *payload, int size, quint8 amount);

// Reader: byte 0 at or above the amount is lowered; byte 1 too, but only
// when neither of the first two bytes, as they arrive, is zero.
void restoreLessonPayload(quint8 *payload, int size, quint8 amount);

// Whether the reader gives back exactly these payload bytes once the writer has
// scrambled them: the writer keeps a lesson only when this holds for every packet.
bool lessonPayloadRestores(const quint8 *payload, int size, quint8 amount);

// The same on a packet's payload. A packet may share its buffer with another
// reference (a decoder's, or a stream's cover art that is queued again after
// every seek), so it is made writable first: the other holders keep their
// bytes. Returns 0, or FFmpeg's negative error when no copy could be made.
int scrambleLessonPacket(AVPacket *packet, quint8 amount);
int restoreLessonPacket(AVPacket *packet, quint8 amount);

#endif // LESSONPACKETSCRAMBLE_H
