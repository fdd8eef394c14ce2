/*
 * Drives one VideoTableWidgetCell directly, without the list page, and checks what it shows and
 * what it stores in vCateList. Every test opens a LessonListFixture bank and builds a row for
 * lesson 2 through the row helper. Downloads go to kDeadAddress, which fails only once events run,
 * or to a LoopbackHttpServer for a real completion. Progress is fed straight into
 * receiveUpdateDataProgress, and play times through setPlayTimes and setPlaying. Stored state is
 * read back as a "state size progress" string, sometimes only after the row is destroyed.
 */
#include "support/EventWait.h"
#include "support/LessonListFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/SaveFailureBoxes.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace
{
// An address nobody answers at: a started download fails soon, but only once
// the event loop runs again.
const QString kDeadAddress = QStringLiteral("http://127.0.0.1:1/lessons/%1.mp4");

// One call of receiveUpdateDataProgress. current is the number of bytes received by this reply,
// total is this reply's length (-1 when unknown), and fileSize is the number of bytes already on
// disk before it. The row adds fileSize to both: {1 MiB, 5 MiB, 5 MiB} shows 6.00MB/10.00MB.
struct Report
{
    qint64 current;
    qint64 total;
    qint64 fileSize;
};
} // namespace
// Registering the list type lets it serve as a data column for addColumn and QFETCH.
Q_DECLARE_METATYPE(QList<Report>)

// One lesson row with the demo bank: its state and texts from what lies on disk,
// the download progress it shows, the play and stop requests, the played time,
// download-again and hostile lesson names; what it stores in vCateList and when.
class TestLessonRow : public QObject
{
    Q_OBJECT
private slots:
    void timeText_data();
    void timeText();
    void stateFromDisk_data();
    void stateFromDisk();
    void progress_data();
    void progress();
    void reportAfterCompletionChangesNothing();
    void remainingTimeCountsTheBytesToCome();
    void playRequestsAndPlayedTime();
    void playedToTheEnd_data();
    void playedToTheEnd();
    void downloadAgainRemovesTheFile();
    void stateThatCannotBeStoredIsTold_data();
    void stateThatCannotBeStoredIsTold();
    void unusableNamesWriteNothing_data();
    void unusableNamesWriteNothing();

private:
    // Index 0 and a fixed 746 x 80 size give every test the same layout. The row is shown so that
    // visibility and layout apply, and the unique_ptr owns it, so tests that need the state stored
    // at the end reset it first.
    static std::unique_ptr<VideoTableWidgetCell> row(VideoLessonData *lesson)
    {
        std::unique_ptr<VideoTableWidgetCell> made(new VideoTableWidgetCell);
        made->setData(0, lesson);
        made->setSkinColor(QLatin1String(LessonListFixture::kSkin));
        made->resize(746, 80);
        made->show();
        return made;
    }
};

void TestLessonRow::timeText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    // Zero seconds gives the words "no time" instead of 00:00:00.
    QTest::newRow("none") << 0 << "no time";
    QTest::newRow("under a minute") << 59 << "00:00:59";
    // 3725 seconds is 1 hour (3600), 2 minutes (120) and 5 seconds, giving 01:02:05.
    QTest::newRow("hours, minutes, seconds") << 3725 << "01:02:05";
    QTest::newRow("ten hours") << 36000 << "10:00:00";
    // The hours are not limited to two digits: 360000 seconds shows 100 hours.
    QTest::newRow("a hundred hours") << 360000 << "100:00:00";
}

void TestLessonRow::timeText()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(VideoTableWidgetCell::getTimeText(seconds), text);
}

