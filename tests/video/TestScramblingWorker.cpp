/*
 * Runs the QFFmpeg worker the way the tool does, copying or scrambling generated clips. Each
 * result is judged by its decoded pictures: ffmpeg's framemd5 of the source is compared with the
 * lesson tool's restored decoding of the copy. The copy helpers connect lambdas to getImage and
 * sendOver, record what they report in a Run, then call openInput, start, wait and close in that
 * order. Each test then checks the Run and the written file: its stream layout, its declared frame
 * counts and whether it exists at all.
 */
#include "LessonToolRun.h"
#include "support/TestMedia.h"
#include "video/QFFmpeg.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtTest>

// The scrambling worker on generated clips. Its copies are judged by what a
// player sees: the pictures decoded from them (restored as the lesson player
// restores them) against ffmpeg's own decoding of the source.
class TestScramblingWorker : public QObject
{
    Q_OBJECT
private slots:
    void scrambledCopyRestoresToTheSourcePictures_data();
    void scrambledCopyRestoresToTheSourcePictures();
    void plainCopyDecodesIdentically();
    void previewShowsTheSourceWhileScrambling();
    void stopRequestLeavesAShorterCompleteFile();
    void unwritableOutputWritesNothing_data();
    void unwritableOutputWritesNothing();
    void videoOnlyInputGivesOneStream();
    void streamsBehindSkippedOnesAreCopied();
    void truncatedInputFailsAndLeavesNoOutput_data();
    void truncatedInputFailsAndLeavesNoOutput();
    void badInputEndsAtOnce_data();
    void badInputEndsAtOnce();
    void oneWorkerServesFileAfterFile();

private:
    // Holds what the worker reported during one copy. The starting values -2 and -1 tell "never
    // reported" apart from the worker's own 0 and -1 results. over keeps only the last sendOver
    // result, and overCount counts how many sendOver signals arrived.
    struct Run
    {
        int opened = -2;
        int over = -2;
        int overCount = 0;
        int closed = -2;
        int images = 0;
        int total = -1;
        // Becomes false once two previews in a row share one pixel address; previews holds an MD5
        // digest of each preview's pixels.
        bool imagesOwnTheirPixels = true;
        QList<QByteArray> previews;
    };
    // Copies `input` with the worker as the tool does; with `stopAtPacket`
    // the stop request comes from the preview of that packet.
    static Run copy(QFFmpeg &worker, const QString &input, const QString &output, bool scramble, int stopAtPacket = 0);
    // Uses a fresh worker for a single copy; the other overload takes a worker, so one worker can
    // be reused.
    static Run copy(const QString &input, const QString &output, bool scramble, int stopAtPacket = 0);
    // Whether a cut copy shows the source's pictures in their order: one whose
    // reordered pictures were cut off goes on with the next one it holds.
    static bool showsSourcePicturesInOrder(const QStringList &part, const QStringList &all);

    TestMedia m_media;
};

// The lambdas capture run, previous and stopAtPacket by reference. Both connections are broken
// before returning, so a later copy with the same worker cannot write into this Run.
TestScramblingWorker::Run TestScramblingWorker::copy(QFFmpeg &worker, const QString &input, const QString &output,
                                                     bool scramble, int stopAtPacket)
{
    Run run;
    QImage previous;
    // Direct connections: the worker thread reports, and a stop request at a
    // given packet is made while that packet is in hand.
    const QMetaObject::Connection images = connect(
        &worker, &QFFmpeg::getImage, &worker,
        [&](const QImage &image, int packets, int total) {
            ++run.images;
            run.total = total;
            // previous keeps the last image alive, so an equal bits pointer means two previews
            // share storage rather than each owning its pixels.
            if (!previous.isNull() && previous.constBits() == image.constBits())
                run.imagesOwnTheirPixels = false;
            previous = image;
            // The raw bytes are hashed, so equal digests need the same format and stride as well
            // as the same picture.
            run.previews << QCryptographicHash::hash(
                QByteArray::fromRawData(reinterpret_cast<const char *>(image.constBits()), int(image.sizeInBytes())),
                QCryptographicHash::Md5);
            // A stopAtPacket of 0 never stops the copy. Once the count is reached, every later
            // preview repeats the request.
            if (stopAtPacket > 0 && packets >= stopAtPacket)
                worker.setOpened(false);
        },
        Qt::DirectConnection);
    const QMetaObject::Connection over = connect(
        &worker, &QFFmpeg::sendOver, &worker,
        [&run](int result) {
            run.over = result;
            ++run.overCount;
        },
        Qt::DirectConnection);
    worker.setInputPath(input);
    worker.setRecord(output, scramble);
    // openInput's result is stored, but the thread starts regardless; with bad input the thread
    // still has to end with a single sendOver(-1).
    run.opened = worker.openInput();
    worker.start();
    worker.wait();
    // Every test expects close to return 0, even after a failed open or a failed write.
    run.closed = worker.close();
    disconnect(images);
    disconnect(over);
    return run;
}

