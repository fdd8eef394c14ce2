#include "support/TestMedia.h"
#include "video/LessonPacketScramble.h"

#include <QtTest>

extern "C" {
#include <libavformat/avformat.h>
}

// The scramble on the packets of a real clip: what comes back exactly, what
// does not, and that a packet sharing its buffer leaves the other holder's
// bytes alone.
class TestLessonPacketScramble : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTripFollowsTheRule_data();
    void roundTripFollowsTheRule();
    void sharedBufferKeepsItsBytes_data();
    void sharedBufferKeepsItsBytes();
    void emptyPacketIsLeftAlone();

private:
    struct ClipPacket
    {
        QByteArray payload;
        bool video;
    };
    QList<ClipPacket> m_packets;
    TestMedia m_media;
};

void TestLessonPacketScramble::initTestCase()
{
    const QString clip = m_media.clip(TestMedia::StandardClip);
    QVERIFY2(!clip.isEmpty(), qPrintable(m_media.error()));
    AVFormatContext *input = nullptr;
    QCOMPARE(avformat_open_input(&input, clip.toUtf8().constData(), nullptr, nullptr), 0);
    QVERIFY(avformat_find_stream_info(input, nullptr) >= 0);
    AVPacket *packet = av_packet_alloc();
    while (av_read_frame(input, packet) >= 0) {
        const bool video = input->streams[packet->stream_index]->codecpar->codec_id == AV_CODEC_ID_H264;
        m_packets.append({QByteArray(reinterpret_cast<const char *>(packet->data), packet->size), video});
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&input);
    QVERIFY(m_packets.size() > 100);
}

void TestLessonPacketScramble::roundTripFollowsTheRule_data()
{
    QTest::addColumn<int>("amount");
    for (int amount : {1, 32, 83, 100, 128})
        QTest::newRow(qPrintable(QString::number(amount))) << amount;
}

void TestLessonPacketScramble::roundTripFollowsTheRule()
{
    QFETCH(int, amount);
    int inexact = 0;
    for (const ClipPacket &original : qAsConst(m_packets)) {
        AVPacket *packet = av_packet_alloc();
        QCOMPARE(av_new_packet(packet, original.payload.size()), 0);
        memcpy(packet->data, original.payload.constData(), size_t(original.payload.size()));
        QCOMPARE(scrambleLessonPacket(packet, quint8(amount)), 0);
        const QByteArray written(reinterpret_cast<const char *>(packet->data), packet->size);
        QCOMPARE(restoreLessonPacket(packet, quint8(amount)), 0);
        const QByteArray restored(reinterpret_cast<const char *>(packet->data), packet->size);
        av_packet_free(&packet);

        QCOMPARE(written.mid(2), original.payload.mid(2));
        // The writer either stores a form the reader gives back exactly, or, where none exists,
        // leaves the packet as it is and says so.
        if (lessonPayloadRestores(reinterpret_cast<const quint8 *>(original.payload.constData()),
                                  original.payload.size(), quint8(amount))) {
            QCOMPARE(restored.toHex(' '), original.payload.toHex(' '));
        } else {
            QCOMPARE(written.toHex(' '), original.payload.toHex(' '));
            ++inexact;
        }
        // An H.264 picture in MP4 starts with its length: byte 0 is zero and byte 1 small, so
        // every one is stored in another form and comes back exactly.
        if (original.video) {
            QCOMPARE(restored, original.payload);
            QVERIFY(written != original.payload);
        }
    }
    qInfo("amount %d: %d of %d packets have no stored form", amount, inexact, m_packets.size());
}

void TestLessonPacketScramble::sharedBufferKeepsItsBytes_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("scramble") << false;
    QTest::newRow("restore") << true;
}

void TestLessonPacketScramble::sharedBufferKeepsItsBytes()
{
    QFETCH(bool, restore);
    // A stream's cover art is queued again after every seek as a new
    // reference to the same buffer; so is the decoder's own reference.
    AVPacket *held = av_packet_alloc();
    QCOMPARE(av_new_packet(held, 4), 0);
    memcpy(held->data, "\x69\x6b\x07\x09", 4);
    AVPacket *sharing = av_packet_clone(held);
    QCOMPARE(sharing->data, held->data);

    QCOMPARE(restore ? restoreLessonPacket(sharing, 100) : scrambleLessonPacket(sharing, 100), 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(held->data), held->size).toHex(' '), QByteArray("69 6b 07 09"));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(sharing->data), sharing->size).toHex(' '),
             QByteArray(restore ? "05 07 07 09" : "cd cf 07 09"));
    av_packet_free(&sharing);
    av_packet_free(&held);
}

void TestLessonPacketScramble::emptyPacketIsLeftAlone()
{
    AVPacket *packet = av_packet_alloc();
    QCOMPARE(scrambleLessonPacket(packet, 100), 0);
    QCOMPARE(restoreLessonPacket(packet, 100), 0);
    QVERIFY(packet->data == nullptr);
    QCOMPARE(packet->size, 0);
    av_packet_free(&packet);
    QCOMPARE(restoreLessonPacket(nullptr, 100), 0);
}

QTEST_GUILESS_MAIN(TestLessonPacketScramble)
#include "TestLessonPacketScramble.moc"
