#include "core/Platform.h"
#include "support/EventWait.h"
#include "support/FifoRescue.h"
#include "support/FileSizeLimit.h"
#include "support/LoopbackHttpServer.h"
#include "support/TempWorkDir.h"
#include "video/DownLoadVideoFilesQThread.h"
#include "video/LessonFilePaths.h"
#include "video/LessonPartVersion.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

// The lesson download against a loopback server: what it asks for with and without a local
// file, which answers it writes, that a stop is a pause, and that names from the bank and the
// server never lead a write outside the lesson folders.
class TestLessonDownload : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void safeComponent_data();
    void safeComponent();
    void lessonFolder_data();
    void lessonFolder();
    void transfers_data();
    void transfers();
    void answerLongerThanAskedIsNotKept_data();
    void answerLongerThanAskedIsNotKept();
    void wholeAnswerToARangeReplacesThePartOnlyWhenWhole_data();
    void wholeAnswerToARangeReplacesThePartOnlyWhenWhole();
    void restOfUnknownLengthNamesItsVersionOnlyOnceWhole_data();
    void restOfUnknownLengthNamesItsVersionOnlyOnceWhole();
    void oneLessonIsDownloadedByOneDownloaderAtATime();
    void unusableAddresses_data();
    void unusableAddresses();
    void localFileCannotBeOpened_data();
    void localFileCannotBeOpened();
    void hostileNamesStayInTheLessonFolders_data();
    void hostileNamesStayInTheLessonFolders();
    void stopKeepsTheBytesAndTheNextStartResumes();
    void lessonReplacedBetweenPauseAndResume_data();
    void lessonReplacedBetweenPauseAndResume();
    void lessonReplacedAcrossARestart_data();
    void lessonReplacedAcrossARestart();
    void changedLessonIsNeverSpliced_data();
    void changedLessonIsNeverSpliced();
    void droppedConnectionResumesToTheWholeFile();
    void stopWhileAskingForTheLengthSendsNoGet();
    void writeFailureMidway();
    void silentServerIsGivenUp();

private:
    // "METHOD path [range]" per request, in order.
    QStringList requestLines() const;
    // Waits until the downloader reports an end; its name: "completed", "failed:<reason>", "not writable",
    // "other part", "more than asked", "less than asked" or "not the lesson:<page or short>".
    static QString outcome(DownLoadVideoFilesQThread &downloader);
    static QByteArray readFile(const QString &path);
    static void writeFile(const QString &path, const QByteArray &bytes);
    // The first 300 bytes of `body` served under `validator` (servedVersion), then the connection
    // drops: the part that a resume continues. False when the download does not end so.
    bool downloadPart(DownLoadVideoFilesQThread &downloader, const QByteArray &body, const QByteArray &validator);

    QScopedPointer<TempWorkDir> m_folder;
    QScopedPointer<LoopbackHttpServer> m_server;
};

namespace
{
// 900 bytes, no two neighbouring hundreds alike, so a misplaced range shows in the content.
QByteArray blob()
{
    QByteArray bytes;
    for (int i = 0; i < 900; ++i)
        bytes.append(char('a' + (i * 7 + i / 100) % 26));
    return bytes;
}

// The ETag the lesson is served with.
const QByteArray servedETag = "\"v1\"";

LoopbackHttpServer::Route servedBlob()
{
    LoopbackHttpServer::Route route;
    route.body = blob();
    route.ranges = true;
    route.headers << qMakePair(QByteArray("ETag"), servedETag);
    return route;
}

// The lesson under another ETag, served by a server that honours a Range whatever If-Range says.
LoopbackHttpServer::Route anotherVersionIgnoringIfRange()
{
    LoopbackHttpServer::Route route;
    route.body = blob();
    route.ranges = true;
    route.ignoresIfRange = true;
    route.headers << qMakePair(QByteArray("ETag"), QByteArray("\"v2\""));
    return route;
}

// What a network that wants a log-in answers to every request: a small page, whatever was asked.
LoopbackHttpServer::Route loginPage()
{
    LoopbackHttpServer::Route route;
    route.body =
        QByteArray("<html><body><form action=\"/login\">请先登录网络 <input name=\"user\"></form></body></html>");
    route.headers << qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8"));
    return route;
}

// The same page as a network may label it: as XHTML, or with no type at all; its body after
// `opening` (blanks, line breaks, a byte-order mark).
LoopbackHttpServer::Route loginPageTyped(const QByteArray &type, const QByteArray &opening = QByteArray())
{
    LoopbackHttpServer::Route route = loginPage();
    route.body.prepend(opening);
    route.headers.clear();
    if (type.isEmpty())
        route.untyped = true;
    else
        route.headers << qMakePair(QByteArray("Content-Type"), type);
    return route;
}

// The log-in page in UTF-16 little-endian after its byte-order mark.
LoopbackHttpServer::Route loginPageInUtf16()
{
    LoopbackHttpServer::Route route = loginPageTyped("text/plain");
    const QString page = QString::fromUtf8(route.body);
    route.body = QByteArray("\xFF\xFE") +
                 QByteArray(reinterpret_cast<const char *>(page.utf16()), page.size() * int(sizeof(char16_t)));
    return route;
}

// 200 without a byte, announced as such (typed `type`, untyped when empty) or in chunks.
LoopbackHttpServer::Route emptyAnswer(const QByteArray &type, bool chunked = false)
{
    LoopbackHttpServer::Route route = loginPageTyped(type);
    route.body.clear();
    route.chunked = chunked;
    return route;
}

// A server that serves ranges but answers this status.
LoopbackHttpServer::Route withStatus(int status, const QByteArray &body)
{
    LoopbackHttpServer::Route route;
    route.status = status;
    route.body = body;
    route.ranges = true;
    route.headers << qMakePair(QByteArray("ETag"), servedETag);
    return route;
}

// A version of the lesson served with ranges and its validator: an ETag ("quoted", or weak
// W/"quoted") or a Last-Modified date; none when empty.
LoopbackHttpServer::Route servedVersion(const QByteArray &body, const QByteArray &validator)
{
    LoopbackHttpServer::Route route;
    route.body = body;
    route.ranges = true;
    if (validator.startsWith('"') || validator.startsWith("W/"))
        route.headers << qMakePair(QByteArray("ETag"), validator);
    else if (!validator.isEmpty())
        route.headers << qMakePair(QByteArray("Last-Modified"), validator);
    return route;
}

const QString lessonPath = QStringLiteral("lessons/x.mp4");
} // namespace

void TestLessonDownload::init()
{
    m_folder.reset(new TempWorkDir);
    m_server.reset(new LoopbackHttpServer);
    QVERIFY(m_server->listen());
    QVERIFY(QDir().mkpath(QStringLiteral("lesson")));
}

void TestLessonDownload::cleanup()
{
    m_server.reset();
    m_folder.reset();
}

QStringList TestLessonDownload::requestLines() const
{
    QStringList lines;
    for (const LoopbackHttpServer::Request &request : m_server->requests()) {
        QString line = QString::fromLatin1(request.method + ' ' + request.path);
        if (request.headers.contains("range"))
            line += QLatin1Char(' ') + QString::fromLatin1(request.headers.value("range"));
        lines << line;
    }
    return lines;
}

