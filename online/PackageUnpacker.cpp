#include "PackageUnpacker.h"

#include "core/LogHandler.h"
#include "db/BankFileCheck.h"
#include "online/DownLoadQThread.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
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
// Pictures lie one or two folders deep; a longer chain only costs the disk folders.
const int kMostFolders = 4;
// The block of a disk that does not tell its own.
const qint64 kUsualBlockBytes = 4096;
// Shares of the install reported, in thousandths: the entries unpacked, then the bank's check.
const int kUnpackedShare = 900;
const int kWholeShare = 1000;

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

// The entry's path inside the archive when it is a plain relative path within kMostFolders
// folders, else empty.
QString safeRelativePath(QString name)
{
    const bool folder = name.endsWith('/');
    if (folder)
        name.chop(1);
    if (name.isEmpty() || name.startsWith('/') || name.contains('\\') || name.contains(':') || name.contains(QChar(0)))
        return QString();
    const QStringList parts = name.split('/');
    if (parts.size() - (folder ? 0 : 1) > kMostFolders)
        return QString();
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
    }
    return name;
}

// The last place of signature among the last 64 KiB of the file (the longest comment the end
// record allows), as the reader looks for its end records; -1 when there is none after the
// file's first byte.
qint64 lastSignatureAt(QFile &file, const char *signature)
{
    const qint64 tailStart = qMax<qint64>(0, file.size() - 0xFFFF);
    if (!file.seek(tailStart))
        return -1;
    const int at = file.read(file.size() - tailStart).lastIndexOf(QByteArray(signature, 4));
    return at < 0 || tailStart + at == 0 ? -1 : tailStart + at;
}

QByteArray bytesAt(QFile &file, qint64 at, int count)
{
    return at >= 0 && file.seek(at) ? file.read(count) : QByteArray();
}

// Where the central directory starts in the file, found as the reader finds it: through the
// ZIP64 locator when that leads to a ZIP64 end record, else through the end record. Both give
// the directory's size and its offset from the archive's start, and the directory ends where
// the record that names it begins (bytes before them are a self-extracting stub). -1 when the
// offset read here is not readerOffset, the one the reader took: then the bound below would
// not be the reader's.
qint64 directoryStartInFile(const QString &path, quint64 readerOffset)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    qint64 recordAt = -1;
    quint64 size = 0;
    quint64 offset = 0;
    const QByteArray locator = bytesAt(file, lastSignatureAt(file, "PK\x06\x07"), 20);
    if (locator.size() == 20 && qFromLittleEndian<quint32>(locator.constData() + 4) == 0 &&
        qFromLittleEndian<quint32>(locator.constData() + 16) == 1) {
        const quint64 zip64At = qFromLittleEndian<quint64>(locator.constData() + 8);
        const QByteArray record = zip64At < quint64(file.size()) ? bytesAt(file, qint64(zip64At), 56) : QByteArray();
        if (record.size() == 56 && record.startsWith(QByteArray("PK\x06\x06", 4))) {
            recordAt = qint64(zip64At);
            size = qFromLittleEndian<quint64>(record.constData() + 40);
            offset = qFromLittleEndian<quint64>(record.constData() + 48);
        }
    }
    if (recordAt < 0) {
        recordAt = lastSignatureAt(file, "PK\x05\x06");
        const QByteArray record = bytesAt(file, recordAt, 22);
        if (record.size() < 22)
            return -1;
        size = qFromLittleEndian<quint32>(record.constData() + 12);
        offset = qFromLittleEndian<quint32>(record.constData() + 16);
    }
    if (offset != readerOffset || size > quint64(recordAt) || offset > quint64(recordAt) - size)
        return -1;
    return recordAt - qint64(size);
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

bool PackageUnpacker::isLeftoverName(const QString &folderName)
{
    static const QRegularExpression staging(QStringLiteral("^\\..+\\.staging-[A-Za-z0-9]{6}$"));
    return staging.match(folderName).hasMatch();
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
    setBudget(QFileInfo(packagePath).size(), parent);
    QTemporaryDir staging(parent + QStringLiteral("/.%1.staging-XXXXXX").arg(target.fileName()));
    if (!staging.isValid())
        return fail(QStringLiteral("无法创建临时文件夹:%1").arg(staging.errorString()));
    // Removed by the one helper that never follows a link, not by QTemporaryDir.
    staging.setAutoRemove(false);

    const QString pictures = staging.filePath(QString::fromLatin1(kPicturesArchive));
    m_reported = -1;
    m_shareFrom = 0;
    bool installed = unpackArchive(packagePath, staging.path(), true);
    if (installed && QFileInfo(pictures).isFile() && !QFileInfo(pictures).isSymLink()) {
        m_shareFrom = m_shareTo;
        m_shareTo = kUnpackedShare;
        installed = unpackArchive(pictures, staging.path(), false) && QFile::remove(pictures);
    }
    if (installed)
        report(kUnpackedShare);
    installed = installed && checkBank(staging.path()) && !stopped() && moveIntoPlace(staging.path(), targetFolder);
    if (installed)
        report(kWholeShare);
    DownLoadQThread::removeDirWithContent(staging.path());
    if (!installed)
        qDebug().noquote() << QStringLiteral("科目包[%1]未安装:%2").arg(logText(packagePath), logText(m_errorText));
    return installed;
}

