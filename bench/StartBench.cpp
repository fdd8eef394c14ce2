// Times the start of the real program, from its launch to the first picture of its main
// window on the screen, beside a bare Qt window of the same size (startbench-barewindow)
// started the same way, and compares their peak memory. The program starts in a folder
// of its own (a copy of the executable, its modules, Config.ini set for an ordinary start
// handed back by the updater) once on the small demo bank and once on a large one; every
// round starts the bare window, the program on the small bank, the bare window again and
// the program on the large bank, after one untimed round that fills the file cache and
// lets the program make what a first start makes. The medians are printed, and the
// ratios of the bank whose ratio is larger as
//     ratio start-up / bare window: N
//     ratio peak memory / bare window: N
// The first picture is taken as the moment the screen under the window's centre and
// four points around it changes from the empty screen; the peak memory is the process's
// peak resident size one second later, so it covers what the start leaves running after
// the window shows. Without a display the runs go to a private Xvfb (no window manager).
//
//     startbench [--program PATH] [--questions N] [--dir FOLDER] [--rounds N]
//
// --program names another build's questionbank (its "modules" folder goes with it);
// the default is this build's. The banks and program folders stay under --dir.

#include "bench/LargeBankRun.h"
#include "bench/Median.h"
#include "bench/PeakMemory.h"
#include "tools/demobank/DemoBankGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <xcb/xcb.h>

namespace
{
const QSize kScreen(1280, 800);
const int kStartTimeoutMs = 60000;
const int kSettleMs = 1000;
const int kPollMicroseconds = 500;

// The X display the windows go to, and a connection of ours that watches the screen.
class Screen
{
public:
    ~Screen()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

    bool open()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") && !startServer())
            return false;
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_connection)) {
            std::fprintf(stderr, "cannot connect to the X display %s\n", qgetenv("DISPLAY").constData());
            return false;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        m_root = screens.data->root;
        m_size = QSize(screens.data->width_in_pixels, screens.data->height_in_pixels);
        return true;
    }

    QString description() const
    {
        return QStringLiteral("%1 (%2), %3x%4")
            .arg(QString::fromLocal8Bit(qgetenv("DISPLAY")),
                 m_server.state() == QProcess::NotRunning ? QStringLiteral("given") : QStringLiteral("private Xvfb"))
            .arg(m_size.width())
            .arg(m_size.height());
    }

    // The pixels under the window's centre and four points around it.
    QByteArray sample(const QSize &window) const
    {
        const QPoint centre(m_size.width() / 2, m_size.height() / 2);
        const int dx = window.width() / 4;
        const int dy = window.height() / 4;
        const QPoint points[] = {centre, centre + QPoint(-dx, -dy), centre + QPoint(dx, -dy), centre + QPoint(-dx, dy),
                                 centre + QPoint(dx, dy)};
        QList<xcb_get_image_cookie_t> cookies;
        for (const QPoint &point : points)
            cookies.append(xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, qint16(point.x()),
                                         qint16(point.y()), 1, 1, ~0u));
        QByteArray pixels;
        for (const xcb_get_image_cookie_t &cookie : cookies) {
            xcb_get_image_reply_t *reply = xcb_get_image_reply(m_connection, cookie, nullptr);
            if (reply)
                pixels.append(reinterpret_cast<const char *>(xcb_get_image_data(reply)),
                              xcb_get_image_data_length(reply));
            std::free(reply);
        }
        return pixels;
    }

    // The size of the top-level window under the screen's centre; empty when there is none.
    QSize windowAtCentre() const
    {
        xcb_translate_coordinates_reply_t *at = xcb_translate_coordinates_reply(
            m_connection,
            xcb_translate_coordinates(m_connection, m_root, m_root, qint16(m_size.width() / 2),
                                      qint16(m_size.height() / 2)),
            nullptr);
        QSize size;
        if (at && at->child != XCB_NONE) {
            xcb_get_geometry_reply_t *geometry =
                xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, at->child), nullptr);
            if (geometry)
                size = QSize(geometry->width, geometry->height);
            std::free(geometry);
        }
        std::free(at);
        return size;
    }