QString TestLessonDownload::outcome(DownLoadVideoFilesQThread &downloader)
{
    QStringList ends;
    QObject context;
    connect(&downloader, &DownLoadVideoFilesQThread::sendDownloadCompleted, &context,
            [&ends] { ends << QStringLiteral("completed"); });
    connect(&downloader, &DownLoadVideoFilesQThread::sendDownloadFailed, &context,
            [&ends](const QString &reason) { ends << QStringLiteral("failed:") + reason; });
    connect(&downloader, &DownLoadVideoFilesQThread::sendFileNotWritable, &context,
            [&ends] { ends << QStringLiteral("not writable"); });
    connect(&downloader, &DownLoadVideoFilesQThread::sendOtherPartSent, &context,
            [&ends] { ends << QStringLiteral("other part"); });
    connect(&downloader, &DownLoadVideoFilesQThread::sendMoreSentThanAsked, &context,
            [&ends] { ends << QStringLiteral("more than asked"); });
    connect(&downloader, &DownLoadVideoFilesQThread::sendLessSentThanAsked, &context,
            [&ends] { ends << QStringLiteral("less than asked"); });
    connect(&downloader, &DownLoadVideoFilesQThread::sendNotTheLesson, &context, [&ends](bool loginPage) {
        ends << (loginPage ? QStringLiteral("not the lesson:page") : QStringLiteral("not the lesson:short"));
    });
    QElapsedTimer waited;
    waited.start();
    while (ends.isEmpty() && waited.elapsed() < kEventWaitMs)
        QTest::qWait(20);
    // A second report would come with the events of the first.
    QTest::qWait(50);
    if (downloader.isDownload())
        ends << QStringLiteral("still downloading");
    return ends.join(QLatin1String(" + "));
}

QByteArray TestLessonDownload::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestLessonDownload::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

bool TestLessonDownload::downloadPart(DownLoadVideoFilesQThread &downloader, const QByteArray &body,
                                      const QByteArray &validator)
{
    LoopbackHttpServer::Route cutOff = servedVersion(body, validator);
    cutOff.sendOnly = 300;
    m_server->setRoute("/lessons/x.mp4", cutOff);
    return downloader.downloadFile(m_server->baseUrl() + lessonPath, m_folder->filePath(QStringLiteral("lesson"))) ==
               DownLoadVideoFilesQThread::Started &&
           outcome(downloader).startsWith(QLatin1String("failed:")) &&
           readFile(m_folder->filePath(QStringLiteral("lesson/x.mp4"))) == body.left(300);
}

void TestLessonDownload::safeComponent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("component");
    QTest::newRow("a lesson name") << QStringLiteral("01-牙体解剖概论.mp4") << QStringLiteral("01-牙体解剖概论.mp4");
    QTest::newRow("slashes") << QStringLiteral("../../x") << QStringLiteral("....x");
    QTest::newRow("backslash") << QStringLiteral("..\\x.mp4") << QStringLiteral("..x.mp4");
    QTest::newRow("drive colon") << QStringLiteral("c:x") << QStringLiteral("cx");
    QTest::newRow("NUL") << QString::fromUtf16(u"a\u0000b", 3) << QStringLiteral("ab");
    QTest::newRow("control characters") << QString::fromUtf16(u"a\tb\nc\u007fd\u0085e") << QStringLiteral("abcde");
    QTest::newRow("only a dot") << QStringLiteral(".") << QString();
    QTest::newRow("two dots") << QStringLiteral("..") << QString();
    QTest::newRow("two dots once cleaned") << QStringLiteral("/../") << QString();
    QTest::newRow("three dots are a name") << QStringLiteral("...") << QStringLiteral("...");
    QTest::newRow("empty") << QString() << QString();
}

void TestLessonDownload::safeComponent()
{
    QFETCH(QString, name);
    QFETCH(QString, component);
    QCOMPARE(LessonFilePaths::safeComponent(name), component);
}

void TestLessonDownload::lessonFolder_data()
{
    QTest::addColumn<QString>("dbPath");
    QTest::addColumn<QString>("lessonName");
    QTest::addColumn<QString>("folder");
    QTest::newRow("a lesson") << "/data/bank" << QStringLiteral("01-牙体解剖概论")
                              << QStringLiteral("/data/bank/VideoData/01-牙体解剖概论");
    QTest::newRow("climbing out") << "/data/bank"
                                  << "../../x"
                                  << "/data/bank/VideoData/....x";
    QTest::newRow("colon") << "/data/bank"
                           << "a:b"
                           << "/data/bank/VideoData/ab";
    QTest::newRow("nothing left") << "/data/bank"
                                  << ".."
                                  << "";
    QTest::newRow("no name") << "/data/bank"
                             << ""
                             << "";
    QTest::newRow("no data folder") << ""
                                    << "a"
                                    << "";
    QTest::newRow("uncleaned data folder") << "/data/./bank/"
                                           << "a"
                                           << "/data/bank/VideoData/a";
}

void TestLessonDownload::lessonFolder()
{
    QFETCH(QString, dbPath);
    QFETCH(QString, lessonName);
    QFETCH(QString, folder);
    QCOMPARE(LessonFilePaths::lessonFolder(dbPath, lessonName), folder);
}