void PackageUnpacker::setBudget(qint64 packageBytes, const QString &folder)
{
    m_budget = packageBytes > m_limits.maxTotalBytes / m_limits.maxRatio ? m_limits.maxTotalBytes
                                                                         : packageBytes * m_limits.maxRatio;
    const QStorageInfo storage(folder);
    m_blockBytes = storage.isValid() && storage.blockSize() > 0 ? storage.blockSize() : kUsualBlockBytes;
    const qint64 freeBytes =
        m_limits.freeBytes >= 0 ? m_limits.freeBytes : (storage.isValid() ? storage.bytesAvailable() : -1);
    const qint64 spare = freeBytes - m_limits.keepFreeBytes;
    m_budgetIsDiskSpace = freeBytes >= 0 && spare < m_budget;
    if (m_budgetIsDiskSpace)
        m_budget = spare;
}

bool PackageUnpacker::unpackArchive(const QString &archivePath, const QString &stagingFolder, bool isPackage)
{
    QuaZip zip(archivePath);
    // Names whose entry does not carry the UTF-8 flag come from Chinese Windows tools.
    zip.setFileNameCodec("GBK");
    if (!zip.open(QuaZip::mdUnzip))
        return fail(QStringLiteral("[%1]不是完整的zip文件").arg(QFileInfo(archivePath).fileName()));
    const int entries = readDirectory(zip, QFileInfo(archivePath).fileName(), isPackage);
    if (entries < 0)
        return false;
    bool more = zip.goToFirstFile();
    // The central directory starts with the record of the first entry.
    const qint64 directoryStart = directoryStartInFile(archivePath, unzGetOffset64(zip.getUnzFile()));
    if (directoryStart < 0)
        return fail(QStringLiteral("[%1]的目录位置无法确认").arg(QFileInfo(archivePath).fileName()));
    ClaimedRanges claimed{quint64(directoryStart)};
    for (int done = 0; more; more = zip.goToNextFile()) {
        if (stopped() || !unpackCurrentEntry(zip, stagingFolder, claimed))
            return false;
        report(m_shareFrom + int(qint64(m_shareTo - m_shareFrom) * ++done / qMax(1, entries)));
    }
    if (zip.getZipError() != UNZ_OK)
        return fail(QStringLiteral("[%1]的目录已损坏").arg(QFileInfo(archivePath).fileName()));
    return true;
}

int PackageUnpacker::readDirectory(QuaZip &zip, const QString &archiveName, bool isPackage)
{
    const auto refuse = [this](const QString &reason) {
        fail(reason);
        return -1;
    };
    int entries = 0;
    bool hasBank = false;
    bool hasPictures = false;
    QuaZipFileInfo64 info;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (!zip.getCurrentFileInfo(&info))
            return refuse(QStringLiteral("无法读取压缩包的条目"));
        // Counted over the package and its pictures together.
        if (m_entries + ++entries > m_limits.maxEntries)
            return refuse(QStringLiteral("压缩包的条目超过%1个").arg(m_limits.maxEntries));
        const QString refusal = refusalOf(info);
        if (!refusal.isEmpty())
            return refuse(refusal);
        hasBank = hasBank || info.name == QLatin1String(kBankFile);
        hasPictures = hasPictures || info.name == QLatin1String(kPicturesArchive);
        if (stopped())
            return -1;
    }
    if (zip.getZipError() != UNZ_OK)
        return refuse(QStringLiteral("[%1]的目录已损坏").arg(archiveName));
    if (!isPackage)
        return entries;
    if (!hasBank)
        return refuse(QStringLiteral("科目包中没有%1").arg(QString::fromLatin1(kBankFile)));
    m_shareTo = hasPictures ? kUnpackedShare / 2 : kUnpackedShare;
    return entries;
}

QString PackageUnpacker::refusalOf(const QuaZipFileInfo64 &info)
{
    const QString relative = safeRelativePath(info.name);
    if (relative.isEmpty())
        return QStringLiteral("不安全的条目名[%1]").arg(info.name);
    const bool folderEntry = info.name.endsWith('/');
    const quint32 type = (info.versionCreated >> 8) == kUnixHost ? (info.externalAttr >> 16) & kTypeMask : 0;
    if (info.isSymbolicLink() || (type != 0 && type != (folderEntry ? kFolderType : kRegularType)))
        return QStringLiteral("条目[%1]不是普通文件").arg(relative);
    if (!folderEntry && info.method != kStoredMethod && info.method != kDeflatedMethod)
        return QStringLiteral("条目[%1]的压缩方式(%2)不受支持").arg(relative).arg(info.method);
    return QString();
}