void TestLessonRow::stateFromDisk_data()
{
    // choose is the stored state: 0 not downloaded, 1 partly downloaded, 2 downloaded, 3 played.
    QTest::addColumn<int>("choose");
    QTest::addColumn<int>("bytesOnDisk"); // -1: no file
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("progress");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("barValue");
    QTest::addColumn<int>("barMaximum");
    // Stored state is read as "state size progress"; for example, "1 1048576 524288" is state 1,
    // size 1 MiB, and half of it on disk.
    QTest::addColumn<QString>("storedAtEnd");

    // With no file the status and button ask for a download, and the bar is empty at 0 of 100.
    QTest::newRow("0 not downloaded") << 0 << -1 << qint64(0) << qint64(0) << "您还未下载该视频"
                                      << "下载" << 0 << 100 << "0 0 0";
    // The bytes on disk count, not the stored progress.
    QTest::newRow("1 half on disk") << 1 << int(kMiB / 2) << kMiB << qint64(7) << "已接收:0.50MB  文件总大小:1.00MB"
                                    << "下载" << int(kMiB / 2) << int(kMiB) << "1 1048576 524288";
    // Stored before the server told the length: the total comes with the resumed reply.
    QTest::newRow("1 without a total") << 1 << int(kMiB / 2) << qint64(0) << qint64(7)
                                       << "已接收:0.50MB  文件总大小:--MB"
                                       << "下载" << 0 << 100 << "1 0 524288";
    // A missing file sends a partial download back to state 0 with progress 0, but the stored size
    // is kept.
    QTest::newRow("1 file gone") << 1 << -1 << kMiB << qint64(300) << "您还未下载该视频"
                                 << "下载" << 0 << 100 << "0 1048576 0";
    QTest::newRow("2 downloaded") << 2 << 1000 << qint64(1000) << qint64(1000) << "下载已完成"
                                  << "播放" << 1000 << 1000 << "2 1000 1000";
    QTest::newRow("2 file gone") << 2 << -1 << qint64(1000) << qint64(1000) << "您还未下载该视频"
                                 << "下载" << 0 << 100 << "0 1000 0";
    // In state 3 the size and progress are seconds, not bytes: 3725 is the total length and 59 the
    // time played, both on the bar and in the status.
    QTest::newRow("3 played") << 3 << 1000 << qint64(3725) << qint64(59) << "已播放:00:00:59  总时长:01:02:05"
                              << "播放" << 59 << 3725 << "3 3725 59";
    QTest::newRow("3 file gone") << 3 << -1 << qint64(3725) << qint64(59) << "您还未下载该视频"
                                 << "下载" << 0 << 100 << "0 3725 0";
    // A zero length gives "no time" for both times and a 0 of 100 bar, not a bar with a zero
    // maximum.
    QTest::newRow("3 without a length") << 3 << 1000 << qint64(0) << qint64(0) << "已播放:no time  总时长:no time"
                                        << "播放" << 0 << 100 << "3 0 0";
}

void TestLessonRow::stateFromDisk()
{
    QFETCH(int, choose);
    QFETCH(int, bytesOnDisk);
    QFETCH(qint64, size);
    QFETCH(qint64, progress);
    QFETCH(QString, status);
    QFETCH(QString, button);
    QFETCH(int, barValue);
    QFETCH(int, barMaximum);
    QFETCH(QString, storedAtEnd);

    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    const QString name = QStringLiteral("02-恒牙外形");
    if (bytesOnDisk >= 0)
        QVERIFY(fixture.placeLessonFile(name, QByteArray(bytesOnDisk, 'x')));
    auto shown = row(LessonListFixture::lesson(2, name, kDeadAddress.arg(name), choose, size, progress));

    QCOMPARE(LessonListFixture::status(shown.get()), status);
    QCOMPARE(LessonListFixture::playButton(shown.get())->text(), button);
    QCOMPARE(LessonListFixture::bar(shown.get())->value(), barValue);
    QCOMPARE(LessonListFixture::bar(shown.get())->maximum(), barMaximum);
    // A file an earlier version stored for the lesson's name is found where it lies.
    const QString folder = bytesOnDisk >= 0 ? fixture.lessonFolder(name) : fixture.rowFolder(2, name);
    QCOMPARE(shown->localFilePath(), folder + "/" + name + ".mp4");
    // Not downloaded: the lesson's folder is there for the download.
    QVERIFY(QFileInfo(fixture.lessonFolder(name)).isDir());

    shown.reset();
    // The row is destroyed first, so the comparison sees what was stored by the time the row is
    // gone.
    QCOMPARE(LessonListFixture::stored(2), storedAtEnd);
    // The stored folder is the row's folder even when the file was found in the lesson-name
    // folder.
    QCOMPARE(LessonListFixture::storedFolder(2), fixture.rowFolder(2, name));
}

