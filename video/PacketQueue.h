#ifndef PACKETQUEUE_H
#define PACKETQUEUE_H

#include <atomic>
#include <condition_variable>
#include <mutex>

struct AVPacket;

// One node of a packet queue: the packet, the queue's serial when it was
// queued, and whether it is the flush marker a seek leaves behind.
struct QueuedPacket
{
    AVPacket *packet = nullptr;
    QueuedPacket *next = nullptr;
    int serial = 0;
    bool flush = false;
};

// First-in-first-out list of compressed packets of one stream kind.
// The reading thread puts and flushes, one decoder thread gets; each call
// takes the queue's own mutex. `serial` counts flushes: every packet carries
// the serial it was queued under, so data from before a seek can be told
// apart downstream. The counters are atomic so that the reading thread and
// the refresh may read them without the lock (a value one pass late is fine).
class PacketQueue
{
public:
    PacketQueue() = default;
    PacketQueue(const PacketQueue &) = delete;
    PacketQueue &operator=(const PacketQueue &) = delete;
    ~PacketQueue();

    // Empty and aborted: nothing can be put until start().
    void init();
    // Clears the abort and puts the flush marker, so the decoder begins with
    // the queue's first serial.
    void start();
    // Moves the packet's reference into the queue (the packet is left empty).
    // -1 when the queue is aborted or out of memory; the packet is then
    // released.
    int put(AVPacket *packet);
    // An empty packet of the stream: the decoder is to drain its codec.
    int putNull(int streamIndex);
    // The flush marker: raises the serial.
    int putFlush();
    // Waits for a packet: 1 with the packet moved into `packet`, its serial
    // and whether it is the flush marker; -1 when the queue is aborted.
    int get(AVPacket *packet, int *serial, bool *flushMarker);
    // Frees every queued packet.
    void flush();
    // Sets the abort and wakes every waiter.
    void abort();
    void destroy();

    bool aborted() const { return abortRequest.load(); }

    std::atomic<int> packetCount{0};
    // Payload bytes plus one node per packet.
    std::atomic<int> size{0};
    std::atomic<int> abortRequest{1};
    std::atomic<int> serial{0};

private:
    int putLocked(QueuedPacket *node);

    QueuedPacket *m_first = nullptr;
    QueuedPacket *m_last = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_condition;
};

#endif // PACKETQUEUE_H