void TestLessonDownload::transfers_data()
{
    QTest::addColumn<bool>("hasLocal");
    QTest::addColumn<QByteArray>("local");
    QTest::addColumn<LoopbackHttpServer::Route>("route");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("end");
    // Empty: no file after the end.
    QTest::addColumn<QByteArray>("fileAfter");
    // Carried by every progress report: the local size at the start and the expected rest;
    // -1 for fileSize when no report may come (-2: only reports of nothing received), -1 for
    // the rest when it is not checked (Qt learns a length it was not told only at the end).
    QTest::addColumn<qint64>("reportedFileSize");
    QTest::addColumn<qint64>("reportedTotal");

    const QByteArray whole = blob();
    const QByteArray plain = "GET /lessons/x.mp4";
    const QString head = QStringLiteral("HEAD /lessons/x.mp4");
    const auto ranged = [](const char *range) { return QStringLiteral("GET /lessons/x.mp4 ") + range; };
    // In pieces further apart than Qt's progress reports, so that some come before Qt has
    // counted the whole body.
    LoopbackHttpServer::Route chunked = servedBlob();
    chunked.chunked = true;
    chunked.trickleBytes = 150;
    chunked.trickleMs = 120;
    LoopbackHttpServer::Route noHeadLength = servedBlob();
    noHeadLength.headWithoutLength = true;
    LoopbackHttpServer::Route ignoresRanges;
    ignoresRanges.body = whole;
    LoopbackHttpServer::Route wholeAsPart = withStatus(206, whole);
    wholeAsPart.headers << qMakePair(QByteArray("Content-Range"), QByteArray("bytes 0-899/900"));
    LoopbackHttpServer::Route otherStart = servedBlob();
    otherStart.rangeStartsAt = 300;
    LoopbackHttpServer::Route onlyAPart = withStatus(206, whole.mid(300));
    onlyAPart.headers << qMakePair(QByteArray("Content-Range"), QByteArray("bytes 300-899/900"));
    LoopbackHttpServer::Route grown = servedBlob();
    grown.rangeLengthTold = 1000;
    LoopbackHttpServer::Route dropped = servedBlob();
    dropped.sendOnly = 300;

    QTest::newRow("no local file") << false << QByteArray() << servedBlob() << QStringList{plain} << "completed"
                                   << whole << qint64(0) << qint64(900);
    QTest::newRow("500 of 900 bytes") << true << whole.left(500) << servedBlob()
                                      << QStringList{head, ranged("bytes=500-900")} << "completed" << whole
                                      << qint64(500) << qint64(400);
    QTest::newRow("empty local file") << true << QByteArray() << servedBlob()
                                      << QStringList{head, ranged("bytes=0-900")} << "completed" << whole << qint64(0)
                                      << qint64(900);
    QTest::newRow("length unknown to HEAD")
        << true << whole.left(500) << noHeadLength << QStringList{head, ranged("bytes=500-")} << "completed" << whole
        << qint64(500) << qint64(400);
    QTest::newRow("rest without Content-Length")
        << true << whole.left(500) << chunked << QStringList{head, ranged("bytes=500-")} << "completed" << whole
        << qint64(500) << qint64(400);
    QTest::newRow("whole file without length")
        << false << QByteArray() << chunked << QStringList{plain} << "completed" << whole << qint64(0) << qint64(-1);
    QTest::newRow("range ignored rewrites")
        << true << whole.left(500) << ignoresRanges << QStringList{head, ranged("bytes=500-900")} << "completed"
        << whole << qint64(0) << qint64(900);
    QTest::newRow("already complete") << true << whole << servedBlob() << QStringList{head, ranged("bytes=900-900")}
                                      << "completed" << whole << qint64(-1) << qint64(-1);
    // A partial answer that names another version than the part's is let go: the whole file comes.
    QTest::newRow("rest of another version, If-Range ignored")
        << true << whole.left(500) << anotherVersionIgnoringIfRange()
        << QStringList{head, ranged("bytes=500-900"), plain} << "completed" << whole << qint64(0) << qint64(900);
    QTest::newRow("complete, but If-Range ignored for another version")
        << true << whole << anotherVersionIgnoringIfRange() << QStringList{head, ranged("bytes=900-900"), plain}
        << "completed" << whole << qint64(0) << qint64(900);
    // A part longer than the lesson holds bytes of no lesson: it is fetched again from byte 0.
    QTest::newRow("longer than the server's") << true << whole + "tail" << servedBlob() << QStringList{head, plain}
                                              << "completed" << whole << qint64(0) << qint64(900);
    QTest::newRow("longer than the server's, length unknown to HEAD")
        << true << whole + "tail" << noHeadLength << QStringList{head, ranged("bytes=904-"), plain} << "completed"
        << whole << qint64(0) << qint64(900);
    // A server that hands out its file in pieces: what came is kept, the rest is asked for next time.
    LoopbackHttpServer::Route oneBytePerRange = servedBlob();
    oneBytePerRange.rangeBytesAtMost = 1;
    QTest::newRow("one byte per range") << true << whole.left(500) << oneBytePerRange
                                        << QStringList{head, ranged("bytes=500-900")} << "less than asked"
                                        << whole.left(501) << qint64(500) << qint64(400);
    // A partial answer that holds the whole file is the file.
    QTest::newRow("whole file as a part, to a resume")
        << true << whole.left(500) << wholeAsPart << QStringList{head, ranged("bytes=500-")} << "completed" << whole
        << qint64(0) << qint64(900);
    QTest::newRow("whole file as a part, to a plain request")
        << false << QByteArray() << wholeAsPart << QStringList{plain} << "completed" << whole << qint64(0)
        << qint64(900);
    LoopbackHttpServer::Route wholeAsPartAndMore = withStatus(206, whole + QByteArray(1000, 'x'));
    wholeAsPartAndMore.headers << qMakePair(QByteArray("Content-Range"), QByteArray("bytes 0-899/900"));
    LoopbackHttpServer::Route wholeAsPartButShort = withStatus(206, whole.left(500));
    wholeAsPartButShort.headers << qMakePair(QByteArray("Content-Range"), QByteArray("bytes 0-899/900"));
    QTest::newRow("whole file as a part, but short of it")
        << false << QByteArray() << wholeAsPartButShort << QStringList{plain} << "less than asked" << whole.left(500)
        << qint64(0) << qint64(900);
    QTest::newRow("whole file as a part and 1,000 bytes more")
        << false << QByteArray() << wholeAsPartAndMore << QStringList{plain} << "more than asked" << QByteArray()
        << qint64(-1) << qint64(-1);
    // The rest that starts elsewhere than asked, or belongs to a file of another length than HEAD
    // told, is let go: the whole file comes, once.
    QTest::newRow("rest from another byte")
        << true << whole.left(500) << otherStart << QStringList{head, ranged("bytes=500-900"), plain} << "completed"
        << whole << qint64(0) << qint64(900);
    QTest::newRow("rest of a file whose length changed")
        << true << whole.left(500) << grown << QStringList{head, ranged("bytes=500-900"), plain} << "completed" << whole
        << qint64(0) << qint64(900);
    QTest::newRow("another part, also for the whole file")
        << true << whole.left(500) << onlyAPart << QStringList{head, ranged("bytes=500-"), plain} << "other part"
        << whole.left(500) << qint64(-1) << qint64(-1);
    QTest::newRow("a part to a plain request") << false << QByteArray() << onlyAPart << QStringList{plain}
                                               << "other part" << QByteArray() << qint64(-1) << qint64(-1);
    QTest::newRow("not found") << false << QByteArray() << withStatus(404, "no such lesson") << QStringList{plain}
                               << "failed:HTTP 404" << QByteArray() << qint64(-1) << qint64(-1);
    QTest::newRow("server error on resume")
        << true << whole.left(500) << withStatus(500, "broken") << QStringList{head, ranged("bytes=500-")}
        << "failed:HTTP 500" << whole.left(500) << qint64(-1) << qint64(-1);
    QTest::newRow("redirect within http")
        << false << QByteArray() << LoopbackHttpServer::redirectTo("/lessons/moved.mp4")
        << QStringList{plain, QStringLiteral("GET /lessons/moved.mp4")} << "completed" << whole << qint64(0)
        << qint64(900);
    QTest::newRow("resumed through a redirect")
        << true << whole.left(500) << LoopbackHttpServer::redirectTo("/lessons/moved.mp4")
        << QStringList{head, QStringLiteral("HEAD /lessons/moved.mp4"), ranged("bytes=500-900"),
                       QStringLiteral("GET /lessons/moved.mp4 bytes=500-900")}
        << "completed" << whole << qint64(500) << qint64(400);
    QTest::newRow("redirect to a local file")
        << false << QByteArray() << LoopbackHttpServer::redirectTo("file:///etc/hostname") << QStringList{plain}
        << "failed:HTTP 302" << QByteArray() << qint64(-1) << qint64(-1);
    QTest::newRow("redirect to ftp") << false << QByteArray()
                                     << LoopbackHttpServer::redirectTo("ftp://127.0.0.1:1/x.mp4", 301)
                                     << QStringList{plain} << "failed:HTTP 301" << QByteArray() << qint64(-1)
                                     << qint64(-1);
    QTest::newRow("log-in page to a fresh download")
        << false << QByteArray() << loginPage() << QStringList{plain} << "not the lesson:page" << QByteArray()
        << qint64(-1) << qint64(-1);
    // The page is shorter than the part on disk: the length HEAD gives is the page's, not a range's end.
    QTest::newRow("log-in page to a resume")
        << true << whole.left(500) << loginPage() << QStringList{head, ranged("bytes=500-")} << "not the lesson:page"
        << whole.left(500) << qint64(-1) << qint64(-1);
    QTest::newRow("log-in page as XHTML")
        << false << QByteArray() << loginPageTyped("application/xhtml+xml") << QStringList{plain}
        << "not the lesson:page" << QByteArray() << qint64(-1) << qint64(-1);
    QTest::newRow("log-in page without a type")
        << false << QByteArray() << loginPageTyped(QByteArray()) << QStringList{plain} << "not the lesson:page"
        << QByteArray() << qint64(-1) << qint64(-1);
    QTest::newRow("log-in page as plain text")
        << false << QByteArray() << loginPageTyped("text/plain") << QStringList{plain} << "not the lesson:page"
        << QByteArray() << qint64(-1) << qint64(-1);
    QTest::newRow("log-in page after a line break")
        << false << QByteArray() << loginPageTyped("text/html; charset=utf-8", "\r\n") << QStringList{plain}
        << "not the lesson:page" << QByteArray() << qint64(-1) << qint64(-1);
    QTest::newRow("log-in page after a byte-order mark")
        << false << QByteArray() << loginPageTyped("text/html", "\xEF\xBB\xBF") << QStringList{plain}
        << "not the lesson:page" << QByteArray() << qint64(-1) << qint64(-1);
    // Whatever the page's first bytes, a page typed text/html is one.
    QTest::newRow("text/html that opens with no tag")
        << false << QByteArray() << loginPageTyped("text/html", "请先登录") << QStringList{plain}
        << "not the lesson:page" << QByteArray() << qint64(-1) << qint64(-1);
    QTest::newRow("untyped page after a byte-order mark, blanks and line breaks")
        << false << QByteArray() << loginPageTyped(QByteArray(), "\xEF\xBB\xBF \t\r\n\n  ") << QStringList{plain}
        << "not the lesson:page" << QByteArray() << qint64(-1) << qint64(-1);
    QTest::newRow("plain-text page after 3000 blanks")
        << false << QByteArray() << loginPageTyped("text/plain", QByteArray(3000, ' ')) << QStringList{plain}
        << "not the lesson:page" << QByteArray() << qint64(-1) << qint64(-1);
    QTest::newRow("plain-text page in UTF-16") << false << QByteArray() << loginPageInUtf16() << QStringList{plain}
                                               << "not the lesson:page" << QByteArray() << qint64(-1) << qint64(-1);
    QTest::newRow("log-in page after a line break to a resume")
        << true << whole.left(500) << loginPageTyped("text/html", "\n") << QStringList{head, ranged("bytes=500-")}
        << "not the lesson:page" << whole.left(500) << qint64(-1) << qint64(-1);
    // An answer without a byte is no lesson, whatever its type.
    QTest::newRow("empty answer typed as a video")
        << false << QByteArray() << emptyAnswer("video/mp4") << QStringList{plain} << "not the lesson:short"
        << QByteArray() << qint64(-1) << qint64(-1);
    QTest::newRow("empty answer without a type")
        << false << QByteArray() << emptyAnswer(QByteArray()) << QStringList{plain} << "not the lesson:short"
        << QByteArray() << qint64(-1) << qint64(-1);
    QTest::newRow("empty answer in chunks")
        << false << QByteArray() << emptyAnswer("video/mp4", true) << QStringList{plain} << "not the lesson:short"
        << QByteArray() << qint64(-2) << qint64(-1);
    // A lesson may come with any type, or none: only markup is a page.
    LoopbackHttpServer::Route untypedLesson = servedBlob();
    untypedLesson.untyped = true;
    QTest::newRow("lesson without a type") << false << QByteArray() << untypedLesson << QStringList{plain}
                                           << "completed" << whole << qint64(0) << qint64(900);
    QTest::newRow("connection dropped") << false << QByteArray() << dropped << QStringList{plain}
                                        << "failed:Connection closed" << whole.left(300) << qint64(0) << qint64(900);
}

