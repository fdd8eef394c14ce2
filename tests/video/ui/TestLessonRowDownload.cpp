#include "core/Platform.h"
#include "db/LessonStatesWaiting.h"
#include "support/EventWait.h"
#include "support/LessonListFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/OtherCopysFolderHold.h"
#include "support/OtherProgramLock.h"
#include "support/ProgramLog.h"
#include "support/SaveFailureBoxes.h"
#include "support/TempWorkDir.h"
#include "video/LessonPartVersion.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
const QString kName = QStringLiteral("02-恒牙外形");
// The ETag the lesson is served with.
const QByteArray kETag = "\"lesson-1\"";

// The status of a finished download of the whole file: a speed, the time it took, nothing left.
bool finishedText(const QString &status)
{
    const QRegularExpressionMatch figures =
        QRegularExpression(QStringLiteral("^3.00MB/3.00MB 速度:(\\d+\\.\\d\\d)KB/s 已用时:\\d+分\\d+秒 剩余:0分0秒$"))
            .match(status);
    return figures.hasMatch() && figures.captured(1).toDouble() > 0;
}

// Three MiB that differ from byte to byte, so a misplaced byte shows.
QByteArray lessonBytes()
{
    QByteArray bytes(int(3 * kMiB), Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

// Which copy of the program showing a finished lesson goes while its state waits for the bank.
enum LessonCopyGoing { NoCopyGoes, FinishingCopyGoes, OtherCopyGoes };

// Where a press of the row's 播放 starts as its status line tells it: the beginning of a lesson
// downloaded or played to its end, else the time played; -1 when the row offers no play.
int startTold(const QString &status)
{
    if (status == QStringLiteral("下载已完成"))
        return 0;
    const QRegularExpressionMatch times =
        QRegularExpression(QStringLiteral("^已播放:(\\d\\d):(\\d\\d):(\\d\\d)  总时长:(\\d\\d):(\\d\\d):(\\d\\d)$"))
            .match(status);
    if (!times.hasMatch())
        return -1;
    const int played = times.captured(1).toInt() * 3600 + times.captured(2).toInt() * 60 + times.captured(3).toInt();
    const int length = times.captured(4).toInt() * 3600 + times.captured(5).toInt() * 60 + times.captured(6).toInt();
    return played + 1 >= length ? 0 : played;
}
} // namespace

Q_DECLARE_METATYPE(LessonCopyGoing)

// One lesson row downloading from a real HTTP server on the loopback: 0 -> 1 -> 2
// with its texts and what it stores at each change, a pause and a broken
// transfer resumed to the whole file, a resumed lesson that was stored without
// a size, download-again during a transfer, and the failures the row reports.
class TestLessonRowDownload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void downloadsToPlayable();
    void pauseAndBrokenTransferResume_data();
    void pauseAndBrokenTransferResume();
    void resumeOfAStoredLesson_data();
    void resumeOfAStoredLesson();
    void killedDownloadReopensWithItsBytes_data();
    void killedDownloadReopensWithItsBytes();
    void unknownLengthCompletesAtTheEnd();
    void wholeFileOnDiskCompletes();
    void downloadAgainDuringATransfer();
    void failures_data();
    void failures();
    void answerThatIsNotTheLessonLeavesTheRowAsItWas_data();
    void answerThatIsNotTheLessonLeavesTheRowAsItWas();
    void earlierLayoutFileBelongsToTheRowThatStoredIt_data();
    void earlierLayoutFileBelongsToTheRowThatStoredIt();
    void lessonsOfOneNameKeepTheirOwnFiles_data();
    void lessonsOfOneNameKeepTheirOwnFiles();
    void nameTooLongForTheDiskIsSaid();
    void lessonDownloadingInAnotherWindowIsSaid();
    void otherCopysLessonIsKept_data();
    void otherCopysLessonIsKept();
    void downloadAgainLeavesAnotherCopysTransferAlone_data();
    void downloadAgainLeavesAnotherCopysTransferAlone();
    void vanishedFileIsSaidWhenLookedAt_data();
    void vanishedFileIsSaidWhenLookedAt();
    void finishedDownloadIsStoredOnceAnotherProgramLetsGo_data();
    void finishedDownloadIsStoredOnceAnotherProgramLetsGo();
    void stateLockedOutLongIsToldUntilStored();
    void finishedLessonOutlivesAnOlderWaitingState_data();
    void finishedLessonOutlivesAnOlderWaitingState();
    void ownDownloadAgainOutlivesAnOlderPlayedPosition();
    void pressPlaysWhereTheRowSays_data();
    void pressPlaysWhereTheRowSays();

private:
    QString url() const { return m_server->baseUrl() + QStringLiteral("lessons/") + kName + QStringLiteral(".mp4"); }
    QByteArray path() const { return "/lessons/" + QUrl::toPercentEncoding(kName + QStringLiteral(".mp4")); }
    // The lesson file: whole, only its first sendOnly bytes, or slowly (64 KiB every 50 ms).
    // Chunked: without a length, as a server that does not know it.
    LoopbackHttpServer::Route lessonRoute(qint64 sendOnly = -1, bool slowly = false, int status = 200,
                                          bool chunked = false) const;
    // Answers the lesson's address with that route.
    void serve(qint64 sendOnly = -1, bool slowly = false, int status = 200, bool chunked = false);
    // `bytes` in the row's own folder with the version of the lesson served beside them, as a
    // paused download leaves its part.
    void placePart(const QByteArray &bytes) const;
    std::unique_ptr<VideoTableWidgetCell> row(int choose = 0, qint64 size = 0, qint64 progress = 0) const;
    // The lesson stored in that state with its file on disk as a row of it leaves them: nothing,
    // the first MiB as a paused download, or the whole lesson.
    void placeLesson(int choose) const;
    // A row made from what the bank holds, as the next start makes it.
    std::unique_ptr<VideoTableWidgetCell> rowAsStored() const;
    QByteArray onDisk() const;
    static void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The timer that tries the row's waiting state again.
    static QTimer *storeRetry(const VideoTableWidgetCell *row)
    {
        return row->findChild<QTimer *>(QStringLiteral("storeRetryTimer"));
    }

    QByteArray m_blob;
    std::unique_ptr<LessonListFixture> m_fixture;
    std::unique_ptr<LoopbackHttpServer> m_server;
};

void TestLessonRowDownload::initTestCase()
{
    m_blob = lessonBytes();
}

void TestLessonRowDownload::init()
{
    m_fixture.reset(new LessonListFixture);
    QVERIFY(m_fixture->isOpen());
    m_server.reset(new LoopbackHttpServer);
    QVERIFY(m_server->listen());
}

void TestLessonRowDownload::cleanup()
{
    m_server.reset();
    m_fixture.reset();
}

void TestLessonRowDownload::serve(qint64 sendOnly, bool slowly, int status, bool chunked)
{
    m_server->setRoute(path(), lessonRoute(sendOnly, slowly, status, chunked));
}

