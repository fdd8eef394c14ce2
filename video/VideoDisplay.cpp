/*
 * Draws one playback onto the engine's SDL surface: either the picture at the head of the picture
 * queue, with a due subtitle blended into its YUV overlay and black borders around it, or a wave
 * or spectrum view of the audio sample ring. videoDisplay is the entry point and opens the surface
 * through openVideoSurface when there is none. calculateDisplayRect sizes both the shown picture
 * and the default window. allocPicture answers the video thread's need for an overlay in the write
 * slot, then wakes it through the queue's condition. pictureDigest hashes a queued overlay's
 * planes.
 */
#include "VideoDisplay.h"

#include <SDL.h>

#include <QByteArray>

#include <algorithm>
#include <climits>
#include <cmath>

#include "PlaybackEngine.h"
#include "VideoState.h"

extern "C" {
#include <libavutil/md5.h>
#include <libavutil/time.h>
}

namespace
{
// Cap on the surface width openVideoSurface asks for, applied after choosing between the set
// screen size and the default size.
const int kMaxSurfaceWidth = 16383;

// Only fills, never updates the screen, so callers follow with SDL_UpdateRect; coordinates must
// fit the SDL rectangle's 16-bit fields.
void fillRectangle(SDL_Surface *screen, int x, int y, int width, int height, Uint32 colour)
{
    SDL_Rect rect;
    rect.x = Sint16(x);
    rect.y = Sint16(y);
    rect.w = Uint16(width);
    rect.h = Uint16(height);
    SDL_FillRect(screen, &rect, colour);
}

// Fills the parts of the picture area around the picture with black.
void fillBorder(SDL_Surface *screen, int areaLeft, int areaTop, int areaWidth, int areaHeight, const QRect &picture)
{
    const Uint32 black = SDL_MapRGB(screen->format, 0, 0, 0);
    // Each margin is the gap between an area edge and the picture edge, and only positive gaps are
    // painted. Example: area x 0, width 640, picture x 80, width 480 gives left 80 and right 640 -
    // 560 = 80.
    const int left = picture.x() - areaLeft;
    const int right = areaLeft + areaWidth - (picture.x() + picture.width());
    const int top = picture.y() - areaTop;
    const int bottom = areaTop + areaHeight - (picture.y() + picture.height());
    if (left > 0) {
        fillRectangle(screen, areaLeft, areaTop, left, areaHeight, black);
        SDL_UpdateRect(screen, areaLeft, areaTop, left, areaHeight);
    }
    if (right > 0) {
        fillRectangle(screen, picture.x() + picture.width(), areaTop, right, areaHeight, black);
        SDL_UpdateRect(screen, picture.x() + picture.width(), areaTop, right, areaHeight);
    }
    // The top and bottom strips span the whole area width, so they overlap the corners of the side
    // strips.
    if (top > 0) {
        fillRectangle(screen, areaLeft, areaTop, areaWidth, top, black);
        SDL_UpdateRect(screen, areaLeft, areaTop, areaWidth, top);
    }
    if (bottom > 0) {
        fillRectangle(screen, areaLeft, picture.y() + picture.height(), areaWidth, bottom, black);
        SDL_UpdateRect(screen, areaLeft, picture.y() + picture.height(), areaWidth, bottom);
    }
}

void setDefaultWindowSize(int width, int height, AVRational sampleAspectRatio)
{
    // An area width of INT_MAX never limits, so the result keeps the picture height and scales
    // only the width. Example: 720x576 with ratio 16:15 gives aspect 1.333 and width lrint(576 *
    // 1.333) = 768.
    const QRect rect = calculateDisplayRect(0, 0, INT_MAX, height, width, height, sampleAspectRatio);
    PlaybackEngine *engine = PlaybackEngine::instance();
    engine->defaultWidth = rect.width();
    engine->defaultHeight = rect.height();
}

int blendValue(int old, int value, int alpha)
{
    // Mixes on a 0 to 255 alpha scale: 0 keeps the old value, 255 gives the new one. Example: old
    // 100, new 200, alpha 128 gives (12700 + 25600) / 255 = 150.
    return (old * (255 - alpha) + value * alpha) / 255;
}

void videoImageDisplay(VideoState *state)
{
    PlaybackEngine *engine = PlaybackEngine::instance();
    QueuedFrame *picture = state->pictureQueue.peek();
    // Nothing is drawn until allocPicture has given this slot an overlay.
    if (picture->overlay == nullptr)
        return;
    if (state->subtitleStream.load() != nullptr && state->subtitleQueue.remaining() > 0) {
        const QueuedFrame *subtitle = state->subtitleQueue.peek();
        // start_display_time is in milliseconds after the subtitle's pts. Example: pts 10.0 and
        // 500 ms blend from picture pts 10.5 on.
        if (subtitle->hasSubtitle && picture->pts >= subtitle->pts + subtitle->subtitle.start_display_time / 1000.0) {
            SDL_Overlay *overlay = picture->overlay;
            SDL_LockYUVOverlay(overlay);
            // The YV12 overlay holds V before U, so the second and third planes are swapped to
            // hand blendSubtitleRect the Y, U, V order it expects.
            quint8 *const planes[3] = {overlay->pixels[0], overlay->pixels[2], overlay->pixels[1]};
            const int pitches[3] = {overlay->pitches[0], overlay->pitches[2], overlay->pitches[1]};
            for (unsigned i = 0; i < subtitle->subtitle.num_rects; ++i)
                blendSubtitleRect(planes, pitches, picture->width, picture->height, subtitle->subtitle.rects[i]);
            SDL_UnlockYUVOverlay(overlay);
        }
    }
    const QRect rect = calculateDisplayRect(state->xLeft, state->yTop, state->width, state->height, picture->width,
                                            picture->height, picture->sampleAspectRatio);
    SDL_Rect target;
    target.x = Sint16(rect.x());
    target.y = Sint16(rect.y());
    target.w = Uint16(rect.width());
    target.h = Uint16(rect.height());
    SDL_DisplayYUVOverlay(picture->overlay, &target);
    const QRect last(state->lastDisplayX, state->lastDisplayY, state->lastDisplayWidth, state->lastDisplayHeight);
    // Borders are repainted only when the picture rectangle differs from the one drawn last or a
    // refresh is forced; the new rectangle is remembered for the next call.
    if (rect != last || state->forceRefresh.load()) {
        fillBorder(engine->screen, state->xLeft, state->yTop, state->width, state->height, rect);
        state->lastDisplayX = rect.x();
        state->lastDisplayY = rect.y();
        state->lastDisplayWidth = rect.width();
        state->lastDisplayHeight = rect.height();
    }
}

int wrapIndex(int index)
{
    // Adding the size once turns C++'s negative remainder positive. Example: -3 maps to 524285.
    return (index % VideoState::kSampleArraySize + VideoState::kSampleArraySize) % VideoState::kSampleArraySize;
}

// The first sample to show: far enough behind what SDL is playing now.
int visualisationStart(VideoState *state, int channels, int samplesUsed)
{
    const AudioFormatParams &target = state->audioTarget;
    // Bytes still waiting in the write buffer, turned into samples per channel at two bytes each,
    // minus what has played since the latest callback, plus twice the window. Example: 4096 bytes
    // stereo at 48000 Hz, callback 10 ms ago, window 640: 1024 - 480 + 1280 = 1824.
    qint64 delay = state->audioWriteBufferSize.load() / (2 * channels);
    const qint64 callbackTime = state->audioCallbackTime.load();
    if (callbackTime != 0)
        delay -= (av_gettime_relative() - callbackTime) * target.frequency / 1000000;
    delay += 2 * samplesUsed;
    delay = std::max<qint64>(delay, samplesUsed);
    // The ring is interleaved, so the delay in samples per channel is multiplied by the channel
    // count.
    int start = wrapIndex(int(state->sampleArrayIndex - delay * channels));
    if (state->showMode.load() == ShowWaves) {
        // Start at a steep zero crossing so that the trace stands still.
        int best = INT_MIN;
        const int from = start;
        // Steps back one interleaved frame at a time; (b ^ c) < 0 holds when b and c have opposite
        // signs, a zero crossing, and a - d rewards a falling slope, keeping the steepest.
        for (int i = 0; i < 1000; i += channels) {
            const int index = wrapIndex(from - i);
            const int a = state->sampleArray[index];
            const int b = state->sampleArray[wrapIndex(index + 4 * channels)];
            const int c = state->sampleArray[wrapIndex(index + 5 * channels)];
            const int d = state->sampleArray[wrapIndex(index + 9 * channels)];
            const int score = a - d;
            if (best < score && (b ^ c) < 0) {
                best = score;
                start = index;
            }
        }
    }
    return start;
}

void drawWaves(VideoState *state, SDL_Surface *screen, int channels, int start)
{
    const Uint32 black = SDL_MapRGB(screen->format, 0x00, 0x00, 0x00);
    const Uint32 white = SDL_MapRGB(screen->format, 0xff, 0xff, 0xff);
    const Uint32 blue = SDL_MapRGB(screen->format, 0x00, 0x00, 0xff);
    fillRectangle(screen, state->xLeft, state->yTop, state->width, state->height, black);
    const int bandHeight = state->height / channels;
    // A full-scale sample reaches 9/20 of the band on either side of its centre. Example: band 200
    // gives halfHeight 90.
    const int halfHeight = bandHeight * 9 / 20;
    for (int channel = 0; channel < channels; ++channel) {
        // Offsetting by the channel number and stepping by the channel count reads one channel out
        // of the interleaved ring.
        int index = wrapIndex(start + channel);
        const int centre = state->yTop + channel * bandHeight + bandHeight / 2;
        for (int x = 0; x < state->width; ++x) {
            // The shift divides by 32768, mapping a 16-bit sample to at most halfHeight. Positive
            // samples are drawn downward from the centre, negative ones upward.
            int length = (state->sampleArray[index] * halfHeight) >> 15;
            int top = centre;
            if (length < 0) {
                length = -length;
                top = centre - length;
            }
            fillRectangle(screen, state->xLeft + x, top, 1, length, white);
            index = wrapIndex(index + channels);
        }
    }
    // Blue lines separate the channel bands.
    for (int channel = 1; channel < channels; ++channel)
        fillRectangle(screen, state->xLeft, state->yTop + channel * bandHeight, state->width, 1, blue);
    SDL_UpdateRect(screen, state->xLeft, state->yTop, state->width, state->height);
}

// False when the transform cannot be made.
bool drawSpectrumColumn(VideoState *state, SDL_Surface *screen, int channels, int start, int bits)
{
    // The caller picks bits so that frequencies is at least the area height, giving one bin per
    // row; the transform takes 2 * frequencies samples per channel.
    const int frequencies = 1 << (bits - 1);
    // The transform and its buffer are rebuilt only when the size changes, that is when the area
    // height changes. The buffer holds two channels of 2 * frequencies samples each.
    if (bits != state->rdftBits) {
        av_rdft_end(state->rdft);
        av_freep(&state->rdftData);
        state->rdft = av_rdft_init(bits, DFT_R2C);
        state->rdftBits = bits;
        state->rdftData = static_cast<FFTSample *>(av_malloc_array(size_t(frequencies), 4 * sizeof(FFTSample)));
    }
    // A false return makes the caller switch to the wave view.
    if (state->rdft == nullptr || state->rdftData == nullptr)
        return false;
    const int shown = std::min(channels, 2);
    FFTSample *data[2] = {state->rdftData, state->rdftData + 2 * frequencies};
    for (int channel = 0; channel < shown; ++channel) {
        int index = wrapIndex(start + channel);
        for (int k = 0; k < 2 * frequencies; ++k) {
            // w runs from -1 to just under 1, so 1 - w² tapers both ends of the window to zero.
            // Example: k 0 gives weight 0, k frequencies gives weight 1.
            const double w = (k - frequencies) * (1.0 / frequencies);
            data[channel][k] = FFTSample(state->sampleArray[index] * (1.0 - w * w));
            index = wrapIndex(index + channels);
        }
        av_rdft_calc(state->rdft, data[channel]);
    }
    // Each bin's magnitude is scaled by 1/sqrt(frequencies), square-rooted and capped at 255. The
    // first channel sets red and the second green (mono reuses the first), blue is their mean, and
    // row y shows bin y counted from the bottom.
    const double weight = 1.0 / std::sqrt(double(frequencies));
    for (int y = 0; y < state->height; ++y) {
        const FFTSample *first = data[0];
        const FFTSample *second = shown == 2 ? data[1] : data[0];
        const int m0 = std::min(255, int(std::sqrt(weight * std::hypot(first[2 * y], first[2 * y + 1]))));
        const int m1 = std::min(255, int(std::sqrt(weight * std::hypot(second[2 * y], second[2 * y + 1]))));
        const Uint32 colour = SDL_MapRGB(screen->format, Uint8(m0), Uint8(m1), Uint8((m0 + m1) / 2));
        fillRectangle(screen, state->xPosition, state->yTop + state->height - 1 - y, 1, 1, colour);
    }
    SDL_UpdateRect(screen, state->xPosition, state->yTop, 1, state->height);
    // Each call paints one column; while paused the same column is repainted, otherwise the column
    // advances and wraps to the left edge.
    if (!state->paused.load())
        ++state->xPosition;
    if (state->xPosition >= state->xLeft + state->width)
        state->xPosition = state->xLeft;
    return true;
}

void videoAudioDisplay(VideoState *state)
{
    SDL_Surface *screen = PlaybackEngine::instance()->screen;
    const int channels = state->audioTarget.channels;
    if (channels <= 0 || state->height <= 0 || state->width <= 0)
        return;
    int bits = 1;
    // Smallest bits with 2^bits at least twice the height. Example: height 300 needs 600, so bits
    // 10 and frequencies 512.
    while ((1 << bits) < 2 * state->height)
        ++bits;
    const int frequencies = 1 << (bits - 1);

    // Held through the drawing so the audio callback cannot write the ring meanwhile.
    std::lock_guard<std::mutex> lock(state->sampleArrayMutex);
    int start;
    if (!state->paused.load()) {
        // Samples needed per channel: one per column for waves, the transform length for the
        // spectrum.
        const int used = state->showMode.load() == ShowWaves ? state->width : 2 * frequencies;
        start = visualisationStart(state, channels, used);
        state->lastIndexStart = start;
    } else {
        // While paused the previous start is reused so the view stands still.
        start = state->lastIndexStart;
    }
    if (state->showMode.load() == ShowWaves) {
        drawWaves(state, screen, channels, start);
    } else if (!drawSpectrumColumn(state, screen, channels, start, bits)) {
        av_log(nullptr, AV_LOG_ERROR, "Failed to allocate buffers for RDFT, switching to waves display\n");
        state->showMode = ShowWaves;
    }
}
} // namespace