private:
    bool startServer()
    {
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(kScreen.width()).arg(kScreen.height()),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!m_server.waitForStarted() || !m_server.waitForReadyRead(10000)) {
            std::fprintf(stderr, "cannot start Xvfb (no DISPLAY given)\n");
            return false;
        }
        const QByteArray number = m_server.readAllStandardOutput().trimmed();
        qputenv("DISPLAY", ":" + number);
        return true;
    }

    QProcess m_server;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    QSize m_size = kScreen;
};

// One start: the time to the first picture and the peak resident size a second later.
struct Start
{
    double ms = -1;
    double peakMiB = 0;
    QSize window;
};

Start timeStart(const Screen &screen, const QSize &window, const QString &program, const QStringList &arguments,
                const QString &workDir)
{
    Start start;
    // The last window has gone once the empty screen shows again.
    const QByteArray empty = screen.sample(window);
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(program));
        return start;
    }
    while (clock.elapsed() < kStartTimeoutMs && process.state() == QProcess::Running) {
        if (screen.sample(window) != empty) {
            start.ms = clock.nsecsElapsed() / 1e6;
            break;
        }
        QThread::usleep(kPollMicroseconds);
    }
    if (start.ms >= 0) {
        QThread::msleep(kSettleMs);
        start.peakMiB = peakResidentMiB(QString::number(process.processId()));
        start.window = screen.windowAtCentre();
    } else {
        std::fprintf(stderr, "%s showed no window\n", qPrintable(program));
    }
    process.kill();
    process.waitForFinished();
    // Until the empty screen is back.
    for (int wait = 0; wait < 200 && screen.sample(window) != empty; ++wait)
        QThread::msleep(10);
    return start;
}

bool writeSmallBank(const QString &data)
{
    DemoBankGenerator generator;
    if (generator.writeSmallBank(data))
        return true;
    std::fprintf(stderr, "cannot write the bank: %s\n", qPrintable(generator.errorText()));
    return false;
}

// The files of `from` into `to`, keeping those that an interrupted earlier copy left.
bool copyFiles(const QString &from, const QString &to)
{
    const QDir source(from);
    if (!QDir().mkpath(to))
        return false;
    for (const QString &name : source.entryList(QDir::Files)) {
        const QString target = to + QLatin1Char('/') + name;
        if (!QFileInfo::exists(target) && !QFile::copy(source.filePath(name), target))
            return false;
    }
    return true;
}

// A copy rather than the generated bank itself, as the program's start writes to its bank and
// bank/ serves every bench given the same --dir. The database goes last: its presence marks a
// finished copy.
bool copyBank(const QString &bank, const QString &data)
{
    // An empty folder: LargeBankRun has said why.
    if (bank.isEmpty())
        return false;
    if (copyFiles(bank + QStringLiteral("/images"), data + QStringLiteral("/images")) &&
        QFile::copy(bank + QStringLiteral("/MedicalDB.db"), data + QStringLiteral("/MedicalDB.db")))
        return true;
    std::fprintf(stderr, "cannot copy the bank %s into %s\n", qPrintable(bank), qPrintable(data));
    return false;
}

// An installation: the executable, its modules, a bank in data/ and the settings of an
// ordinary start that the updater handed back.
class Installation
{
public:
    Installation(const QString &folder, const QString &program)
        : m_folder(folder)
        , m_program(program)
    {
    }

    // `writeBank` fills data/ unless an earlier run left a bank there.
    bool prepare(const std::function<bool(const QString &data)> &writeBank)
    {
        const QString data = m_folder + QStringLiteral("/data");
        const QString copy = executable();
        const QString modules = QFileInfo(m_program).absolutePath() + QStringLiteral("/modules");
        QDir().mkpath(m_folder);
        QFile::remove(copy);
        QFile::remove(m_folder + QStringLiteral("/modules"));
        if (!QFile::copy(m_program, copy) ||
            (QFileInfo::exists(modules) && !QFile::link(modules, m_folder + QStringLiteral("/modules")))) {
            std::fprintf(stderr, "cannot copy %s into %s\n", qPrintable(m_program), qPrintable(m_folder));
            return false;
        }
        return QFileInfo::exists(data + QStringLiteral("/MedicalDB.db")) || writeBank(data);
    }

