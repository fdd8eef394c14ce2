#include "app/LogHandler.h"
#include "app/MainWidget.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    // The interface is drawn for "微软雅黑"; where that family is missing, a
    // Chinese font of the system stands in so that no text shows as boxes.
    const QString family = QStringLiteral("微软雅黑");
    QFont::insertSubstitutions(family, {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                        QStringLiteral("Source Han Sans SC"), QStringLiteral("Droid Sans Fallback")});
    QFont font(family, 10, QFont::Normal, false);
    QApplication::setFont(font);

    // Every relative path of the program (Config.ini, logs.txt, ./data, the updater) is in its own folder.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    qInstallMessageHandler(logMessageHandler);

    QTranslator translator;
    translator.load(QStringLiteral(":/qm/images/qm/qt_zh_CN.qm"));
    QApplication::installTranslator(&translator);

    MainWidget window;
    if (window.start() == -1)
        return 0;
    return QApplication::exec();
}