QRect calculateDisplayRect(int areaLeft, int areaTop, int areaWidth, int areaHeight, int pictureWidth,
                           int pictureHeight, AVRational sampleAspectRatio)
{
    float aspect = 1.0f;
    if (sampleAspectRatio.num != 0 && sampleAspectRatio.den != 0 && av_q2d(sampleAspectRatio) > 0)
        aspect = float(av_q2d(sampleAspectRatio));
    // Display aspect is the sample aspect times the picture's width over height. The picture is
    // fitted to the area height first and to its width only when too wide; & ~1 rounds down to an
    // even size. Example: area 1280x720, picture 640x480 square gives 960x720 at x 160.
    aspect *= float(pictureWidth) / float(pictureHeight);
    int height = areaHeight;
    int width = int(std::lrint(height * aspect)) & ~1;
    if (width > areaWidth) {
        width = areaWidth;
        height = int(std::lrint(width / aspect)) & ~1;
    }
    const int x = (areaWidth - width) / 2;
    const int y = (areaHeight - height) / 2;
    return QRect(areaLeft + x, areaTop + y, std::max(width, 1), std::max(height, 1));
}

void blendSubtitleRect(quint8 *const planes[3], const int pitches[3], int pictureWidth, int pictureHeight,
                       const AVSubtitleRect *rect)
{
    // Size is clipped to the picture first and the position then clamped, so a rectangle that
    // sticks out is moved inside rather than cut. Example: width 200 at x 500 in a 640-wide
    // picture lands at x 440.
    const int width = std::clamp(rect->w, 0, pictureWidth);
    const int height = std::clamp(rect->h, 0, pictureHeight);
    const int left = std::clamp(rect->x, 0, pictureWidth - width);
    const int top = std::clamp(rect->y, 0, pictureHeight - height);
    if (width == 0 || height == 0)
        return;
    const quint8 *const *source = rect->data;
    const int *sourcePitch = rect->linesize;
    // Alpha comes from the source's fourth plane and is 0 outside the rectangle, so edge chroma
    // samples average in transparent neighbours.
    auto alphaAt = [&](int x, int y) {
        if (x < left || x >= left + width || y < top || y >= top + height)
            return 0;
        return int(source[3][(y - top) * sourcePitch[3] + (x - left)]);
    };
    for (int y = top; y < top + height; ++y) {
        quint8 *line = planes[0] + y * pitches[0];
        const quint8 *value = source[0] + (y - top) * sourcePitch[0];
        for (int x = left; x < left + width; ++x)
            line[x] = quint8(blendValue(line[x], value[x - left], alphaAt(x, y)));
    }
    // Each chroma sample covers a 2x2 luma block and takes the mean of its four alphas. Example:
    // top 3, height 4 covers luma rows 3 to 6 and chroma rows 1 to 3.
    for (int cy = top / 2; cy <= (top + height - 1) / 2; ++cy) {
        for (int cx = left / 2; cx <= (left + width - 1) / 2; ++cx) {
            const int alpha = (alphaAt(2 * cx, 2 * cy) + alphaAt(2 * cx + 1, 2 * cy) + alphaAt(2 * cx, 2 * cy + 1) +
                               alphaAt(2 * cx + 1, 2 * cy + 1)) /
                              4;
            // Source chroma is indexed at half resolution from the rectangle's origin; max handles
            // a rectangle starting on an odd pixel. Example: left 3, cx 1 gives sx 0.
            const int sx = (std::max(2 * cx, left) - left) / 2;
            const int sy = (std::max(2 * cy, top) - top) / 2;
            for (int plane = 1; plane <= 2; ++plane) {
                quint8 *pixel = planes[plane] + cy * pitches[plane] + cx;
                *pixel = quint8(blendValue(*pixel, source[plane][sy * sourcePitch[plane] + sx], alpha));
            }
        }
    }
}

