#include "EnginePlayback.h"
#include "LessonToolRun.h"
#include "support/TempWorkDir.h"
#include "support/TestMedia.h"
#include "video/StreamDecoder.h"

#include <QtTest>

// The decoders: restored lesson packets give the source's pictures, a seek
// leaves no stale picture behind, subtitles are shown or not by their kind.
class TestPlaybackDecoding : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void restoredPicturesMatchTheSource();
    void restoringMatters_data();
    void restoringMatters();
    void seekQueuesNoStalePicture();
    void pictureDuration_data();
    void pictureDuration();
    void textSubtitleShowsNothing();
    void subtitleBlendsIntoThePicture_data();
    void subtitleBlendsIntoThePicture();

private:
    QString scrambled(TestMedia::Recipe recipe);

    TestMedia m_media;
    // The tool and the engine read the scramble amount from the current
    // folder: a fresh one gives both the default.
    TempWorkDir m_workDir;
};

QString TestPlaybackDecoding::scrambled(TestMedia::Recipe recipe)
{
    const QString source = m_media.clip(recipe);
    const QString copy = m_media.filePath(QStringLiteral("scrambled%1.mp4").arg(int(recipe)));
    if (!QFile::exists(copy)) {
        const LessonToolRun run({QStringLiteral("scramble"), source, copy});
        if (run.exitCode != 0)
            return QString();
    }
    return copy;
}

void TestPlaybackDecoding::initTestCase()
{
    QVERIFY2(!m_media.clip(TestMedia::StandardClip).isEmpty(), qPrintable(m_media.error()));
    QVERIFY(!scrambled(TestMedia::StandardClip).isEmpty());
    QVERIFY(!scrambled(TestMedia::VideoOnly).isEmpty());
}

void TestPlaybackDecoding::restoredPicturesMatchTheSource()
{
    // Paused from the start, the audio clock does not run ahead and drop
    // pictures as late; every picture that is queued is the source's picture
    // of its time.
    const QHash<qint64, QString> source = TestMedia::frameMd5ByMillisecond(m_media.clip(TestMedia::StandardClip));
    QCOMPARE(source.size(), 75);
    EnginePlayback playback;
    QCOMPARE(playback.start(scrambled(TestMedia::StandardClip), true), 0);
    togglePause(playback.state);
    // Paused, the pictures stop coming once the queues are full: a second without one ends the taking.
    const QList<TakenPicture> pictures = playback.takePictures(1000, 1000);
    QVERIFY(!pictures.isEmpty());
    for (const TakenPicture &picture : pictures) {
        const qint64 millisecond = qRound64(picture.pts * 1000);
        QVERIFY2(source.contains(millisecond), qPrintable(QString::number(picture.pts)));
        QCOMPARE(picture.digest, source.value(millisecond));
    }
}

void TestPlaybackDecoding::restoringMatters_data()
{
    QTest::addColumn<bool>("scrambledFile");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<bool>("same");
    QTest::newRow("scrambled lesson restored") << true << true << true;
    QTest::newRow("scrambled lesson played as it is") << true << false << false;
    // An MP4 picture starts with the zero byte of its length prefix, which
    // the restoring step leaves alone: plain pictures come through unharmed.
    QTest::newRow("plain file restored") << false << true << true;
    QTest::newRow("plain file played as it is") << false << false << true;
}

void TestPlaybackDecoding::restoringMatters()
{
    QFETCH(bool, scrambledFile);
    QFETCH(bool, flag);
    QFETCH(bool, same);
    const QString source = m_media.clip(TestMedia::VideoOnly);
    const QStringList expected = TestMedia::frameMd5Digests(source);
    QCOMPARE(expected.size(), 75);

    EnginePlayback playback;
    QCOMPARE(playback.start(scrambledFile ? scrambled(TestMedia::VideoOnly) : source, flag), 0);
    QStringList digests;
    for (const TakenPicture &picture : playback.takePictures(1000))
        digests << picture.digest;
    // Without sound nothing is dropped: every picture arrives, in order.
    if (same)
        QCOMPARE(digests, expected);
    else
        QVERIFY(digests != expected);
}

void TestPlaybackDecoding::seekQueuesNoStalePicture()
{
    EnginePlayback playback;
    QCOMPARE(playback.start(m_media.clip(TestMedia::VideoOnly)), 0);
    QVERIFY(playback.waitForStreams());
    VideoState *state = playback.state;
    // The queue fills up and the video thread waits with a decoded picture.
    QVERIFY(playback.waitFor([state] { return state->pictureQueue.remaining() == state->pictureQueue.capacity(); }));
    QTest::qWait(100);
    const int oldSerial = state->videoPackets.serial.load();

    playback.seekTo(2.0);
    QVERIFY(playback.waitFor([state] { return state->seekRequest.load() == 0; }));
    const int queuedBefore = state->pictureQueue.remaining();
    const QList<TakenPicture> pictures = playback.takePictures(1000);
    int stale = 0;
    for (const TakenPicture &picture : pictures) {
        if (picture.serial == oldSerial)
            ++stale;
    }
    QCOMPARE(stale, queuedBefore);
    QVERIFY(pictures.size() > stale);
}

void TestPlaybackDecoding::pictureDuration_data()
{
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<double>("seconds");
    QTest::newRow("25 per second") << 25 << 1 << 0.04;
    QTest::newRow("NTSC") << 30000 << 1001 << 1001.0 / 30000;
    QTest::newRow("not guessed") << 0 << 0 << 0.0;
    QTest::newRow("no numerator") << 0 << 1 << 0.0;
}

void TestPlaybackDecoding::pictureDuration()
{
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(double, seconds);
    QCOMPARE(::pictureDuration(AVRational{numerator, denominator}), seconds);
}

