#include "PackageUnpacker.h"

#include "db/BankConnection.h"
#include "online/DownLoadQThread.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace
{
const char kBankFile[] = "MedicalDB.db";
const char kPicturesArchive[] = "images.zip";
const qint64 kChunkBytes = 64 * 1024;
// The file-type bits of a Unix mode as zip tools keep it in the upper half of the external attributes.
const quint32 kTypeMask = 0170000;
const quint32 kRegularType = 0100000;
const quint32 kFolderType = 0040000;
const int kUnixHost = 3;

// The entry's path inside the archive when it is a plain relative path, else empty.
QString safeRelativePath(QString name)
{
    if (name.endsWith('/'))
        name.chop(1);
    if (name.isEmpty() || name.startsWith('/') || name.contains('\\') || name.contains(':') || name.contains(QChar(0)))
        return QString();
    const QStringList parts = name.split('/');
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
    }
    return name;
}
} // namespace

PackageUnpacker::PackageUnpacker(const Limits &limits)
    : m_limits(limits)
{
}

QString PackageUnpacker::packageStem(const QString &fileName)
{
    const QString stem = fileName.section('.', 0, 0);
    if (stem.isEmpty() || stem.contains('/') || stem.contains('\\') || stem.contains(':') || stem.contains(QChar(0)) ||
        stem.startsWith('.'))
        return QString();
    return stem;
}

bool PackageUnpacker::fail(const QString &reason)
{
    if (m_errorText.isEmpty())
        m_errorText = reason;
    return false;
}

bool PackageUnpacker::install(const QString &packagePath, const QString &targetFolder)
{
    m_errorText.clear();
    m_entries = 0;
    m_totalBytes = 0;
    const QFileInfo target(targetFolder);
    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent))
        return fail(QStringLiteral("无法创建文件夹[%1]").arg(parent));
    QTemporaryDir staging(parent + QStringLiteral("/.%1.staging-XXXXXX").arg(target.fileName()));
    if (!staging.isValid())
        return fail(QStringLiteral("无法创建临时文件夹:%1").arg(staging.errorString()));
    // Removed by the one helper that never follows a link, not by QTemporaryDir.
    staging.setAutoRemove(false);

    const QString pictures = staging.filePath(QString::fromLatin1(kPicturesArchive));
    bool installed = unpackArchive(packagePath, staging.path());
    if (installed && QFileInfo(pictures).isFile() && !QFileInfo(pictures).isSymLink())
        installed = unpackArchive(pictures, staging.path()) && QFile::remove(pictures);
    installed = installed && checkBank(staging.path()) && moveIntoPlace(staging.path(), targetFolder);
    DownLoadQThread::removeDirWithContent(staging.path());
    if (!installed)
        qDebug().noquote() << QStringLiteral("科目包[%1]未安装:%2").arg(packagePath, m_errorText);
    return installed;
}

bool PackageUnpacker::unpackArchive(const QString &archivePath, const QString &stagingFolder)
{
    QuaZip zip(archivePath);
    // Names whose entry does not carry the UTF-8 flag come from Chinese Windows tools.
    zip.setFileNameCodec("GBK");
    if (!zip.open(QuaZip::mdUnzip))
        return fail(QStringLiteral("[%1]不是完整的zip文件").arg(QFileInfo(archivePath).fileName()));
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (!unpackCurrentEntry(zip, stagingFolder))
            return false;
    }
    if (zip.getZipError() != UNZ_OK)
        return fail(QStringLiteral("[%1]的目录已损坏").arg(QFileInfo(archivePath).fileName()));
    return true;
}