void TestLessonRow::progress_data()
{
    QTest::addColumn<qint64>("storedSize");
    QTest::addColumn<QList<Report>>("reports");
    QTest::addColumn<QString>("statusStart");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("button");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("progress");
    QTest::addColumn<double>("barShare");
    QTest::addColumn<QString>("stored");

    // 5 MiB of 10 MiB gives a 0.5 bar and a stored "1 10485760 5242880". The first report is
    // written at once.
    QTest::newRow("fresh, half") << qint64(0) << QList<Report>{{5 * kMiB, 10 * kMiB, 0}} << "5.00MB/10.00MB 速度:" << 1
                                 << "暂停" << 10 * kMiB << 5 * kMiB << 0.5 << "1 10485760 5242880";
    // Every byte counted is not yet the end: only the downloader, which checks the file on disk
    // against the length announced, completes the lesson.
    QTest::newRow("fresh, all counted") << qint64(0)
                                        << QList<Report>{{5 * kMiB, 10 * kMiB, 0}, {10 * kMiB, 10 * kMiB, 0}}
                                        << "10.00MB/10.00MB 速度:" << 1 << "暂停" << 10 * kMiB << 10 * kMiB << 1.0
                                        << "1 10485760 5242880";
    // A resumed download counts the whole file: the bytes on disk first.
    QTest::newRow("resumed with the stored size")
        << 10 * kMiB << QList<Report>{{kMiB, 5 * kMiB, 5 * kMiB}} << "6.00MB/10.00MB 速度:" << 1 << "暂停" << 10 * kMiB
        << 6 * kMiB << 0.6 << "1 10485760 6291456";
    // With no stored size, the total comes from the reply: 5 MiB to come plus 5 MiB on disk gives
    // 10 MiB.
    QTest::newRow("resumed without a stored size")
        << qint64(0) << QList<Report>{{kMiB, 5 * kMiB, 5 * kMiB}} << "6.00MB/10.00MB 速度:" << 1 << "暂停" << 10 * kMiB
        << 6 * kMiB << 0.6 << "1 10485760 6291456";
    // 5 MiB received on top of 5 MiB on disk reaches the whole 10 MiB, but the state stays 1, as
    // in the all-counted row.
    QTest::newRow("resumed to the end") << 10 * kMiB << QList<Report>{{5 * kMiB, 5 * kMiB, 5 * kMiB}}
                                        << "10.00MB/10.00MB 速度:" << 1 << "暂停" << 10 * kMiB << 10 * kMiB << 1.0
                                        << "1 10485760 10485760";
    // A total of -1 leaves the size at 0 and shows "--MB". The bar stays at share 0 while the
    // received bytes are still stored.
    QTest::newRow("length unknown") << qint64(0) << QList<Report>{{kMiB, -1, 0}} << "1.00MB/--MB 速度:" << 1 << "暂停"
                                    << qint64(0) << kMiB << 0.0 << "1 0 1048576";
    // Beyond the bar's int range the bar is scaled, not wrapped.
    QTest::newRow("beyond 2 GiB") << qint64(0) << QList<Report>{{3072 * kMiB, 6144 * kMiB, 0}}
                                  << "3072.00MB/6144.00MB 速度:" << 1 << "暂停" << 6144 * kMiB << 3072 * kMiB << 0.5
                                  << "1 6442450944 3221225472";
    // Before any byte arrives the speed is 0.00KB/s and the remaining time is "--", since nothing
    // can be divided by it.
    QTest::newRow("no byte yet") << qint64(0) << QList<Report>{{0, 10 * kMiB, 0}}
                                 << "0.00MB/10.00MB 速度:0.00KB/s 已用时:" << 1 << "暂停" << 10 * kMiB << qint64(0)
                                 << 0.0 << "1 10485760 0";
}

