#ifndef READTHREAD_H
#define READTHREAD_H

struct VideoState;

// The reading thread of a playback: opens the file and its streams, feeds
// the packet queues and carries out seeks until the playback aborts. When it
// ends with a failure it asks the GUI thread to stop the playback.
void readThread(VideoState *state);

// Opens the decoder of a stream and starts its thread (for sound also the
// device). 0, or a negative error.
int openStreamComponent(VideoState *state, int streamIndex);
// Stops the decoder of a stream (for sound first the device) and frees it.
void closeStreamComponent(VideoState *state, int streamIndex);

#endif // READTHREAD_H
