#ifndef WALKLOG_H
#define WALKLOG_H

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QTextStream>
#include <QWidget>

#include <functional>

#include "core/InterfaceLanguage.h"
#include "core/LogHandler.h"
#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "db/SqliteClass.h"

// What every walk harness does with what it sees: says each step, saves a widget or
// (on a real X display) the whole screen as a picture in the output folder, waits for
// a condition and reports a step that does not show what it must. Header only: it
// serves the walk harnesses of tools/ alone.
class WalkLog
{
public:
    WalkLog(const QString &walkName, const QString &outputFolder)
        : m_walkName(walkName)
        , m_output(outputFolder)
    {
    }

    bool fail(const QString &why) const
    {
        QTextStream(stderr) << m_walkName << ": " << why << "\n";
        return false;
    }
    void say(const QString &text) const { QTextStream(stdout) << text << "\n"; }
    void save(QWidget *widget, const QString &name) const
    {
        QApplication::processEvents();
        const QString path = QDir(m_output).filePath(name);
        widget->grab().save(path);
        say(QStringLiteral("saved %1").arg(path));
    }
    // The whole screen as the X server shows it, windows and dialogs together.
    void saveScreen(const QString &name) const
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        QTest::qWait(300);
        const QString path = QDir(m_output).filePath(name);
        if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}) == 0)
            say(QStringLiteral("saved %1 (screen)").arg(path));
        else
            say(QStringLiteral("import could not save %1").arg(path));
    }
    // A key (xdotool's name for it) on the X server's keyboard, to whichever window has it.
    bool pressOnKeyboard(const QString &key) const
    {
        if (QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key}) != 0)
            return fail(QStringLiteral("xdotool key %1 failed").arg(key));
        return true;
    }
    // Presses Tab on the X server's keyboard until the keyboard is on `target`, each press
    // waited for; false when a round of the window's controls passes it by.
    bool tabTo(QWidget *target) const
    {
        for (int step = 0; step < 60 && QApplication::focusWidget() != target; ++step) {
            QWidget *before = QApplication::focusWidget();
            if (!pressOnKeyboard(QStringLiteral("Tab")) ||
                !waitFor([before] { return QApplication::focusWidget() != before; }))
                return fail(QStringLiteral("Tab kept the keyboard where it was"));
        }
        return QApplication::focusWidget() == target;
    }
    // The first shown top-level window of that class; null when none is shown.
    template <typename Window> static Window *shown()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<Window *>(widget);
            if (window && window->isVisible())
                return window;
        }
        return nullptr;
    }
    // The subject folder the program opens in the current program folder: Config.ini's
    // Data/DBPath, or "./data" without one.
    static QString subjectFolder()
    {
        return PublicData::effectiveDataFolder(PublicData::readConfigGb2312(PublicIniData::instance()->dataDBPath));
    }
    // The bank file the program has open.
    static QString openBankFile()
    {
        return QDir(SqliteClass::instance()->getDatabaseDir()).filePath(QStringLiteral("MedicalDB.db"));
    }
    // Ends as soon as the condition holds. The limit only ends a walk that failed: on a
    // busy machine a window manager's answer or a window's first picture can take
    // many seconds.
    static bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, kWaitLimitMs); }
    static constexpr int kWaitLimitMs = 60000;

    // A maximised walk (WALK_MAXIMISED=1; scripts/walk gives it a 1920 x 1080 screen)
    // maximises the windows a learner would: the main window and the exam window.
    static bool maximised() { return qEnvironmentVariableIntValue("WALK_MAXIMISED") == 1; }
    // A smallest walk (WALK_SMALLEST=1) makes those windows as small as they let themselves be.
    static bool smallest() { return qEnvironmentVariableIntValue("WALK_SMALLEST") == 1; }
    // Maximises the window in a maximised walk, once the window manager has shown it; makes
    // it as small as it allows in a smallest walk.
    bool sizeAsWalked(QWidget *window) const
    {
        if (smallest()) {
            window->resize(1, 1);
            return true;
        }
        if (!maximised())
            return true;
        // Asked before the window manager has mapped the window, maximising may be lost.
        if (!QTest::qWaitForWindowExposed(window, kWaitLimitMs))
            return fail(QStringLiteral("%1 did not show").arg(window->windowTitle()));
        window->showMaximized();
        return waitFor([window] {
                   return window->isMaximized() &&
                          window->frameGeometry().width() >= window->screen()->availableGeometry().width();
               }) ||
               fail(QStringLiteral("%1 did not maximise").arg(window->windowTitle()));
    }

    // What every walk's main does before walking: checks its two arguments (program
    // folder, output folder), makes the output folder, sets up the interface as the
    // program does and enters the program folder, so Config.ini and logs.txt are that
    // folder's. The output folder's absolute path; empty after saying what was wrong.
    static QString prepareWalk(const char *walkName, int argc, char *argv[])
    {
        QTextStream err(stderr);
        if (argc != 3) {
            err << "usage: " << walkName << " <program folder> <output folder>\n";
            return QString();
        }
        const QString outputFolder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
        QDir().mkpath(outputFolder);
        applyChineseInterface();
        if (!QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
            err << walkName << ": cannot enter the program folder " << argv[1] << "\n";
            return QString();
        }
        qInstallMessageHandler(logMessageHandler);
        return outputFolder;
    }

private:
    QString m_walkName;
    QString m_output;
};

#endif // WALKLOG_H
