/*
 * Runs DownloadNetworkManager against a LoopbackHttpServer on the local machine, with a fresh
 * temporary program folder, target folder and log capture for each test. init writes the package
 * account and package host into the settings, and a test may overwrite the host to point
 * elsewhere. download starts one transfer, then records the finish signal and every file-name
 * signal; it reports a status of -1 when the transfer never finishes or finishes more than once.
 * cleanup fails the test if any captured log line contains the password, then tears the fixtures
 * down in reverse order of creation.
 */
#include "core/PublicData.h"
#include "online/DownloadNetworkManager.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The authenticated package downloader against a loopback host: the account of the
// settings answers only the package host's challenge, a package keeps its temporary
// name unless a 2xx answer came whole, and the password never reaches the log.
class TestPackageDownloader : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void packages_data();
    void packages();
    void plainRequestReturnsText();
    void everyChunkNamesTheSameFile();

private:
    // What one transfer produced; status stays -1 when download gives up.
    struct Run
    {
        int status = -1;
        QString body;
        // Every path the sendfileName signal named, in emission order, repeats included.
        QStringList fileNames;
    };
    Run download(int kind, const QString &url);
    QStringList folderEntries() const;

    QScopedPointer<TempWorkDir> m_program;
    QScopedPointer<LoopbackHttpServer> m_server;
    QScopedPointer<QTemporaryDir> m_folder;
    QScopedPointer<LogCapture> m_log;
};

namespace
{
const char kUser[] = "mirrorkeeper";
const char kPassword[] = "Xq9-secret-Pw";

} // namespace

void TestPackageDownloader::init()
{
    m_program.reset(new TempWorkDir);
    m_server.reset(new LoopbackHttpServer);
    // Without a listening server every request would fail, so the test stops here.
    QVERIFY(m_server->listen());
    m_folder.reset(new QTemporaryDir);
    PublicData::writeConfig("Security/PackageUser", kUser);
    PublicData::writeConfig("Security/PackagePassword", kPassword);
    PublicData::writeConfig("WebService/PackageHost", m_server->baseUrl());
    // Created last, so the settings writes above are not among the lines cleanup inspects.
    m_log.reset(new LogCapture);
}

void TestPackageDownloader::cleanup()
{
    // Each captured line is searched for the password before the capture is discarded.
    for (const QString &line : qAsConst(m_log->messages))
        QVERIFY2(!line.contains(kPassword), qPrintable(line));
    m_log.reset();
    m_folder.reset();
    m_server.reset();
    m_program.reset();
}

TestPackageDownloader::Run TestPackageDownloader::download(int kind, const QString &url)
{
    Run run;
    // A fresh manager per call, so no state carries from one transfer to the next within a test.
    DownloadNetworkManager manager;
    QSignalSpy finished(&manager, &DownloadNetworkManager::sendReplyFinished);
    QSignalSpy names(&manager, &DownloadNetworkManager::sendfileName);
    manager.setUrl(kind, url);
    manager.setFilePath(m_folder->path());
    manager.startDownload();
    // On timeout status stays -1, which no row expects.
    if (!finished.wait(kEventWaitMs))
        return run;
    // A short pause gives a second finish signal time to arrive, so a double finish fails the
    // count check below.
    QTest::qWait(50);
    if (finished.count() != 1)
        return run;
    // The finish signal carries the status first and the body text second.
    run.status = finished.first().at(0).toInt();
    run.body = finished.first().at(1).toString();
    for (const QList<QVariant> &name : qAsConst(names))
        run.fileNames << name.first().toString();
    return run;
}

QStringList TestPackageDownloader::folderEntries() const
{
    // Only plain files are listed; any name ending in .tmp becomes one pattern, since the test
    // does not fix the temporary name.
    QStringList entries = QDir(m_folder->path()).entryList(QDir::Files);
    for (QString &entry : entries) {
        if (entry.endsWith(".tmp"))
            entry = "*.tmp";
    }
    return entries;
}

void TestPackageDownloader::packages_data()
{
    QTest::addColumn<int>("httpStatus");
    QTest::addColumn<bool>("challenge");
    QTest::addColumn<QString>("packageHost"); // "server": the loopback server's own address
    // Whether an older pkg.zip already sits in the target folder before the transfer.
    QTest::addColumn<bool>("fileBefore");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("credentialsSent");
    // The target folder's files afterwards, in folderEntries form.
    QTest::addColumn<QStringList>("entries");

    const QStringList renamed{"pkg.zip"};
    // A 200 answer ends as pkg.zip; credentials go out only when the server challenged.
    QTest::newRow("challenge answered") << 200 << true << "server" << false << 200 << true << renamed;
    QTest::newRow("no challenge") << 200 << false << "server" << false << 200 << false << renamed;
    QTest::newRow("older package replaced") << 200 << true << "server" << true << 200 << true << renamed;
    // A 404 leaves only the temporary file, and an older pkg.zip keeps its bytes.
    QTest::newRow("not found") << 404 << false << "server" << false << 404 << false << QStringList{"*.tmp"};
    QTest::newRow("not found, an older package stays")
        << 404 << false << "server" << true << 404 << false << QStringList{"*.tmp", "pkg.zip"};
    // The same server under another name is another host: it learns nothing.
    QTest::newRow("challenge from another host")
        << 200 << true << "http://localhost:1/" << false << 401 << false << QStringList{"*.tmp"};
    // With this host setting the challenge goes unanswered, so the server's 401 is the status
    // reported and only the temporary file remains.
    QTest::newRow("no package host configured")
        << 200 << true << "ftp://mirror/" << false << 401 << false << QStringList{"*.tmp"};
}