LoopbackHttpServer::Route TestLessonRowDownload::lessonRoute(qint64 sendOnly, bool slowly, int status,
                                                             bool chunked) const
{
    LoopbackHttpServer::Route route;
    route.chunked = chunked;
    route.status = status;
    route.body = status == 200 ? m_blob : QByteArray("gone");
    route.sendOnly = sendOnly;
    if (slowly) {
        route.trickleBytes = 64 * 1024;
        route.trickleMs = 50;
    }
    route.ranges = true;
    route.headers << qMakePair(QByteArray("ETag"), kETag);
    return route;
}

void TestLessonRowDownload::placePart(const QByteArray &bytes) const
{
    const QString partPath = m_fixture->rowFolder(2, kName) + "/" + kName + ".mp4";
    QVERIFY(QDir().mkpath(m_fixture->rowFolder(2, kName)));
    QFile file(partPath);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    QVERIFY(LessonPartVersion::storeFor(partPath, kETag));
}

std::unique_ptr<VideoTableWidgetCell> TestLessonRowDownload::row(int choose, qint64 size, qint64 progress) const
{
    std::unique_ptr<VideoTableWidgetCell> made(new VideoTableWidgetCell);
    made->setData(0, LessonListFixture::lesson(2, kName, url(), choose, size, progress));
    made->setSkinColor(QLatin1String(LessonListFixture::kSkin));
    made->resize(746, 80);
    made->show();
    return made;
}

void TestLessonRowDownload::placeLesson(int choose) const
{
    const QString file = m_fixture->rowFolder(2, kName) + "/" + kName + ".mp4";
    QVERIFY(QDir().mkpath(m_fixture->rowFolder(2, kName)));
    if (choose == 1) {
        placePart(m_blob.left(int(kMiB)));
        QVERIFY(LessonListFixture::storeLesson(2, 1, 3 * kMiB, kMiB));
    } else if (choose >= 2) {
        // As a download that completed leaves it: the whole file, no version beside it.
        QFile whole(file);
        QVERIFY(whole.open(QIODevice::WriteOnly) && whole.write(m_blob) == m_blob.size());
        LessonPartVersion::removeFor(file);
        QVERIFY(choose == 2 ? LessonListFixture::storeLesson(2, 2, 3 * kMiB, 3 * kMiB)
                            : LessonListFixture::storeLesson(2, 3, 3, 2));
    } else {
        QVERIFY(LessonListFixture::storeLesson(2, 0, 0, 0));
    }
}

std::unique_ptr<VideoTableWidgetCell> TestLessonRowDownload::rowAsStored() const
{
    const QStringList values = LessonListFixture::stored(2).split(QLatin1Char(' '));
    return row(values.value(0).toInt(), values.value(1).toLongLong(), values.value(2).toLongLong());
}

QByteArray TestLessonRowDownload::onDisk() const
{
    // A part an earlier version left in the folder of the lesson's name is resumed where it lies.
    const QString own = m_fixture->rowFolder(2, kName) + "/" + kName + ".mp4";
    QFile file(QFileInfo::exists(own) ? own : m_fixture->lessonFolder(kName) + "/" + kName + ".mp4");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestLessonRowDownload::downloadsToPlayable()
{
    serve();
    auto shown = row();
    QCOMPARE(LessonListFixture::status(shown.get()), QStringLiteral("您还未下载该视频"));
    click(LessonListFixture::playButton(shown.get()));
    QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("暂停"));

    QTRY_COMPARE_WITH_TIMEOUT(shown->state(), 2, kEventWaitMs);
    QCOMPARE(onDisk(), m_blob);
    QVERIFY2(finishedText(LessonListFixture::status(shown.get())), qPrintable(LessonListFixture::status(shown.get())));
    QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("播放"));
    QCOMPARE(LessonListFixture::downloadIcon(shown.get()), QStringLiteral("videodownloadover.png"));
    QCOMPARE(LessonListFixture::stored(2), QStringLiteral("2 3145728 3145728"));
    QCOMPARE(LessonListFixture::storedFolder(2), m_fixture->rowFolder(2, kName));
    QVERIFY(!m_server->requests().isEmpty());
    QVERIFY(!m_server->requests().last().headers.contains("range"));

    // Destroyed and made again from what it stored, the row is downloaded, and looks it.
    shown.reset();
    QCOMPARE(LessonListFixture::stored(2), QStringLiteral("2 3145728 3145728"));
    auto again = row(2, 3 * kMiB, 3 * kMiB);
    QCOMPARE(LessonListFixture::status(again.get()), QStringLiteral("下载已完成"));
    QCOMPARE(LessonListFixture::playButton(again.get())->text(), QStringLiteral("播放"));
    QCOMPARE(LessonListFixture::downloadIcon(again.get()), QStringLiteral("videodownloadover.png"));
    // Played once, it still is.
    again->setPlaying(true);
    again->setPlayTimes(3, 1000, 3);
    again->setPlaying(false);
    again.reset();
    auto played = row(3, 3, 3);
    QCOMPARE(LessonListFixture::downloadIcon(played.get()), QStringLiteral("videodownloadover.png"));
}

void TestLessonRowDownload::pauseAndBrokenTransferResume_data()
{
    QTest::addColumn<bool>("pause");
    QTest::newRow("paused by the learner") << true;
    QTest::newRow("connection dropped") << false;
}

void TestLessonRowDownload::pauseAndBrokenTransferResume()
{
    QFETCH(bool, pause);
    serve(pause ? -1 : kMiB, pause);
    auto shown = row();
    click(LessonListFixture::playButton(shown.get()));
    if (pause) {
        QTRY_VERIFY_WITH_TIMEOUT(shown->lesson()->playbackProgress >= kMiB, kEventWaitMs);
        QCOMPARE(shown->state(), 1);
        click(LessonListFixture::playButton(shown.get()));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(LessonListFixture::status(shown.get()).startsWith(QStringLiteral("网络连接错误(")),
                                 kEventWaitMs);
        QVERIFY(LessonListFixture::status(shown.get()).endsWith(QStringLiteral("),请检查您是否联网.")));
    }
    QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("下载"));
    // Not downloaded yet: the icon the row shows for its part after a restart too.
    QCOMPARE(LessonListFixture::downloadIcon(shown.get()), QStringLiteral("videodownload_noraml.png"));
    QCOMPARE(LessonListFixture::downloadIcon(row(1, 3 * kMiB, 0).get()), QStringLiteral("videodownload_noraml.png"));
    // The bytes received stay, and the row's state is stored at once.
    QTest::qWait(300);
    const qint64 received = shown->lesson()->playbackProgress;
    QVERIFY(received >= kMiB && received < 3 * kMiB);
    QCOMPARE(LessonListFixture::stored(2), QStringLiteral("1 3145728 %1").arg(received));
    // Paused, the row tells what it has, not a speed that no longer is.
    if (pause)
        QCOMPARE(LessonListFixture::status(shown.get()),
                 QStringLiteral("已接收:%1MB  文件总大小:3.00MB").arg(received / double(kMiB), 0, 'f', 2));
    // A last piece may have reached the disk after the last report.
    const QByteArray kept = onDisk();
    QVERIFY(kept.size() >= received);
    QCOMPARE(kept, m_blob.left(kept.size()));

    serve();
    click(LessonListFixture::playButton(shown.get()));
    QTRY_COMPARE_WITH_TIMEOUT(shown->state(), 2, kEventWaitMs);
    QCOMPARE(onDisk(), m_blob);
    QCOMPARE(LessonListFixture::stored(2), QStringLiteral("2 3145728 3145728"));
    QVERIFY2(finishedText(LessonListFixture::status(shown.get())), qPrintable(LessonListFixture::status(shown.get())));
    // Only the missing bytes were asked for.
    QVERIFY(m_server->requests().last().headers.value("range").startsWith("bytes=" + QByteArray::number(kept.size()) +
                                                                          '-'));
}

