#ifndef FRAMEQUEUE_H
#define FRAMEQUEUE_H

#include <QtGlobal>

#include <condition_variable>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
}

class PacketQueue;
struct SDL_Overlay;

// One decoded picture, sound frame or subtitle waiting to be presented.
struct QueuedFrame
{
    AVFrame *frame = nullptr;
    AVSubtitle subtitle{};
    bool hasSubtitle = false;
    int serial = 0;
    double pts = 0;
    double duration = 0;
    qint64 position = -1;
    // Pictures only: the YV12 overlay the GUI thread made for this slot.
    SDL_Overlay *overlay = nullptr;
    int allocated = 0;
    int reallocate = 0;
    int width = 0;
    int height = 0;
    AVRational sampleAspectRatio{0, 1};
};

// Ring of decoded frames between one decoder thread (the writer) and its
// consumer: the GUI thread for pictures and subtitles, SDL's audio thread
// for sound. The count is touched only under the mutex; the read side
// (read index, shown flag) belongs to the consumer and the write index to
// the writer. Every wait also ends when the followed packet queue aborts.
class FrameQueue
{
public:
    static constexpr int kMaxSize = 16;

    FrameQueue() = default;
    FrameQueue(const FrameQueue &) = delete;
    FrameQueue &operator=(const FrameQueue &) = delete;
    ~FrameQueue();

    // With `keepLast` the frame shown last stays in the queue and can be shown
    // again. -1 when a frame cannot be allocated.
    int init(PacketQueue *packetQueue, int capacity, bool keepLast);
    // Releases every slot's frame and subtitle and frees its overlay.
    void destroy();
    void signal();

    QueuedFrame *peek();
    QueuedFrame *peekNext();
    QueuedFrame *peekLast();
    // The slot the writer fills next; the GUI thread makes its overlay while
    // the writer waits.
    QueuedFrame *writeSlot();
    // Waits for a free slot; none when the packet queue is aborted.
    QueuedFrame *peekWritable();
    // Waits for a frame not yet shown; none when the packet queue is aborted.
    QueuedFrame *peekReadable();
    void push();
    void next();
    int remaining();

    int capacity() const { return m_capacity; }
    bool shownFlag() const { return m_shown != 0; }
    // The refresh clears it to show the last picture again.
    void clearShownFlag() { m_shown = 0; }

    // The GUI thread's overlay allocation signals the waiting video thread
    // under this mutex.
    std::mutex mutex;
    std::condition_variable condition;

private:
    static void unrefItem(QueuedFrame *item);

    QueuedFrame m_queue[kMaxSize];
    int m_readIndex = 0;
    int m_writeIndex = 0;
    int m_count = 0;
    int m_capacity = 0;
    bool m_keepLast = false;
    int m_shown = 0;
    PacketQueue *m_packetQueue = nullptr;
};

#endif // FRAMEQUEUE_H
