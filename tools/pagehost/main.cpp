// Hosts the syllabus outline in a plain window, on the subject in the given program
// folder, until the more-functions page hosts it: made once, coloured with the skin,
// shown from the host's list or from --page. With --shot the window is
// saved as a picture once the page's loads have ended, and the host quits. --list
// prints the pages' names, one a line, and opens nothing.
//   pagehost <program folder> [--list] [--page NAME] [--shot FILE]

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

#include "PageHost.h"
#include "core/InterfaceLanguage.h"
#include "core/LogHandler.h"
#include "core/PublicData.h"
#include "core/SecretSettings.h"
#include "db/SqliteClass.h"

namespace
{
int fail(const QString &why)
{
    QTextStream(stderr) << "pagehost: " << why << "\n";
    return 2;
}

// Saves the window once the shown page's loads have ended, then quits.
void saveWhenLoaded(PageHost *host, const QString &file)
{
    auto *poll = new QTimer(host);
    QObject::connect(poll, &QTimer::timeout, host, [host, file, poll] {
        if (!host->shownPageLoaded())
            return;
        poll->stop();
        const bool saved = host->grab().save(file);
        if (!saved)
            QTextStream(stderr) << "pagehost: cannot save " << file << "\n";
        QCoreApplication::exit(saved ? 0 : 1);
    });
    poll->start(100);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("program folder with data/MedicalDB.db"));
    const QCommandLineOption pageOption(QStringLiteral("page"), QStringLiteral("the page to show"),
                                        QStringLiteral("NAME"));
    const QCommandLineOption shotOption(
        QStringLiteral("shot"), QStringLiteral("save the window once loaded, then quit"), QStringLiteral("FILE"));
    const QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("print the pages' names and quit"));
    parser.addOptions({pageOption, shotOption, listOption});
    parser.addHelpOption();
    parser.process(app);
    if (parser.isSet(listOption)) {
        QTextStream out(stdout);
        for (const HostedPage &page : hostedPages())
            out << page.name << "\n";
        return 0;
    }
    if (parser.positionalArguments().size() != 1)
        return fail(QStringLiteral("usage: pagehost <program folder> [--list] [--page NAME] [--shot FILE]"));
    const QString shot = parser.isSet(shotOption) ? QFileInfo(parser.value(shotOption)).absoluteFilePath() : QString();

    applyChineseInterface();
    if (!QDir::setCurrent(parser.positionalArguments().first()))
        return fail(QStringLiteral("cannot enter the program folder %1").arg(parser.positionalArguments().first()));
    qInstallMessageHandler(logMessageHandler);
    PublicData *publicData = PublicData::getPublicData();
    publicData->applySkin(QString());

    SqliteClass *sqlite = SqliteClass::instance();
    if (sqlite->openDatabase(QStringLiteral("data"), SecretSettings::databasePassphrase(), 0) != SqliteClass::Opened ||
        sqlite->loadQuestionTypes() != 0)
        return fail(QStringLiteral("cannot open the subject in data/: %1").arg(sqlite->lastError()));

    int status = 0;
    {
        PageHost host(hostedPages(), publicData->skinColor);
        const QString page = parser.value(pageOption);
        if (!page.isEmpty() && !host.switchTo(page))
            return fail(QStringLiteral("no page named %1").arg(page));
        host.resize(1100, 650);
        host.show();
        if (!shot.isEmpty())
            saveWhenLoaded(&host, shot);
        status = app.exec();
    }
    sqlite->closeDatabase();
    return status;
}