int openVideoSurface(VideoState *state, bool forced, int pictureWidth, int pictureHeight, AVRational sampleAspectRatio)
{
    PlaybackEngine *engine = PlaybackEngine::instance();
    const Uint32 flags = SDL_HWSURFACE | SDL_ASYNCBLIT | SDL_HWACCEL | SDL_RESIZABLE;
    if (pictureWidth != 0)
        setDefaultWindowSize(pictureWidth, pictureHeight, sampleAspectRatio);
    // A set screen size overrides the default size taken from the picture.
    int width = engine->screenWidth != 0 ? engine->screenWidth : engine->defaultWidth.load();
    const int height = engine->screenWidth != 0 ? engine->screenHeight : engine->defaultHeight.load();
    width = std::min(width, kMaxSurfaceWidth);
    SDL_Surface *screen = engine->screen;
    // Returns without touching SDL when the surface and the picture area already match and no
    // reopen is forced.
    if (screen != nullptr && screen->w == width && screen->h == height && state->width == screen->w &&
        state->height == screen->h && !forced)
        return 0;
    // The dummy driver reports 8 bits, on which YUV overlays cannot be made.
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    // Depth 0 lets SDL keep the current depth.
    const int depth = info != nullptr && info->vfmt != nullptr && info->vfmt->BitsPerPixel < 16 ? 32 : 0;
    engine->screen = SDL_SetVideoMode(width, height, depth, flags);
    if (engine->screen == nullptr) {
        av_log(nullptr, AV_LOG_FATAL, "SDL: could not set video mode - exiting\n");
        engine->stopEngine(state);
        return -1;
    }
    SDL_WM_SetCaption(state->fileName, state->fileName);
    // The picture area is the engine's draw area, not the size handed to SDL.
    state->width = engine->drawAreaWidth;
    state->height = engine->drawAreaHeight;
    return 0;
}