void TestLessonRow::progress()
{
    QFETCH(qint64, storedSize);
    QFETCH(QList<Report>, reports);
    QFETCH(QString, statusStart);
    QFETCH(int, state);
    QFETCH(QString, button);
    QFETCH(qint64, size);
    QFETCH(qint64, progress);
    QFETCH(double, barShare);
    QFETCH(QString, stored);

    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    const QString name = QStringLiteral("02-恒牙外形");
    auto shown = row(LessonListFixture::lesson(2, name, kDeadAddress.arg(name), 0, storedSize));
    // Clicking the download button starts the download, and the button turns into 暂停 at once.
    QTest::mouseClick(LessonListFixture::playButton(shown.get()), Qt::LeftButton);
    QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("暂停"));

    // The reports arrive some time after the start, and before the failure of the dead
    // address does (the event loop does not run in between).
    QTest::qSleep(20);
    for (const Report &report : reports)
        shown->receiveUpdateDataProgress(report.current, report.total, report.fileSize);

    const QString text = LessonListFixture::status(shown.get());
    QVERIFY2(text.startsWith(statusStart), qPrintable(text));
    // With nothing received or no known length the remaining time cannot be worked out and shows
    // as "--"; otherwise it has minutes and seconds like the elapsed time.
    if (reports.last().current == 0 || reports.last().total < 0)
        QVERIFY2(text.endsWith(QStringLiteral("剩余:--")), qPrintable(text));
    else
        QVERIFY2(QRegularExpression(QStringLiteral("已用时:\\d+分\\d+秒 剩余:\\d+分\\d+秒$")).match(text).hasMatch(),
                 qPrintable(text));
    QCOMPARE(shown->state(), state);
    QCOMPARE(LessonListFixture::playButton(shown.get())->text(), button);
    QCOMPARE(shown->lesson()->videoSize, size);
    QCOMPARE(shown->lesson()->playbackProgress, progress);
    const QProgressBar *bar = LessonListFixture::bar(shown.get());
    QVERIFY(bar->maximum() > 0);
    // The bar is compared as a share of its maximum, because a scaled bar (as beyond 2 GiB) has a
    // different maximum from the byte count.
    QVERIFY2(qAbs(double(bar->value()) / bar->maximum() - barShare) < 0.001,
             qPrintable(QStringLiteral("%1/%2").arg(bar->value()).arg(bar->maximum())));
    // The first report and the completion are stored at once: a program killed mid-way
    // finds the lesson partly downloaded when it starts again.
    QCOMPARE(LessonListFixture::stored(2), stored);
}

void TestLessonRow::reportAfterCompletionChangesNothing()
{
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    const QString name = QStringLiteral("02-恒牙外形");
    LoopbackHttpServer server;
    QVERIFY(server.listen());
    // The server answers with 3 MiB, so the download really completes and the row reaches state 2
    // by itself.
    server.setReply(200, QByteArray(int(3 * kMiB), 'x'));
    auto shown = row(LessonListFixture::lesson(2, name, server.baseUrl() + QStringLiteral("lessons/x.mp4")));
    QTest::mouseClick(LessonListFixture::playButton(shown.get()), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(shown->state(), 2, kEventWaitMs);
    // The finished download keeps its own figures: its average speed, the time it took, nothing left.
    const QString finished = LessonListFixture::status(shown.get());
    const QRegularExpressionMatch figures =
        QRegularExpression(QStringLiteral("^3.00MB/3.00MB 速度:(\\d+\\.\\d\\d)KB/s 已用时:\\d+分\\d+秒 剩余:0分0秒$"))
            .match(finished);
    // A speed above zero shows that the completion kept the download's own figures and did not
    // clear them.
    QVERIFY2(figures.hasMatch() && figures.captured(1).toDouble() > 0, qPrintable(finished));

    // A late report after completion must leave the status, the state and the 播放 button as they
    // were.
    shown->receiveUpdateDataProgress(400, 1000, 0);
    QCOMPARE(LessonListFixture::status(shown.get()), finished);
    QCOMPARE(shown->state(), 2);
    QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("播放"));
}

