/*
 * Runs the built lessonserver tool as a child process on a temporary folder holding one lesson and
 * downloads from it with DownLoadVideoFilesQThread. init writes the lesson, startServer launches
 * the server and reads its address from the first line it prints, and cleanup stops the process
 * before the folder goes. The tests cover a download stopped and resumed to completion, a 404 for
 * a lesson that is not there, and arguments the server must reject.
 */
#include "support/BuildTree.h"
#include "support/EventWait.h"
#include "support/TempWorkDir.h"
#include "video/DownLoadVideoFilesQThread.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

// The demo subject's lesson server as the program meets it: a lesson named in Chinese at the
// address the bank gives, paused and resumed over the server's own ranges at its set pace.
class TestLessonServer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lessonPausedAndResumed();
    void unknownLessonIsNotFound();
    void badArguments_data();
    void badArguments();

private:
    // Starts the server on the folder with the extra arguments and returns its address, "" on failure.
    QString startServer(const QStringList &extra);

    QScopedPointer<TempWorkDir> m_folder;
    QProcess m_server;
    QByteArray m_lesson;
};

void TestLessonServer::init()
{
    // Each test gets a fresh work folder; mkpath works relative to the current folder, and the
    // server is later given the same served folder through m_folder->filePath.
    m_folder.reset(new TempWorkDir);
    QVERIFY(QDir().mkpath(QStringLiteral("served")));
    QVERIFY(QDir().mkpath(QStringLiteral("VideoData/01")));
    m_lesson.clear();
    // 40,000 bytes of a varying pattern rather than a single value, so bytes put in the wrong
    // place by the resumed transfer show in the final comparison.
    for (int i = 0; i < 40000; ++i)
        m_lesson.append(char(i * 31 % 251));
    QFile file(QStringLiteral("served/01-牙体解剖概论.mp4"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(m_lesson), qint64(m_lesson.size()));
}

void TestLessonServer::cleanup()
{
    // The server is killed only if still running, and before the work folder is released, so it no
    // longer serves from that folder.
    if (m_server.state() != QProcess::NotRunning) {
        m_server.kill();
        m_server.waitForFinished(kEventWaitMs);
    }
    m_folder.reset();
}

QString TestLessonServer::startServer(const QStringList &extra)
{
    m_server.start(BuildTree::builtFile(QStringLiteral("tools/lessonserver/lessonserver")),
                   QStringList{m_folder->filePath(QStringLiteral("served"))} + extra);
    if (!m_server.waitForStarted(kEventWaitMs) || !m_server.waitForReadyRead(kEventWaitMs))
        return QString();
    const QString line = QString::fromUtf8(m_server.readLine()).trimmed();
    const int at = line.indexOf(QLatin1String("http://"));
    return at < 0 ? QString() : line.mid(at);
}

void TestLessonServer::lessonPausedAndResumed()
{
    // 40 KB at 10 KB/s: four seconds, time enough to pause on the way.
    const QString base =
        startServer({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--rate"), QStringLiteral("10")});
    QVERIFY2(base.endsWith(QLatin1String("/lessons/")), qPrintable(base));
    const QString address = base + QStringLiteral("01-牙体解剖概论.mp4");
    const QString folder = m_folder->filePath(QStringLiteral("VideoData/01"));
    DownLoadVideoFilesQThread downloader;
    QSignalSpy completed(&downloader, &DownLoadVideoFilesQThread::sendDownloadCompleted);
    QSignalSpy progress(&downloader, &DownLoadVideoFilesQThread::sendUpdateDataProgress);
    // The first call starts the transfer; stop() comes as soon as any bytes are on disk, and the
    // file's size at that point is what the second call must resume from.
    QCOMPARE(downloader.downloadFile(address, folder), int(DownLoadVideoFilesQThread::Started));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(downloader.localFilePath()).size() > 0, kEventWaitMs);
    downloader.stop();
    const qint64 paused = QFileInfo(downloader.localFilePath()).size();
    QVERIFY2(paused < m_lesson.size(), "the pace set did not hold the download back");

    // Only the resumed transfer's progress signals are kept.
    progress.clear();
    QCOMPARE(downloader.downloadFile(address, folder), int(DownLoadVideoFilesQThread::Started));
    QTRY_COMPARE_WITH_TIMEOUT(completed.count(), 1, kEventWaitMs);
    QCOMPARE(downloader.localFilePath(), folder + QStringLiteral("/01-牙体解剖概论.mp4"));
    QFile file(downloader.localFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == m_lesson);
    // The resumed transfer knew the whole length from the start.
    QVERIFY(!progress.isEmpty());
    // In the first progress signal, arguments 1 and 2 add up to the lesson's 40,000 bytes, and
    // argument 2 equals the bytes kept from the pause.
    QCOMPARE(progress.first().at(1).toLongLong() + progress.first().at(2).toLongLong(), qint64(m_lesson.size()));
    QCOMPARE(progress.first().at(2).toLongLong(), paused);
}

void TestLessonServer::unknownLessonIsNotFound()
{
    const QString base = startServer({QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(!base.isEmpty());
    DownLoadVideoFilesQThread downloader;
    QSignalSpy failed(&downloader, &DownLoadVideoFilesQThread::sendDownloadFailed);
    QCOMPARE(downloader.downloadFile(base + QStringLiteral("02-恒牙外形.mp4"),
                                     m_folder->filePath(QStringLiteral("VideoData/01"))),
             int(DownLoadVideoFilesQThread::Started));
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kEventWaitMs);
    QCOMPARE(failed.first().first().toString(), QStringLiteral("HTTP 404"));
    // A 404 must leave no partial file behind.
    QVERIFY(!QFileInfo::exists(downloader.localFilePath()));
}

void TestLessonServer::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no folder") << QStringList();
    QTest::newRow("missing folder") << QStringList{QStringLiteral("missing")};
    QTest::newRow("port out of range") << QStringList{QStringLiteral("served"), QStringLiteral("--port"),
                                                      QStringLiteral("70000")};
    QTest::newRow("negative rate") << QStringList{QStringLiteral("served"), QStringLiteral("--rate"),
                                                  QStringLiteral("-5")};
}

// Each row's arguments must make the server exit non-zero with something on standard error; the
// folder names are relative to this process's current folder, which the child inherits.
void TestLessonServer::badArguments()
{
    QFETCH(QStringList, arguments);
    QProcess server;
    server.start(BuildTree::builtFile(QStringLiteral("tools/lessonserver/lessonserver")), arguments);
    QVERIFY(server.waitForFinished(kEventWaitMs));
    QVERIFY(server.exitCode() != 0);
    QVERIFY(!server.readAllStandardError().isEmpty());
}

QTEST_GUILESS_MAIN(TestLessonServer)
#include "TestLessonServer.moc"