void clearScreen()
{
    SDL_Surface *screen = PlaybackEngine::instance()->screen;
    if (screen == nullptr)
        return;
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    // Zero width and height make SDL update the whole surface.
    SDL_UpdateRect(screen, 0, 0, 0, 0);
}

void allocPicture(VideoState *state)
{
    PlaybackEngine *engine = PlaybackEngine::instance();
    // The video thread waits while this runs; what it wrote is read under the
    // queue's mutex all the same, which is what hands it over.
    QueuedFrame *slot = state->pictureQueue.writeSlot();
    int width, height;
    AVRational sampleAspectRatio;
    SDL_Overlay *previous;
    {
        std::lock_guard<std::mutex> lock(state->pictureQueue.mutex);
        width = slot->width;
        height = slot->height;
        sampleAspectRatio = slot->sampleAspectRatio;
        previous = slot->overlay;
        slot->overlay = nullptr;
    }
    if (previous != nullptr)
        SDL_FreeYUVOverlay(previous);
    if (openVideoSurface(state, false, width, height, sampleAspectRatio) < 0)
        return;
    SDL_Overlay *overlay = SDL_CreateYUVOverlay(width, height, SDL_YV12_OVERLAY, engine->screen);
    // Rejects an overlay too small for the picture: a Y pitch under the width, or a second plane
    // starting within the first plane's height rows.
    if (overlay == nullptr || overlay->pitches[0] < width ||
        overlay->pixels[1] - overlay->pixels[0] < qint64(height) * overlay->pitches[0]) {
        av_log(nullptr, AV_LOG_FATAL,
               "Error: the video system does not support an image\n"
               "size of %dx%d pixels. Try using -lowres or -vf \"scale=w:h\"\n"
               "to reduce the image size.\n",
               width, height);
        if (overlay != nullptr)
            SDL_FreeYUVOverlay(overlay);
        engine->stopEngine(state);
        return;
    }
    // The overlay and the allocated flag are published under the mutex before the waiting video
    // thread is notified.
    std::lock_guard<std::mutex> lock(state->pictureQueue.mutex);
    slot->overlay = overlay;
    slot->allocated = 1;
    state->pictureQueue.condition.notify_all();
}