void TestLessonDownload::transfers()
{
    QFETCH(bool, hasLocal);
    QFETCH(QByteArray, local);
    QFETCH(LoopbackHttpServer::Route, route);
    QFETCH(QStringList, requests);
    QFETCH(QString, end);
    QFETCH(QByteArray, fileAfter);
    QFETCH(qint64, reportedFileSize);
    QFETCH(qint64, reportedTotal);

    m_server->setRoute("/lessons/x.mp4", route);
    m_server->setRoute("/lessons/moved.mp4", servedBlob());
    const QString path = m_folder->filePath(QStringLiteral("lesson/x.mp4"));
    // A part keeps beside it the version of the lesson served, as the download that began it did.
    if (hasLocal) {
        writeFile(path, local);
        QVERIFY(LessonPartVersion::storeFor(path, servedETag));
    }
    DownLoadVideoFilesQThread downloader;
    QSignalSpy progress(&downloader, &DownLoadVideoFilesQThread::sendUpdateDataProgress);
    QCOMPARE(downloader.downloadFile(m_server->baseUrl() + lessonPath, m_folder->filePath(QStringLiteral("lesson"))),
             int(DownLoadVideoFilesQThread::Started));
    QCOMPARE(downloader.localFilePath(), path);
    QVERIFY(downloader.isDownload());

    const QString ended = outcome(downloader);
    QVERIFY2(ended.startsWith(end), qPrintable(ended));
    QCOMPARE(requestLines(), requests);
    QCOMPARE(QFileInfo::exists(path), !fileAfter.isEmpty());
    QCOMPARE(readFile(path), fileAfter);
    // -2: a report of nothing received may come.
    if (reportedFileSize == -2) {
        for (const QList<QVariant> &report : progress)
            QCOMPARE(report.at(0).toLongLong(), qint64(0));
        return;
    }
    if (reportedFileSize < 0) {
        QCOMPARE(progress.count(), 0);
        return;
    }
    QVERIFY(!progress.isEmpty());
    for (const QList<QVariant> &report : progress) {
        QCOMPARE(report.at(2).toLongLong(), reportedFileSize);
        if (reportedTotal >= 0)
            QCOMPARE(report.at(1).toLongLong(), reportedTotal);
    }
    QCOMPARE(progress.last().at(0).toLongLong() + reportedFileSize, qint64(fileAfter.size()));
}

void TestLessonDownload::answerLongerThanAskedIsNotKept_data()
{
    QTest::addColumn<LoopbackHttpServer::Route>("route");
    const QByteArray whole = blob();
    LoopbackHttpServer::Route moreThanTheRest = servedBlob();
    moreThanTheRest.rangeBody = whole.mid(500) + QByteArray(1000, 'x');
    LoopbackHttpServer::Route wholeAsTheRest = servedBlob();
    wholeAsTheRest.rangeBody = whole;
    QTest::newRow("1,000 bytes more than the rest") << moreThanTheRest;
    QTest::newRow("the whole file as the rest") << wholeAsTheRest;
    // Without a Content-Length the excess shows only as it comes, after some of the body was written.
    for (LoopbackHttpServer::Route *route : {&moreThanTheRest, &wholeAsTheRest}) {
        route->chunked = true;
        route->trickleBytes = 150;
        route->trickleMs = 60;
    }
    QTest::newRow("1,000 bytes more than the rest, in chunks") << moreThanTheRest;
    QTest::newRow("the whole file as the rest, in chunks") << wholeAsTheRest;
}

// A 206 whose body is longer than its Content-Range: none of it is trusted to lie where the range
// says, the part stays as it was, and the next start, to the same server, brings the whole file.
void TestLessonDownload::answerLongerThanAskedIsNotKept()
{
    QFETCH(LoopbackHttpServer::Route, route);
    m_server->setRoute("/lessons/x.mp4", route);
    const QString folder = m_folder->filePath(QStringLiteral("lesson"));
    const QString path = folder + QStringLiteral("/x.mp4");
    writeFile(path, blob().left(500));
    QVERIFY(LessonPartVersion::storeFor(path, servedETag));
    DownLoadVideoFilesQThread downloader;
    QSignalSpy progress(&downloader, &DownLoadVideoFilesQThread::sendUpdateDataProgress);
    QCOMPARE(downloader.downloadFile(m_server->baseUrl() + lessonPath, folder),
             int(DownLoadVideoFilesQThread::Started));
    QCOMPARE(outcome(downloader), QStringLiteral("more than asked"));
    QCOMPARE(readFile(path), blob().left(500));
    for (const QList<QVariant> &report : progress)
        QVERIFY(report.at(0).toLongLong() <= 400);

    const int firstStart = m_server->requests().size();
    QCOMPARE(downloader.downloadFile(m_server->baseUrl() + lessonPath, folder),
             int(DownLoadVideoFilesQThread::Started));
    QCOMPARE(outcome(downloader), QStringLiteral("completed"));
    QCOMPARE(requestLines().mid(firstStart),
             (QStringList{QStringLiteral("HEAD /lessons/x.mp4"), QStringLiteral("GET /lessons/x.mp4")}));
    QCOMPARE(readFile(path), blob());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"x.mp4"});
}