void TestLessonRowDownload::resumeOfAStoredLesson_data()
{
    QTest::addColumn<int>("choose");
    QTest::addColumn<qint64>("storedSize");
    // Where earlier versions kept every lesson of the name, rather than in the row's own folder.
    QTest::addColumn<bool>("earlierLayout");
    // The bytes on disk; past the lesson's end they are not the lesson's.
    QTest::addColumn<int>("partBytes");
    // The Range of the last request, "" for none.
    QTest::addColumn<QByteArray>("range");
    const QByteArray rest = "bytes=1048576-3145728";
    QTest::newRow("stored partly downloaded") << 1 << 3 * kMiB << false << int(kMiB) << rest;
    QTest::newRow("stored partly downloaded, earlier layout") << 1 << 3 * kMiB << true << int(kMiB) << rest;
    // The row went before the first report: state 0 and no size stored, a part on disk.
    QTest::newRow("stored without a size") << 0 << qint64(0) << false << int(kMiB) << rest;
    // As a server that sent more than it was asked for left it: the whole lesson comes again.
    QTest::newRow("part longer than the lesson") << 1 << 3 * kMiB << false << int(3 * kMiB + 1000) << QByteArray();
}

void TestLessonRowDownload::resumeOfAStoredLesson()
{
    QFETCH(int, choose);
    QFETCH(qint64, storedSize);
    QFETCH(bool, earlierLayout);
    QFETCH(int, partBytes);
    QFETCH(QByteArray, range);
    const QByteArray part = m_blob.left(partBytes).leftJustified(partBytes, 'x');
    if (earlierLayout) {
        QVERIFY(m_fixture->placeLessonFile(kName, part));
        // The part keeps beside it the version of the lesson it began, as its download left it.
        QVERIFY(LessonPartVersion::storeFor(m_fixture->lessonFolder(kName) + "/" + kName + ".mp4", kETag));
    } else {
        placePart(part);
    }
    serve();
    auto shown = row(choose, storedSize, 0);
    click(LessonListFixture::playButton(shown.get()));
    QTRY_COMPARE_WITH_TIMEOUT(shown->state(), 2, kEventWaitMs);
    QCOMPARE(onDisk(), m_blob);
    QCOMPARE(shown->lesson()->videoSize, 3 * kMiB);
    QCOMPARE(LessonListFixture::stored(2), QStringLiteral("2 3145728 3145728"));
    QCOMPARE(m_server->requests().last().headers.value("range"), range);
}

void TestLessonRowDownload::killedDownloadReopensWithItsBytes_data()
{
    QTest::addColumn<bool>("lengthKnown");
    QTest::newRow("length known") << true;
    QTest::newRow("length unknown") << false;
}

// The program killed during a download: the bank and the disk as they are at that moment,
// and a row made from them as the next start makes it.
void TestLessonRowDownload::killedDownloadReopensWithItsBytes()
{
    QFETCH(bool, lengthKnown);
    serve(-1, true, 200, !lengthKnown);
    QString stored;
    QByteArray kept;
    {
        auto downloading = row();
        click(LessonListFixture::playButton(downloading.get()));
        QTRY_VERIFY_WITH_TIMEOUT(downloading->lesson()->playbackProgress >= 256 * 1024, kEventWaitMs);
        stored = LessonListFixture::stored(2);
        kept = onDisk();
    }
    const QStringList values = stored.split(QLatin1Char(' '));
    QCOMPARE(values.value(0), QStringLiteral("1"));
    QCOMPARE(values.value(1), lengthKnown ? QStringLiteral("3145728") : QStringLiteral("0"));
    QVERIFY(QFile::resize(m_fixture->rowFolder(2, kName) + "/" + kName + ".mp4", kept.size()));
    QVERIFY(LessonListFixture::storeLesson(2, 1, values.value(1).toLongLong(), values.value(2).toLongLong()));

    serve();
    auto reopened = row(1, values.value(1).toLongLong(), values.value(2).toLongLong());
    QCOMPARE(LessonListFixture::status(reopened.get()),
             QStringLiteral("已接收:%1MB  文件总大小:%2MB")
                 .arg(QString::number(kept.size() / double(kMiB), 'f', 2),
                      lengthKnown ? QStringLiteral("3.00") : QStringLiteral("--")));
    QCOMPARE(LessonListFixture::playButton(reopened.get())->text(), QStringLiteral("下载"));
    click(LessonListFixture::playButton(reopened.get()));
    QTRY_COMPARE_WITH_TIMEOUT(reopened->state(), 2, kEventWaitMs);
    QCOMPARE(onDisk(), m_blob);
    QCOMPARE(LessonListFixture::stored(2), QStringLiteral("2 3145728 3145728"));
}

void TestLessonRowDownload::unknownLengthCompletesAtTheEnd()
{
    LoopbackHttpServer::Route route;
    route.body = m_blob;
    route.chunked = true;
    m_server->setRoute(path(), route);
    auto shown = row();
    click(LessonListFixture::playButton(shown.get()));
    QTRY_COMPARE_WITH_TIMEOUT(shown->state(), 2, kEventWaitMs);
    QCOMPARE(onDisk(), m_blob);
    QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("播放"));
    QCOMPARE(LessonListFixture::stored(2), QStringLiteral("2 3145728 3145728"));
}

void TestLessonRowDownload::wholeFileOnDiskCompletes()
{
    // The row went just before its last report: the server has nothing more to send.
    QVERIFY(m_fixture->placeLessonFile(kName, m_blob));
    QVERIFY(LessonPartVersion::storeFor(m_fixture->lessonFolder(kName) + "/" + kName + ".mp4", kETag));
    serve();
    auto shown = row(1, 3 * kMiB, 0);
    QCOMPARE(shown->state(), 1);
    click(LessonListFixture::playButton(shown.get()));
    QTRY_COMPARE_WITH_TIMEOUT(shown->state(), 2, kEventWaitMs);
    QCOMPARE(onDisk(), m_blob);
    QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("播放"));
    QCOMPARE(LessonListFixture::stored(2), QStringLiteral("2 3145728 3145728"));
}

void TestLessonRowDownload::downloadAgainDuringATransfer()
{
    serve(-1, true);
    auto shown = row();
    click(LessonListFixture::playButton(shown.get()));
    QTRY_VERIFY_WITH_TIMEOUT(shown->lesson()->playbackProgress >= kMiB, kEventWaitMs);

    click(LessonListFixture::againButton(shown.get()));
    QVERIFY(!QFile::exists(shown->localFilePath()));
    QCOMPARE(shown->state(), 0);
    QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("下载"));
    QCOMPARE(LessonListFixture::stored(2).left(1), QStringLiteral("0"));

    // The next press downloads the whole file from byte 0.
    serve();
    click(LessonListFixture::playButton(shown.get()));
    QTRY_COMPARE_WITH_TIMEOUT(shown->state(), 2, kEventWaitMs);
    QCOMPARE(onDisk(), m_blob);
}

