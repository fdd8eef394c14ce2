// The maker's web service as far as the subject catalogue, the data repair, the reports
// and the web pages need it, on 127.0.0.1 for scripts and walks: the catalogue document at
// "mobi/verData.php", every file of a folder at "p/<its name>", feedback accepted at
// "other/feedback.php" and question-error reports refused at "other/conError.php" (so that
// a walk sees both answers); with --repair-link the data repair's package link at
// "mobi/verDb.php" ({"downlink":"<address>p/<link name>"}); with --site every file below
// that folder at its path in it, as the maker's web pages; two links for the home view's
// lower panel at "client/indexUrl.php"; any other path answers 404. With --log every request is appended to that file
// as one line: its path, whether its key is the one the program signs it with, and its query
// decoded, so that a walk can check what the program sent. With --slow-packages the packages
// go out in pieces of 4 KiB every 100 ms, so that two downloads of one run side by side.
// Prints its address, then serves until it is ended.
//
//     fakewebservice CATALOGUE.json PACKAGE-FOLDER [--repair-link NAME] [--site FOLDER] [--log FILE]
//                    [--slow-packages]

#include "core/LoginBaseClass.h"
#include "core/SecretSettings.h"
#include "support/LoopbackHttpServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("catalogue"), QStringLiteral("The catalogue document."));
    parser.addPositionalArgument(QStringLiteral("packages"), QStringLiteral("The folder of packages."));
    const QCommandLineOption repairLink(QStringLiteral("repair-link"),
                                        QStringLiteral("Package named by the repair link."), QStringLiteral("name"));
    const QCommandLineOption siteFolder(QStringLiteral("site"), QStringLiteral("Folder of the web pages."),
                                        QStringLiteral("folder"));
    const QCommandLineOption requestLog(QStringLiteral("log"), QStringLiteral("File the requests are appended to."),
                                        QStringLiteral("file"));
    const QCommandLineOption slowPackages(QStringLiteral("slow-packages"),
                                          QStringLiteral("Packages go out in pieces of 4 KiB every 100 ms."));
    parser.addOptions({repairLink, siteFolder, requestLog, slowPackages});
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 2) {
        std::fprintf(
            stderr,
            "usage: fakewebservice CATALOGUE.json PACKAGE-FOLDER [--repair-link NAME] [--site FOLDER] [--log FILE] "
            "[--slow-packages]\n");
        return 2;
    }
    LoopbackHttpServer server;
    // What it does not serve is missing, as on a real server: a catalogue row whose package is
    // not in the folder is told as a file the server does not have.
    server.setReply(404, "<html>404 Not Found</html>");
    if (!server.listen()) {
        std::fprintf(stderr, "fakewebservice: cannot listen\n");
        return 1;
    }
    QFile catalogue(arguments.at(0));
    if (!catalogue.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fakewebservice: cannot read %s\n", qPrintable(arguments.at(0)));
        return 1;
    }
    LoopbackHttpServer::Route document;
    document.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    document.body = catalogue.readAll();
    server.setRoute("/mobi/verData.php", document);
    LoopbackHttpServer::Route accepted;
    accepted.headers = {{"Content-Type", "application/json; charset=utf-8"}};
    accepted.body = QStringLiteral(R"({"status":0,"msg":"提交成功"})").toUtf8();
    server.setRoute("/other/feedback.php", accepted);
    LoopbackHttpServer::Route refused = accepted;
    refused.body = QStringLiteral(R"({"status":1,"msg":"<b>该题的纠错已收到</b>,请勿重复提交"})").toUtf8();
    server.setRoute("/other/conError.php", refused);
    LoopbackHttpServer::Route links = accepted;
    links.body = QStringLiteral(R"({"status":"0","msg":[{"name":"考试大纲","url":"http://127.0.0.1:9/outline"},)"
                                R"({"name":"报名入口","url":"http://127.0.0.1:9/register"}]})")
                     .toUtf8();
    server.setRoute("/client/indexUrl.php", links);
    const QDir packages(arguments.at(1));
    for (const QString &name : packages.entryList(QDir::Files)) {
        LoopbackHttpServer::Route package;
        package.headers = {{"Content-Type", "application/zip"}};
        package.file = packages.absoluteFilePath(name);
        if (parser.isSet(slowPackages)) {
            package.trickleBytes = 4096;
            package.trickleMs = 100;
        }
        server.setRoute("/p/" + QUrl::toPercentEncoding(name), package);
    }
    if (parser.isSet(repairLink)) {
        QJsonObject reply;
        reply.insert(QStringLiteral("downlink"),
                     server.baseUrl() + QStringLiteral("p/") + QUrl::toPercentEncoding(parser.value(repairLink)));
        LoopbackHttpServer::Route link;
        link.headers = {{"Content-Type", "application/json; charset=utf-8"}};
        link.body = QJsonDocument(reply).toJson(QJsonDocument::Compact);
        server.setRoute("/mobi/verDb.php", link);
    }
    if (parser.isSet(siteFolder)) {
        const QDir site(parser.value(siteFolder));
        QDirIterator files(site.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            LoopbackHttpServer::Route page;
            page.headers = {{"Content-Type", file.endsWith(QLatin1String(".html")) ? "text/html; charset=utf-8"
                                                                                   : "application/octet-stream"}};
            page.file = file;
            server.setRoute("/" + QUrl::toPercentEncoding(site.relativeFilePath(file), "/"), page);
        }
    }
    QFile log(parser.value(requestLog));
    if (parser.isSet(requestLog)) {
        if (!log.open(QIODevice::Append | QIODevice::Text)) {
            std::fprintf(stderr, "fakewebservice: cannot write %s\n", qPrintable(log.fileName()));
            return 1;
        }
        QObject::connect(&server, &LoopbackHttpServer::requestReceived, [&server, &log] {
            const LoopbackHttpServer::Request &request = server.requests().constLast();
            const QList<QPair<QString, QString>> items = LoopbackHttpServer::formItems(request.query);
            QMap<QString, QString> named;
            QStringList values;
            for (const auto &item : items) {
                named.insert(item.first, item.second);
                values << item.first + QLatin1Char('=') + item.second;
            }
            // The links request signs the subject's codes, the reports their source.
            const QString signedText =
                request.path == "/client/indexUrl.php"
                    ? named.value(QStringLiteral("sysTypeGoods")) + named.value(QStringLiteral("sysTypeISN"))
                    : named.value(QStringLiteral("source"));
            const QString key = named.value(QStringLiteral("key"));
            const bool signedWell =
                !key.isEmpty() && key == LoginBaseClass::getMd5(SecretSettings::requestSigningKey() + signedText);
            QTextStream line(&log);
            line.setCodec("UTF-8");
            line << QString::fromLatin1(request.path) << (signedWell ? " key=valid" : " key=invalid") << '\t'
                 << values.join(QLatin1Char('\t')) << '\n';
            line.flush();
            log.flush();
        });
    }
    std::printf("%s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