void TestLessonDownload::wholeAnswerToARangeReplacesThePartOnlyWhenWhole_data()
{
    QTest::addColumn<LoopbackHttpServer::Route>("route");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QByteArray>("fileAfter");
    const QByteArray whole = blob();
    LoopbackHttpServer::Route complete;
    complete.body = whole;
    LoopbackHttpServer::Route cutOff = complete;
    cutOff.sendOnly = 300;
    LoopbackHttpServer::Route shorter;
    shorter.body = whole.left(300);
    LoopbackHttpServer::Route shorterUnannounced = shorter;
    shorterUnannounced.chunked = true;
    QTest::newRow("whole") << complete << "completed" << whole;
    QTest::newRow("cut off") << cutOff << "failed:" << whole.left(500);
    // Labelled as the whole file, it ends short of it: the part stays as it was, nothing of the answer kept.
    LoopbackHttpServer::Route wholeAsPartButShort = withStatus(206, whole.left(300));
    wholeAsPartButShort.headers << qMakePair(QByteArray("Content-Range"), QByteArray("bytes 0-899/900"));
    QTest::newRow("whole file as a part, but short of it")
        << wholeAsPartButShort << "failed:300 of 900 bytes" << whole.left(500);
    // A part of no known version says nothing of the file's length: the whole file is the lesson.
    QTest::newRow("shorter than the part on disk") << shorter << "completed" << whole.left(300);
    QTest::newRow("shorter, its length untold") << shorterUnannounced << "completed" << whole.left(300);
}

void TestLessonDownload::wholeAnswerToARangeReplacesThePartOnlyWhenWhole()
{
    QFETCH(LoopbackHttpServer::Route, route);
    QFETCH(QString, end);
    QFETCH(QByteArray, fileAfter);
    m_server->setRoute("/lessons/x.mp4", route);
    const QString path = m_folder->filePath(QStringLiteral("lesson/x.mp4"));
    writeFile(path, blob().left(500));
    DownLoadVideoFilesQThread downloader;
    QCOMPARE(downloader.downloadFile(m_server->baseUrl() + lessonPath, m_folder->filePath(QStringLiteral("lesson"))),
             int(DownLoadVideoFilesQThread::Started));
    const QString ended = outcome(downloader);
    QVERIFY2(ended.startsWith(end), qPrintable(ended));
    QCOMPARE(readFile(path), fileAfter);
    // Nothing of the answer stays beside the lesson.
    QCOMPARE(QDir(m_folder->filePath(QStringLiteral("lesson"))).entryList(QDir::Files), QStringList{"x.mp4"});
}

void TestLessonDownload::restOfUnknownLengthNamesItsVersionOnlyOnceWhole_data()
{
    QTest::addColumn<LoopbackHttpServer::Route>("route");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("keptBytes");
    // The version beside the part after the end; "" for none.
    QTest::addColumn<QByteArray>("versionAfter");
    LoopbackHttpServer::Route cutOff = servedBlob();
    cutOff.chunked = true;
    cutOff.sendOnly = 100;
    cutOff.holdOpen = true;
    LoopbackHttpServer::Route oneBytePerRange = servedBlob();
    oneBytePerRange.chunked = true;
    oneBytePerRange.rangeBytesAtMost = 1;
    // As a program killed while the rest came would leave it: the next start fetches the whole file.
    QTest::newRow("cut off before its end") << cutOff << "failed:Timed out" << 600 << QByteArray();
    QTest::newRow("all its range, short of the file") << oneBytePerRange << "less than asked" << 501 << servedETag;
}

// Without a Content-Length, bytes of a rest longer than its range are written before the excess
// shows: what they were added to continues only once the rest has brought exactly its range.
void TestLessonDownload::restOfUnknownLengthNamesItsVersionOnlyOnceWhole()
{
    QFETCH(LoopbackHttpServer::Route, route);
    QFETCH(QString, end);
    QFETCH(int, keptBytes);
    QFETCH(QByteArray, versionAfter);
    m_server->setRoute("/lessons/x.mp4", route);
    const QString folder = m_folder->filePath(QStringLiteral("lesson"));
    const QString path = folder + QStringLiteral("/x.mp4");
    writeFile(path, blob().left(500));
    QVERIFY(LessonPartVersion::storeFor(path, servedETag));
    DownLoadVideoFilesQThread downloader;
    downloader.setTimeLimits(15000, 500);
    QCOMPARE(downloader.downloadFile(m_server->baseUrl() + lessonPath, folder),
             int(DownLoadVideoFilesQThread::Started));
    QCOMPARE(outcome(downloader), end);
    QCOMPARE(readFile(path), blob().left(keptBytes));
    QCOMPARE(LessonPartVersion::readFor(path), versionAfter);
}

// As two copies of the program would: the second start sends nothing and writes nothing while
// the first one's transfer lasts, and starts once that one is paused. The hold of a transfer that
// completed goes to the caller, once, and keeps every other start out until it is let go.
void TestLessonDownload::oneLessonIsDownloadedByOneDownloaderAtATime()
{
    LoopbackHttpServer::Route held = servedBlob();
    held.sendOnly = 300;
    held.holdOpen = true;
    m_server->setRoute("/lessons/x.mp4", held);
    const QString folder = m_folder->filePath(QStringLiteral("lesson"));
    const QString path = folder + QStringLiteral("/x.mp4");
    const QString address = m_server->baseUrl() + lessonPath;
    DownLoadVideoFilesQThread first;
    QCOMPARE(first.downloadFile(address, folder), int(DownLoadVideoFilesQThread::Started));
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(path).size(), qint64(300), kEventWaitMs);

    DownLoadVideoFilesQThread second;
    QCOMPARE(second.downloadFile(address, folder), int(DownLoadVideoFilesQThread::HeldElsewhere));
    QCOMPARE(second.errorString(), QStringLiteral("[Error]hold:[%1] another download writes it.").arg(path));
    QVERIFY(!second.isDownload());
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(readFile(path), blob().left(300));

    first.stop();
    m_server->setRoute("/lessons/x.mp4", servedBlob());
    QCOMPARE(second.downloadFile(address, folder), int(DownLoadVideoFilesQThread::Started));
    QCOMPARE(outcome(second), QStringLiteral("completed"));
    QCOMPARE(readFile(path), blob());

    std::unique_ptr<Platform::FolderLock> completed = second.takeCompletedHold();
    QVERIFY(completed && completed->isHeld());
    QVERIFY(!second.takeCompletedHold());
    const int requestsBefore = m_server->requests().size();
    QCOMPARE(first.downloadFile(address, folder), int(DownLoadVideoFilesQThread::HeldElsewhere));
    QCOMPARE(m_server->requests().size(), requestsBefore);
    QVERIFY(!first.isDownload());
    QCOMPARE(readFile(path), blob());
    completed.reset();
    QCOMPARE(first.downloadFile(address, folder), int(DownLoadVideoFilesQThread::Started));
    QCOMPARE(outcome(first), QStringLiteral("completed"));
    QCOMPARE(readFile(path), blob());
}

void TestLessonDownload::unusableAddresses_data()
{
    // "{base}" stands for the server's address.
    QTest::addColumn<QString>("address");
    QTest::newRow("ftp") << "ftp://127.0.0.1:1/lessons/x.mp4";
    QTest::newRow("local file") << "file:///etc/hostname";
    QTest::newRow("no address") << "";
    QTest::newRow("no host") << "http:///lessons/x.mp4";
    QTest::newRow("no file name") << "{base}lessons/";
    QTest::newRow("name of two dots") << "{base}lessons/%2E%2E";
    QTest::newRow("name of slashes only") << "{base}lessons/%2F%2F";
}

