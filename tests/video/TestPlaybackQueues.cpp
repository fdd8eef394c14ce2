/*
 * Drives PacketQueue and FrameQueue directly, with none of the engine's threads running. A
 * PacketQueue gets init() and then start() before use. Each flush marker it hands out carries a
 * serial that putFlush raises, so readers can tell packets from before a flush. A FrameQueue is
 * bound to a packet queue and follows its abort. With keep-last, it holds the last shown frame
 * apart from the frames still waiting.
 */
#include "video/FrameQueue.h"
#include "video/PacketQueue.h"

#include <QtTest>

// The queues between the reading thread, the decoders and the consumers.
class TestPlaybackQueues : public QObject
{
    Q_OBJECT
private slots:
    void flushRaisesTheSerial();
    void abortedQueueRefusesPutAndGet();
    void keepLastHoldsTheShownFrame();
};

namespace
{
// Allocates a packet with a payload of the given size; the caller owns it and frees it with
// av_packet_free.
AVPacket *packetOfSize(int size)
{
    AVPacket *packet = av_packet_alloc();
    av_new_packet(packet, size);
    return packet;
}
} // namespace

void TestPlaybackQueues::flushRaisesTheSerial()
{
    PacketQueue queue;
    queue.init();
    queue.start();
    QCOMPARE(queue.serial.load(), 1);
    AVPacket *packet = packetOfSize(100);
    QCOMPARE(queue.put(packet), 0);
    // The size counts payload bytes plus one QueuedPacket per entry: two entries here, the packet
    // and one that start() queued ahead of it.
    QCOMPARE(queue.size.load(), 100 + 2 * int(sizeof(QueuedPacket)));
    // flush drops every entry, so the byte count goes back to 0.
    queue.flush();
    QCOMPARE(queue.size.load(), 0);
    // The marker put after the flush carries serial 2, and the packet that follows takes the same
    // serial.
    queue.putFlush();
    av_new_packet(packet, 10);
    queue.put(packet);

    int serial = -1;
    bool flushMarker = false;
    QCOMPARE(queue.get(packet, &serial, &flushMarker), 1);
    QVERIFY(flushMarker);
    QCOMPARE(serial, 2);
    QCOMPARE(queue.get(packet, &serial, &flushMarker), 1);
    QVERIFY(!flushMarker);
    QCOMPARE(serial, 2);
    QCOMPARE(packet->size, 10);
    QCOMPARE(queue.packetCount.load(), 0);
    av_packet_free(&packet);
}

void TestPlaybackQueues::abortedQueueRefusesPutAndGet()
{
    PacketQueue queue;
    queue.init();
    queue.start();
    AVPacket *packet = packetOfSize(8);
    QCOMPARE(queue.put(packet), 0);

    // A waiting decoder wakes up with -1 once the queue aborts.
    int serial = 0;
    bool flushMarker = false;
    // These two gets empty the queue of start()'s entry and the packet, so the waiter below blocks
    // in get.
    queue.get(packet, &serial, &flushMarker);
    queue.get(packet, &serial, &flushMarker);
    int waited = 0;
    std::thread waiter([&] {
        AVPacket *taken = av_packet_alloc();
        waited = queue.get(taken, nullptr, nullptr);
        av_packet_free(&taken);
    });
    // Gives the waiter time to block before abort wakes it.
    QTest::qWait(50);
    queue.abort();
    waiter.join();
    QCOMPARE(waited, -1);

    // av_new_packet does not release the data the packet already holds, so the taken packet is
    // unreferenced first.
    av_packet_unref(packet);
    av_new_packet(packet, 8);
    QCOMPARE(queue.put(packet), -1);
    QCOMPARE(queue.putFlush(), -1);
    QCOMPARE(queue.packetCount.load(), 0);
    QCOMPARE(queue.get(packet, &serial, &flushMarker), -1);
    av_packet_free(&packet);
}

void TestPlaybackQueues::keepLastHoldsTheShownFrame()
{
    PacketQueue packets;
    packets.init();
    packets.start();
    FrameQueue frames;
    // Capacity 3 with keep-last on: after the first next(), one of the three slots stays taken by
    // the shown frame.
    QCOMPARE(frames.init(&packets, 3, true), 0);
    for (int pts = 1; pts <= 3; ++pts) {
        QueuedFrame *slot = frames.peekWritable();
        QVERIFY(slot != nullptr);
        slot->pts = pts;
        frames.push();
    }
    QCOMPARE(frames.remaining(), 3);
    QCOMPARE(frames.peek()->pts, 1.0);

    // The first shown frame stays as the last one.
    frames.next();
    // remaining counts only frames not yet shown, so the kept frame 1 is left out.
    QCOMPARE(frames.remaining(), 2);
    QCOMPARE(frames.peekLast()->pts, 1.0);
    QCOMPARE(frames.peek()->pts, 2.0);
    QCOMPARE(frames.peekNext()->pts, 3.0);

    frames.next();
    QCOMPARE(frames.remaining(), 1);
    QCOMPARE(frames.peekLast()->pts, 2.0);
    QCOMPARE(frames.peek()->pts, 3.0);

    // The slot freed by the second next() takes the next frame.
    QueuedFrame *slot = frames.peekWritable();
    QVERIFY(slot != nullptr);
    slot->pts = 4;
    frames.push();
    QCOMPARE(frames.remaining(), 2);

    // Without keep-last the shown frame leaves at once.
    FrameQueue plain;
    QCOMPARE(plain.init(&packets, 2, false), 0);
    plain.peekWritable()->pts = 7;
    plain.push();
    plain.next();
    QCOMPARE(plain.remaining(), 0);

    // After the packet queue aborts, peekReadable on the empty frame queue returns null instead of
    // waiting.
    packets.abort();
    QVERIFY(plain.peekReadable() == nullptr);
}

QTEST_GUILESS_MAIN(TestPlaybackQueues)
#include "TestPlaybackQueues.moc"
