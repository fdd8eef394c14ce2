// The maker's web service as far as the subject catalogue, the data repair and the reports
// need it, on 127.0.0.1 for scripts and walks: the catalogue document at "mobi/verData.php",
// every file of a folder at "p/<its name>", when a link name is given the package link of
// the data repair at "mobi/verDb.php" ({"downlink":"<address>p/<link name>"}), feedback
// accepted at "other/feedback.php" and question-error reports refused at
// "other/conError.php" (so that a walk sees both answers). Prints its address, then serves
// until it is ended.
//
//     fakewebservice CATALOGUE.json PACKAGE-FOLDER [LINK-NAME]

#include "support/LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3 && arguments.size() != 4) {
        std::fprintf(stderr, "usage: fakewebservice CATALOGUE.json PACKAGE-FOLDER [LINK-NAME]\n");
        return 2;
    }
    LoopbackHttpServer server;
    if (!server.listen()) {
        std::fprintf(stderr, "fakewebservice: cannot listen\n");
        return 1;
    }
    QFile catalogue(arguments.at(1));
    if (!catalogue.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fakewebservice: cannot read %s\n", qPrintable(arguments.at(1)));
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
    const QDir packages(arguments.at(2));
    for (const QString &name : packages.entryList(QDir::Files)) {
        LoopbackHttpServer::Route package;
        package.headers = {{"Content-Type", "application/zip"}};
        package.file = packages.absoluteFilePath(name);
        server.setRoute("/p/" + QUrl::toPercentEncoding(name), package);
    }
    if (arguments.size() == 4) {
        QJsonObject reply;
        reply.insert(QStringLiteral("downlink"),
                     server.baseUrl() + QStringLiteral("p/") + QUrl::toPercentEncoding(arguments.at(3)));
        LoopbackHttpServer::Route link;
        link.headers = {{"Content-Type", "application/json; charset=utf-8"}};
        link.body = QJsonDocument(reply).toJson(QJsonDocument::Compact);
        server.setRoute("/mobi/verDb.php", link);
    }
    std::printf("%s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