void TestPlaybackDecoding::textSubtitleShowsNothing()
{
    const QString subtitles = m_media.filePath(QStringLiteral("lesson.srt"));
    QFile file(subtitles);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("1\n00:00:00,000 --> 00:00:02,500\n第一课\n\n");
    file.close();
    const QString clip = m_media.filePath(QStringLiteral("subtitled.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-i"), m_media.clip(TestMedia::VideoOnly), QStringLiteral("-i"), subtitles,
                  QStringLiteral("-c:v"), QStringLiteral("copy"), QStringLiteral("-c:s"), QStringLiteral("mov_text"),
                  clip});
    QVERIFY(ffmpeg.waitForFinished(-1) && ffmpeg.exitCode() == 0);

    EnginePlayback playback;
    QCOMPARE(playback.start(clip), 0);
    QVERIFY(playback.waitFor([&] { return playback.state->subtitleStream.load() != nullptr; }));
    QCOMPARE(playback.takePictures(1000).size(), 75);
    QVERIFY(playback.waitFor([&] { return playback.state->subtitleDecoder.finished.load() != 0; }));
    QCOMPARE(playback.state->subtitleQueue.remaining(), 0);
}

void TestPlaybackDecoding::subtitleBlendsIntoThePicture_data()
{
    // A picture of 8x4 (Y 100, U and V 128) and a 4x2 subtitle (Y 200, U 50,
    // V 250) whose alpha is given row by row.
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QByteArray>("alpha");
    QTest::addColumn<QByteArray>("luma");
    QTest::addColumn<QByteArray>("chromaU");
    QTest::addColumn<QByteArray>("chromaV");
    const QByteArray opaque(8, char(255));
    QTest::newRow("opaque at 2,0") << 2 << 0 << opaque
                                   << QByteArray("\x64\x64\xc8\xc8\xc8\xc8\x64\x64"
                                                 "\x64\x64\xc8\xc8\xc8\xc8\x64\x64",
                                                 16)
                                   << QByteArray("\x80\x32\x32\x80", 4) << QByteArray("\x80\xfa\xfa\x80", 4);
    // Luma (100 * 127 + 200 * 128) / 255 = 150; a block with two opaque and
    // two clear pixels takes alpha 127: U (128 * 128 + 50 * 127) / 255 = 89,
    // V (128 * 128 + 250 * 127) / 255 = 188; one with two half-opaque pixels
    // alpha 64: U 108, V 158.
    QTest::newRow("mixed alpha") << 2 << 0 << QByteArray("\x80\x00\xff\xff\x80\x00\x00\x00", 8)
                                 << QByteArray("\x64\x64\x96\x64\xc8\xc8\x64\x64"
                                               "\x64\x64\x96\x64\x64\x64\x64\x64",
                                               16)
                                 << QByteArray("\x80\x6c\x59\x80", 4) << QByteArray("\x80\x9e\xbc\x80", 4);
    // A subtitle hanging over the bottom right corner is moved inside.
    QTest::newRow("moved inside the corner") << 6 << 3 << opaque
                                             << QByteArray("\x64\x64\x64\x64\xc8\xc8\xc8\xc8"
                                                           "\x64\x64\x64\x64\xc8\xc8\xc8\xc8",
                                                           16)
                                             << QByteArray("\x80\x80\x32\x32", 4) << QByteArray("\x80\x80\xfa\xfa", 4);
}

void TestPlaybackDecoding::subtitleBlendsIntoThePicture()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QByteArray, alpha);
    QFETCH(QByteArray, luma);
    QFETCH(QByteArray, chromaU);
    QFETCH(QByteArray, chromaV);

    QByteArray pictureY(8 * 4, char(100));
    QByteArray pictureU(4 * 2, char(128));
    QByteArray pictureV(4 * 2, char(128));
    quint8 *const planes[3] = {reinterpret_cast<quint8 *>(pictureY.data()), reinterpret_cast<quint8 *>(pictureU.data()),
                               reinterpret_cast<quint8 *>(pictureV.data())};
    const int pitches[3] = {8, 4, 4};

    QByteArray subtitleY(8, char(200));
    QByteArray subtitleU(2, char(50));
    QByteArray subtitleV(2, char(250));
    AVSubtitleRect rect{};
    rect.x = x;
    rect.y = y;
    rect.w = 4;
    rect.h = 2;
    rect.data[0] = reinterpret_cast<quint8 *>(subtitleY.data());
    rect.data[1] = reinterpret_cast<quint8 *>(subtitleU.data());
    rect.data[2] = reinterpret_cast<quint8 *>(subtitleV.data());
    rect.data[3] = reinterpret_cast<quint8 *>(alpha.data());
    rect.linesize[0] = 4;
    rect.linesize[1] = 2;
    rect.linesize[2] = 2;
    rect.linesize[3] = 4;
    blendSubtitleRect(planes, pitches, 8, 4, &rect);

    // Only the rows the subtitle covers are compared for chroma: the first
    // chroma row, or the second when it sits at the bottom.
    const int chromaRow = y >= 2 ? 1 : 0;
    QCOMPARE(pictureY.left(16).toHex(), (y >= 2 ? QByteArray(16, char(100)) : luma).toHex());
    if (y >= 2)
        QCOMPARE(pictureY.mid(16).toHex(), luma.toHex());
    QCOMPARE(pictureU.mid(chromaRow * 4, 4).toHex(), chromaU.toHex());
    QCOMPARE(pictureV.mid(chromaRow * 4, 4).toHex(), chromaV.toHex());
}

QTEST_GUILESS_MAIN(TestPlaybackDecoding)
#include "TestPlaybackDecoding.moc"
