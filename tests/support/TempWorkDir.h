#ifndef TEMPWORKDIR_H
#define TEMPWORKDIR_H

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

// Makes a fresh temporary folder the current directory for the lifetime of
// the object, as the program does with its own folder, and restores the old one.
class TempWorkDir
{
public:
    TempWorkDir();
    // A folder for a whole run of a test class, named after `run`: the temporary files
    // made meanwhile go into it too (QDir::tempPath(), and TMPDIR for the processes
    // started), so that two runs on one machine never share a file by its name.
    explicit TempWorkDir(const char *run);
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir &) = delete;
    TempWorkDir &operator=(const TempWorkDir &) = delete;

    // Whether the folder was made; the current directory is unchanged when not.
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
    bool m_holdsTemporaryFiles = false;
    bool m_hadTemporaryFolder = false;
    QByteArray m_previousTemporaryFolder;
};

#endif // TEMPWORKDIR_H
