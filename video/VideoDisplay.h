#ifndef VIDEODISPLAY_H
#define VIDEODISPLAY_H

#include <QRect>
#include <QString>

extern "C" {
#include <libavutil/rational.h>
}

struct AVSubtitleRect;
struct QueuedFrame;
struct VideoState;

// Drawing on the engine's SDL surface. GUI thread only.

// Draws the picture to show, or the sound visualisation for a file without
// video. Opens the surface first when there is none.
void videoDisplay(VideoState *state);
// Paints the whole surface black, so that a stopped playback leaves no picture
// behind; nothing without a surface.
void clearScreen();
// Makes the YV12 overlay of the picture queue's write slot and wakes the
// video thread waiting for it. Stops the playback when the overlay cannot
// hold the picture.
void allocPicture(VideoState *state);
// Sets the SDL video mode when the size changed or `forced`; a picture size
// (width 0: none) becomes the default size first. 0, or -1 when it failed:
// the playback has then been stopped and the state freed.
int openVideoSurface(VideoState *state, bool forced, int pictureWidth = 0, int pictureHeight = 0,
                     AVRational sampleAspectRatio = AVRational{0, 1});

// The largest rectangle of the picture's shape centred in the area, with an
// even width and height of at least 1. A sample aspect ratio that is not
// positive counts as square pixels.
QRect calculateDisplayRect(int areaLeft, int areaTop, int areaWidth, int areaHeight, int pictureWidth,
                           int pictureHeight, AVRational sampleAspectRatio);

// Blends a subtitle rectangle (planar YUV with alpha) into a YUV 4:2:0
// picture whose planes are Y, U, V, clipped to fit.
void blendSubtitleRect(quint8 *const planes[3], const int pitches[3], int pictureWidth, int pictureHeight,
                       const AVSubtitleRect *rect);

// MD5 (32 hex digits) over a queued picture's Y, U and V planes packed
// without padding: what ffmpeg's framemd5 gives for the same yuv420p picture.
QString pictureDigest(const QueuedFrame *picture);

#endif // VIDEODISPLAY_H