void TestLessonDownload::unusableAddresses()
{
    QFETCH(QString, address);
    address.replace(QLatin1String("{base}"), m_server->baseUrl());
    m_server->setReply(200, blob());
    DownLoadVideoFilesQThread downloader;
    QSignalSpy failed(&downloader, &DownLoadVideoFilesQThread::sendDownloadFailed);
    QCOMPARE(downloader.downloadFile(address, m_folder->filePath(QStringLiteral("lesson"))),
             int(DownLoadVideoFilesQThread::UnusableAddress));
    QVERIFY(!downloader.isDownload());
    QTest::qWait(100);
    QCOMPARE(requestLines(), QStringList());
    QCOMPARE(failed.count(), 0);
    QCOMPARE(QDir(m_folder->filePath(QStringLiteral("lesson"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

void TestLessonDownload::localFileCannotBeOpened_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("inTheWay");
    QTest::newRow("missing folder") << "missing"
                                    << "";
    QTest::newRow("a folder where the file goes") << "lesson"
                                                  << "lesson/x.mp4";
}

void TestLessonDownload::localFileCannotBeOpened()
{
    QFETCH(QString, folder);
    QFETCH(QString, inTheWay);
    if (!inTheWay.isEmpty())
        QVERIFY(QDir().mkpath(inTheWay));
    m_server->setRoute("/lessons/x.mp4", servedBlob());
    DownLoadVideoFilesQThread downloader;
    const QString path = m_folder->filePath(folder + QStringLiteral("/x.mp4"));
    QCOMPARE(downloader.downloadFile(m_server->baseUrl() + lessonPath, m_folder->filePath(folder)),
             int(DownLoadVideoFilesQThread::CannotOpenFile));
    QCOMPARE(downloader.errorString(), QStringLiteral("[Error]open:[%1] fail.").arg(path));
    QVERIFY(!downloader.isDownload());
    QTest::qWait(100);
    QCOMPARE(requestLines(), QStringList());
}

void TestLessonDownload::hostileNamesStayInTheLessonFolders_data()
{
    QTest::addColumn<QString>("lessonName");
    QTest::addColumn<QString>("fileSegment");
    // Relative to the data folder; empty when nothing may be written.
    QTest::addColumn<QString>("written");
    QTest::newRow("slashes encoded in the file name") << "01"
                                                      << "..%2F..%2Fx.mp4"
                                                      << "VideoData/01/x.mp4";
    QTest::newRow("backslash encoded in the file name") << "01"
                                                        << "..%5Cx.mp4"
                                                        << "VideoData/01/..x.mp4";
    QTest::newRow("lesson climbing out") << "../../x"
                                         << "x.mp4"
                                         << "VideoData/....x/x.mp4";
    QTest::newRow("lesson with a colon") << "a:b"
                                         << "x.mp4"
                                         << "VideoData/ab/x.mp4";
    QTest::newRow("lesson without a name") << ""
                                           << "x.mp4"
                                           << "";
    QTest::newRow("lesson of two dots") << ".."
                                        << "x.mp4"
                                        << "";
}

void TestLessonDownload::hostileNamesStayInTheLessonFolders()
{
    QFETCH(QString, lessonName);
    QFETCH(QString, fileSegment);
    QFETCH(QString, written);
    m_server->setReply(200, blob());
    const QString dbPath = m_folder->filePath(QStringLiteral("data/bank"));
    QVERIFY(QDir().mkpath(dbPath + QStringLiteral("/VideoData")));
    const QString folder = LessonFilePaths::lessonFolder(dbPath, lessonName);
    DownLoadVideoFilesQThread downloader;
    if (written.isEmpty()) {
        QCOMPARE(folder, QString());
        QCOMPARE(downloader.downloadFile(m_server->baseUrl() + "lessons/" + fileSegment, folder),
                 int(DownLoadVideoFilesQThread::UnusableAddress));
    } else {
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(downloader.downloadFile(m_server->baseUrl() + "lessons/" + fileSegment, folder),
                 int(DownLoadVideoFilesQThread::Started));
        QCOMPARE(outcome(downloader), QStringLiteral("completed"));
    }
    QStringList files;
    QDirIterator all(m_folder->path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (all.hasNext())
        files << QDir(dbPath).relativeFilePath(all.next());
    QCOMPARE(files, written.isEmpty() ? QStringList() : QStringList{written});
}

void TestLessonDownload::stopKeepsTheBytesAndTheNextStartResumes()
{
    // 300 bytes, then the connection stays open without another one: the stop lands mid-way.
    LoopbackHttpServer::Route stalled = servedBlob();
    stalled.sendOnly = 300;
    stalled.holdOpen = true;
    m_server->setRoute("/lessons/x.mp4", stalled);
    const QString path = m_folder->filePath(QStringLiteral("lesson/x.mp4"));
    DownLoadVideoFilesQThread downloader;
    QSignalSpy ends(&downloader, &DownLoadVideoFilesQThread::sendDownloadFailed);
    QSignalSpy completed(&downloader, &DownLoadVideoFilesQThread::sendDownloadCompleted);
    QCOMPARE(downloader.downloadFile(m_server->baseUrl() + lessonPath, m_folder->filePath(QStringLiteral("lesson"))),
             int(DownLoadVideoFilesQThread::Started));
    QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(path).size(), qint64(300), kEventWaitMs);
    downloader.stop();
    QVERIFY(!downloader.isDownload());
    // The ended reply neither removes nor adds a byte, nor reports anything.
    QTest::qWait(300);
    QCOMPARE(readFile(path), blob().left(300));
    QCOMPARE(ends.count() + completed.count(), 0);

    m_server->setRoute("/lessons/x.mp4", servedBlob());
    QCOMPARE(downloader.downloadFile(m_server->baseUrl() + lessonPath, m_folder->filePath(QStringLiteral("lesson"))),
             int(DownLoadVideoFilesQThread::Started));
    QCOMPARE(outcome(downloader), QStringLiteral("completed"));
    QCOMPARE(requestLines().last(), QStringLiteral("GET /lessons/x.mp4 bytes=300-900"));
    QCOMPARE(readFile(path), blob());
}

void TestLessonDownload::lessonReplacedBetweenPauseAndResume_data()
{
    QTest::addColumn<QByteArray>("firstValidator");
    QTest::addColumn<QByteArray>("secondValidator");
    // Bytes of the file the server holds at the resume; 0: still the first one.
    QTest::addColumn<int>("secondLength");
    // The second answer breaks off before it is whole.
    QTest::addColumn<bool>("secondCut");
    // The resumed GET: its Range and If-Range ("" when not sent).
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("ifRange");
    QTest::addColumn<QString>("end");
    // "first part", "first", "second": what is on disk at the end.
    QTest::addColumn<QString>("fileAfter");
    const QByteArray etagA = "\"a1\"";
    const QByteArray etagB = "\"b2\"";
    const QByteArray modifiedA = "Mon, 07 Dec 2026 08:00:00 GMT";
    const QByteArray modifiedB = "Sun, 13 Dec 2026 08:00:00 GMT";
    QTest::newRow("same file, ETag") << etagA << etagA << 0 << false << "bytes=300-900" << QString(etagA) << "completed"
                                     << "first";
    QTest::newRow("same length, new ETag")
        << etagA << etagB << 900 << false << "bytes=300-900" << QString(etagA) << "completed"
        << "second";
    QTest::newRow("same length, new Last-Modified")
        << modifiedA << modifiedB << 900 << false << "bytes=300-900" << QString(modifiedA) << "completed"
        << "second";
    // A length other than the stored total needs no validator: the file is fetched from byte 0.
    QTest::newRow("new length, no validator")
        << QByteArray() << QByteArray() << 1200 << false << QString() << QString() << "completed"
        << "second";
    QTest::newRow("new length, ETag") << etagA << etagB << 1200 << false << QString() << QString() << "completed"
                                      << "second";
    QTest::newRow("new version cut off") << etagA << etagB << 900 << true << "bytes=300-900" << QString(etagA)
                                         << "failed:"
                                         << "first part";
}

void TestLessonDownload::lessonReplacedBetweenPauseAndResume()
{
    QFETCH(QByteArray, firstValidator);
    QFETCH(QByteArray, secondValidator);
    QFETCH(int, secondLength);
    QFETCH(bool, secondCut);
    QFETCH(QString, range);
    QFETCH(QString, ifRange);
    QFETCH(QString, end);
    QFETCH(QString, fileAfter);
    const QByteArray first = blob();
    const QByteArray second = (QByteArray("NEW VERSION ") + blob()).leftJustified(secondLength, 'z', true);
    const QString path = m_folder->filePath(QStringLiteral("lesson/x.mp4"));
    DownLoadVideoFilesQThread downloader;
    const QString folder = m_folder->filePath(QStringLiteral("lesson"));
    QVERIFY(downloadPart(downloader, first, firstValidator));

    LoopbackHttpServer::Route secondAnswer =
        secondLength == 0 ? servedVersion(first, secondValidator) : servedVersion(second, secondValidator);
    if (secondCut)
        secondAnswer.sendOnly = 500;
    m_server->setRoute("/lessons/x.mp4", secondAnswer);
    // The row stores the total the first answer announced.
    downloader.setStoredLength(first.size());
    QCOMPARE(downloader.downloadFile(m_server->baseUrl() + lessonPath, folder),
             int(DownLoadVideoFilesQThread::Started));
    const QString ended = outcome(downloader);
    QVERIFY2(ended.startsWith(end), qPrintable(ended));

    const LoopbackHttpServer::Request resumed = m_server->requests().last();
    QCOMPARE(resumed.method, QByteArray("GET"));
    QCOMPARE(QString::fromLatin1(resumed.headers.value("range")), range);
    QCOMPARE(QString::fromLatin1(resumed.headers.value("if-range")), ifRange);
    const QByteArray expected = fileAfter == QLatin1String("first")    ? first
                                : fileAfter == QLatin1String("second") ? second
                                                                       : first.left(300);
    QCOMPARE(readFile(path), expected);
    // A part left of the replaced version keeps no validator beside it: it is fetched again whole.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"x.mp4"});
}

void TestLessonDownload::lessonReplacedAcrossARestart_data()
{
    // Of the first version, the one whose part is on disk; empty: none.
    QTest::addColumn<QByteArray>("validator");
    // What ended the downloader that saw the change: "" it saw none, "quit" while it fetched the
    // new version, "killed" the same but with nothing cleaned away, "killed before versions were
    // kept" the same without what the part's version was.
    QTest::addColumn<QString>("interruption");
    // The last GET's Range and If-Range ("" when not sent).
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("ifRange");
    const QString ifRangeETag = QStringLiteral("\"a1\"");
    const QByteArray modified = "Mon, 07 Dec 2026 08:00:00 GMT";
    QTest::newRow("ETag") << QByteArray("\"a1\"") << ""
                          << "bytes=300-900" << ifRangeETag;
    QTest::newRow("Last-Modified") << modified << ""
                                   << "bytes=300-900" << QString(modified);
    QTest::newRow("quit while fetching the new version") << QByteArray("\"a1\"") << "quit"
                                                         << ""
                                                         << "";
    QTest::newRow("killed while fetching the new version") << QByteArray("\"a1\"") << "killed"
                                                           << ""
                                                           << "";
    QTest::newRow("killed before versions were kept") << QByteArray("\"a1\"") << "killed before versions were kept"
                                                      << ""
                                                      << "";
}

void TestLessonDownload::lessonReplacedAcrossARestart()
{
    QFETCH(QByteArray, validator);
    QFETCH(QString, interruption);
    QFETCH(QString, range);
    QFETCH(QString, ifRange);
    const QByteArray first = blob();
    // Of the same length: only the validator tells the versions apart.
    const QByteArray second = (QByteArray("NEW VERSION ") + blob()).left(first.size());
    const QByteArray secondValidator = validator.startsWith('"') ? "\"b2\"" : "Sun, 13 Dec 2026 08:00:00 GMT";
    const QString folder = m_folder->filePath(QStringLiteral("lesson"));
    const QString path = folder + QStringLiteral("/x.mp4");
    const QString url = m_server->baseUrl() + lessonPath;

    {
        DownLoadVideoFilesQThread downloader;
        QVERIFY(downloadPart(downloader, first, validator));
    }

    if (!interruption.isEmpty()) {
        // The new version comes whole, and stops coming half-way.
        LoopbackHttpServer::Route stalled = servedVersion(second, secondValidator);
        stalled.sendOnly = 500;
        stalled.holdOpen = true;
        m_server->setRoute("/lessons/x.mp4", stalled);
        QMap<QString, QByteArray> atTheKill;
        {
            DownLoadVideoFilesQThread downloader;
            downloader.setStoredLength(first.size());
            QCOMPARE(downloader.downloadFile(url, folder), int(DownLoadVideoFilesQThread::Started));
            QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(path + QStringLiteral(".whole")).size(), qint64(500), kEventWaitMs);
            for (const QString &name : QDir(folder).entryList(QDir::Files))
                atTheKill.insert(name, readFile(folder + QLatin1Char('/') + name));
        }
        // A killed program leaves every file as it was at that moment.
        if (interruption.startsWith(QLatin1String("killed"))) {
            if (interruption.endsWith(QLatin1String("before versions were kept")))
                atTheKill.remove(QStringLiteral("x.mp4.version"));
            QVERIFY(atTheKill.contains(QStringLiteral("x.mp4.whole")));
            for (const QString &name : QDir(folder).entryList(QDir::Files))
                QVERIFY(QFile::remove(folder + QLatin1Char('/') + name));
            for (auto file = atTheKill.cbegin(); file != atTheKill.cend(); ++file)
                writeFile(folder + QLatin1Char('/') + file.key(), file.value());
        }
        QCOMPARE(readFile(path), first.left(300));
    }

    m_server->setRoute("/lessons/x.mp4", servedVersion(second, secondValidator));
    DownLoadVideoFilesQThread downloader;
    downloader.setStoredLength(first.size());
    QCOMPARE(downloader.downloadFile(url, folder), int(DownLoadVideoFilesQThread::Started));
    QCOMPARE(outcome(downloader), QStringLiteral("completed"));
    const LoopbackHttpServer::Request resumed = m_server->requests().last();
    QCOMPARE(QString::fromLatin1(resumed.headers.value("range")), range);
    QCOMPARE(QString::fromLatin1(resumed.headers.value("if-range")), ifRange);
    QCOMPARE(readFile(path), second);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"x.mp4"});
}

void TestLessonDownload::changedLessonIsNeverSpliced_data()
{
    // The ETags of the file when the part began and at the resume.
    QTest::addColumn<QByteArray>("firstETag");
    QTest::addColumn<QByteArray>("secondETag");
    // The server answers a Range whatever If-Range names.
    QTest::addColumn<bool>("ignoresIfRange");
    // What lies beside the part at the resume: "kept" (as the download left it), "deleted",
    // "folder", "long" (more than 4 KB that name the part's version), "FIFO", "device" (a link to
    // /dev/zero).
    QTest::addColumn<QString>("versionFile");
    // The requests of the resume: "METHOD path [range]".
    QTest::addColumn<QStringList>("requests");
    // The file on disk at the end is the one the server holds at the resume.
    QTest::addColumn<bool>("secondFile");
    const QByteArray a = "\"a1\"";
    const QByteArray b = "\"b2\"";
    const QStringList whole{QStringLiteral("HEAD /lessons/x.mp4"), QStringLiteral("GET /lessons/x.mp4")};
    const QStringList continued{QStringLiteral("HEAD /lessons/x.mp4"),
                                QStringLiteral("GET /lessons/x.mp4 bytes=300-900")};
    QTest::newRow("weak ETag only") << QByteArray("W/\"a1\"") << QByteArray("W/\"b2\"") << false << "kept" << whole
                                    << true;
    QTest::newRow("If-Range ignored") << a << b << true << "kept" << continued + QStringList{whole.last()} << true;
    QTest::newRow("If-Range ignored, same file") << a << a << true << "kept" << continued << false;
    QTest::newRow("version deleted") << a << b << false << "deleted" << whole << true;
    QTest::newRow("version a folder") << a << b << false << "folder" << whole << true;
    QTest::newRow("version longer than 4 KB") << a << b << false << "long" << whole << true;
    QTest::newRow("version a FIFO") << a << b << false << "FIFO" << whole << true;
    QTest::newRow("version a link to /dev/zero") << a << b << false << "device" << whole << true;
}

// The file changes on the server between a pause and the resume, of the same length: only its
// validator tells the versions apart, and the part continues only when the answer proves it is
// the same file.
void TestLessonDownload::changedLessonIsNeverSpliced()
{
    QFETCH(QByteArray, firstETag);
    QFETCH(QByteArray, secondETag);
    QFETCH(bool, ignoresIfRange);
    QFETCH(QString, versionFile);
    QFETCH(QStringList, requests);
    QFETCH(bool, secondFile);
    const QByteArray first = blob();
    const QByteArray second = (QByteArray("NEW VERSION ") + blob()).left(first.size());
    const QString folder = m_folder->filePath(QStringLiteral("lesson"));
    const QString path = folder + QStringLiteral("/x.mp4");
    const QString version = path + QStringLiteral(".version");
    const QString url = m_server->baseUrl() + lessonPath;

    DownLoadVideoFilesQThread downloader;
    QVERIFY(downloadPart(downloader, first, firstETag));
    const int pausedAt = m_server->requests().size();

    if (versionFile != QLatin1String("kept"))
        QVERIFY(QFile::remove(version));
    if (versionFile == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(version));
    else if (versionFile == QLatin1String("long"))
        writeFile(version, "If-Range: " + firstETag + '\n' + QByteArray(5000, '\n'));
    else if (versionFile == QLatin1String("FIFO"))
        QCOMPARE(::mkfifo(QFile::encodeName(version).constData(), 0600), 0);
    else if (versionFile == QLatin1String("device"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), version));
    QScopedPointer<FifoRescue> rescue(versionFile == QLatin1String("FIFO") ? new FifoRescue(version) : nullptr);

    LoopbackHttpServer::Route secondAnswer = servedVersion(secondFile ? second : first, secondETag);
    secondAnswer.ignoresIfRange = ignoresIfRange;
    m_server->setRoute("/lessons/x.mp4", secondAnswer);
    downloader.setStoredLength(first.size());
    QCOMPARE(downloader.downloadFile(url, folder), int(DownLoadVideoFilesQThread::Started));
    const QString ended = outcome(downloader);
    QCOMPARE(ended, QStringLiteral("completed"));
    QCOMPARE(requestLines().mid(pausedAt), requests);
    QCOMPARE(readFile(path), secondFile ? second : first);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System), QStringList{"x.mp4"});
}

