/*
 * Fixed ring of decoded frames between one writer and one consumer, tied to a packet queue whose
 * abort ends every wait. The writer waits in peekWritable for a free slot, fills it, then calls
 * push. The consumer waits in peekReadable, presents the frame, then calls next. With keepLast,
 * the first next only sets m_shown, so the slot at the read index stays as the last shown frame
 * and peek looks one slot past it.
 */
#include "FrameQueue.h"

#include <SDL.h>

#include <algorithm>

#include "PacketQueue.h"

FrameQueue::~FrameQueue()
{
    destroy();
}

void FrameQueue::unrefItem(QueuedFrame *item)
{
    if (item->frame != nullptr)
        av_frame_unref(item->frame);
    if (item->hasSubtitle) {
        avsubtitle_free(&item->subtitle);
        item->hasSubtitle = false;
    }
}

int FrameQueue::init(PacketQueue *packetQueue, int capacity, bool keepLast)
{
    destroy();
    m_packetQueue = packetQueue;
    // A request above kMaxSize is clamped: asking for 20 gives 16, so the modulo indices stay
    // inside m_queue.
    m_capacity = std::min(capacity, kMaxSize);
    m_keepLast = keepLast;
    m_readIndex = m_writeIndex = m_count = m_shown = 0;
    // If an allocation fails at slot i, the earlier slots stay allocated until the next destroy.
    for (int i = 0; i < m_capacity; ++i) {
        m_queue[i].frame = av_frame_alloc();
        if (m_queue[i].frame == nullptr)
            return -1;
    }
    return 0;
}

void FrameQueue::destroy()
{
    // Walks all kMaxSize slots, not only the current capacity, so slots left over from a larger
    // earlier init are released too.
    for (QueuedFrame &item : m_queue) {
        unrefItem(&item);
        av_frame_free(&item.frame);
        if (item.overlay != nullptr) {
            SDL_FreeYUVOverlay(item.overlay);
            item.overlay = nullptr;
        }
        item.allocated = 0;
    }
    m_capacity = 0;
    m_count = 0;
}

void FrameQueue::signal()
{
    std::lock_guard<std::mutex> lock(mutex);
    condition.notify_all();
}

QueuedFrame *FrameQueue::peek()
{
    return &m_queue[(m_readIndex + m_shown) % m_capacity];
}

QueuedFrame *FrameQueue::peekNext()
{
    return &m_queue[(m_readIndex + m_shown + 1) % m_capacity];
}

QueuedFrame *FrameQueue::peekLast()
{
    return &m_queue[m_readIndex];
}

QueuedFrame *FrameQueue::peekWritable()
{
    std::unique_lock<std::mutex> lock(mutex);
    // The abort is only seen when something notifies this condition (push, next or signal); the
    // packet queue's own abort does not.
    condition.wait(lock, [this] { return m_count < m_capacity || m_packetQueue->aborted(); });
    if (m_packetQueue->aborted())
        return nullptr;
    return &m_queue[m_writeIndex];
}

QueuedFrame *FrameQueue::peekReadable()
{
    std::unique_lock<std::mutex> lock(mutex);
    // Subtracting m_shown keeps the kept frame from counting. With keepLast, a count of 1 and
    // shown 1, nothing new is readable.
    condition.wait(lock, [this] { return m_count - m_shown > 0 || m_packetQueue->aborted(); });
    if (m_packetQueue->aborted())
        return nullptr;
    return &m_queue[(m_readIndex + m_shown) % m_capacity];
}

QueuedFrame *FrameQueue::writeSlot()
{
    std::lock_guard<std::mutex> lock(mutex);
    return &m_queue[m_writeIndex];
}

void FrameQueue::push()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (++m_writeIndex == m_capacity)
        m_writeIndex = 0;
    ++m_count;
    condition.notify_all();
}

void FrameQueue::next()
{
    // Example: count 3, shown 0. The first next sets shown to 1 and remaining becomes 2. The next
    // call releases slot 0, moves the read index to 1 and lowers count to 2, so remaining is 1.
    if (m_keepLast && m_shown == 0) {
        m_shown = 1;
        return;
    }
    unrefItem(&m_queue[m_readIndex]);
    if (++m_readIndex == m_capacity)
        m_readIndex = 0;
    std::lock_guard<std::mutex> lock(mutex);
    --m_count;
    condition.notify_all();
}

int FrameQueue::remaining()
{
    std::lock_guard<std::mutex> lock(mutex);
    return m_count - m_shown;
}