void TestLessonRowDownload::failures_data()
{
    QTest::addColumn<LoopbackHttpServer::Route>("route");
    // Bytes of a paused download on disk, which the failing start resumes; 0 for none.
    QTest::addColumn<int>("partBytes");
    QTest::addColumn<bool>("folderInTheWay");
    QTest::addColumn<QString>("text");
    // The bytes on disk after the failure.
    QTest::addColumn<int>("keptBytes");
    // The next start meets the same server rather than one that answers as it should.
    QTest::addColumn<bool>("sameServer");
    const int part = int(kMiB);
    QTest::newRow("not found") << lessonRoute(-1, false, 404) << 0 << false << "网络连接错误(" << 0 << false;
    QTest::newRow("server error") << lessonRoute(-1, false, 500) << 0 << false << "网络连接错误(" << 0 << false;
    // A part of the file, not labelled as the whole of it, in answer to a request for all of it.
    QTest::newRow("a part for the whole file")
        << lessonRoute(-1, false, 206) << 0 << false << "服务器只发来了视频的一部分,请稍后再试." << 0 << false;
    QTest::newRow("file cannot be written")
        << lessonRoute() << 0 << true << "无法保存视频文件,请检查磁盘空间." << 0 << false;
    // A resume answered with more than its range: nothing of it stays, and the next start fetches
    // the whole lesson from byte 0, even from the same server.
    const QString moreThanAsked = QStringLiteral("服务器多发了数据,未予保存,下次将从头下载.");
    LoopbackHttpServer::Route moreThanTheRest = lessonRoute();
    moreThanTheRest.rangeBody = m_blob.mid(part) + QByteArray(1000, 'x');
    QTest::newRow("1,000 bytes more than the rest")
        << moreThanTheRest << part << false << moreThanAsked << part << true;
    LoopbackHttpServer::Route wholeAsTheRest = lessonRoute(-1, false, 200, true);
    wholeAsTheRest.rangeBody = m_blob;
    QTest::newRow("the whole file as the rest, in chunks")
        << wholeAsTheRest << part << false << moreThanAsked << part << true;
    // A server that hands out its file in pieces: the piece is kept, the rest comes at the next start.
    LoopbackHttpServer::Route oneBytePerRange = lessonRoute();
    oneBytePerRange.rangeBytesAtMost = 1;
    QTest::newRow("one byte per range") << oneBytePerRange << part << false
                                        << QStringLiteral("服务器只发来了一部分,已保存,请再次下载继续.") << part + 1
                                        << false;
}

void TestLessonRowDownload::failures()
{
    QFETCH(LoopbackHttpServer::Route, route);
    QFETCH(int, partBytes);
    QFETCH(bool, folderInTheWay);
    QFETCH(QString, text);
    QFETCH(int, keptBytes);
    QFETCH(bool, sameServer);
    m_server->setRoute(path(), route);
    if (folderInTheWay)
        QVERIFY(QDir().mkpath(m_fixture->rowFolder(2, kName) + "/" + kName + ".mp4"));
    if (partBytes > 0) {
        placePart(m_blob.left(partBytes));
        QVERIFY(LessonListFixture::storeLesson(2, 1, 3 * kMiB, partBytes));
    }
    auto shown = partBytes > 0 ? row(1, 3 * kMiB, partBytes) : row();
    TempWorkDir logFolder;
    ProgramLog log;
    click(LessonListFixture::playButton(shown.get()));
    QTRY_VERIFY_WITH_TIMEOUT(LessonListFixture::status(shown.get()).startsWith(text), kEventWaitMs);
    // What the row tells is logged once, with what lies behind it: the network's reason, or the
    // downloader's account naming the file.
    const QStringList logged = ProgramLog::linesWith(text);
    QCOMPARE(logged.size(), 1);
    const bool networkError = text.startsWith(QStringLiteral("网络连接错误("));
    QVERIFY2(logged.first().contains(networkError ? QStringLiteral("(HTTP ") : m_fixture->rowFolder(2, kName)),
             qPrintable(logged.first()));
    QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("下载"));
    QVERIFY(shown->state() < 2);
    QVERIFY(!folderInTheWay || QFileInfo(shown->localFilePath()).isDir());
    if (!folderInTheWay) {
        QCOMPARE(onDisk(), m_blob.left(keptBytes));
        QCOMPARE(LessonListFixture::bar(shown.get())->value(), keptBytes);
        QCOMPARE(LessonListFixture::stored(2),
                 keptBytes > 0 ? QStringLiteral("1 3145728 %1").arg(keptBytes) : QStringLiteral("0 0 0"));
    }
    // The button starts a download again, it does not stop one.
    if (!sameServer)
        serve();
    if (folderInTheWay)
        QVERIFY(QDir(shown->localFilePath()).removeRecursively());
    click(LessonListFixture::playButton(shown.get()));
    QTRY_COMPARE_WITH_TIMEOUT(shown->state(), 2, kEventWaitMs);
    QCOMPARE(onDisk(), m_blob);
}

void TestLessonRowDownload::answerThatIsNotTheLessonLeavesTheRowAsItWas_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("chunked");
    // A part of the lesson lies on disk, the row stored as partly downloaded.
    QTest::addColumn<bool>("resumed");
    QTest::addColumn<QString>("text");
    const QString notTheLesson = QStringLiteral("服务器发来的不是该视频,请稍后再试.");
    QTest::newRow("empty answer typed as a video")
        << QByteArray("video/mp4") << QByteArray() << false << false << notTheLesson;
    QTest::newRow("empty answer without a type") << QByteArray() << QByteArray() << false << false << notTheLesson;
    QTest::newRow("empty answer in chunks") << QByteArray("video/mp4") << QByteArray() << true << false << notTheLesson;
    QTest::newRow("empty answer to a resume")
        << QByteArray("video/mp4") << QByteArray() << false << true
        << QStringLiteral("服务器发来的不是该视频,已下载的部分已保留,请稍后再试.");
    QTest::newRow("log-in page after a line break")
        << QByteArray("text/html") << QByteArray("\r\n<html><body>请先登录</body></html>") << false << false
        << QStringLiteral("当前网络需要先登录,请在浏览器中登录网络后再下载.");
}

