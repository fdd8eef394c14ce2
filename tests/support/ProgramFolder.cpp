/*
 * Copies the built program into a fresh temporary folder, links the modules beside it unless asked
 * not to, and runs that copy as one child process whose error output is forwarded to the test's
 * own. Whether the folder is usable is settled once, in the constructor. After that, start(),
 * waitForLog(), waitForCleanExit() and stop() all act on the same QProcess, judging progress from
 * the logs.txt the program writes in the folder. The destructor kills any run still going.
 */
#include "ProgramFolder.h"

#include "BuildTree.h"
#include "support/EventWait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace
{
const char kProgramName[] = "questionbank";
const char kModulesName[] = "modules";
} // namespace

ProgramFolder::ProgramFolder(Modules modules)
{
    // The chain stops at the first failure, so nothing is linked after a failed copy, and with
    // Modules::Missing no link is tried at all.
    m_valid = m_dir.isValid() &&
              QFile::copy(BuildTree::builtFile(QStringLiteral("app/questionbank")), filePath(kProgramName)) &&
              (modules == Modules::Missing || QFile::link(builtModules(), filePath(kModulesName)));
    m_process.setWorkingDirectory(m_dir.path());
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

QString ProgramFolder::builtModules()
{
    return BuildTree::moduleFolder();
}

ProgramFolder::~ProgramFolder()
{
    stop();
}

void ProgramFolder::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        // A kill rather than a polite request, since a program showing a modal notice would not
        // end by itself; the wait is bounded.
        m_process.kill();
        m_process.waitForFinished(kEventWaitMs);
    }
}

bool ProgramFolder::writeFile(const QString &name, const QByteArray &bytes, bool executable)
{
    const QString target = filePath(name);
    if (!QDir().mkpath(QFileInfo(target).path()))
        return false;
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    // A non-executable file succeeds without touching its permissions; ExeOwner is added to the
    // bits it already has.
    return !executable || file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

QByteArray ProgramFolder::readFile(const QString &name) const
{
    QFile file(filePath(name));
    // A missing or unreadable file gives empty bytes, so log() is empty until the program writes
    // one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ProgramFolder::setIni(const QString &key, const QString &value, const QString &file)
{
    QSettings settings(filePath(file), QSettings::IniFormat);
    settings.setValue(key, value);
}

QString ProgramFolder::ini(const QString &key, const QString &file) const
{
    QSettings settings(filePath(file), QSettings::IniFormat);
    return settings.value(key).toString();
}

bool ProgramFolder::start()
{
    m_process.start(filePath(kProgramName), QStringList());
    return m_process.waitForStarted(kEventWaitMs);
}

bool ProgramFolder::waitForLog(const QString &text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!log().contains(text)) {
        // After an exit or the deadline, the log is read once more, so text written just before
        // the end still counts.
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return log().contains(text);
        // Serves as a pause of at most 50 ms that ends early when the program exits; a 5000 ms
        // limit gives about 100 polls.
        m_process.waitForFinished(50);
    }
    return true;
}

bool ProgramFolder::waitForCleanExit(int timeoutMs)
{
    return m_process.waitForFinished(timeoutMs) && m_process.exitStatus() == QProcess::NormalExit &&
           m_process.exitCode() == 0;
}

QString ProgramFolder::log() const
{
    return QString::fromUtf8(readFile(QStringLiteral("logs.txt")));
}
