// The bare Qt window that startbench times the program's start against: a frameless
// window of the given size, centred on the screen as the main window centres itself,
// and nothing else. It links Qt Widgets alone and runs until it is ended.
//
//     startbench-barewindow WIDTH HEIGHT

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int width = arguments.value(1).toInt();
    const int height = arguments.value(2).toInt();
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "usage: startbench-barewindow WIDTH HEIGHT\n");
        return 2;
    }
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    window.resize(width, height);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize area = screen->geometry().size();
        window.move((area.width() - width) / 2, (area.height() - height) / 2);
    }
    window.show();
    return QApplication::exec();
}
