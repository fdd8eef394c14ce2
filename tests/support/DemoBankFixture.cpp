/*
 * Writes the small demo bank once per program into a temporary folder, and copies it whole for
 * tests that change a bank.
 */
#include "DemoBankFixture.h"

#include "tools/demobank/DemoBankGenerator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

QString DemoBankFixture::smallBankFolder()
{
    // The lambda runs only on the first call, and the static QTemporaryDir keeps the folder until
    // the program ends. A failed write is kept as an empty string, so later calls don't try again.
    static const QString folder = [] {
        static QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("subject"));
        DemoBankGenerator generator;
        if (!dir.isValid() || !generator.writeSmallBank(path)) {
            qWarning("The demo bank could not be written: %s", qPrintable(generator.errorText()));
            return QString();
        }
        return path;
    }();
    return folder;
}

bool DemoBankFixture::copySmallBankTo(const QString &folder)
{
    const QString source = smallBankFolder();
    // mkpath makes the target folder too if it is missing.
    if (source.isEmpty() || !QDir().mkpath(folder + QStringLiteral("/images")))
        return false;
    if (!QFile::copy(source + QStringLiteral("/MedicalDB.db"), folder + QStringLiteral("/MedicalDB.db")))
        return false;
    const QDir images(source + QStringLiteral("/images"));
    // Only plain files are copied. QFile::copy refuses an existing destination, so a second copy
    // into the same folder returns false.
    for (const QString &name : images.entryList(QDir::Files)) {
        if (!QFile::copy(images.filePath(name), folder + QStringLiteral("/images/") + name))
            return false;
    }
    return true;
}
