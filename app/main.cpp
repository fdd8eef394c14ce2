#include "app/MainWidget.h"
#include "core/InterfaceLanguage.h"
#include "core/LogHandler.h"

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

    MainWidget window;
    switch (window.start()) {
    case MainWidget::EndAtOnce:
        return EXIT_SUCCESS;
    case MainWidget::StartFailed:
        return EXIT_FAILURE;
    default:
        return QApplication::exec();
    }
}