void TestLessonRow::remainingTimeCountsTheBytesToCome()
{
    constexpr qint64 kGiB = 1024 * kMiB;
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    const QString name = QStringLiteral("02-恒牙外形");
    // A stored size of 20 GiB means half of it is on disk when the resumed reply reports 10 GiB
    // more.
    auto shown = row(LessonListFixture::lesson(2, name, kDeadAddress.arg(name), 0, 20 * kGiB));
    QTest::mouseClick(LessonListFixture::playButton(shown.get()), Qt::LeftButton);
    QTest::qSleep(20);
    // Half the file was on disk: 10 GiB less the one MiB received are still to come.
    shown->receiveUpdateDataProgress(kMiB, 10 * kGiB, 10 * kGiB);
    const QString text = LessonListFixture::status(shown.get());
    const QRegularExpressionMatch figures =
        QRegularExpression(QStringLiteral("^10241.00MB/20480.00MB 速度:(\\d+\\.\\d\\d)KB/s 已用时:\\d+分\\d+秒 "
                                          "剩余:(\\d+)分(\\d+)秒$"))
            .match(text);
    QVERIFY2(figures.hasMatch(), qPrintable(text));
    // The speed is shown in KB/s; multiplying by 1024 gives bytes per second for the expected
    // remaining time.
    const double bytesPerSecond = figures.captured(1).toDouble() * 1024;
    QVERIFY(bytesPerSecond > 0);
    const double expected = (10 * kGiB - kMiB) / bytesPerSecond;
    const int shownSeconds = figures.captured(2).toInt() * 60 + figures.captured(3).toInt();
    // The allowed gap is one second plus 1 %, because the shown speed is rounded to two decimals
    // and the seconds are whole.
    QVERIFY2(qAbs(shownSeconds - expected) <= 1 + expected / 100,
             qPrintable(QStringLiteral("%1 s shown, %2 s to come").arg(shownSeconds).arg(expected)));
}

void TestLessonRow::playRequestsAndPlayedTime()
{
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    const QString name = QStringLiteral("02-恒牙外形");
    QVERIFY(fixture.placeLessonFile(name, "clip"));
    // State 2 with a size of 4 bytes and a progress of 4: downloaded but never played.
    auto shown = row(LessonListFixture::lesson(2, name, kDeadAddress.arg(name), 2, 4, 4));
    QSignalSpy requests(shown.get(), &VideoTableWidgetCell::sendPlayVideo);
    const QString path = fixture.lessonFolder(name) + "/" + name + ".mp4";

    QTest::mouseClick(LessonListFixture::playButton(shown.get()), Qt::LeftButton);
    QCOMPARE(requests.count(), 1);
    // The request carries the file in the lesson's folder. Its second argument is 0 for the first
    // click.
    QCOMPARE(requests.at(0), (QVariantList{0, 0, path}));
    // Never played: it starts from the beginning.
    QCOMPARE(shown->getPlaybackPosition(), 0);

    // Its sizes are bytes, not times: while it plays for the first time the row knows no times.
    shown->setPlaying(true);
    QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("停止"));
    QCOMPARE(LessonListFixture::status(shown.get()), QStringLiteral("已播放:no time  总时长:no time"));
    QTest::mouseClick(LessonListFixture::playButton(shown.get()), Qt::LeftButton);
    QCOMPARE(requests.count(), 2);
    // The click while playing sends a second request, with 1 as its second argument instead of 0.
    QCOMPARE(requests.at(1), (QVariantList{0, 1, path}));

    // The player closed: the played time is shown and stored at once.
    shown->setPlayTimes(3725, 15, 59);
    shown->setPlaying(false);
    QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("播放"));
    QCOMPARE(LessonListFixture::status(shown.get()), QStringLiteral("已播放:00:00:59  总时长:01:02:05"));
    QCOMPARE(LessonListFixture::stored(2), QStringLiteral("3 3725 59"));
    // The next play starts from the 59 seconds just stored.
    QCOMPARE(shown->getPlaybackPosition(), 59);
}

