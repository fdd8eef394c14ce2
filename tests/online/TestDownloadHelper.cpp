/*
 * Exercises the network helper DownLoadQThread against a LoopbackHttpServer that each test sets up
 * with routes (body, status, headers, partial sends, held-open connections, trickling). The tests
 * watch the helper's signals sendDownFileFinish, sendNetworkError, sendUpdateDataProgress and
 * sendGetJsonFinish through QSignalSpy, then check what the folders hold. Each test function and
 * data row runs in a fresh TempWorkDir made by init, so relative paths such as IniFilePath resolve
 * inside it. The later tests turn to the helper's static folder routines: copyDirectoryFiles,
 * removeDirWithContent, removeDirInBackground and moveAside. setAssumedFreeBytes is static, so
 * cleanup sets it back to -1 before the next test.
 */
#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "online/DownLoadQThread.h"
#include "online/PackageUnpacker.h"
#include "support/DownloadFileNames.h"
#include "support/EventWait.h"
#include "support/FileSizeLimit.h"
#include "support/LoopbackHttpServer.h"
#include "support/OtherCopysFolderHold.h"
#include "support/TempWorkDir.h"

#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

// The network helper: a download becomes its file only when it arrived whole; every
// failure leaves no file and one error; JSON replies come whole or not at all; the
// folder copy and removal never follow a link.
class TestDownloadHelper : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void downloadIntoNewNestedFolder();
    void decodedChineseFileName();
    void chunkedBodyWithoutLength();
    void failedDownloadsLeaveNoFile_data();
    void failedDownloadsLeaveNoFile();
    void deletedWhileDownloading();
    void twoDownloadsOfOnePackage();
    void noStartWhileAnotherCopyEmptiesTheFolder();
    void refusedRequests_data();
    void refusedRequests();
    void secondRequestWhileOneRuns();
    void writeFailure();
    void roomIsCheckedBeforeWriting_data();
    void roomIsCheckedBeforeWriting();
    void jsonUnreachable();
    void jsonBodyArrivesWithItsQuery();
    void jsonOverTheCap_data();
    void jsonOverTheCap();
    void copyWithAndWithoutOverwrite();
    void overwriteReplacesOnlyWhatChanged_data();
    void overwriteReplacesOnlyWhatChanged();
    void copySkipsLinks();
    void removeLeavesWhatLinksLeadTo();
    void removeWalksDeepTrees_data();
    void removeWalksDeepTrees();
    void removeInBackground();
    void removeInBackgroundBesideAnotherCopysCleanUp();
    void moveAsideNames_data();
    void moveAsideNames();

private:
    static QByteArray readFile(const QString &path);
    static bool writeFile(const QString &path, const QByteArray &bytes);

    QScopedPointer<TempWorkDir> m_program;
    QScopedPointer<LoopbackHttpServer> m_server;
};

namespace
{
// Builds 300000 bytes that cycle through 'a' to 'z', so byte i is 'a' + i % 26 and byte 27 is 'b'.
// The body is large enough to span many reads and to be cut by sendOnly at 10, 50000 or 100000
// bytes. Because of the repeating pattern, a dropped or shifted range makes the comparison with
// the saved file fail.
QByteArray packageBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 300000; ++i)
        bytes.append(char('a' + i % 26));
    return bytes;
}
} // namespace

// Registers QNetworkReply::NetworkError so QSignalSpy can store sendNetworkError's argument, which
// the tests read back with value<QNetworkReply::NetworkError>(). It then makes a fresh working
// folder and a listening server for every test and every data row.
void TestDownloadHelper::init()
{
    qRegisterMetaType<QNetworkReply::NetworkError>();
    m_program.reset(new TempWorkDir);
    m_server.reset(new LoopbackHttpServer);
    QVERIFY(m_server->listen());
}

