#ifndef LESSONPACKETSCRAMBLE_H
#define LESSONPACKETSCRAMBLE_H

#include <QtGlobal>

struct AVPacket;

// Lesson files are ordinary media files whose packets have their first two
// payload bytes stored in another form; the player turns them back just
// before decoding. Nothing in a file says it is scrambled.
//
// The player's rule is fixed, since every lesson made relies on it: it looks
// only at whether bytes 0 and 1 are zero, as a C string length would (FFmpeg
// pads every payload with zeros, so a one-byte payload has a zero byte 1),
// and lowers by the amount each byte it treats that is at or above it. Some
// first bytes therefore have no stored form that comes back to them (byte 0
// above 255 - amount, as MP3 frames start). An amount outside 1..128 changes
// nothing (a raised byte would no longer fit in a byte).

// Writer: stores the first two bytes in a form that restoreLessonPayload turns
// back into exactly these bytes, one that differs from them where such a form
// exists. False, with the payload unchanged, when no stored form comes back.
bool scrambleLessonPayload(quint8 *payload, int size, quint8 amount);

// Reader: byte 0 at or above the amount is lowered; byte 1 too, but only
// when neither of the first two bytes, as they arrive, is zero.
void restoreLessonPayload(quint8 *payload, int size, quint8 amount);

// Whether the writer can store these payload bytes so that the reader gives them back exactly:
// a lesson is made only when this holds for every packet.
bool lessonPayloadRestores(const quint8 *payload, int size, quint8 amount);

// The same on a packet's payload. A packet may share its buffer with another
// reference (a decoder's, or a stream's cover art that is queued again after
// every seek), so it is made writable first: the other holders keep their
// bytes. Returns 0, or FFmpeg's negative error when no copy could be made;
// the scramble leaves a packet that lessonPayloadRestores refuses unchanged.
int scrambleLessonPacket(AVPacket *packet, quint8 amount);
int restoreLessonPacket(AVPacket *packet, quint8 amount);

#endif // LESSONPACKETSCRAMBLE_H