bool PackageUnpacker::stopped()
{
    if (!m_stop || !m_stop->load())
        return false;
    fail(QStringLiteral("安装已取消"));
    return true;
}

void PackageUnpacker::report(int permille)
{
    if (permille <= m_reported)
        return;
    m_reported = permille;
    if (m_progress)
        m_progress(permille);
}

bool PackageUnpacker::unpackCurrentEntry(QuaZip &zip, const QString &stagingFolder, ClaimedRanges &claimed)
{
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info))
        return fail(QStringLiteral("无法读取压缩包的条目"));
    // Counted over the package and its pictures together.
    if (++m_entries > m_limits.maxEntries)
        return fail(QStringLiteral("压缩包的条目超过%1个").arg(m_limits.maxEntries));
    // Read again from the directory the first pass checked: what is unpacked is what was checked.
    const QString refusal = refusalOf(info);
    if (!refusal.isEmpty())
        return fail(refusal);
    const QString relative = safeRelativePath(info.name);
    const bool folderEntry = info.name.endsWith('/');

    if (!makeFolders(stagingFolder, folderEntry ? relative : relative.section('/', 0, -2), relative))
        return false;
    if (folderEntry)
        return true;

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
    // Even an empty file takes its name and an inode.
    if (!charge(m_blockBytes, relative))
        return false;
    // A second entry of the same name is refused rather than written over the first.
    QFile output(stagingFolder + '/' + relative);
    if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(QStringLiteral("条目[%1]无法写入或重复").arg(relative));
    if (!copyEntryData(entry, method == kDeflatedMethod, info.crc, output, relative))
        return false;
    if (!output.flush())
        return fail(QStringLiteral("写入[%1]失败:%2").arg(relative, output.errorString()));
    return true;
}

bool PackageUnpacker::makeFolders(const QString &stagingFolder, const QString &relativeFolder, const QString &entryName)
{
    QString path = stagingFolder;
    for (const QString &part : relativeFolder.split('/', Qt::SkipEmptyParts)) {
        path += '/' + part;
        const QFileInfo existing(path);
        if (existing.isDir() && !existing.isSymLink())
            continue;
        // Counted before it is made: a folder takes at least a block of the disk.
        if (!charge(m_blockBytes, entryName))
            return false;
        if (!QDir().mkdir(path))
            return fail(QStringLiteral("无法创建文件夹[%1]").arg(relativeFolder));
    }
    return true;
}

bool PackageUnpacker::charge(qint64 bytes, const QString &entryName)
{
    m_totalBytes += bytes;
    if (m_totalBytes > m_budget && m_budgetIsDiskSpace)
        return fail(QStringLiteral("磁盘空间不足:解压条目[%1]时剩余空间将少于%2MB")
                        .arg(entryName)
                        .arg(m_limits.keepFreeBytes / (1024 * 1024)));
    if (m_totalBytes > m_budget)
        return fail(QStringLiteral("解压条目[%1]时超过科目包允许的总大小").arg(entryName));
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
    const auto overRatio = [&] { return written > m_limits.maxRatio * qMax<qint64>(1, consumed); };
    // The first block was counted when the file was made.
    const auto onDisk = [this](qint64 bytes) {
        return qMax<qint64>(1, (bytes + m_blockBytes - 1) / m_blockBytes) * m_blockBytes;
    };
    const auto take = [&](const char *data, qint64 size) {
        const qint64 grown = onDisk(written + size) - onDisk(written);
        written += size;
        if (written > m_limits.maxEntryBytes)
            return fail(QStringLiteral("条目[%1]超过允许的大小").arg(relative));
        if (!charge(grown, relative))
            return false;
        // Checked as it grows only past the floor: the start of a file may compress far better than the whole.
        if (written > m_limits.ratioFloorBytes && overRatio())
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
    if (overRatio())
        return fail(QStringLiteral("条目[%1]的压缩比异常").arg(relative));
    return true;
}

bool PackageUnpacker::checkBank(const QString &stagingFolder)
{
    const QString bankPath = stagingFolder + '/' + QString::fromLatin1(kBankFile);
    const QFileInfo bank(bankPath);
    if (bank.isSymLink() || !bank.isFile())
        return fail(QStringLiteral("科目包中没有%1").arg(QString::fromLatin1(kBankFile)));
    // A bank that would install here but not open at the start, or open on an empty or broken
    // subject, would cost the learner the subject given up for it.
    const QString problem = BankFileCheck::problemOf(bankPath);
    return problem.isEmpty() || fail(problem);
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