void TestLessonRowDownload::answerThatIsNotTheLessonLeavesTheRowAsItWas()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, body);
    QFETCH(bool, chunked);
    QFETCH(bool, resumed);
    QFETCH(QString, text);
    LoopbackHttpServer::Route route;
    route.body = body;
    route.chunked = chunked;
    if (type.isEmpty())
        route.untyped = true;
    else
        route.headers << qMakePair(QByteArray("Content-Type"), type);
    m_server->setRoute(path(), route);
    const QByteArray part = resumed ? m_blob.left(int(kMiB)) : QByteArray();
    if (resumed) {
        placePart(part);
        QVERIFY(LessonListFixture::storeLesson(2, 1, 3 * kMiB, kMiB));
    }
    auto shown = resumed ? row(1, 3 * kMiB, kMiB) : row();
    const QString storedBefore = LessonListFixture::stored(2);
    click(LessonListFixture::playButton(shown.get()));
    QTRY_COMPARE_WITH_TIMEOUT(LessonListFixture::status(shown.get()), text, kEventWaitMs);
    QCOMPARE(shown->state(), resumed ? 1 : 0);
    QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("下载"));
    QCOMPARE(LessonListFixture::downloadIcon(shown.get()), QStringLiteral("videodownload_noraml.png"));
    QCOMPARE(LessonListFixture::bar(shown.get())->value(), int(part.size()));
    QCOMPARE(QFileInfo::exists(shown->localFilePath()), resumed);
    QCOMPARE(onDisk(), part);
    if (!resumed)
        QCOMPARE(QDir(m_fixture->rowFolder(2, kName)).entryList(QDir::Files), QStringList());
    QCOMPARE(LessonListFixture::stored(2), storedBefore);
}

void TestLessonRowDownload::earlierLayoutFileBelongsToTheRowThatStoredIt_data()
{
    QTest::addColumn<int>("ownerChoose");
    QTest::addColumn<qint64>("ownerSize");
    // Whether the owner finds the file; otherwise neither row takes it.
    QTest::addColumn<bool>("ownerClaims");
    QTest::addColumn<QString>("ownerStatus");
    QTest::newRow("downloaded") << 2 << kMiB << true << "下载已完成";
    QTest::newRow("played") << 3 << qint64(20) << true << "已播放:00:00:05  总时长:00:00:20";
    QTest::newRow("paused") << 1 << 3 * kMiB << true << "已接收:1.00MB  文件总大小:3.00MB";
    QTest::newRow("downloaded, another size") << 2 << 2 * kMiB << false << "您还未下载该视频";
}

// Two lessons of one name whose addresses end alike; the earlier layout kept one file for both,
// and the row that never downloaded is listed first.
void TestLessonRowDownload::earlierLayoutFileBelongsToTheRowThatStoredIt()
{
    QFETCH(int, ownerChoose);
    QFETCH(qint64, ownerSize);
    QFETCH(bool, ownerClaims);
    QFETCH(QString, ownerStatus);
    QByteArray ownersLesson = m_blob.left(int(kMiB));
    std::reverse(ownersLesson.begin(), ownersLesson.end());
    QVERIFY(m_fixture->placeLessonFile(kName, ownersLesson));
    const QString earlierFile = m_fixture->lessonFolder(kName) + "/" + kName + ".mp4";
    serve();

    std::unique_ptr<VideoTableWidgetCell> other(new VideoTableWidgetCell);
    other->setData(0, LessonListFixture::lesson(2, kName, url()));
    other->show();
    std::unique_ptr<VideoTableWidgetCell> owner(new VideoTableWidgetCell);
    owner->setData(1, LessonListFixture::lesson(3, kName, url(), ownerChoose, ownerSize, 5));
    owner->show();

    QCOMPARE(LessonListFixture::status(other.get()), QStringLiteral("您还未下载该视频"));
    QCOMPARE(other->localFilePath(), m_fixture->rowFolder(2, kName) + "/" + kName + ".mp4");
    QCOMPARE(LessonListFixture::status(owner.get()), ownerStatus);
    QCOMPARE(owner->localFilePath() == earlierFile, ownerClaims);

    // The other row's download goes to its own folder and leaves the owner's file alone.
    click(LessonListFixture::playButton(other.get()));
    QTRY_COMPARE_WITH_TIMEOUT(other->state(), 2, kEventWaitMs);
    QFile downloaded(other->localFilePath());
    QVERIFY(downloaded.open(QIODevice::ReadOnly));
    QVERIFY(downloaded.readAll() == m_blob);
    QFile earlier(earlierFile);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QVERIFY(earlier.readAll() == ownersLesson);

    owner.reset();
    const QString stored = LessonListFixture::stored(3);
    QCOMPARE(stored.section(QLatin1Char(' '), 0, 0).toInt(), ownerClaims ? ownerChoose : 0);
}

void TestLessonRowDownload::lessonsOfOneNameKeepTheirOwnFiles_data()
{
    QTest::addColumn<bool>("largerFirst");
    QTest::newRow("smaller lesson first") << false;
    QTest::newRow("larger lesson first") << true;
}

// Two categories each hold a lesson of one name, served from addresses that end alike.
void TestLessonRowDownload::lessonsOfOneNameKeepTheirOwnFiles()
{
    QFETCH(bool, largerFirst);
    const QByteArray smaller = m_blob.left(int(kMiB));
    QByteArray larger = m_blob;
    std::reverse(larger.begin(), larger.end());
    const QByteArray first = largerFirst ? larger : smaller;
    const QByteArray second = largerFirst ? smaller : larger;
    for (const char *folder : {"a", "b"}) {
        LoopbackHttpServer::Route route;
        route.body = folder == QByteArray("a") ? first : second;
        route.ranges = true;
        m_server->setRoute(QByteArray("/") + folder + "/lesson.mp4", route);
    }
    std::vector<std::unique_ptr<VideoTableWidgetCell>> rows;
    const QByteArray expected[] = {first, second};
    for (int id : {2, 3}) {
        rows.emplace_back(new VideoTableWidgetCell);
        const QString address = m_server->baseUrl() + (id == 2 ? "a" : "b") + QStringLiteral("/lesson.mp4");
        rows.back()->setData(0, LessonListFixture::lesson(id, kName, address));
        rows.back()->show();
        click(LessonListFixture::playButton(rows.back().get()));
        // Either completed or back at "下载" after a failure.
        QTRY_VERIFY_WITH_TIMEOUT(rows.back()->state() == 2 ||
                                     LessonListFixture::playButton(rows.back().get())->text() == QStringLiteral("下载"),
                                 kEventWaitMs);
        QVERIFY2(rows.back()->state() == 2, qPrintable(LessonListFixture::status(rows.back().get())));
    }
    QVERIFY(rows[0]->localFilePath() != rows[1]->localFilePath());
    for (size_t i = 0; i < rows.size(); ++i) {
        QFile file(rows[i]->localFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readAll() == expected[i], qPrintable(rows[i]->localFilePath()));
    }
    // Downloading one again leaves the other's lesson alone.
    click(LessonListFixture::againButton(rows[1].get()));
    QCOMPARE(QFileInfo(rows[0]->localFilePath()).size(), qint64(first.size()));
}

