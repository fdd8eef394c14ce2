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
    // Nothing of the program draws with OpenGL (the lesson player draws through SDL): on X11
    // the platform would otherwise load the system's GL driver at the first window only to
    // choose its visual, which doubled the time to the first picture and mapped tens of MiB.
    // A value the user set is kept; ours is taken back once the first window is made (the
    // platform reads it then), so that the programs we start (a browser) do not inherit it.
    const bool noGlOfOurs = !qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    if (noGlOfOurs)
        qputenv("QT_XCB_GL_INTEGRATION", "none");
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
    const int started = window.start();
    if (noGlOfOurs)
        qunsetenv("QT_XCB_GL_INTEGRATION");
    switch (started) {
    case MainWidget::EndAtOnce:
        return EXIT_SUCCESS;
    default:
        return QApplication::exec();
    }
}
