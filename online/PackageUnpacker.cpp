#include "PackageUnpacker.h"

#include "db/BankConnection.h"
#include "online/DownLoadQThread.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/unzip.h>

#include <zlib.h>

#include <iterator>
#include <map>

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
const int kStoredMethod = 0;
const int kDeflatedMethod = Z_DEFLATED;

// The inflater of one entry's raw deflate data; ended with the object.
class RawInflater
{
public:
    RawInflater() { m_ready = inflateInit2(&m_stream, -MAX_WBITS) == Z_OK; }
    ~RawInflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    RawInflater(const RawInflater &) = delete;
    RawInflater &operator=(const RawInflater &) = delete;

    bool isReady() const { return m_ready; }
    z_stream &stream() { return m_stream; }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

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

// The bytes that stand before the archive proper (a self-extracting stub): the reader gives the
// central directory's offset from the archive's start, but an entry's data from the file's.
// Read from the end record as the reader finds it; 0 when there is none to read (then the
// archive does not open) or it names its directory in a ZIP64 record.
quint64 bytesBeforeArchive(const QString &path)
{
    const int recordSize = 22;
    const qint64 longestComment = 0xFFFF;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const qint64 tailStart = qMax<qint64>(0, file.size() - recordSize - longestComment);
    if (!file.seek(tailStart))
        return 0;
    const QByteArray tail = file.read(file.size() - tailStart);
    const int at = tail.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (at < 0 || tail.size() - at < recordSize)
        return 0;
    const quint32 directorySize = qFromLittleEndian<quint32>(tail.constData() + at + 12);
    const quint32 directoryOffset = qFromLittleEndian<quint32>(tail.constData() + at + 16);
    const quint64 recordAt = quint64(tailStart) + quint64(at);
    const quint64 directoryEnd = quint64(directorySize) + directoryOffset;
    if (directoryOffset == 0xFFFFFFFFu || recordAt < directoryEnd)
        return 0;
    return recordAt - directoryEnd;
}
} // namespace

// The stored data of the entries unpacked so far, so that no byte of the archive is unpacked
// twice: each belongs to one entry at most and none to the central directory. So entries
// cannot share one stream, and what they consume together is what the file holds.
class PackageUnpacker::ClaimedRanges
{
public:
    explicit ClaimedRanges(quint64 directoryStart)
        : m_directoryStart(directoryStart)
    {
    }

    // Empty when the entry's data [start, end) was free and is now its own; else the refusal.
    QString claim(const QString &name, quint64 start, quint64 end)
    {
        if (end > m_directoryStart || end < start)
            return QStringLiteral("条目[%1]的数据与压缩包的目录重叠").arg(name);
        const auto next = m_ranges.lower_bound(start);
        if (next != m_ranges.end() && next->first < end)
            return overlap(name, next->second.name);
        if (next != m_ranges.begin() && std::prev(next)->second.end > start)
            return overlap(name, std::prev(next)->second.name);
        m_ranges.emplace(start, Range{name, end});
        return QString();
    }

private:
    struct Range
    {
        QString name;
        quint64 end;
    };

    static QString overlap(const QString &name, const QString &owner)
    {
        return QStringLiteral("条目[%1]的数据与条目[%2]的数据重叠").arg(name, owner);
    }

    quint64 m_directoryStart;
    // By the start of their data.
    std::map<quint64, Range> m_ranges;
};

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
    bool more = zip.goToFirstFile();
    // The central directory starts with the record of the first entry.
    ClaimedRanges claimed(unzGetOffset64(zip.getUnzFile()) + bytesBeforeArchive(archivePath));
    for (; more; more = zip.goToNextFile()) {
        if (!unpackCurrentEntry(zip, stagingFolder, claimed))
            return false;
    }
    if (zip.getZipError() != UNZ_OK)
        return fail(QStringLiteral("[%1]的目录已损坏").arg(QFileInfo(archivePath).fileName()));
    return true;
}