void TestPackageDownloader::packages()
{
    QFETCH(int, httpStatus);
    QFETCH(bool, challenge);
    QFETCH(QString, packageHost);
    QFETCH(bool, fileBefore);
    QFETCH(int, status);
    QFETCH(bool, credentialsSent);
    QFETCH(QStringList, entries);

    // A thousand copies of an 11-byte pattern make an 11000-byte body, compared byte for byte
    // after the transfer.
    const QByteArray package = QByteArray("PK\x03\x04 zipped").repeated(1000);
    LoopbackHttpServer::Route route;
    route.status = httpStatus;
    route.body = httpStatus == 200 ? package : QByteArray("no such package");
    // A realm makes the server answer with a Basic challenge first.
    if (challenge)
        route.basicRealm = "packages";
    m_server->setRoute("/sub/pkg.zip", route);
    // The "server" rows keep the address init wrote; the others replace it.
    if (packageHost != "server")
        PublicData::writeConfig("WebService/PackageHost", packageHost);
    const QString finalFile = m_folder->filePath("pkg.zip");
    if (fileBefore) {
        QFile older(finalFile);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
    }

    const Run run = download(DownloadNetworkManager::PackageDownload, m_server->baseUrl() + "sub/pkg.zip");
    QCOMPARE(run.status, status);
    QCOMPARE(folderEntries(), entries);
    // When the package landed its contents must equal what was served; otherwise an older file, if
    // one was there, must still hold its old bytes.
    if (entries == QStringList{"pkg.zip"}) {
        QFile file(finalFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == package);
    } else if (fileBefore) {
        QFile file(finalFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("older"));
    }

    QByteArray sent;
    // Keeps the last authorization header the server saw, empty when no request carried one.
    for (const LoopbackHttpServer::Request &request : m_server->requests()) {
        if (request.headers.contains("authorization"))
            sent = request.headers.value("authorization");
    }
    // Basic credentials are "Basic " followed by the base64 of user, colon and password.
    QCOMPARE(sent,
             credentialsSent ? "Basic " + QByteArray(kUser).append(':').append(kPassword).toBase64() : QByteArray());
}

void TestPackageDownloader::plainRequestReturnsText()
{
    LoopbackHttpServer::Route route;
    // The body has a zero byte after its text; the expected text ends before it, so the text
    // reported stops there.
    route.body = QByteArray("版本 2.1\0hidden", 16);
    route.basicRealm = "packages";
    m_server->setRoute("/version.txt", route);
    // Same body under another path with no realm, built by a lambda called on the spot.
    m_server->setRoute("/plain.txt", [] {
        LoopbackHttpServer::Route plain;
        plain.body = QByteArray("版本 2.1\0hidden", 16);
        return plain;
    }());

    // Kind 1 is a plain request: the body comes back in the signal, and no file is named or
    // written.
    const Run run = download(1, m_server->baseUrl() + "plain.txt");
    QCOMPARE(run.status, 200);
    QCOMPARE(run.body, QString("版本 2.1"));
    QVERIFY(run.fileNames.isEmpty());
    QCOMPARE(folderEntries(), QStringList());

    // A plain request answers no challenge.
    const Run challenged = download(1, m_server->baseUrl() + "version.txt");
    // The 401 stands because the plain request does not answer the challenge.
    QCOMPARE(challenged.status, 401);
    QVERIFY(!m_server->requests().last().headers.contains("authorization"));
    QCOMPARE(folderEntries(), QStringList());
}

void TestPackageDownloader::everyChunkNamesTheSameFile()
{
    LoopbackHttpServer::Route route;
    // 300000 bytes sent chunked, so the manager receives and writes them in more than one piece.
    route.body = QByteArray(300000, 'z');
    route.chunked = true;
    m_server->setRoute("/big%20pkg.zip", route);
    const Run run = download(DownloadNetworkManager::PackageDownload, m_server->baseUrl() + "big%20pkg.zip");
    QCOMPARE(run.status, 200);
    // Several name signals show several pieces were written, and all must name one file.
    QVERIFY(run.fileNames.size() > 1);
    QStringList distinct = run.fileNames;
    distinct.removeDuplicates();
    QCOMPARE(distinct.size(), 1);
    // The %20 in the URL becomes a space in the file name under the target folder.
    QCOMPARE(run.fileNames.first(), QDir(m_folder->path()).absoluteFilePath("big pkg.zip"));
    QCOMPARE(QFileInfo(run.fileNames.first()).size(), qint64(300000));
}

QTEST_MAIN(TestPackageDownloader)
#include "TestPackageDownloader.moc"