void TestLessonDownload::droppedConnectionResumesToTheWholeFile()
{
    LoopbackHttpServer::Route dropped = servedBlob();
    dropped.sendOnly = 300;
    m_server->setRoute("/lessons/x.mp4", dropped);
    DownLoadVideoFilesQThread downloader;
    const QString folder = m_folder->filePath(QStringLiteral("lesson"));
    QCOMPARE(downloader.downloadFile(m_server->baseUrl() + lessonPath, folder),
             int(DownLoadVideoFilesQThread::Started));
    QVERIFY(outcome(downloader).startsWith(QLatin1String("failed:")));

    m_server->setRoute("/lessons/x.mp4", servedBlob());
    QCOMPARE(downloader.downloadFile(m_server->baseUrl() + lessonPath, folder),
             int(DownLoadVideoFilesQThread::Started));
    QCOMPARE(outcome(downloader), QStringLiteral("completed"));
    QCOMPARE(requestLines().last(), QStringLiteral("GET /lessons/x.mp4 bytes=300-900"));
    QCOMPARE(readFile(downloader.localFilePath()), blob());
}

void TestLessonDownload::stopWhileAskingForTheLengthSendsNoGet()
{
    LoopbackHttpServer::Route slow = servedBlob();
    slow.delayMs = 1000;
    m_server->setRoute("/lessons/x.mp4", slow);
    const QString path = m_folder->filePath(QStringLiteral("lesson/x.mp4"));
    writeFile(path, blob().left(500));
    DownLoadVideoFilesQThread downloader;
    QSignalSpy progress(&downloader, &DownLoadVideoFilesQThread::sendUpdateDataProgress);
    QCOMPARE(downloader.downloadFile(m_server->baseUrl() + lessonPath, m_folder->filePath(QStringLiteral("lesson"))),
             int(DownLoadVideoFilesQThread::Started));
    QTRY_COMPARE_WITH_TIMEOUT(requestLines(), QStringList{QStringLiteral("HEAD /lessons/x.mp4")}, kEventWaitMs);
    downloader.stop();
    QTest::qWait(1300);
    QCOMPARE(requestLines(), QStringList{QStringLiteral("HEAD /lessons/x.mp4")});
    QCOMPARE(progress.count(), 0);
    QCOMPARE(readFile(path), blob().left(500));
}