TestScramblingWorker::Run TestScramblingWorker::copy(const QString &input, const QString &output, bool scramble,
                                                     int stopAtPacket)
{
    // The tool's worker stops the sound it may own when it closes.
    QFFmpeg worker(true);
    return copy(worker, input, output, scramble, stopAtPacket);
}

// Each digest of part is searched for in all, starting just after the previous match. Pictures may
// therefore be skipped but never reordered, and a digest that is not found sets next to 0.
// Example: {A,C} against {A,B,C} gives next 1, then 3, and passes; {C,A} fails on A.
bool TestScramblingWorker::showsSourcePicturesInOrder(const QStringList &part, const QStringList &all)
{
    int next = 0;
    for (const QString &digest : part) {
        next = all.indexOf(digest, next) + 1;
        if (next == 0)
            return false;
    }
    // The copy must also hold at least two pictures, and the first must be the source's first.
    return part.size() > 1 && part.at(0) == all.at(0);
}

void TestScramblingWorker::scrambledCopyRestoresToTheSourcePictures_data()
{
    QTest::addColumn<int>("recipe");
    QTest::newRow("standard") << int(TestMedia::StandardClip);
    QTest::newRow("half a second") << int(TestMedia::HalfSecond);
    QTest::newRow("solid red") << int(TestMedia::SolidRed);
    QTest::newRow("audio as stream 0") << int(TestMedia::AudioFirst);
}

void TestScramblingWorker::scrambledCopyRestoresToTheSourcePictures()
{
    QFETCH(int, recipe);
    const QString source = m_media.clip(TestMedia::Recipe(recipe));
    QVERIFY2(!source.isEmpty(), qPrintable(m_media.error()));
    const QString output = m_media.filePath(QStringLiteral("scrambled%1.mp4").arg(recipe));

    const Run run = copy(source, output, true);
    QCOMPARE(run.opened, 0);
    QCOMPARE(run.overCount, 1);
    QCOMPARE(run.over, 0);
    QCOMPARE(run.closed, 0);
    QVERIFY(run.images > 0);
    QVERIFY(run.imagesOwnTheirPixels);
    // total counts the declared frames of input streams 0 and 1 together, not only the pictures.
    QCOMPARE(qint64(run.total), TestMedia::declaredFrames(source, 0) + TestMedia::declaredFrames(source, 1));

    QCOMPARE(TestMedia::streamTypes(output), TestMedia::streamTypes(source));
    const QStringList expected = TestMedia::frameMd5Digests(source);
    QVERIFY(!expected.isEmpty());
    // The lesson tool decodes the copy and restores it, and its digests must match ffmpeg's
    // digests of the source line for line.
    const LessonToolRun restored({QStringLiteral("framemd5"), output, QStringLiteral("--restore")});
    QCOMPARE(restored.exitCode, 0);
    QCOMPARE(restored.lines, expected);
    // Unrestored, the copy does not show the source's pictures.
    QVERIFY(TestMedia::frameMd5Digests(output) != expected);
}

void TestScramblingWorker::plainCopyDecodesIdentically()
{
    const QString source = m_media.clip(TestMedia::StandardClip);
    QVERIFY2(!source.isEmpty(), qPrintable(m_media.error()));
    const QString output = m_media.filePath(QStringLiteral("plain.mp4"));
    const Run run = copy(source, output, false);
    QCOMPARE(run.over, 0);
    QCOMPARE(run.closed, 0);
    QCOMPARE(TestMedia::frameMd5Lines(output), TestMedia::frameMd5Lines(source));
}

void TestScramblingWorker::previewShowsTheSourceWhileScrambling()
{
    const QString source = m_media.clip(TestMedia::StandardClip);
    QVERIFY2(!source.isEmpty(), qPrintable(m_media.error()));
    // The previews come from the source, so they must be identical whether or not the copy is
    // scrambled.
    const Run plain = copy(source, m_media.filePath(QStringLiteral("preview-plain.mp4")), false);
    const Run scrambled = copy(source, m_media.filePath(QStringLiteral("preview-scrambled.mp4")), true);
    QVERIFY(!plain.previews.isEmpty());
    QCOMPARE(scrambled.previews, plain.previews);
}

