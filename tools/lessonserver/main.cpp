// The lesson file server for the demo subject: every file of a folder at "lessons/<its name>"
// on 127.0.0.1, answering HEAD and byte-range requests with the file's ETag, at most --rate KB/s
// per download so that a learner sees a download run (0: as fast as it goes). Other paths get
// 404. Prints its address, then serves until it is ended.
//
//     lessonserver FOLDER [--port 8765] [--rate KB/s]

#include "support/LoopbackHttpServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("The folder of lesson files."));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (8765)."),
                                        QStringLiteral("port"), QStringLiteral("8765"));
    const QCommandLineOption rateOption(QStringLiteral("rate"), QStringLiteral("KB/s per download, 0 unlimited."),
                                        QStringLiteral("KB/s"), QStringLiteral("0"));
    parser.addOptions({portOption, rateOption});
    parser.process(app);
    bool portOk = false;
    bool rateOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    const int rate = parser.value(rateOption).toInt(&rateOk);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 1 || !portOk || port > 65535 || !rateOk || rate < 0) {
        std::fprintf(stderr, "usage: lessonserver FOLDER [--port 8765] [--rate KB/s]\n");
        return 2;
    }
    const QDir folder(arguments.first());
    if (!folder.exists()) {
        std::fprintf(stderr, "lessonserver: no folder %s\n", qPrintable(folder.path()));
        return 1;
    }
    LoopbackHttpServer server;
    server.setReply(404, "no such lesson");
    const QStringList names = folder.entryList(QDir::Files);
    for (const QString &name : names) {
        LoopbackHttpServer::Route lesson;
        lesson.file = folder.filePath(name);
        lesson.ranges = true;
        // A strong ETag of the file's date and size, as web servers make one: a paused download
        // continues only the file it began.
        const QFileInfo info(lesson.file);
        const QByteArray etag = '"' + QByteArray::number(info.lastModified().toSecsSinceEpoch(), 16) + '-' +
                                QByteArray::number(info.size(), 16) + '"';
        lesson.headers = {{"Content-Type", "video/mp4"}, {"ETag", etag}};
        // Ten pieces a second.
        lesson.trickleBytes = rate * 1024 / 10;
        lesson.trickleMs = 100;
        server.setRoute("/lessons/" + name.toUtf8(), lesson);
    }
    if (!server.listen(quint16(port))) {
        std::fprintf(stderr, "lessonserver: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("lessonserver: %d files of %s at %slessons/\n", int(names.size()),
                qPrintable(QDir::toNativeSeparators(folder.absolutePath())), qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