bool PackageUnpacker::unpackCurrentEntry(QuaZip &zip, const QString &stagingFolder)
{
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info))
        return fail(QStringLiteral("无法读取压缩包的条目"));
    if (++m_entries > m_limits.maxEntries)
        return fail(QStringLiteral("压缩包的条目超过%1个").arg(m_limits.maxEntries));
    const QString relative = safeRelativePath(info.name);
    if (relative.isEmpty())
        return fail(QStringLiteral("不安全的条目名[%1]").arg(info.name));
    const bool folderEntry = info.name.endsWith('/');
    const quint32 type = (info.versionCreated >> 8) == kUnixHost ? (info.externalAttr >> 16) & kTypeMask : 0;
    if (info.isSymbolicLink() || (type != 0 && type != (folderEntry ? kFolderType : kRegularType)))
        return fail(QStringLiteral("条目[%1]不是普通文件").arg(relative));

    const QString path = stagingFolder + '/' + relative;
    if (folderEntry)
        return QDir().mkpath(path) || fail(QStringLiteral("无法创建文件夹[%1]").arg(relative));
    if (!QDir().mkpath(QFileInfo(path).path()))
        return fail(QStringLiteral("无法创建文件夹[%1]").arg(QFileInfo(relative).path()));

    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取条目[%1]").arg(relative));
    // A second entry of the same name is refused rather than written over the first.
    QFile output(path);
    if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(QStringLiteral("条目[%1]无法写入或重复").arg(relative));
    const qint64 stored = qMax<qint64>(1, qint64(info.compressedSize));
    qint64 written = 0;
    QByteArray buffer(int(kChunkBytes), Qt::Uninitialized);
    for (;;) {
        const qint64 got = entry.read(buffer.data(), kChunkBytes);
        if (got < 0)
            return fail(QStringLiteral("条目[%1]已损坏").arg(relative));
        if (got == 0)
            break;
        written += got;
        m_totalBytes += got;
        if (written > m_limits.maxEntryBytes || m_totalBytes > m_limits.maxTotalBytes)
            return fail(QStringLiteral("条目[%1]超过允许的大小").arg(relative));
        if (written > m_limits.ratioFloorBytes && written / stored > m_limits.maxRatio)
            return fail(QStringLiteral("条目[%1]的压缩比异常").arg(relative));
        if (output.write(buffer.constData(), got) != got)
            return fail(QStringLiteral("写入[%1]失败:%2").arg(relative, output.errorString()));
    }
    entry.close();
    if (entry.getZipError() != UNZ_OK)
        return fail(QStringLiteral("条目[%1]校验失败").arg(relative));
    if (!output.flush())
        return fail(QStringLiteral("写入[%1]失败:%2").arg(relative, output.errorString()));
    return true;
}

bool PackageUnpacker::checkBank(const QString &stagingFolder)
{
    const QString bankPath = stagingFolder + '/' + QString::fromLatin1(kBankFile);
    const QFileInfo bank(bankPath);
    if (bank.isSymLink() || !bank.isFile())
        return fail(QStringLiteral("科目包中没有%1").arg(QString::fromLatin1(kBankFile)));
    BankConnection connection(QStringLiteral("package-check"));
    if (!connection.open(bankPath, true))
        return fail(QStringLiteral("科目包中的题库无法打开:%1").arg(connection.errorText()));
    return true;
}

bool PackageUnpacker::moveIntoPlace(const QString &stagingFolder, const QString &targetFolder)
{
    const QFileInfo target(targetFolder);
    if (!target.exists() && !target.isSymLink())
        return QDir().rename(stagingFolder, targetFolder) ||
               fail(QStringLiteral("无法把科目移到[%1]").arg(targetFolder));
    if (target.isSymLink() || !target.isDir())
        return fail(QStringLiteral("[%1]不是文件夹").arg(targetFolder));
    const QStringList names =
        QDir(stagingFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QFileInfo existing(targetFolder + '/' + name);
        if (existing.exists() || existing.isSymLink())
            return fail(QStringLiteral("[%1]已存在,不会被覆盖").arg(existing.filePath()));
    }
    QStringList moved;
    for (const QString &name : names) {
        if (!QFile::rename(stagingFolder + '/' + name, targetFolder + '/' + name)) {
            // What already moved goes back, so the target is left as it was.
            for (const QString &back : qAsConst(moved))
                QFile::rename(targetFolder + '/' + back, stagingFolder + '/' + back);
            return fail(QStringLiteral("无法把[%1]移到[%2]").arg(name, targetFolder));
        }
        moved << name;
    }
    return true;
}