void TestLessonDownload::writeFailureMidway()
{
    m_server->setRoute("/lessons/x.mp4", servedBlob());
    const QString path = m_folder->filePath(QStringLiteral("lesson/x.mp4"));
    writeFile(path, blob().left(500));
    QVERIFY(LessonPartVersion::storeFor(path, servedETag));
    DownLoadVideoFilesQThread downloader;
    QString ended;
    {
        FileSizeLimit limit(600);
        QVERIFY(limit.active());
        QCOMPARE(
            downloader.downloadFile(m_server->baseUrl() + lessonPath, m_folder->filePath(QStringLiteral("lesson"))),
            int(DownLoadVideoFilesQThread::Started));
        ended = outcome(downloader);
    }
    QCOMPARE(ended, QStringLiteral("not writable"));
    QCOMPARE(downloader.errorString(), QStringLiteral("[Error]write:[%1] fail.").arg(path));
    // What was written before the disk filled up stays for a later resume.
    QCOMPARE(readFile(path), blob().left(600));
}

void TestLessonDownload::silentServerIsGivenUp()
{
    // The HEAD answer is too late, so the length stays unknown; the GET's answer is too.
    LoopbackHttpServer::Route silent = servedBlob();
    silent.delayMs = 3000;
    m_server->setRoute("/lessons/x.mp4", silent);
    const QString path = m_folder->filePath(QStringLiteral("lesson/x.mp4"));
    writeFile(path, blob().left(500));
    QVERIFY(LessonPartVersion::storeFor(path, servedETag));
    DownLoadVideoFilesQThread downloader;
    downloader.setTimeLimits(200, 400);
    QCOMPARE(downloader.downloadFile(m_server->baseUrl() + lessonPath, m_folder->filePath(QStringLiteral("lesson"))),
             int(DownLoadVideoFilesQThread::Started));
    QCOMPARE(outcome(downloader), QStringLiteral("failed:Timed out"));
    QCOMPARE(requestLines(),
             (QStringList{QStringLiteral("HEAD /lessons/x.mp4"), QStringLiteral("GET /lessons/x.mp4 bytes=500-")}));
    QCOMPARE(readFile(path), blob().left(500));
}

QTEST_GUILESS_MAIN(TestLessonDownload)
#include "TestLessonDownload.moc"