void TestScramblingWorker::stopRequestLeavesAShorterCompleteFile()
{
    const QString source = m_media.clip(TestMedia::StandardClip);
    QVERIFY2(!source.isEmpty(), qPrintable(m_media.error()));
    const QString output = m_media.filePath(QStringLiteral("stopped.mp4"));
    // Asks for a stop at the preview of packet 30, early enough that the copy holds fewer than
    // half of the pictures.
    const Run run = copy(source, output, false, 30);
    QCOMPARE(run.overCount, 1);
    QCOMPARE(run.over, 0);
    QCOMPARE(run.closed, 0);

    // The trailer was written: ffprobe reads the file, and its pictures are
    // the source's first ones.
    QCOMPARE(TestMedia::streamTypes(output), TestMedia::streamTypes(source));
    const QStringList all = TestMedia::frameMd5Digests(source);
    const QStringList part = TestMedia::frameMd5Digests(output);
    QVERIFY(!part.isEmpty());
    QVERIFY2(part.size() < all.size() / 2, qPrintable(QString::number(part.size())));
    QVERIFY(showsSourcePicturesInOrder(part, all));
}

void TestScramblingWorker::unwritableOutputWritesNothing_data()
{
    QTest::addColumn<QString>("outputName");
    QTest::newRow("extension without a muxer") << "copy.notamuxer";
    QTest::newRow("missing folder") << "missing/copy.mp4";
}

void TestScramblingWorker::unwritableOutputWritesNothing()
{
    QFETCH(QString, outputName);
    const QString source = m_media.clip(TestMedia::StandardClip);
    QVERIFY2(!source.isEmpty(), qPrintable(m_media.error()));
    const QString output = m_media.filePath(outputName);
    // A copy to a writable path gives the number of previews a full run produces.
    const Run written = copy(source, m_media.filePath(QStringLiteral("reference.mp4")), true);

    const Run run = copy(source, output, true);
    // The input opens fine; the failure shows only as sendOver(-1) and no output file.
    QCOMPARE(run.opened, 0);
    QCOMPARE(run.overCount, 1);
    QCOMPARE(run.over, -1);
    QCOMPARE(run.closed, 0);
    QVERIFY(!QFile::exists(output));
    // The preview still runs to the end of the input.
    QCOMPARE(run.images, written.images);
}

void TestScramblingWorker::videoOnlyInputGivesOneStream()
{
    const QString source = m_media.clip(TestMedia::VideoOnly);
    QVERIFY2(!source.isEmpty(), qPrintable(m_media.error()));
    const QString output = m_media.filePath(QStringLiteral("videoonly.mp4"));
    const Run run = copy(source, output, true);
    QCOMPARE(run.over, 0);
    // A clip without audio declares frames in stream 0 only.
    QCOMPARE(qint64(run.total), TestMedia::declaredFrames(source, 0));
    QCOMPARE(TestMedia::streamTypes(output), QStringList{QStringLiteral("video")});
    const LessonToolRun restored({QStringLiteral("framemd5"), output, QStringLiteral("--restore")});
    QCOMPARE(restored.lines, TestMedia::frameMd5Digests(source));
}

void TestScramblingWorker::truncatedInputFailsAndLeavesNoOutput_data()
{
    QTest::addColumn<int>("recipe");
    QTest::addColumn<bool>("whole");
    // Each container tells the length it had in its own way: an MP4 index, a Matroska header,
    // or for a program stream only the timestamps of its streams.
    QTest::newRow("MP4 cut") << int(TestMedia::Truncated) << false;
    QTest::newRow("Matroska cut") << int(TestMedia::TruncatedMatroska) << false;
    QTest::newRow("program stream cut") << int(TestMedia::TruncatedProgramStream) << false;
    QTest::newRow("MP4 whole") << int(TestMedia::StandardClip) << true;
    QTest::newRow("Matroska whole") << int(TestMedia::Matroska) << true;
    QTest::newRow("program stream whole") << int(TestMedia::ProgramStream) << true;
    // An AVI's header counts the empty chunk of a skipped picture, which its reader drops.
    QTest::newRow("AVI with a skipped frame whole") << int(TestMedia::AviSkippedFrame) << true;
}

void TestScramblingWorker::truncatedInputFailsAndLeavesNoOutput()
{
    QFETCH(int, recipe);
    QFETCH(bool, whole);
    const QString source = m_media.clip(TestMedia::Recipe(recipe));
    QVERIFY2(!source.isEmpty(), qPrintable(m_media.error()));
    const QString output = m_media.filePath(QStringLiteral("copy%1.mp4").arg(recipe));
    // Demuxers end a file cut short as if it were the end: the worker must tell the two apart.
    // Plain copies: not every one of these sounds could be scrambled.
    QFFmpeg worker(false);
    // Counts sendProgress signals over the whole run, from start to close.
    QSignalSpy progress(&worker, &QFFmpeg::sendProgress);
    const Run run = copy(worker, source, output, false);
    QCOMPARE(run.opened, 0);
    QCOMPARE(run.overCount, 1);
    QCOMPARE(run.closed, 0);
    QVERIFY(run.images > 0);
    // A cut input must end with -1, leave no file and report no progress at all.
    if (!whole) {
        QCOMPARE(run.over, -1);
        QVERIFY(!QFileInfo::exists(output));
        QCOMPARE(progress.count(), 0);
        return;
    }
    QCOMPARE(run.over, 0);
    QVERIFY(QFileInfo::exists(output));
    // A whole file ends with all its declared frames done.
    QCOMPARE(progress.count(), run.total > 0 ? 1 : 0);
    if (run.total > 0)
        QCOMPARE(progress.first(), (QVariantList{run.total, run.total}));
}