void TestLessonRowDownload::lessonDownloadingInAnotherWindowIsSaid()
{
    serve();
    const QString folder = m_fixture->rowFolder(2, kName);
    QVERIFY(QDir().mkpath(folder));
    auto shown = row();
    TempWorkDir logFolder;
    ProgramLog log;
    {
        // As another copy of the program holds it while it downloads the lesson.
        const Platform::FolderLock otherWindow(folder, Platform::FolderLock::Exclusive);
        QVERIFY(otherWindow.isHeld());
        click(LessonListFixture::playButton(shown.get()));
        const QString text = QStringLiteral("另一个窗口正在下载该视频.");
        QCOMPARE(LessonListFixture::status(shown.get()), text);
        QCOMPARE(ProgramLog::linesWith(text).size(), 1);
        QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("下载"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
        QCOMPARE(m_server->requests().size(), 0);
    }
    click(LessonListFixture::playButton(shown.get()));
    QTRY_COMPARE_WITH_TIMEOUT(shown->state(), 2, kEventWaitMs);
    QCOMPARE(onDisk(), m_blob);
}

void TestLessonRowDownload::otherCopysLessonIsKept_data()
{
    // The lesson as this copy's row read it.
    QTest::addColumn<int>("choose");
    // The row's download is refused while the other copy holds the lesson.
    QTest::addColumn<bool>("refused");
    // The other copy then finishes the download (2) or plays the lesson (3).
    QTest::addColumn<int>("otherChoose");
    // Then this copy's row goes, is pressed, is shown again, or plays the lesson.
    QTest::addColumn<QString>("then");
    // What the bank holds in the end.
    QTest::addColumn<QString>("stored");
    const QString downloaded = QStringLiteral("2 3145728 3145728");
    QTest::newRow("not downloaded, refused; goes") << 0 << true << 2 << "goes" << downloaded;
    QTest::newRow("not downloaded, refused; pressed again") << 0 << true << 2 << "pressed" << downloaded;
    QTest::newRow("not downloaded, refused; shown again") << 0 << true << 2 << "shown" << downloaded;
    QTest::newRow("paused, refused; goes") << 1 << true << 2 << "goes" << downloaded;
    QTest::newRow("paused, refused; pressed again") << 1 << true << 2 << "pressed" << downloaded;
    QTest::newRow("downloaded, played by the other; goes") << 2 << false << 3 << "goes"
                                                           << "3 3 2";
    QTest::newRow("downloaded, played by the other; shown again") << 2 << false << 3 << "shown"
                                                                  << "3 3 2";
    // The position this copy reached is the last one played.
    QTest::newRow("downloaded, played by both") << 2 << false << 3 << "plays"
                                                << "3 3 1";
}

// Another copy of the program holds the lesson (OtherCopysFolderHold) and finishes it, its file
// and its row as its own row leaves them; this copy's row of the lesson never writes its older
// state over them and takes theirs.
void TestLessonRowDownload::otherCopysLessonIsKept()
{
    QFETCH(int, choose);
    QFETCH(bool, refused);
    QFETCH(int, otherChoose);
    QFETCH(QString, then);
    QFETCH(QString, stored);
    serve();
    placeLesson(choose);
    auto shown = rowAsStored();
    QSignalSpy playRequests(shown.get(), &VideoTableWidgetCell::sendPlayVideo);
    {
        OtherCopysFolderHold otherCopy(m_fixture->rowFolder(2, kName), 20000);
        QVERIFY(otherCopy.isHeld());
        if (refused) {
            click(LessonListFixture::playButton(shown.get()));
            QCOMPARE(LessonListFixture::status(shown.get()), QStringLiteral("另一个窗口正在下载该视频."));
        }
        placeLesson(otherChoose);
    }
    if (then == QLatin1String("pressed")) {
        click(LessonListFixture::playButton(shown.get()));
    } else if (then == QLatin1String("shown")) {
        shown->hide();
        shown->show();
    } else if (then == QLatin1String("plays")) {
        shown->setPlaying(true);
        shown->setPlayTimes(3, 0, 1);
        shown->setPlaying(false);
    }
    if (then != QLatin1String("goes")) {
        // The row tells what the other copy stored, and a press that finds the lesson downloaded
        // only shows it.
        QCOMPARE(shown->state(), otherChoose);
        QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("播放"));
        QCOMPARE(LessonListFixture::downloadIcon(shown.get()), QStringLiteral("videodownloadover.png"));
        QCOMPARE(playRequests.count(), 0);
    }
    shown.reset();
    QCOMPARE(LessonListFixture::stored(2), stored);
    auto next = rowAsStored();
    QCOMPARE(LessonListFixture::status(next.get()),
             otherChoose == 2 ? QStringLiteral("下载已完成")
                              : QStringLiteral("已播放:00:00:0%1  总时长:00:00:03").arg(stored.right(1)));
    QCOMPARE(LessonListFixture::playButton(next.get())->text(), QStringLiteral("播放"));
    QCOMPARE(onDisk(), m_blob);
    // Nothing of the lesson was fetched again.
    QCOMPARE(m_server->requests().size(), 0);
}

void TestLessonRowDownload::downloadAgainLeavesAnotherCopysTransferAlone_data()
{
    QTest::addColumn<int>("choose");
    QTest::addColumn<QString>("button");
    QTest::newRow("paused") << 1 << "下载";
    QTest::newRow("downloaded") << 2 << "播放";
}

// The other copy's transfer writes the lesson's file: download-again neither removes it nor stores
// the lesson as not downloaded.
void TestLessonRowDownload::downloadAgainLeavesAnotherCopysTransferAlone()
{
    QFETCH(int, choose);
    QFETCH(QString, button);
    serve();
    placeLesson(choose);
    const QByteArray before = onDisk();
    const QString storedBefore = LessonListFixture::stored(2);
    auto shown = rowAsStored();
    OtherCopysFolderHold otherCopy(m_fixture->rowFolder(2, kName), 20000);
    QVERIFY(otherCopy.isHeld());
    TempWorkDir logFolder;
    ProgramLog log;
    click(LessonListFixture::againButton(shown.get()));
    const QString text = QStringLiteral("另一个窗口正在下载该视频.");
    QCOMPARE(LessonListFixture::status(shown.get()), text);
    QCOMPARE(ProgramLog::linesWith(text).size(), 1);
    QCOMPARE(shown->state(), choose);
    QCOMPARE(LessonListFixture::playButton(shown.get())->text(), button);
    QCOMPARE(onDisk(), before);
    QCOMPARE(LessonListFixture::stored(2), storedBefore);
    shown.reset();
    QCOMPARE(LessonListFixture::stored(2), storedBefore);
    QCOMPARE(m_server->requests().size(), 0);
}

void TestLessonRowDownload::nameTooLongForTheDiskIsSaid()
{
    serve();
    // 300 bytes in UTF-8: more than a file system takes for one name.
    const QString name = QString(100, QChar(0x9f8b));
    std::unique_ptr<VideoTableWidgetCell> shown(new VideoTableWidgetCell);
    shown->setData(0, LessonListFixture::lesson(2, name, url()));
    shown->show();
    click(LessonListFixture::playButton(shown.get()));
    QCOMPARE(LessonListFixture::status(shown.get()),
             QStringLiteral("视频名称过长,超出了磁盘允许的文件名长度,无法保存."));
    QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("下载"));
    QVERIFY(m_server->requests().isEmpty());
}

void TestLessonRowDownload::vanishedFileIsSaidWhenLookedAt_data()
{
    QTest::addColumn<int>("choose");
    QTest::addColumn<bool>("played");
    QTest::newRow("downloaded, shown again") << 2 << false;
    QTest::newRow("played before, shown again") << 3 << false;
    QTest::newRow("downloaded, played") << 2 << true;
}

