#ifndef PROGRAMFOLDER_H
#define PROGRAMFOLDER_H

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "support/EventWait.h"

// A private installation of the built program in a fresh temporary folder: a
// copy of the executable (the program makes its own folder its working
// directory, and a symbolic link would lead it back to the build tree), its
// modules folder (a link to the build's) unless a test leaves it out, and
// whatever settings, subject data and updater files a test puts beside it.
// The program runs in its own process, so every start begins from scratch.
class ProgramFolder
{
public:
    enum class Modules { Built, Missing };
    explicit ProgramFolder(Modules modules = Modules::Built);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder &) = delete;
    ProgramFolder &operator=(const ProgramFolder &) = delete;

    // The modules of this build, where the program finds them beside itself; for the
    // tests that make a module's screens in their own process (ProgramModule::setFolder).
    static QString builtModules();

    // False when the executable could not be copied (it is built with the program target).
    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Writes a file below the folder, creating its folders; an executable one for scripts.
    bool writeFile(const QString &name, const QByteArray &bytes, bool executable = false);
    QByteArray readFile(const QString &name) const;
    // One key of an INI file below the folder (Config.ini unless named).
    void setIni(const QString &key, const QString &value, const QString &file = QStringLiteral("Config.ini"));
    QString ini(const QString &key, const QString &file = QStringLiteral("Config.ini")) const;

    // Starts the program without arguments, with the folder as working directory.
    bool start();
    // Ends a program that waits for the learner (a modal notice), so the next start begins afresh.
    void stop();
    // Polls until logs.txt holds the text or the program has ended; true when the text came.
    bool waitForLog(const QString &text, int timeoutMs = kEventWaitMs);
    // True when the program ended by itself, with exit code 0, within the time.
    bool waitForCleanExit(int timeoutMs = kEventWaitMs);
    QString log() const;
    // The running program's process id; 0 when it does not run.
    qint64 processId() const { return m_process.processId(); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_valid = false;
};

#endif // PROGRAMFOLDER_H
