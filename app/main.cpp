#include "core/InterfaceLanguage.h"
#include "core/LogHandler.h"
#include "app/MainWidget.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    applyChineseInterface();

    // Every relative path of the program (Config.ini, logs.txt, ./data, the updater) is in its own folder.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    qInstallMessageHandler(logMessageHandler);

    MainWidget window;
    if (window.start() == -1)
        return 0;
    return QApplication::exec();
}
