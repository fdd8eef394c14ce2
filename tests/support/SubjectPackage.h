#ifndef SUBJECTPACKAGE_H
#define SUBJECTPACKAGE_H

#include "support/DemoBankFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A subject package as the web service offers it, made from the small demo bank
// with the system's zip tool: "MedicalDB.db" and "images.zip" (the pictures under
// "images/") at the top. Header only: just the tests that link demobank use it.
class SubjectPackage
{
public:
    // Writes the package to packagePath; false when the bank or the zip tool failed.
    static bool write(const QString &packagePath)
    {
        QTemporaryDir work;
        if (!work.isValid() || !DemoBankFixture::copySmallBankTo(work.path()))
            return false;
        QFile::remove(packagePath);
        QDir().mkpath(QFileInfo(packagePath).absolutePath());
        return zip(work.path(), QStringLiteral("images.zip"), {QStringLiteral("images")}) &&
               zip(work.path(), QFileInfo(packagePath).absoluteFilePath(),
                   {QStringLiteral("MedicalDB.db"), QStringLiteral("images.zip")});
    }

    // The names below the package's "images/" folder, as they land in a subject folder.
    static QStringList pictureNames()
    {
        return QDir(DemoBankFixture::smallBankFolder() + QStringLiteral("/images")).entryList(QDir::Files);
    }

private:
    static bool zip(const QString &folder, const QString &archive, const QStringList &entries)
    {
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(QStringLiteral("zip"),
                      QStringList{QStringLiteral("-q"), QStringLiteral("-r"), archive} + entries);
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }
};

#endif // SUBJECTPACKAGE_H
