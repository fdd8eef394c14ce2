#ifndef SUBJECTPACKAGE_H
#define SUBJECTPACKAGE_H

#include "support/DemoBankFixture.h"
#include "support/EventWait.h"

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
        return work.isValid() && DemoBankFixture::copySmallBankTo(work.path()) && writeFrom(work.path(), packagePath);
    }

    // Packs a subject folder: its "images/" into "images.zip", which it leaves there, and that
    // beside the folder's top-level entries (or only those named) into packagePath. `options`
    // go to the zip tool, such as "-y" to store links as links.
    static bool writeFrom(const QString &folder, const QString &packagePath, QStringList entries = {},
                          const QStringList &options = {})
    {
        QFile::remove(packagePath);
        QDir().mkpath(QFileInfo(packagePath).absolutePath());
        if (QFileInfo(folder + QStringLiteral("/images")).isDir() &&
            !zip(folder, QStringLiteral("images.zip"), {QStringLiteral("images")}))
            return false;
        if (entries.isEmpty()) {
            entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
            entries.removeAll(QStringLiteral("images"));
        }
        return zip(folder, QFileInfo(packagePath).absoluteFilePath(), entries, options);
    }

    // The names below the package's "images/" folder, as they land in a subject folder.
    static QStringList pictureNames()
    {
        return QDir(DemoBankFixture::smallBankFolder() + QStringLiteral("/images")).entryList(QDir::Files);
    }

    // Runs the zip tool in folder; what it writes to its standard output (the archive, when it
    // is named "-") goes to standardOutput when given.
    static bool runZip(const QString &folder, const QStringList &arguments, QByteArray *standardOutput = nullptr)
    {
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start(QStringLiteral("zip"), arguments);
        const bool ran = process.waitForFinished(kEventWaitMs) && process.exitStatus() == QProcess::NormalExit &&
                         process.exitCode() == 0;
        if (standardOutput)
            *standardOutput = process.readAllStandardOutput();
        return ran;
    }

private:
    static bool zip(const QString &folder, const QString &archive, const QStringList &entries,
                    const QStringList &options = {})
    {
        return runZip(folder, QStringList{QStringLiteral("-q"), QStringLiteral("-r")} + options + QStringList{archive} +
                                  entries);
    }
};

#endif // SUBJECTPACKAGE_H