    QString path() const { return m_folder; }
    QString executable() const { return m_folder + QStringLiteral("/questionbank"); }

    // Each start finds what an ordinary start finds: the updater has handed over, and the
    // one-time clean-up of the first start is done.
    bool resetSettings() const
    {
        QFile settings(m_folder + QStringLiteral("/Config.ini"));
        return settings.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               settings.write("[AppModel]\nmodel=1\n[Remove]\nType=1\n") > 0;
    }

private:
    QString m_folder;
    QString m_program;
};

struct Series
{
    QList<double> ms;
    QList<double> peakMiB;
    QSize window;

    bool add(const Start &start)
    {
        if (start.ms < 0)
            return false;
        ms.append(start.ms);
        peakMiB.append(start.peakMiB);
        window = start.window;
        return true;
    }
};
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    LargeBankRun run(5);
    const QString builtProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/questionbank");
    run.addOption({"program", "The questionbank executable to time.", "PATH", builtProgram});
    run.process(app);
    const QString program = QFileInfo(run.value("program")).absoluteFilePath();
    const QString bare = QCoreApplication::applicationDirPath() + QStringLiteral("/startbench-barewindow");
    const int questions = run.value("questions").toInt();

    Installation small(run.dir() + QStringLiteral("/small"), program);
    Installation large(run.dir() + QStringLiteral("/large"), program);
    if (!small.prepare(writeSmallBank) ||
        !large.prepare([&run](const QString &data) { return copyBank(run.bankFolder(), data); }))
        return 1;
    Screen screen;
    if (!screen.open())
        return 1;
    std::printf("program %s\ndisplay %s, median of %d rounds\n", qPrintable(program), qPrintable(screen.description()),
                run.rounds());

    // The untimed round also finds the size of the main window, which the bare window takes.
    QSize window(1024, 700);
    const auto startProgram = [&](const Installation &folder) {
        if (!folder.resetSettings())
            return Start();
        return timeStart(screen, window, folder.executable(), {}, folder.path());
    };
    const auto startBare = [&] {
        return timeStart(screen, window, bare, {QString::number(window.width()), QString::number(window.height())},
                         run.dir());
    };
    const Start first = startProgram(small);
    if (first.ms < 0 || startProgram(large).ms < 0 || startBare().ms < 0)
        return 1;
    if (first.window.isValid())
        window = first.window;

    Series bareRuns;
    Series smallRuns;
    Series largeRuns;
    for (int round = 0; round < run.rounds(); ++round) {
        if (!bareRuns.add(startBare()) || !smallRuns.add(startProgram(small)) || !bareRuns.add(startBare()) ||
            !largeRuns.add(startProgram(large)))
            return 1;
    }

    const double bareMs = median(bareRuns.ms);
    const double bareMiB = median(bareRuns.peakMiB);
    std::printf("windows: program %dx%d, bare %dx%d\n", largeRuns.window.width(), largeRuns.window.height(),
                bareRuns.window.width(), bareRuns.window.height());
    std::printf("bare window:          start-up %8.1f ms   peak memory %7.1f MiB\n", bareMs, bareMiB);
    double worstTime = 0;
    double worstMemory = 0;
    const QList<QPair<const char *, const Series *>> banks = {{"small bank", &smallRuns}, {"large bank", &largeRuns}};
    for (const auto &bank : banks) {
        const double ms = median(bank.second->ms);
        const double mib = median(bank.second->peakMiB);
        worstTime = std::max(worstTime, ms / bareMs);
        worstMemory = std::max(worstMemory, mib / bareMiB);
        std::printf("program, %-11s start-up %8.1f ms   peak memory %7.1f MiB   ratios %.2f, %.2f\n", bank.first, ms,
                    mib, ms / bareMs, mib / bareMiB);
    }
    std::printf("large bank: %d questions\n", questions);
    std::printf("ratio start-up / bare window: %.2f\n", worstTime);
    std::printf("ratio peak memory / bare window: %.2f\n", worstMemory);
    return 0;
}