// Undoes the free-space override from roomIsCheckedBeforeWriting, which would otherwise carry into
// later tests. The server is stopped before the working folder is removed.
void TestDownloadHelper::cleanup()
{
    DownLoadQThread::setAssumedFreeBytes(-1);
    m_server.reset();
    m_program.reset();
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// expected empty body.
QByteArray TestDownloadHelper::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, so callers can name paths like from/sub/b.txt or
// to/b.txt/inside.txt directly. It returns true only if every byte was written.
bool TestDownloadHelper::writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The destination mixes a backslash with slashes, and none of its three folders exists yet. The
// folders must be created, the reported path must come back with forward slashes, and the last
// folder must hold only the finished file, with no part file beside it.
void TestDownloadHelper::downloadIntoNewNestedFolder()
{
    LoopbackHttpServer::Route route;
    route.body = packageBytes();
    m_server->setRoute("/p/installnew_a.zip", route);
    DownLoadQThread helper;
    QSignalSpy done(&helper, &DownLoadQThread::sendDownFileFinish);
    QSignalSpy failed(&helper, &DownLoadQThread::sendNetworkError);
    QSignalSpy progress(&helper, &DownLoadQThread::sendUpdateDataProgress);
    // A return of 0 only means the request started; the outcome arrives later through the signals.
    QCOMPARE(helper.downloadFile(m_server->baseUrl() + "p/installnew_a.zip", "one\\two/three"), 0);
    QVERIFY(done.wait(kEventWaitMs));
    const QFileInfo path(done.first().first().toString());
    QCOMPARE(path.path(), QString("one/two/three"));
    // isDownloadOf is used rather than equality because the helper may give the file a name of its
    // own; twoDownloadsOfOnePackage shows that two downloads of one package get different paths.
    QVERIFY2(DownloadFileNames::isDownloadOf(path.fileName(), "installnew_a.zip"), qPrintable(path.fileName()));
    QCOMPARE(readFile(path.filePath()), route.body);
    QCOMPARE(QDir("one/two/three").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{path.fileName()});
    QCOMPARE(failed.count(), 0);
    QVERIFY(!progress.isEmpty());
    // The last progress report carries the bytes received as its first argument, here the full
    // 300000.
    QCOMPARE(progress.last().at(0).toLongLong(), qlonglong(route.body.size()));
}

// The route is registered under the percent-encoded name and requested in that encoded form. The
// file saved on disk must carry the decoded name, and packageStem must turn that name into the
// subject folder name without .zip.
void TestDownloadHelper::decodedChineseFileName()
{
    LoopbackHttpServer::Route route;
    route.body = "zip";
    const QByteArray encoded = QUrl::toPercentEncoding("installnew_N11_全国_口腔执业医师.zip");
    m_server->setRoute("/" + encoded, route);
    DownLoadQThread helper;
    QSignalSpy done(&helper, &DownLoadQThread::sendDownFileFinish);
    QCOMPARE(helper.downloadFile(m_server->baseUrl() + QString::fromLatin1(encoded), "IniFilePath"), 0);
    QVERIFY(done.wait(kEventWaitMs));
    const QFileInfo path(done.first().first().toString());
    QCOMPARE(path.path(), QString("IniFilePath"));
    QVERIFY2(DownloadFileNames::isDownloadOf(path.fileName(), "installnew_N11_全国_口腔执业医师.zip"),
             qPrintable(path.fileName()));
    // The subject's folder is named as the package names it.
    QCOMPARE(PackageUnpacker::packageStem(path.fileName()), QString("installnew_N11_全国_口腔执业医师"));
    QCOMPARE(readFile(path.filePath()), QByteArray("zip"));
}

// With chunked transfer the server sends no Content-Length, so the helper cannot know the size in
// advance; it must still finish with all 300000 bytes.
void TestDownloadHelper::chunkedBodyWithoutLength()
{
    LoopbackHttpServer::Route route;
    route.body = packageBytes();
    route.chunked = true;
    m_server->setRoute("/c.zip", route);
    DownLoadQThread helper;
    QSignalSpy done(&helper, &DownLoadQThread::sendDownFileFinish);
    QCOMPARE(helper.downloadFile(m_server->baseUrl() + "c.zip", "IniFilePath"), 0);
    QVERIFY(done.wait(kEventWaitMs));
    QCOMPARE(readFile(done.first().first().toString()), route.body);
}

// Each row is one way for a download to fail. A body cut at 100000 of 300000 bytes by a closed
// connection. Three error statuses whose bodies must not be saved. A server that is gone. Two
// stalls with the connection held open, one after 0 bytes and one after 100000.
void TestDownloadHelper::failedDownloadsLeaveNoFile_data()
{
    QTest::addColumn<LoopbackHttpServer::Route>("route");
    QTest::addColumn<bool>("unreachable");

    LoopbackHttpServer::Route dropped;
    dropped.body = packageBytes();
    dropped.sendOnly = 100000;
    QTest::newRow("connection dropped midway") << dropped << false;
    // A chunked body cut by a closed connection is not here: Qt's network layer takes such a
    // close for the body's end now and then, and without a length nothing shows the loss. The
    // package's own checks refuse the truncated file then.
    LoopbackHttpServer::Route missing;
    missing.status = 404;
    missing.body = "<html>not found</html>";
    QTest::newRow("404") << missing << false;
    LoopbackHttpServer::Route moved;
    moved.status = 302;
    // The 302 points elsewhere; the test expects one sendNetworkError and no file, not a download
    // from the new location.
    moved.headers = {{"Location", "http://127.0.0.1:9/elsewhere.zip"}};
    moved.body = "moved";
    QTest::newRow("302") << moved << false;
    LoopbackHttpServer::Route failing;
    failing.status = 500;
    failing.body = "error page";
    QTest::newRow("500") << failing << false;
    // A default route; because unreachable is true, the test destroys the server before the
    // request, so this route is never served.
    QTest::newRow("unreachable") << LoopbackHttpServer::Route() << true;
    LoopbackHttpServer::Route silent;
    silent.body = packageBytes();
    silent.sendOnly = 0;
    silent.holdOpen = true;
    QTest::newRow("stalls after its headers") << silent << false;
    // Copies the dropped row, so the body still stops at 100000 bytes, but the connection stays
    // open instead of closing.
    LoopbackHttpServer::Route stalled = dropped;
    stalled.holdOpen = true;
    QTest::newRow("stalls midway") << stalled << false;
}

void TestDownloadHelper::failedDownloadsLeaveNoFile()
{
    QFETCH(LoopbackHttpServer::Route, route);
    QFETCH(bool, unreachable);

    // The time limit ends the stalled rows; none of the others comes near it.
    PublicData::writeConfig(PublicIniData::instance()->webServiceRequestTimeoutMs, "1500");
    m_server->setRoute("/x.zip", route);
    // The address is built before the unreachable row destroys the server, because baseUrl needs a
    // live server.
    const QString address = m_server->baseUrl() + "x.zip";
    if (unreachable)
        m_server.reset();
    // A file named x.zip already sits in the folder, so each row also checks that the failed
    // download neither overwrites it nor removes it.
    QVERIFY(writeFile("IniFilePath/x.zip", "an older download"));
    DownLoadQThread helper;
    QSignalSpy done(&helper, &DownLoadQThread::sendDownFileFinish);
    QSignalSpy failed(&helper, &DownLoadQThread::sendNetworkError);
    QCOMPARE(helper.downloadFile(address, "IniFilePath"), 0);
    QVERIFY(failed.wait(kEventWaitMs));
    // The short wait after the first error gives a second error time to arrive, so the count of 1
    // proves each failure is reported exactly once.
    QTest::qWait(50);
    QCOMPARE(failed.count(), 1);
    QVERIFY(failed.first().first().value<QNetworkReply::NetworkError>() != QNetworkReply::NoError);
    QCOMPARE(done.count(), 0);
    // What stood there before is all there is: a failed download leaves nothing, and replaces nothing.
    QCOMPARE(QDir("IniFilePath").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"x.zip"});
    QCOMPARE(readFile("IniFilePath/x.zip"), QByteArray("an older download"));
    QVERIFY(!helper.isRunning());
}

