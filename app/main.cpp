#include "app/MainWidget.h"
#include "core/InterfaceLanguage.h"
#include "core/LogHandler.h"
#include "db/SqliteClass.h"
#include "online/WebServiceClient.h"

#include <QApplication>
#include <QDir>

#include <cstdlib>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    applyChineseInterface();

    // Every relative path of the program (Config.ini, logs.txt, ./data, the updater) is in its own folder.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    qInstallMessageHandler(logMessageHandler);
    // The outbox sends the reports it kept through the real client.
    SqliteClass::instance()->setWebClient(new WebServiceClient);

    MainWidget window;
    // Without a subject there is nothing to run: the start failed.
    QObject::connect(&window, &MainWidget::subjectSelectionClosed, &app, [] { QCoreApplication::exit(EXIT_FAILURE); });
    switch (window.start()) {
    case MainWidget::EndAtOnce:
        return EXIT_SUCCESS;
    default:
        return QApplication::exec();
    }
}