void TestScramblingWorker::streamsBehindSkippedOnesAreCopied()
{
    const QString source = m_media.clip(TestMedia::TwoAudioFirst);
    QVERIFY2(!source.isEmpty(), qPrintable(m_media.error()));
    const QString output = m_media.filePath(QStringLiteral("twoaudio.mp4"));
    const Run run = copy(source, output, true);
    QCOMPARE(run.over, 0);
    QCOMPARE(run.closed, 0);
    // The second audio stream is left out; the video, stream 2 of the input,
    // is stream 1 of the copy and holds every picture.
    QCOMPARE(TestMedia::streamTypes(output), (QStringList{QStringLiteral("audio"), QStringLiteral("video")}));
    const LessonToolRun restored({QStringLiteral("framemd5"), output, QStringLiteral("--restore")});
    QCOMPARE(restored.lines, TestMedia::frameMd5Digests(source));
    // Stream 0 of the copy is the first audio stream and declares as many frames as the source's.
    QCOMPARE(TestMedia::declaredFrames(output, 0), TestMedia::declaredFrames(source, 0));
}

void TestScramblingWorker::badInputEndsAtOnce_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("recipe");
    // QByteArray() is null, so no file is written; QByteArray("") is empty but not null, so a
    // zero-length file is written. A recipe of -1 means the contents column is used.
    QTest::newRow("missing") << QByteArray() << -1;
    QTest::newRow("empty") << QByteArray("") << -1;
    QTest::newRow("not media") << QByteArray("These are the notes of a lesson, not its video.\n").repeated(50) << -1;
    QTest::newRow("audio only") << QByteArray() << int(TestMedia::AudioOnly);
}

void TestScramblingWorker::badInputEndsAtOnce()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, recipe);
    QString input = m_media.filePath(QStringLiteral("input.mp4"));
    // Every row uses input.mp4, so a file left by an earlier row is removed first.
    QFile::remove(input);
    if (recipe >= 0) {
        input = m_media.clip(TestMedia::Recipe(recipe));
        QVERIFY2(!input.isEmpty(), qPrintable(m_media.error()));
    } else if (!contents.isNull()) {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    const QString output = m_media.filePath(QStringLiteral("never.mp4"));
    const Run run = copy(input, output, true);
    // Each of these inputs fails in openInput, and the run still ends with exactly one
    // sendOver(-1) and no preview.
    QCOMPARE(run.opened, -1);
    QCOMPARE(run.overCount, 1);
    QCOMPARE(run.over, -1);
    QCOMPARE(run.images, 0);
    QCOMPARE(run.closed, 0);
    QVERIFY(!QFile::exists(output));
}

void TestScramblingWorker::oneWorkerServesFileAfterFile()
{
    const QString first = m_media.clip(TestMedia::AudioFirst);
    const QString second = m_media.clip(TestMedia::SolidRed);
    QVERIFY2(!first.isEmpty() && !second.isEmpty(), qPrintable(m_media.error()));
    // One worker runs three copies; a failed copy in the middle must not keep the same worker from
    // copying the next file.
    QFFmpeg worker(true);
    const QStringList outputs = {m_media.filePath(QStringLiteral("first.mp4")),
                                 m_media.filePath(QStringLiteral("second.mp4"))};
    QCOMPARE(copy(worker, first, outputs.at(0), true).over, 0);
    QCOMPARE(copy(worker, m_media.filePath(QStringLiteral("absent.mp4")), m_media.filePath("none.mp4"), true).over, -1);
    QCOMPARE(copy(worker, second, outputs.at(1), true).over, 0);
    const QStringList sources = {first, second};
    for (int i = 0; i < 2; ++i) {
        const LessonToolRun restored({QStringLiteral("framemd5"), outputs.at(i), QStringLiteral("--restore")});
        QCOMPARE(restored.lines, TestMedia::frameMd5Digests(sources.at(i)));
        QCOMPARE(TestMedia::streamTypes(outputs.at(i)), TestMedia::streamTypes(sources.at(i)));
    }
}

QTEST_GUILESS_MAIN(TestScramblingWorker)
#include "TestScramblingWorker.moc"