// The server sends 50000 bytes and then holds the connection, and the helper is deleted
// mid-transfer. Deleting it must remove the part file and emit neither signal, leaving the folder
// empty.
void TestDownloadHelper::deletedWhileDownloading()
{
    LoopbackHttpServer::Route held;
    held.body = packageBytes();
    held.sendOnly = 50000;
    held.holdOpen = true;
    m_server->setRoute("/held.zip", held);
    auto *helper = new DownLoadQThread;
    QSignalSpy done(helper, &DownLoadQThread::sendDownFileFinish);
    QSignalSpy failed(helper, &DownLoadQThread::sendNetworkError);
    QCOMPARE(helper->downloadFile(m_server->baseUrl() + "held.zip", "IniFilePath"), 0);
    // Polls until 50000 bytes are on disk, so the deletion meets a partial file rather than a
    // request not yet begun.
    QTRY_COMPARE_WITH_TIMEOUT(DownloadFileNames::partSize("IniFilePath", "held.zip"), qint64(50000), kEventWaitMs);
    delete helper;
    QCOMPARE(QDir("IniFilePath").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(done.count(), 0);
    QCOMPARE(failed.count(), 0);
}

// Two downloads of one package side by side, as two copies of the program make them: each
// arrives whole in a file of its own.
void TestDownloadHelper::twoDownloadsOfOnePackage()
{
    // 30000 bytes every 20 ms splits the 300000-byte body into ten steps, about 200 ms in all.
    // That keeps both downloads in progress at the same time.
    LoopbackHttpServer::Route slow;
    slow.body = packageBytes();
    slow.trickleBytes = 30000;
    slow.trickleMs = 20;
    m_server->setRoute("/installnew_a.zip", slow);
    DownLoadQThread first;
    DownLoadQThread second;
    QSignalSpy firstDone(&first, &DownLoadQThread::sendDownFileFinish);
    QSignalSpy secondDone(&second, &DownLoadQThread::sendDownFileFinish);
    QSignalSpy firstFailed(&first, &DownLoadQThread::sendNetworkError);
    QSignalSpy secondFailed(&second, &DownLoadQThread::sendNetworkError);
    QCOMPARE(first.downloadFile(m_server->baseUrl() + "installnew_a.zip", "IniFilePath"), 0);
    QCOMPARE(second.downloadFile(m_server->baseUrl() + "installnew_a.zip", "IniFilePath"), 0);
    // Right after both starts there are two part files side by side, one per helper, so neither
    // writes into the other's.
    QCOMPARE(DownloadFileNames::partsOf("IniFilePath", "installnew_a.zip").size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!first.isRunning() && !second.isRunning(), kEventWaitMs);

    QCOMPARE(firstFailed.count() + secondFailed.count(), 0);
    QCOMPARE(firstDone.count(), 1);
    QCOMPARE(secondDone.count(), 1);
    const QString firstPath = firstDone.first().first().toString();
    const QString secondPath = secondDone.first().first().toString();
    // Distinct final paths show that the second download to finish did not replace the first one's
    // file.
    QVERIFY(firstPath != secondPath);
    QCOMPARE(readFile(firstPath), slow.body);
    QCOMPARE(readFile(secondPath), slow.body);
    // Once both have finished, no part file of the package remains.
    QCOMPARE(DownloadFileNames::partsOf("IniFilePath", "installnew_a.zip"), QStringList());
}

// While another copy's start empties the download folder, a download does not start, at once
// and with the reason; the window never waits for the other copy.
void TestDownloadHelper::noStartWhileAnotherCopyEmptiesTheFolder()
{
    QVERIFY(QDir().mkpath("IniFilePath"));
    m_server->setRoute("/installnew_a.zip", LoopbackHttpServer::Route());
    // Holds the absolute download folder the way another running copy does while it empties it.
    OtherCopysFolderHold other(QFileInfo("IniFilePath").absoluteFilePath(), 10000);
    QVERIFY(other.isHeld());
    DownLoadQThread helper;
    // The -1 comes back at once. isHeld still being true right after the call shows the call did
    // not wait for the hold to end.
    QCOMPARE(helper.downloadFile(m_server->baseUrl() + "installnew_a.zip", "IniFilePath"), -1);
    QVERIFY2(other.isHeld(), "the download waited for the other copy");
    QCOMPARE(helper.getErrorString(), QStringLiteral("另一个运行中的程序正在清理下载文件夹,请稍后再试"));
    QVERIFY(!helper.isRunning());
    QCOMPARE(QDir("IniFilePath").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    other.letGo();
    QSignalSpy done(&helper, &DownLoadQThread::sendDownFileFinish);
    // After letGo the same helper starts the same download and finishes it, so the refusal left
    // nothing behind that blocks a retry.
    QCOMPARE(helper.downloadFile(m_server->baseUrl() + "installnew_a.zip", "IniFilePath"), 0);
    QVERIFY(done.wait(kEventWaitMs));
}

// Each row is an address the helper must refuse before any request goes out. The cases are: no
// file name, a dot or an encoded dot-dot as the name, an encoded slash, backslash or colon inside
// the name, schemes other than http, and an empty address.
void TestDownloadHelper::refusedRequests_data()
{
    QTest::addColumn<QString>("path"); // after the server's address, or a whole address
    QTest::newRow("no file name") << "dir/";
    QTest::newRow("dot") << "dir/.";
    QTest::newRow("dot dot, encoded") << "dir/%2E%2E";
    QTest::newRow("encoded slash") << "dir/..%2Fx.zip";
    QTest::newRow("encoded backslash") << "dir/..%5Cx.zip";
    QTest::newRow("colon") << "dir/c%3Ax.zip";
    QTest::newRow("file scheme") << "file:///etc/passwd";
    QTest::newRow("ftp scheme") << "ftp://127.0.0.1/x.zip";
    QTest::newRow("empty") << "";
}

void TestDownloadHelper::refusedRequests()
{
    QFETCH(QString, path);
    // Rows that already hold a scheme, and the empty row, are used as they stand; the rest are
    // appended to the server's base address.
    const QString address = path.contains("://") || path.isEmpty() ? path : m_server->baseUrl() + path;
    DownLoadQThread helper;
    QSignalSpy failed(&helper, &DownLoadQThread::sendNetworkError);
    QCOMPARE(helper.downloadFile(address, "IniFilePath"), -1);
    QVERIFY(!helper.getErrorString().isEmpty());
    QVERIFY(!helper.isRunning());
    // The short wait lets any request that slipped out reach the server; zero recorded requests
    // proves the refusal came before the network.
    QTest::qWait(50);
    QCOMPARE(m_server->requests().size(), 0);
    // No .zip file may appear at the top of the working folder either.
    QCOMPARE(QDir(m_program->path()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden).filter(".zip"),
             QStringList());
    // A refusal shows only in the return value and the error string, never through
    // sendNetworkError.
    QCOMPARE(failed.count(), 0);
}

// The first download is held open after 10 bytes, so the helper stays busy. A JSON request and a
// second download are then both refused with -1, and the refused download leaves no part file.
void TestDownloadHelper::secondRequestWhileOneRuns()
{
    LoopbackHttpServer::Route held;
    held.body = packageBytes();
    held.sendOnly = 10;
    held.holdOpen = true;
    m_server->setRoute("/held.zip", held);
    DownLoadQThread helper;
    QCOMPARE(helper.downloadFile(m_server->baseUrl() + "held.zip", "IniFilePath"), 0);
    QCOMPARE(helper.getJson(m_server->baseUrl() + "list.php"), -1);
    QCOMPARE(helper.downloadFile(m_server->baseUrl() + "other.zip", "IniFilePath"), -1);
    QVERIFY(helper.isRunning());
    QCOMPARE(DownloadFileNames::partsOf("IniFilePath", "other.zip"), QStringList());
}

void TestDownloadHelper::writeFailure()
{
    LoopbackHttpServer::Route route;
    route.body = packageBytes();
    m_server->setRoute("/big.zip", route);
    DownLoadQThread helper;
    QSignalSpy done(&helper, &DownLoadQThread::sendDownFileFinish);
    QSignalSpy failed(&helper, &DownLoadQThread::sendNetworkError);

    // A file-size limit below the body: the write past it fails while the rest of the
    // test process writes nothing.
    bool ended = false;
    {
        // The limit lasts only for this block. The wait's result is kept in ended and checked
        // after the block, so no test output is written while the limit is active.
        FileSizeLimit limit(64 * 1024);
        QVERIFY(limit.active());
        QCOMPARE(helper.downloadFile(m_server->baseUrl() + "big.zip", "IniFilePath"), 0);
        ended = failed.wait(kEventWaitMs);
    }

    QVERIFY(ended);
    QCOMPARE(failed.count(), 1);
    // The error code is the helper's own kLocalFailure, not a network code from Qt.
    QCOMPARE(failed.first().first().value<QNetworkReply::NetworkError>(), DownLoadQThread::kLocalFailure);
    QVERIFY2(helper.getErrorString().contains("write"), qPrintable(helper.getErrorString()));
    // The system's own text for the log, its cause in the learner's words.
    QVERIFY2(helper.getErrorString().contains("File too large"), qPrintable(helper.getErrorString()));
    // failedOnDisk and failureWords give the caller the short disk-space message, separate from
    // the detailed error string.
    QVERIFY(helper.failedOnDisk());
    QCOMPARE(helper.failureWords(), QStringLiteral("磁盘空间不足"));
    QCOMPARE(done.count(), 0);
    // The part file that the limit cut short is removed as well.
    QCOMPARE(QDir("IniFilePath").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// spareBytes is added to the unpacker's reserve. A spare of exactly 300000, the body's size, fits.
// 299999 is a byte short, and 0 leaves only the reserve.
void TestDownloadHelper::roomIsCheckedBeforeWriting_data()
{
    QTest::addColumn<qint64>("spareBytes"); // free bytes beyond the reserve the unpacking keeps
    QTest::addColumn<bool>("downloaded");
    const qint64 body = packageBytes().size();
    QTest::newRow("room for the package") << body << true;
    QTest::newRow("a byte short") << body - 1 << false;
    QTest::newRow("only the reserve") << qint64(0) << false;
}

void TestDownloadHelper::roomIsCheckedBeforeWriting()
{
    QFETCH(qint64, spareBytes);
    QFETCH(bool, downloaded);
    LoopbackHttpServer::Route route;
    route.body = packageBytes();
    m_server->setRoute("/big.zip", route);
    // Replaces the real free-space figure for every helper until cleanup passes -1. Here the
    // figure is keepFreeBytes plus the row's spare, so for the first row it is the reserve plus
    // 300000.
    DownLoadQThread::setAssumedFreeBytes(PackageUnpacker::Limits().keepFreeBytes + spareBytes);
    DownLoadQThread helper;
    QSignalSpy done(&helper, &DownLoadQThread::sendDownFileFinish);
    QSignalSpy failed(&helper, &DownLoadQThread::sendNetworkError);
    QSignalSpy progress(&helper, &DownLoadQThread::sendUpdateDataProgress);

    QCOMPARE(helper.downloadFile(m_server->baseUrl() + "big.zip", "IniFilePath"), 0);
    // Waits for whichever signal the row expects: sendDownFileFinish when the package fits,
    // sendNetworkError when it does not.
    QVERIFY(downloaded ? done.wait(kEventWaitMs) : failed.wait(kEventWaitMs));

    QCOMPARE(helper.failedOnDisk(), !downloaded);
    if (downloaded) {
        QCOMPARE(readFile(done.first().first().toString()), route.body);
        return;
    }
    QCOMPARE(helper.failureWords(), QStringLiteral("磁盘空间不足"));
    // The error string must contain the body size, 300000, written as a decimal number.
    QVERIFY2(helper.getErrorString().contains(QString::number(packageBytes().size())),
             qPrintable(helper.getErrorString()));
    // The refusal comes before writing, so not even a part file is created.
    QCOMPARE(QDir("IniFilePath").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// Even with the server gone, getJson first emits sendGetJsonFinish with an empty body and then
// sendNetworkError. The two lambdas record that order as 1 then 2, and requestError keeps
// ConnectionRefusedError for later reading.
void TestDownloadHelper::jsonUnreachable()
{
    const QString address = m_server->baseUrl() + "list.php";
    m_server.reset();
    DownLoadQThread helper;
    QSignalSpy finished(&helper, &DownLoadQThread::sendGetJsonFinish);
    QSignalSpy failed(&helper, &DownLoadQThread::sendNetworkError);
    QList<int> order;
    connect(&helper, &DownLoadQThread::sendGetJsonFinish, this, [&order] { order << 1; });
    connect(&helper, &DownLoadQThread::sendNetworkError, this, [&order] { order << 2; });
    QCOMPARE(helper.getJson(address), 0);
    QVERIFY(failed.wait(kEventWaitMs));
    QCOMPARE(order, (QList<int>{1, 2}));
    QCOMPARE(finished.first().first().toByteArray(), QByteArray());
    QCOMPARE(helper.requestError(), QNetworkReply::ConnectionRefusedError);
}

// The query string after the question mark must reach the server intact, and the reply body must
// arrive byte for byte with NoError.
void TestDownloadHelper::jsonBodyArrivesWithItsQuery()
{
    m_server->setReply(200, R"([{"name":"a"}])");
    DownLoadQThread helper;
    QSignalSpy finished(&helper, &DownLoadQThread::sendGetJsonFinish);
    QCOMPARE(helper.getJson(m_server->baseUrl() + "mobi/verData.php?type=android"), 0);
    QVERIFY(finished.wait(kEventWaitMs));
    QCOMPARE(finished.first().first().toByteArray(), QByteArray(R"([{"name":"a"}])"));
    QCOMPARE(helper.requestError(), QNetworkReply::NoError);
    QCOMPARE(m_server->requests().last().query, QByteArray("type=android"));
}

void TestDownloadHelper::jsonOverTheCap_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("refused");
    QTest::newRow("at the limit") << 100000 << false;
    QTest::newRow("one byte over") << 100001 << true;
    QTest::newRow("ten times over") << 1000000 << true;
}

void TestDownloadHelper::jsonOverTheCap()
{
    QFETCH(int, bytes);
    QFETCH(bool, refused);
    // Caps JSON replies at 100000 bytes. A reply of exactly that size passes; 100001 and 1000000
    // are refused.
    PublicData::writeConfig(PublicIniData::instance()->webServiceMaxReplyBytes, "100000");
    // A body made only of '[' characters; only its size matters here.
    m_server->setReply(200, QByteArray(bytes, '['));
    DownLoadQThread helper;
    QSignalSpy finished(&helper, &DownLoadQThread::sendGetJsonFinish);
    QSignalSpy failed(&helper, &DownLoadQThread::sendNetworkError);
    QCOMPARE(helper.getJson(m_server->baseUrl() + "list.php"), 0);
    // sendGetJsonFinish comes in every row; a refused reply carries an empty body and adds one
    // sendNetworkError. The 20 ms wait lets any extra signal arrive before the counts are taken.
    QVERIFY(finished.wait(kEventWaitMs));
    QTest::qWait(20);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(failed.count(), refused ? 1 : 0);
    QCOMPARE(finished.first().first().toByteArray().size(), refused ? 0 : bytes);
}

// Without overwrite, the existing to/a.txt makes the copy return -1 with that file named and its
// old content kept. With overwrite, the same copy replaces it and also creates sub/b.txt in a new
// subfolder.
void TestDownloadHelper::copyWithAndWithoutOverwrite()
{
    QVERIFY(writeFile("from/a.txt", "new a"));
    QVERIFY(writeFile("from/sub/b.txt", "new b"));
    QVERIFY(writeFile("to/a.txt", "old a"));
    DownLoadQThread helper;
    QCOMPARE(helper.copyDirectoryFiles("from", "to", false), -1);
    QVERIFY2(helper.getErrorString().contains("a.txt"), qPrintable(helper.getErrorString()));
    QCOMPARE(readFile("to/a.txt"), QByteArray("old a"));

    QCOMPARE(helper.copyDirectoryFiles("from", "to", true), 0);
    QCOMPARE(readFile("to/a.txt"), QByteArray("new a"));
    QCOMPARE(readFile("to/sub/b.txt"), QByteArray("new b"));
}

// Three things can stand at to/b.txt. An older file or a link to a file outside is replaced, and
// the copy returns 0. A folder with a file inside cannot be replaced, so the copy returns -1 and b
// goes unchecked.
void TestDownloadHelper::overwriteReplacesOnlyWhatChanged_data()
{
    QTest::addColumn<QString>("inTheWay"); // what stands where the changed b.txt goes
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("b"); // to/b.txt afterwards, when it is a file
    QTest::newRow("an older file") << "file" << 0 << QByteArray("new b");
    QTest::newRow("a link to a file elsewhere") << "link" << 0 << QByteArray("new b");
    QTest::newRow("a folder") << "folder" << -1 << QByteArray();
}

// Only new and changed files are written, each whole or not at all: an unchanged file keeps
// its time, a link in the way is replaced rather than written through, and a failure leaves
// no temporary file and every file there before.
void TestDownloadHelper::overwriteReplacesOnlyWhatChanged()
{
    QFETCH(QString, inTheWay);
    QFETCH(int, result);
    QFETCH(QByteArray, b);
    // A fixed modification time for to/a.txt; if the copy rewrote the unchanged a.txt, its time
    // would move and the later check would fail.
    const QDateTime pinned(QDate(2024, 3, 5), QTime(14, 30, 15));
    QVERIFY(writeFile("from/a.txt", "same a"));
    QVERIFY(writeFile("from/b.txt", "new b"));
    QVERIFY(writeFile("from/c.txt", "new c"));
    QVERIFY(writeFile("to/a.txt", "same a"));
    // In the link row, to/b.txt points at this file; it must still read "planted" afterwards,
    // showing the link was replaced rather than written through.
    QVERIFY(writeFile("outside/planted.txt", "planted"));
    {
        QFile same("to/a.txt");
        QVERIFY(same.open(QIODevice::ReadWrite) && same.setFileTime(pinned, QFileDevice::FileModificationTime));
    }
    if (inTheWay == "file")
        QVERIFY(writeFile("to/b.txt", "old b"));
    else if (inTheWay == "link")
        QVERIFY(QFile::link(QDir().absoluteFilePath("outside/planted.txt"), "to/b.txt"));
    else
        QVERIFY(writeFile("to/b.txt/inside.txt", "inside"));

    DownLoadQThread helper;
    QCOMPARE(helper.copyDirectoryFiles("from", "to", true), result);
    QCOMPARE(QFileInfo("to/a.txt").lastModified(), pinned);
    QCOMPARE(readFile("outside/planted.txt"), QByteArray("planted"));
    QVERIFY(!QFileInfo("to/b.txt").isSymLink());
    const QStringList left = QDir("to").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (result == 0) {
        QCOMPARE(readFile("to/b.txt"), b);
        QCOMPARE(readFile("to/c.txt"), QByteArray("new c"));
        QCOMPARE(left, QStringList({"a.txt", "b.txt", "c.txt"}));
    } else {
        QVERIFY2(helper.getErrorString().contains("b.txt"), qPrintable(helper.getErrorString()));
        QCOMPARE(readFile("to/b.txt/inside.txt"), QByteArray("inside"));
        // On failure the listing holds only what was there before: no temporary file and no c.txt.
        QCOMPARE(left, QStringList({"a.txt", "b.txt"}));
    }
}

// Links in the source, one to a folder outside and one to a file outside, are not copied. The
// dangling link at to/a.txt makes the first copy fail without creating the link's target. Once
// that link is removed, the copy succeeds and writes a.txt alone.
void TestDownloadHelper::copySkipsLinks()
{
    QVERIFY(writeFile("outside/secret.txt", "secret"));
    QVERIFY(writeFile("from/a.txt", "a"));
    QVERIFY(QFile::link(QDir().absoluteFilePath("outside"), "from/linkdir"));
    QVERIFY(QFile::link(QDir().absoluteFilePath("outside/secret.txt"), "from/linkfile"));
    QVERIFY(QDir().mkpath("to"));
    // A dangling link where a file would go: the copy must not write through it.
    QVERIFY(QFile::link(QDir().absoluteFilePath("outside/planted.txt"), "to/a.txt"));
    DownLoadQThread helper;
    QCOMPARE(helper.copyDirectoryFiles("from", "to", false), -1);
    QVERIFY(!QFileInfo::exists("outside/planted.txt"));
    QVERIFY(QFile::remove("to/a.txt"));
    QCOMPARE(helper.copyDirectoryFiles("from", "to", false), 0);
    // QDir::System also lists broken links, so a copied dangling link would show up in this
    // listing.
    QCOMPARE(QDir("to").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList{"a.txt"});
}

// The tree holds a hidden file and links. The links themselves are deleted, not what they point
// at. Removing a folder that no longer exists still returns 0, and given a link to a folder, only
// the link goes.
void TestDownloadHelper::removeLeavesWhatLinksLeadTo()
{
    QVERIFY(writeFile("outside/secret.txt", "secret"));
    QVERIFY(writeFile("victim/a.txt", "a"));
    QVERIFY(writeFile("victim/sub/.hidden", "h"));
    QVERIFY(QFile::link(QDir().absoluteFilePath("outside"), "victim/sub/linkdir"));
    QVERIFY(QFile::link(QDir().absoluteFilePath("outside/secret.txt"), "victim/linkfile"));
    QCOMPARE(DownLoadQThread::removeDirWithContent("victim"), 0);
    QVERIFY(!QFileInfo::exists("victim"));
    QCOMPARE(readFile("outside/secret.txt"), QByteArray("secret"));
    QCOMPARE(DownLoadQThread::removeDirWithContent("victim"), 0);

    QVERIFY(QFile::link(QDir().absoluteFilePath("outside"), "linked"));
    QCOMPARE(DownLoadQThread::removeDirWithContent("linked"), 0);
    QVERIFY(!QFileInfo("linked").isSymLink());
    QCOMPARE(readFile("outside/secret.txt"), QByteArray("secret"));
}

// width counts both files and empty folders, so width 500 puts 500 files and 500 empty folders
// beside the single level. 1000 levels with nothing beside them is the longest chain.
void TestDownloadHelper::removeWalksDeepTrees_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("width"); // files and empty folders beside each folder of the chain

    QTest::newRow("wide and shallow") << 1 << 500;
    QTest::newRow("a chain deeper than the listings kept open") << 150 << 2;
    QTest::newRow("a long bare chain") << 1000 << 0;
}

void TestDownloadHelper::removeWalksDeepTrees()
{
    QFETCH(int, depth);
    QFETCH(int, width);
    QVERIFY(writeFile("outside/secret.txt", "secret"));
    QString folder = "victim";
    // Builds victim/d/d/... one level per pass. At depth 2 and width 2 that gives victim/d with
    // f0, f1, e0, e1, and victim/d/d with the same four.
    for (int level = 0; level < depth; ++level) {
        folder += "/d";
        QVERIFY(QDir().mkpath(folder));
        for (int i = 0; i < width; ++i) {
            QVERIFY(writeFile(folder + "/f" + QString::number(i), "f"));
            QVERIFY(QDir().mkdir(folder + "/e" + QString::number(i)));
        }
    }
    // Listed after the chain, so the walk meets it on its way back up.
    QVERIFY(writeFile("victim/z/last.txt", "z"));
    // A link at the bottom of the chain points to outside, so the deepest level also checks that
    // the walk does not follow links.
    QVERIFY(QFile::link(QDir().absoluteFilePath("outside"), folder + "/link"));

    QCOMPARE(DownLoadQThread::removeDirWithContent("victim"), 0);
    QVERIFY(!QFileInfo::exists("victim"));
    QCOMPARE(readFile("outside/secret.txt"), QByteArray("secret"));
}

void TestDownloadHelper::removeInBackground()
{
    QVERIFY(writeFile("outside/secret.txt", "secret"));
    QVERIFY(writeFile("data/subject/images/p.png", "png"));
    QVERIFY(QFile::link(QDir().absoluteFilePath("outside"), "data/subject/images/link"));
    QVERIFY(QFile::link(QDir().absoluteFilePath("outside"), "data/linked"));
    // data/keep stands beside the removed folder and must survive the removal.
    QVERIFY(writeFile("data/keep/MedicalDB.db", "bank"));

    // Gone from its place at once, so the name can be used again straight away.
    QCOMPARE(DownLoadQThread::removeDirInBackground("data/subject"), 0);
    QVERIFY(!QFileInfo::exists("data/subject"));
    QVERIFY(writeFile("data/subject/MedicalDB.db", "new"));
    // Given a link as the folder, only the link is removed and outside stays intact.
    QCOMPARE(DownLoadQThread::removeDirInBackground("data/linked"), 0);
    QVERIFY(!QFileInfo("data/linked").isSymLink());
    // A missing folder also returns 0.
    QCOMPARE(DownLoadQThread::removeDirInBackground("data/missing"), 0);
    // Waits for the deletions in the global pool before listing. The listing includes hidden
    // entries, so the folders moved aside must be gone by then.
    QThreadPool::globalInstance()->waitForDone();

    QCOMPARE(QDir("data").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             (QStringList{"keep", "subject"}));
    QCOMPARE(readFile("data/subject/MedicalDB.db"), QByteArray("new"));
    QCOMPARE(readFile("outside/secret.txt"), QByteArray("secret"));
}

// Another copy's start holds the program folder while it tidies it: the folder leaves its
// place at once all the same, and goes once the other copy lets go.
void TestDownloadHelper::removeInBackgroundBesideAnotherCopysCleanUp()
{
    QVERIFY(writeFile("data/subject/images/p.png", "png"));
    // Holds the whole working folder, which contains data.
    OtherCopysFolderHold other(QDir::currentPath(), 10000);
    QVERIFY(other.isHeld());
    QCOMPARE(DownLoadQThread::removeDirInBackground("data/subject"), 0);
    QVERIFY2(other.isHeld(), "the removal waited for the other copy");
    QVERIFY(!QFileInfo::exists("data/subject"));
    // Exactly one hidden entry remains in data: the folder moved aside, which
    // isRemovalLeftoverName recognises, waiting for the hold to end.
    const QStringList hidden = QDir("data").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QCOMPARE(hidden.size(), 1);
    QVERIFY2(DownLoadQThread::isRemovalLeftoverName(hidden.first()), qPrintable(hidden.first()));
    other.letGo();
    // After letGo and the pool's wait, data is empty.
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(QDir("data").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// hidden is the expected prefix: a dot, the old name, then .removing-. A name already on its way
// out is first cut back to its stem, so ".y.removing-Zz9999" becomes ".y.removing-" followed by
// six new characters.
void TestDownloadHelper::moveAsideNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hidden"); // the new name up to its six letters and digits
    QTest::newRow("a subject") << "installnew_N12_x"
                               << ".installnew_N12_x.removing-";
    QTest::newRow("a staging folder") << ".x.staging-AbC123"
                                      << "..x.staging-AbC123.removing-";
    // Moved again by each start that a kill cut short, its name stays as long as it was.
    QTest::newRow("one on its way out") << ".y.removing-Zz9999"
                                        << ".y.removing-";
}

void TestDownloadHelper::moveAsideNames()
{
    QFETCH(QString, name);
    QFETCH(QString, hidden);
    QVERIFY(writeFile("data/" + name + "/MedicalDB.db", "bank"));
    // moveAside renames within the same parent folder and returns the new path. The length check,
    // prefix plus exactly six, shows that a name moved aside again does not grow.
    const QString moved = DownLoadQThread::moveAside("data/" + name);
    QCOMPARE(QFileInfo(moved).absolutePath(), QFileInfo("data").absoluteFilePath());
    const QString movedName = QFileInfo(moved).fileName();
    QVERIFY2(movedName.startsWith(hidden) && movedName.size() == hidden.size() + 6, qPrintable(movedName));
    QVERIFY(DownLoadQThread::isRemovalLeftoverName(movedName));
    QVERIFY(movedName != name);
    QCOMPARE(readFile(moved + "/MedicalDB.db"), QByteArray("bank"));
    QVERIFY(!QFileInfo::exists("data/" + name));
    // A missing folder gives an empty string instead of a path.
    QCOMPARE(DownLoadQThread::moveAside("data/missing"), QString());
}

QTEST_MAIN(TestDownloadHelper)
#include "TestDownloadHelper.moc"
