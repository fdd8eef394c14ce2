#ifndef PACKAGEUNPACKER_H
#define PACKAGEUNPACKER_H

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

class QFile;
class QuaZip;
class QuaZipFile;
struct QuaZipFileInfo64;

// Installs a subject package (a zip holding "MedicalDB.db" at its top, optionally an
// "images.zip" of pictures and other entries) into a subject folder, so that a hostile
// or broken package changes nothing outside a staging folder of its own.
//
// Entries are written one by one, never through a link: names that are absolute, carry
// a drive or a backslash, or hold "..", "." or empty parts are refused, as are link and
// other non-regular entries. Names without the UTF-8 flag are read as GBK. An archive in
// which an entry's stored data overlaps another entry's or the central directory is
// refused at that entry, and only stored and deflated entries are taken. The
// count of entries, the bytes actually written per entry, and each entry's ratio of written
// bytes to the stored bytes its data really consumed (not the size it claims) are capped,
// and every entry's CRC is checked. Names that imply more than a few folders are refused.
// "images.zip" is unpacked by the same rules and then removed. What the package takes of the
// disk in all, its pictures included, counted as each folder it makes and each file's size
// rounded up to the disk's blocks (at least one), is bounded by the package's own size
// times the ratio cap, so nested archives cannot multiply their ratios, and by the free
// space of the disk less a reserve.
//
// Each archive's directory is read whole before any of its entries is written: a package
// without a top-level "MedicalDB.db", or with an entry that would be refused, is refused
// before anything lands on the disk.
//
// Everything lands in a staging folder beside the target first, named
// ".<target>.staging-XXXXXX" (isLeftoverName). Only when its top holds a regular
// "MedicalDB.db" that passes BankFileCheck does it become the target: by renaming the
// staging folder when the target does not exist, or else by moving each staged top-level
// entry into the target, none of them replacing an entry already there. Any failure, and a
// stop asked for, removes the staging folder and leaves the target as it was.
// Synchronous, on any one thread: the screens run it on a worker (PackageInstallTask).
class PackageUnpacker
{
public:
    struct Limits
    {
        int maxEntries = 50000;
        qint64 maxEntryBytes = qint64(2) * 1024 * 1024 * 1024;
        qint64 maxTotalBytes = qint64(8) * 1024 * 1024 * 1024;
        // Written bytes per stored byte consumed: checked for every entry once it ends, and
        // while it is written once it has written more than ratioFloorBytes.
        qint64 maxRatio = 200;
        qint64 ratioFloorBytes = 1024 * 1024;
        // What the disk keeps free however large the package.
        qint64 keepFreeBytes = qint64(64) * 1024 * 1024;
        // The disk's free space; read from the disk when negative. Tests set it to stand for a
        // nearly full disk.
        qint64 freeBytes = -1;
    };

    PackageUnpacker() = default;
    explicit PackageUnpacker(const Limits &limits);

    // Called on the installing thread with the share of the install done, in thousandths,
    // each share at most once and rising.
    void setProgressReport(std::function<void(int permille)> report) { m_progress = std::move(report); }
    // Looked at before each entry and before the package takes its place: once it is set,
    // the install ends as a failure. It may be set from another thread.
    void setStopFlag(const std::atomic_bool *stop) { m_stop = stop; }

    // True when the package now stands in targetFolder; false with the reason in errorText().
    bool install(const QString &packagePath, const QString &targetFolder);
    QString errorText() const { return m_errorText; }

    // The folder name of a package file: its name up to the first ".", when that is one plain
    // name (not empty, no "/", "\" or ":", not starting with "."); empty otherwise.
    static QString packageStem(const QString &fileName);
    // True for the name of a staging folder that an install makes beside its target; one
    // that is left over was left by an install that was killed.
    static bool isLeftoverName(const QString &folderName);

private:
    class ClaimedRanges;

    // The bound on all the package writes, from its size, the caps and the free space of folder.
    void setBudget(qint64 packageBytes, const QString &folder);
    bool unpackArchive(const QString &archivePath, const QString &stagingFolder, bool isPackage);
    // Checks every entry the archive's directory lists, as unpacking it would; a package must
    // also hold the bank. The count of entries, or -1 with the reason.
    int readDirectory(QuaZip &zip, const QString &archiveName, bool isPackage);
    // Why the entry is refused by its name, kind or method; empty when it may be unpacked.
    static QString refusalOf(const QuaZipFileInfo64 &info);
    // True, with the failure set, once a stop was asked for.
    bool stopped();
    void report(int permille);
    // Refuses the entry when its stored data overlaps an entry's unpacked before or the
    // central directory.
    bool unpackCurrentEntry(QuaZip &zip, const QString &stagingFolder, ClaimedRanges &claimed);
    // Makes the folders of relativeFolder that are missing, each counted against the budget.
    bool makeFolders(const QString &stagingFolder, const QString &relativeFolder, const QString &entryName);
    // Counts bytes of the disk that the entry takes; false with the reason once past the budget.
    bool charge(qint64 bytes, const QString &entryName);
    // Inflates (or copies) the open raw entry into output under the size and ratio caps and
    // checks its CRC.
    bool copyEntryData(QuaZipFile &entry, bool deflated, quint32 expectedCrc, QFile &output, const QString &relative);
    bool checkBank(const QString &stagingFolder);
    bool moveIntoPlace(const QString &stagingFolder, const QString &targetFolder);
    bool fail(const QString &reason);

    Limits m_limits;
    int m_entries = 0;
    // The disk taken so far, in whole blocks.
    qint64 m_totalBytes = 0;
    qint64 m_blockBytes = 4096;
    qint64 m_budget = 0;
    bool m_budgetIsDiskSpace = false;
    QString m_errorText;
    std::function<void(int)> m_progress;
    const std::atomic_bool *m_stop = nullptr;
    // The share reported last, and the shares the archive being unpacked spans.
    int m_reported = -1;
    int m_shareFrom = 0;
    int m_shareTo = 0;
    // The raw and the inflated bytes of one read, made once for all entries: thousands of
    // small entries then cost no heap growth and trimming each.
    QByteArray m_input;
    QByteArray m_output;
};

#endif // PACKAGEUNPACKER_H