void TestLessonRowDownload::vanishedFileIsSaidWhenLookedAt()
{
    QFETCH(int, choose);
    QFETCH(bool, played);
    QVERIFY(m_fixture->placeLessonFile(kName, m_blob));
    auto shown = row(choose, m_blob.size(), choose == 3 ? 10 : m_blob.size());
    QSignalSpy requests(shown.get(), &VideoTableWidgetCell::sendPlayVideo);
    QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("播放"));
    QVERIFY(QFile::remove(shown->localFilePath()));
    if (played) {
        click(LessonListFixture::playButton(shown.get()));
    } else {
        shown->hide();
        shown->show();
    }
    QCOMPARE(LessonListFixture::status(shown.get()), QStringLiteral("您还未下载该视频"));
    QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("下载"));
    QCOMPARE(shown->state(), 0);
    QCOMPARE(requests.count(), 0);
    QCOMPARE(LessonListFixture::stored(2).left(1), QStringLiteral("0"));
}

void TestLessonRowDownload::finishedDownloadIsStoredOnceAnotherProgramLetsGo_data()
{
    // The button of a second copy of the program showing the lesson, pressed while the finished
    // state waits; none: the finishing copy alone shows it.
    QTest::addColumn<QString>("pressed");
    // Which copy goes as soon as the lock has gone, before the finished state is stored.
    QTest::addColumn<LessonCopyGoing>("goesFirst");
    QTest::newRow("one copy, which stays") << QString() << NoCopyGoes;
    QTest::newRow("下载, the finishing copy goes first") << "下载" << FinishingCopyGoes;
    QTest::newRow("下载, the other copy goes first") << "下载" << OtherCopyGoes;
    QTest::newRow("重新下载, the finishing copy goes first") << "重新下载" << FinishingCopyGoes;
    QTest::newRow("重新下载, the other copy goes first") << "重新下载" << OtherCopyGoes;
}

// Another program is in the middle of a write for the whole download: the row's writes wait for
// it, and the finished lesson is in the bank as soon as the lock goes, while the row still lives,
// so that a kill from then on keeps it: the next start shows it downloaded and fetches nothing.
// Until then the lesson stays the finishing copy's: a second copy of the program, pressed
// meanwhile, is told the lesson downloads elsewhere, fetches nothing and removes nothing; the
// bank holds the lesson downloaded whichever copy goes first.
void TestLessonRowDownload::finishedDownloadIsStoredOnceAnotherProgramLetsGo()
{
    QFETCH(QString, pressed);
    QFETCH(LessonCopyGoing, goesFirst);
    serve();
    const QString before = LessonListFixture::stored(2);
    auto finishing = row();
    auto other = pressed.isEmpty() ? nullptr : row();
    {
        OtherProgramLock otherProgram(m_fixture->folder() + QStringLiteral("/MedicalDB.db"));
        QVERIFY(otherProgram.held());
        click(LessonListFixture::playButton(finishing.get()));
        QTRY_COMPARE_WITH_TIMEOUT(finishing->state(), 2, kEventWaitMs);
        QCOMPARE(onDisk(), m_blob);
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(LessonListFixture::stored(2), before);

        if (other) {
            click(pressed == QLatin1String("下载") ? LessonListFixture::playButton(other.get())
                                                   : LessonListFixture::againButton(other.get()));
            QCOMPARE(LessonListFixture::status(other.get()), QStringLiteral("另一个窗口正在下载该视频."));
            QCOMPARE(LessonListFixture::playButton(other.get())->text(), QStringLiteral("下载"));
            QCOMPARE(other->state(), 0);
            QCOMPARE(onDisk(), m_blob);
            QCOMPARE(m_server->requests().size(), 1);
            QCOMPARE(LessonListFixture::stored(2), before);
        }
        QVERIFY(otherProgram.release());
    }
    const QString downloaded = QStringLiteral("2 3145728 3145728");
    // Gone before the waiting write was tried again: the finishing copy stores its lesson as it
    // goes, the other leaves what the bank holds to the finishing copy's next try.
    if (goesFirst == FinishingCopyGoes) {
        finishing.reset();
        QCOMPARE(LessonListFixture::stored(2), downloaded);
    } else if (goesFirst == OtherCopyGoes) {
        other.reset();
        QCOMPARE(LessonListFixture::stored(2), before);
    }
    QTRY_COMPARE_WITH_TIMEOUT(LessonListFixture::stored(2), downloaded, kEventWaitMs);
    finishing.reset();
    other.reset();
    QCOMPARE(LessonListFixture::stored(2), downloaded);
    QCOMPARE(onDisk(), m_blob);
    QCOMPARE(m_server->requests().size(), 1);

    auto reopened = rowAsStored();
    QSignalSpy playRequests(reopened.get(), &VideoTableWidgetCell::sendPlayVideo);
    QCOMPARE(LessonListFixture::status(reopened.get()), QStringLiteral("下载已完成"));
    QCOMPARE(LessonListFixture::playButton(reopened.get())->text(), QStringLiteral("播放"));
    click(LessonListFixture::playButton(reopened.get()));
    QCOMPARE(playRequests.count(), 1);
    QCOMPARE(onDisk(), m_blob);
    QCOMPARE(m_server->requests().size(), 1);
}