void TestLessonRow::playedToTheEnd_data()
{
    QTest::addColumn<int>("reached");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("storedAtEnd");
    QTest::addColumn<int>("startsAt");
    // The player's clock runs on past the last picture.
    QTest::newRow("clock past the end") << 32 << "已播放:00:00:30  总时长:00:00:30"
                                        << "3 30 30" << 0;
    // Reaching exactly the length counts as played through, so the next play starts at 0.
    QTest::newRow("at the end") << 30 << "已播放:00:00:30  总时长:00:00:30"
                                << "3 30 30" << 0;
    // The position counts whole seconds: the last one is the end.
    QTest::newRow("in the last second") << 29 << "已播放:00:00:29  总时长:00:00:30"
                                        << "3 30 29" << 0;
    // Two seconds before the end is not the end: the next play resumes at 28.
    QTest::newRow("two seconds before") << 28 << "已播放:00:00:28  总时长:00:00:30"
                                        << "3 30 28" << 28;
}

void TestLessonRow::playedToTheEnd()
{
    QFETCH(int, reached);
    QFETCH(QString, status);
    QFETCH(QString, storedAtEnd);
    QFETCH(int, startsAt);
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    const QString name = QStringLiteral("02-恒牙外形");
    QVERIFY(fixture.placeLessonFile(name, "clip"));
    // State 3 with a length of 30 seconds and 12 played, so the row resumes at 12 before this
    // play.
    auto shown = row(LessonListFixture::lesson(2, name, kDeadAddress.arg(name), 3, 30, 12));
    QCOMPARE(shown->getPlaybackPosition(), 12);
    shown->setPlaying(true);
    // The played time is given while the row is playing, and only applied when playing stops.
    shown->setPlayTimes(30, 1066, reached);
    shown->setPlaying(false);
    QCOMPARE(LessonListFixture::status(shown.get()), status);
    QCOMPARE(LessonListFixture::stored(2), storedAtEnd);
    // The bar never goes past the 30-second length, even when the clock reports 32.
    QCOMPARE(LessonListFixture::bar(shown.get())->value(), qMin(reached, 30));
    // Played to its end, the next 播放 starts from the beginning.
    QCOMPARE(shown->getPlaybackPosition(), startsAt);
}

void TestLessonRow::downloadAgainRemovesTheFile()
{
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    const QString name = QStringLiteral("02-恒牙外形");
    QVERIFY(fixture.placeLessonFile(name, "clip"));
    auto shown = row(LessonListFixture::lesson(2, name, kDeadAddress.arg(name), 3, 60, 30));

    QTest::mouseClick(LessonListFixture::againButton(shown.get()), Qt::LeftButton);
    // Gone, or begun again from byte 0.
    QCOMPARE(QFileInfo(shown->localFilePath()).size(), qint64(0));
    QCOMPARE(shown->state(), 0);
    QCOMPARE(LessonListFixture::status(shown.get()), QStringLiteral("您还未下载该视频"));
    // Only the stored state is checked, since the size and progress after download-again are not
    // fixed here.
    QCOMPARE(LessonListFixture::stored(2).left(1), QStringLiteral("0"));
}

