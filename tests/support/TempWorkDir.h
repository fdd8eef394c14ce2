#ifndef TEMPWORKDIR_H
#define TEMPWORKDIR_H

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// Makes a fresh temporary folder the current directory for the lifetime of
// the object, as the program does with its own folder, and restores the old one.
class TempWorkDir
{
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir &) = delete;
    TempWorkDir &operator=(const TempWorkDir &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
};

#endif // TEMPWORKDIR_H