void videoDisplay(VideoState *state)
{
    PlaybackEngine *engine = PlaybackEngine::instance();
    if (engine->screen == nullptr && openVideoSurface(state, false) < 0)
        return;
    // With sound and a show mode other than video, the visualisation wins over the picture.
    if (state->audioStream.load() != nullptr && state->showMode.load() != ShowVideo)
        videoAudioDisplay(state);
    else if (state->videoStream.load() != nullptr)
        videoImageDisplay(state);
}

QString pictureDigest(const QueuedFrame *picture)
{
    const SDL_Overlay *overlay = picture->overlay;
    if (overlay == nullptr)
        return QString();
    AVMD5 *md5 = av_md5_alloc();
    if (md5 == nullptr)
        return QString();
    av_md5_init(md5);
    // Y, then U (the overlay's third plane), then V.
    const int order[3] = {0, 2, 1};
    for (int plane : order) {
        // Chroma sizes round up. Example: 641x481 hashes 321x241 chroma. Hashing row by row over
        // the width leaves pitch padding out.
        const int width = plane == 0 ? picture->width : (picture->width + 1) / 2;
        const int height = plane == 0 ? picture->height : (picture->height + 1) / 2;
        for (int row = 0; row < height; ++row)
            av_md5_update(md5, overlay->pixels[plane] + row * overlay->pitches[plane], size_t(width));
    }
    quint8 sum[16];
    av_md5_final(md5, sum);
    av_free(md5);
    // The 16 digest bytes become 32 lowercase hex digits.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(sum), sizeof sum).toHex());
}