void TestLessonRow::stateThatCannotBeStoredIsTold_data()
{
    QTest::addColumn<bool>("readOnly"); // else the disk is full
    QTest::addColumn<QString>("notice");
    QTest::newRow("bank read-only") << true << "课程的下载和播放进度没有保存:题库文件或其所在的文件夹不能写入.";
    QTest::newRow("disk full") << false << "课程的下载和播放进度没有保存:磁盘空间不足.";
}

void TestLessonRow::stateThatCannotBeStoredIsTold()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, notice);
    // Notices are reset at both ends of the test, so only those raised by this test's clicks are
    // counted.
    SaveFailureBoxes::reset();
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    const QString name = QStringLiteral("02-恒牙外形");
    QVERIFY(fixture.placeLessonFile(name, "clip"));
    auto shown = row(LessonListFixture::lesson(2, name, kDeadAddress.arg(name), 3, 60, 30));
    const QString before = LessonListFixture::stored(2);
    if (readOnly)
        QVERIFY(fixture.reopenReadOnly());
    else
        QVERIFY(SmallBankCopy::failWritesAsOnAFullDisk({"vCateList"}));
    QTest::mouseClick(LessonListFixture::againButton(shown.get()), Qt::LeftButton);
    // Two failed saves in a row must still give one notice, not one per failure.
    QTest::mouseClick(LessonListFixture::againButton(shown.get()), Qt::LeftButton);

    QCOMPARE(SaveFailureBoxes::shown(), QStringList{notice});
    // A failed write leaves the bank's stored state exactly as it was before the clicks.
    QCOMPARE(LessonListFixture::stored(2), before);
    shown.reset();
    SaveFailureBoxes::reset();
}

void TestLessonRow::unusableNamesWriteNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("slash only") << "/";
    QTest::newRow("climbing") << "../../x";
    QTest::newRow("drive") << "a:b";
    QTest::newRow("backslashes") << "..\\..\\x";
}

void TestLessonRow::unusableNamesWriteNothing()
{
    QFETCH(QString, name);
    LessonListFixture fixture;
    QVERIFY(fixture.isOpen());
    const QString videoData = QDir::cleanPath(fixture.folder() + "/VideoData");
    // The bank folder's top-level entries are recorded before the row exists, to compare against
    // after it is gone.
    const QStringList before = QDir(fixture.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // The download address does not use the name, so only the name's handling is tested.
    auto shown = row(LessonListFixture::lesson(2, name, kDeadAddress.arg(QStringLiteral("x")), 2, 4, 4));

    // Whatever the name, the row keeps to its own folder in one folder directly under VideoData, or to none.
    const QString folder = shown->lesson()->folder;
    if (!folder.isEmpty())
        QCOMPARE(QFileInfo(QFileInfo(folder).absolutePath()).absolutePath(), videoData);
    QCOMPARE(shown->state(), 0);
    QTest::mouseClick(LessonListFixture::playButton(shown.get()), Qt::LeftButton);
    if (folder.isEmpty()) {
        // A row with no folder refuses the download with this status and keeps its 下载 button.
        QCOMPARE(LessonListFixture::status(shown.get()), QStringLiteral("视频地址无效,无法下载."));
        QCOMPARE(LessonListFixture::playButton(shown.get())->text(), QStringLiteral("下载"));
    }
    shown.reset();
    QStringList after = QDir(fixture.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // VideoData may be created by the fixture or the row, so it is left out; nothing else may
    // appear or vanish at the top level.
    after.removeAll(QStringLiteral("VideoData"));
    QCOMPARE(after, before);
    // A name that leaves no folder gets nothing on disk at all.
    QDirIterator written(videoData, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    if (folder.isEmpty())
        QVERIFY2(!written.hasNext(), qPrintable(written.next()));
}

QTEST_MAIN(TestLessonRow)
#include "TestLessonRow.moc"