bool PackageUnpacker::unpackCurrentEntry(QuaZip &zip, const QString &stagingFolder, ClaimedRanges &claimed)
{
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info))
        return fail(QStringLiteral("无法读取压缩包的条目"));
    // Counted over the package and its pictures together.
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

    // Raw data, inflated here: so the bytes an entry really consumes are known, whatever
    // size it claims.
    QuaZipFile entry(&zip);
    int method = 0;
    int level = 0;
    if (!entry.open(QIODevice::ReadOnly, &method, &level, true))
        return fail(QStringLiteral("无法读取条目[%1]").arg(relative));
    if (method != kStoredMethod && method != kDeflatedMethod)
        return fail(QStringLiteral("条目[%1]的压缩方式(%2)不受支持").arg(relative).arg(method));
    const quint64 start = unzGetCurrentFileZStreamPos64(zip.getUnzFile());
    const QString intrusion = claimed.claim(relative, start, start + info.compressedSize);
    if (!intrusion.isEmpty())
        return fail(intrusion);
    // A second entry of the same name is refused rather than written over the first.
    QFile output(path);
    if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(QStringLiteral("条目[%1]无法写入或重复").arg(relative));
    if (!copyEntryData(entry, method == kDeflatedMethod, info.crc, output, relative))
        return false;
    if (!output.flush())
        return fail(QStringLiteral("写入[%1]失败:%2").arg(relative, output.errorString()));
    return true;
}

bool PackageUnpacker::copyEntryData(QuaZipFile &entry, bool deflated, quint32 expectedCrc, QFile &output,
                                    const QString &relative)
{
    RawInflater inflater;
    if (!inflater.isReady())
        return fail(QStringLiteral("无法解压条目[%1]").arg(relative));
    qint64 consumed = 0;
    qint64 written = 0;
    uLong crc = crc32(0, nullptr, 0);
    const auto take = [&](const char *data, qint64 size) {
        written += size;
        m_totalBytes += size;
        if (written > m_limits.maxEntryBytes || m_totalBytes > m_limits.maxTotalBytes)
            return fail(QStringLiteral("条目[%1]超过允许的大小").arg(relative));
        if (written > m_limits.ratioFloorBytes && written / qMax<qint64>(1, consumed) > m_limits.maxRatio)
            return fail(QStringLiteral("条目[%1]的压缩比异常").arg(relative));
        if (output.write(data, size) != size)
            return fail(QStringLiteral("写入[%1]失败:%2").arg(relative, output.errorString()));
        crc = crc32(crc, reinterpret_cast<const Bytef *>(data), uInt(size));
        return true;
    };
    z_stream &stream = inflater.stream();
    if (m_input.isEmpty()) {
        m_input.resize(int(kChunkBytes));
        m_output.resize(int(kChunkBytes));
    }
    char *const input = m_input.data();
    char *const buffer = m_output.data();
    for (bool ended = false; !ended;) {
        const qint64 got = entry.read(input, kChunkBytes);
        if (got < 0)
            return fail(QStringLiteral("条目[%1]已损坏").arg(relative));
        if (got == 0) {
            // Stored data ends with the entry; a deflate stream must end by itself.
            if (deflated)
                return fail(QStringLiteral("条目[%1]已损坏:数据不完整").arg(relative));
            break;
        }
        if (!deflated) {
            consumed += got;
            if (!take(input, got))
                return false;
            continue;
        }
        stream.next_in = reinterpret_cast<Bytef *>(input);
        stream.avail_in = uInt(got);
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = uInt(kChunkBytes);
            const int result = inflate(&stream, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return fail(QStringLiteral("条目[%1]已损坏").arg(relative));
            ended = result == Z_STREAM_END;
            consumed = qint64(stream.total_in);
            if (!take(buffer, kChunkBytes - qint64(stream.avail_out)))
                return false;
        } while (!ended && stream.avail_out == 0);
    }
    if (entry.getZipError() != UNZ_OK || crc != expectedCrc)
        return fail(QStringLiteral("条目[%1]校验失败").arg(relative));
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
