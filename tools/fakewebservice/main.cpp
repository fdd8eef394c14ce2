// The maker's web service as far as the subject catalogue needs it, on 127.0.0.1 for
// scripts and walks: the catalogue document at "mobi/verData.php" and every file of a
// folder at "p/<its name>". Prints its address, then serves until it is ended.
//
//     fakewebservice CATALOGUE.json PACKAGE-FOLDER

#include "support/LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: fakewebservice CATALOGUE.json PACKAGE-FOLDER\n");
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
    const QDir packages(arguments.at(2));
    for (const QString &name : packages.entryList(QDir::Files)) {
        LoopbackHttpServer::Route package;
        package.headers = {{"Content-Type", "application/zip"}};
        package.file = packages.absoluteFilePath(name);
        server.setRoute("/p/" + QUrl::toPercentEncoding(name), package);
    }
    std::printf("%s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
