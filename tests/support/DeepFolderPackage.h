#ifndef DEEPFOLDERPACKAGE_H
#define DEEPFOLDERPACKAGE_H

#include <QFile>
#include <QString>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

// A subject package of many small pictures, each in folders of its own four deep
// ("p<n>/a/b/c/<n>.png"), so that unpacking it makes four folders an entry: the shape that
// costs an unpacker the most time per byte. With a bank file it is an installable package,
// without one a package that must be refused. Header only; links QuaZip.
class DeepFolderPackage
{
public:
    static const int kFoldersPerEntry = 4;

    // False when the archive could not be written.
    static bool write(const QString &packagePath, int entries, const QString &bankPath = QString())
    {
        QuaZip zip(packagePath);
        if (!zip.open(QuaZip::mdCreate))
            return false;
        if (!bankPath.isEmpty()) {
            QFile bank(bankPath);
            if (!bank.open(QIODevice::ReadOnly) || !add(zip, QStringLiteral("MedicalDB.db"), bank.readAll()))
                return false;
        }
        for (int i = 0; i < entries; ++i) {
            if (!add(zip, QStringLiteral("p%1/a/b/c/%1.png").arg(i), QByteArray::number(i)))
                return false;
        }
        zip.close();
        return zip.getZipError() == UNZ_OK;
    }

private:
    static bool add(QuaZip &zip, const QString &name, const QByteArray &content)
    {
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || entry.write(content) != content.size())
            return false;
        entry.close();
        return entry.getZipError() == UNZ_OK;
    }
};

#endif // DEEPFOLDERPACKAGE_H
