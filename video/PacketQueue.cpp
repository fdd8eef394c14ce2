/*
 * Singly linked FIFO of packet nodes guarded by m_mutex. putLocked is the one place that appends
 * nodes, stamps serials and updates the counters. init empties and aborts the queue; start clears
 * the abort and queues a flush marker. get blocks until a node arrives or the abort is set. flush
 * frees every node but leaves serial and the abort flag untouched. The caller's packet is always
 * emptied by put, whether moved into the queue or released on failure.
 */
#include "PacketQueue.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

PacketQueue::~PacketQueue()
{
    destroy();
}

void PacketQueue::init()
{
    flush();
    // Reset to serial 0, so the marker from start stamps everything that follows with 1.
    abortRequest = 1;
    serial = 0;
}

void PacketQueue::start()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Must be cleared before putFlush, since putLocked refuses every node while the abort is
        // set.
        abortRequest = 0;
    }
    putFlush();
}

int PacketQueue::putLocked(QueuedPacket *node)
{
    if (abortRequest.load())
        return -1;
    // The serial is raised before stamping, so the marker carries the new serial. Example: at
    // serial 3, a seek's marker and every later packet get 4.
    if (node->flush)
        ++serial;
    node->serial = serial.load();
    if (m_last == nullptr)
        m_first = node;
    else
        m_last->next = node;
    m_last = node;
    ++packetCount;
    // Each node's own size counts too, so a flush marker with no packet still adds
    // sizeof(QueuedPacket).
    size += (node->packet != nullptr ? node->packet->size : 0) + int(sizeof(QueuedPacket));
    m_condition.notify_one();
    return 0;
}

int PacketQueue::put(AVPacket *packet)
{
    QueuedPacket *node = new QueuedPacket;
    node->packet = av_packet_alloc();
    if (node->packet == nullptr) {
        delete node;
        av_packet_unref(packet);
        return -1;
    }
    // After the move the caller's packet is empty; the node now owns the data.
    av_packet_move_ref(node->packet, packet);
    int result;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        result = putLocked(node);
    }
    // Refused because aborted: the node's packet holds the moved reference and is freed with it.
    if (result < 0) {
        av_packet_free(&node->packet);
        delete node;
    }
    return result;
}

int PacketQueue::putNull(int streamIndex)
{
    AVPacket *packet = av_packet_alloc();
    if (packet == nullptr)
        return -1;
    packet->stream_index = streamIndex;
    const int result = put(packet);
    // Only the empty shell is freed, since put has already moved its reference into the node.
    av_packet_free(&packet);
    return result;
}

int PacketQueue::putFlush()
{
    QueuedPacket *node = new QueuedPacket;
    node->flush = true;
    int result;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        result = putLocked(node);
    }
    if (result < 0)
        delete node;
    return result;
}

int PacketQueue::get(AVPacket *packet, int *packetSerial, bool *flushMarker)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Checked before every take, so queued packets are not handed out once the queue is
        // aborted.
        if (abortRequest.load())
            return -1;
        QueuedPacket *node = m_first;
        if (node != nullptr) {
            m_first = node->next;
            if (m_first == nullptr)
                m_last = nullptr;
            --packetCount;
            size -= (node->packet != nullptr ? node->packet->size : 0) + int(sizeof(QueuedPacket));
            // The caller's old reference is dropped first. A flush marker has no packet, so it
            // returns an empty one.
            av_packet_unref(packet);
            if (node->packet != nullptr) {
                av_packet_move_ref(packet, node->packet);
                av_packet_free(&node->packet);
            }
            if (packetSerial != nullptr)
                *packetSerial = node->serial;
            if (flushMarker != nullptr)
                *flushMarker = node->flush;
            delete node;
            return 1;
        }
        // Loops after every wake-up, whether from a put, from abort's notify_all or a spurious
        // one.
        m_condition.wait(lock);
    }
}

void PacketQueue::flush()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (QueuedPacket *node = m_first; node != nullptr;) {
        QueuedPacket *next = node->next;
        av_packet_free(&node->packet);
        delete node;
        node = next;
    }
    m_first = nullptr;
    m_last = nullptr;
    packetCount = 0;
    // Counters are reset here, but serial and abortRequest keep their values.
    size = 0;
}

void PacketQueue::abort()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    abortRequest = 1;
    m_condition.notify_all();
}

void PacketQueue::destroy()
{
    flush();
}