// A lock held longer than an answer waits: the learner is told that the played position is not
// kept yet, and once the lock goes it is stored and the notice goes.
void TestLessonRowDownload::stateLockedOutLongIsToldUntilStored()
{
    placeLesson(2);
    auto shown = rowAsStored();
    OtherProgramLock otherCopy(m_fixture->folder() + QStringLiteral("/MedicalDB.db"));
    QVERIFY(otherCopy.held());
    shown->setPlaying(true);
    shown->setPlayTimes(3, 0, 1);
    shown->setPlaying(false);
    QCOMPARE(LessonListFixture::stored(2).left(1), QStringLiteral("2"));
    QTRY_COMPARE_WITH_TIMEOUT(SaveFailureBoxes::shown(),
                              QStringList{QStringLiteral("课程的下载和播放进度没有保存:题库正被其他程序占用.")},
                              kEventWaitMs);
    QVERIFY(otherCopy.release());
    QTRY_VERIFY_WITH_TIMEOUT(LessonListFixture::storedAsPlayed(2), kEventWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(SaveFailureBoxes::shown().isEmpty(), kEventWaitMs);
}

void TestLessonRowDownload::finishedLessonOutlivesAnOlderWaitingState_data()
{
    QTest::addColumn<bool>("pausedCopyFirst");
    QTest::newRow("the paused copy's state is tried first") << true;
    QTest::newRow("the finished copy's state is tried first") << false;
}

// Two copies of the program show one lesson while another program holds the bank's write lock:
// one pauses the download, the other continues it to the whole file, and both states wait. Once
// the lock goes, the lesson stands downloaded in the bank whichever state is tried first, and
// the paused copy's row then shows it downloaded and fetches nothing.
void TestLessonRowDownload::finishedLessonOutlivesAnOlderWaitingState()
{
    QFETCH(bool, pausedCopyFirst);
    serve(-1, true);
    const QString before = LessonListFixture::stored(2);
    auto paused = row();
    auto finishing = row();
    {
        OtherProgramLock otherProgram(m_fixture->folder() + QStringLiteral("/MedicalDB.db"));
        QVERIFY(otherProgram.held());
        click(LessonListFixture::playButton(paused.get()));
        QTRY_VERIFY_WITH_TIMEOUT(paused->state() == 1 && QFileInfo(paused->localFilePath()).size() > 0, kEventWaitMs);
        click(LessonListFixture::playButton(paused.get()));
        const qint64 part = QFileInfo(paused->localFilePath()).size();
        QVERIFY2(part < m_blob.size(), qPrintable(QString::number(part)));

        serve();
        click(LessonListFixture::playButton(finishing.get()));
        QTRY_COMPARE_WITH_TIMEOUT(finishing->state(), 2, kEventWaitMs);
        QCOMPARE(onDisk(), m_blob);
        QCOMPARE(m_server->requests().size(), 3);
        QCOMPARE(LessonListFixture::stored(2), before);
        QCOMPARE(LessonStatesWaiting::instance()->waitingCount(), 2);
        // Each copy tries again on its own clock: held still here, they go in the order the case names.
        storeRetry(paused.get())->stop();
        storeRetry(finishing.get())->stop();
        QVERIFY(otherProgram.release());
    }
    const std::vector<VideoTableWidgetCell *> order =
        pausedCopyFirst ? std::vector<VideoTableWidgetCell *>{paused.get(), finishing.get()}
                        : std::vector<VideoTableWidgetCell *>{finishing.get(), paused.get()};
    for (int tried = 0; tried < 2; ++tried) {
        storeRetry(order[tried])->start(0);
        QTRY_COMPARE_WITH_TIMEOUT(LessonStatesWaiting::instance()->waitingCount(), 1 - tried, kEventWaitMs);
    }
    const QString downloaded = QStringLiteral("2 3145728 3145728");
    QCOMPARE(LessonListFixture::stored(2), downloaded);

    QSignalSpy playRequests(paused.get(), &VideoTableWidgetCell::sendPlayVideo);
    click(LessonListFixture::playButton(paused.get()));
    QCOMPARE(paused->state(), 2);
    QCOMPARE(LessonListFixture::status(paused.get()), QStringLiteral("下载已完成"));
    QCOMPARE(LessonListFixture::playButton(paused.get())->text(), QStringLiteral("播放"));
    paused.reset();
    finishing.reset();
    QCOMPARE(LessonListFixture::stored(2), downloaded);
    QCOMPARE(onDisk(), m_blob);
    QCOMPARE(m_server->requests().size(), 3);
    auto reopened = rowAsStored();
    QCOMPARE(LessonListFixture::status(reopened.get()), QStringLiteral("下载已完成"));
}

// A copy downloads a lesson again and pauses it while another program holds the bank's write
// lock; another copy's row of the lesson, downloaded before, stores a played position meanwhile.
// Both wait; the played position goes in first, then the paused download, which is what lies on
// disk: the bank holds the part, and the next start resumes it.
void TestLessonRowDownload::ownDownloadAgainOutlivesAnOlderPlayedPosition()
{
    placeLesson(2);
    serve(-1, true);
    auto again = rowAsStored();
    auto other = rowAsStored();
    qint64 part = 0;
    {
        OtherProgramLock otherProgram(m_fixture->folder() + QStringLiteral("/MedicalDB.db"));
        QVERIFY(otherProgram.held());
        click(LessonListFixture::againButton(again.get()));
        QTRY_VERIFY_WITH_TIMEOUT(again->state() == 1 && QFileInfo(again->localFilePath()).size() > 0, kEventWaitMs);
        click(LessonListFixture::playButton(again.get()));
        part = QFileInfo(again->localFilePath()).size();
        QVERIFY2(part < m_blob.size(), qPrintable(QString::number(part)));
        other->setPlaying(true);
        other->setPlayTimes(20, 0, 12);
        other->setPlaying(false);
        QCOMPARE(LessonStatesWaiting::instance()->waitingCount(), 2);
        storeRetry(again.get())->stop();
        storeRetry(other.get())->stop();
        QVERIFY(otherProgram.release());
    }
    storeRetry(other.get())->start(0);
    QTRY_COMPARE_WITH_TIMEOUT(LessonListFixture::stored(2), QStringLiteral("3 20 12"), kEventWaitMs);
    storeRetry(again.get())->start(0);
    const QString paused = QStringLiteral("1 3145728 %1").arg(part);
    QTRY_COMPARE_WITH_TIMEOUT(LessonListFixture::stored(2), paused, kEventWaitMs);
    QCOMPARE(LessonStatesWaiting::instance()->waitingCount(), 0);
    again.reset();
    other.reset();
    QCOMPARE(LessonListFixture::stored(2), paused);
    auto reopened = rowAsStored();
    QCOMPARE(LessonListFixture::playButton(reopened.get())->text(), QStringLiteral("下载"));
    serve();
    click(LessonListFixture::playButton(reopened.get()));
    QTRY_COMPARE_WITH_TIMEOUT(reopened->state(), 2, kEventWaitMs);
    QCOMPARE(onDisk(), m_blob);
}

void TestLessonRowDownload::pressPlaysWhereTheRowSays_data()
{
    // The row shows the lesson played to 9 s of 20; another copy downloads it again and this
    // row's player closes meanwhile at 12 s (kept out) or not at all.
    QTest::addColumn<bool>("playsMeanwhile");
    QTest::newRow("shown as played") << false;
    QTest::newRow("played while the other copy downloads it") << true;
}

// Another copy of the program downloaded a lesson again that this copy's row shows as played:
// whatever the row says when it is pressed, the press plays from there, or plays nothing and
// the row then says where the next press plays from.
void TestLessonRowDownload::pressPlaysWhereTheRowSays()
{
    QFETCH(bool, playsMeanwhile);
    placeLesson(2);
    QVERIFY(LessonListFixture::storeLesson(2, 3, 20, 9));
    auto shown = rowAsStored();
    QCOMPARE(LessonListFixture::status(shown.get()), QStringLiteral("已播放:00:00:09  总时长:00:00:20"));
    if (playsMeanwhile) {
        shown->setPlaying(true);
        QVERIFY(LessonListFixture::storeLesson(2, 1, 3 * kMiB, kMiB));
        shown->setPlayTimes(20, 0, 12);
        shown->setPlaying(false);
        QCOMPARE(LessonListFixture::stored(2), QStringLiteral("1 3145728 1048576"));
        // Kept out, the row says what the bank holds rather than the time it could not store.
        QCOMPARE(LessonListFixture::status(shown.get()), QStringLiteral("已接收:3.00MB  文件总大小:3.00MB"));
        QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("下载"));
    }
    QVERIFY(LessonListFixture::storeLesson(2, 2, 3 * kMiB, 3 * kMiB));
    QSignalSpy playRequests(shown.get(), &VideoTableWidgetCell::sendPlayVideo);
    for (int press = 0; press < 2 && playRequests.isEmpty(); ++press) {
        const QString told = LessonListFixture::status(shown.get());
        click(LessonListFixture::playButton(shown.get()));
        if (!playRequests.isEmpty())
            QVERIFY2(shown->getPlaybackPosition() == startTold(told), qPrintable(told));
    }
    QCOMPARE(playRequests.count(), 1);
    QCOMPARE(shown->getPlaybackPosition(), 0);
    QCOMPARE(m_server->requests().size(), 0);
}

QTEST_MAIN(TestLessonRowDownload)
#include "TestLessonRowDownload.moc"
