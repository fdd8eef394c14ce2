/*
 * Builds zip packages three ways and feeds each to PackageUnpacker::install: writeZip makes honest
 * archives through QuaZip, RawZip writes the bytes itself so that headers and the central
 * directory can disagree, and SubjectPackage runs an external zip tool. Each test works in its own
 * TempWorkDir, and tree snapshots a folder's full contents so a refused install can be compared
 * with the state before it. Rows give either the files expected in the installed folder or the
 * words the refusal must contain. On refusal, the program folder, an existing bank and the
 * settings file must be unchanged, and no symbolic link may exist anywhere. Further tests cover
 * size and disk limits, bank checks, stopping, progress, log escaping and packageStem.
 */
#include "core/PublicData.h"
#include "online/PackageUnpacker.h"
#include "support/CraftedBank.h"
#include "support/DemoBankFixture.h"
#include "support/LogCapture.h"
#include "support/SubjectPackage.h"
#include "support/TempWorkDir.h"

#include <QDirIterator>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtEndian>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <algorithm>
#include <atomic>
#include <functional>

// Installing a subject package: a good one lands whole in its folder, and a broken
// or hostile one leaves every folder as it was, with nothing written outside the
// staging folder and no link made.
class TestPackageUnpacker : public QObject
{
    Q_OBJECT
public:
    // One entry of an archive the test writes itself.
    struct Entry
    {
        QString name;
        QByteArray content;
        // Decides the Unix file type writeZip stores: symbolic link, folder or regular file; a
        // link's content is its target path.
        enum Kind { File, Link, Folder } kind = File;
        bool stored = false; // no compression, so the test can spoil the bytes
    };

private slots:
    void initTestCase();
    void packages_data();
    void packages();
    void entryOverTheSizeCapIsRefused();
    void craftedLayouts_data();
    void craftedLayouts();
    void toolMadePackagesInstall_data();
    void toolMadePackagesInstall();
    void diskKeepsItsReserve();
    void intoAnExistingFolderNothingIsReplaced();
    void stubBanks_data();
    void stubBanks();
    void craftedBanks_data();
    void craftedBanks();
    void withoutBankNothingIsUnpacked();
    void stopLeavesTheTargetAsItWas();
    void refusedNamesAreLoggedEscaped_data();
    void refusedNamesAreLoggedEscaped();
    void stems_data();
    void stems();

private:
    static bool writeZip(const QString &path, const QList<Entry> &entries, const char *nameCodec = nullptr);
    static QStringList tree(const QString &folder);
    // Bytes of the demo bank, read once in initTestCase and used as the content of every valid
    // MedicalDB.db entry.
    QByteArray m_bank;
    // Where the hostile names and links aim: a folder of this run's own, outside every program folder.
    QTemporaryDir m_outside;
};

// Lets a QList<Entry> serve as a QTest data column.
Q_DECLARE_METATYPE(QList<TestPackageUnpacker::Entry>)

namespace
{
using Entry = TestPackageUnpacker::Entry;

// A regular deflated entry; the default one-byte content suits rows where only the name matters.
Entry file(const QString &name, const QByteArray &content = "x")
{
    return {name, content, Entry::File, false};
}

// The target is kept as the entry's content, which is how zip stores a link.
Entry linkEntry(const QString &name, const QByteArray &target)
{
    return {name, target, Entry::Link, false};
}

// A zip written byte by byte, so that it can lie where a zip tool never would: each record
// says what the test makes it say, and central records may point at any local header.
class RawZip
{
public:
    struct Record
    {
        QByteArray name;
        // 0 for stored data, Z_DEFLATED for deflate.
        quint16 method;
        // CRC-32 of the uncompressed content, not of the stored bytes.
        quint32 crc;
        quint32 storedSize; // as claimed; the data written may be shorter or longer
        // Uncompressed size.
        quint32 size;
        quint32 offset; // of the local header
    };

    // Deflate data as zip keeps it: zlib's stream without its header and checksum.
    static QByteArray deflated(const QByteArray &data)
    {
        // qCompress puts a 4-byte length before the zlib stream, whose 2-byte header and 4-byte
        // checksum zip leaves out: mid skips the first 6 bytes and drops the last 4, so a 100-byte
        // result yields 90.
        const QByteArray zlib = qCompress(data, 9);
        return zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
    }

    // Appends a local header and its data; the record it returns can go to the directory.
    Record add(const QByteArray &name, const QByteArray &content, bool deflate = true, quint32 claimedStored = 0)
    {
        // A claimedStored of 0 means the stored size is the real length of the data written.
        const QByteArray data = deflate ? deflated(content) : content;
        const Record record{
            name,
            quint16(deflate ? Z_DEFLATED : 0),
            quint32(crc32(0, reinterpret_cast<const Bytef *>(content.constData()), uInt(content.size()))),
            claimedStored ? claimedStored : quint32(data.size()),
            quint32(content.size()),
            quint32(m_bytes.size())};
        header(0x04034b50, record);
        // Data follows the header and its name directly, with no extra field.
        m_bytes += data;
        return record;
    }
    // Fills the record's data up to the stored size it claims.
    void padTo(const Record &record)
    {
        // A local header is 30 fixed bytes, then the name, then the stored data: a 10-byte name at
        // offset 0 claiming 20480 bytes ends at byte 20520, and the gap after the real data is
        // filled with 'p'.
        const int end = int(record.offset) + 30 + record.name.size() + int(record.storedSize);
        m_bytes += QByteArray(end - m_bytes.size(), 'p');
    }

    // The central directory of the records and its end record. With zip64, a ZIP64 end record
    // and its locator come first, and the end record keeps zeros for the directory's size and
    // offset: a reader that finds the locator takes both from the ZIP64 record alone.
    QByteArray finish(const QList<Record> &directory, bool zip64 = false)
    {
        // The central directory starts right after the last entry's data.
        const quint32 start = quint32(m_bytes.size());
        for (const Record &record : directory)
            header(0x02014b50, record);
        // Directory length in bytes, written into whichever end record locates the directory.
        const quint32 length = quint32(m_bytes.size()) - start;
        if (zip64) {
            // The locator written after this record names its position, so a reader can reach the
            // ZIP64 record from the end of the file.
            const quint64 recordAt = quint64(m_bytes.size());
            put32(0x06064b50);
            put<quint64>(44); // the record's size after this field
            put16(45);        // made by and needed: version 4.5
            put16(45);
            // Number of this disk and of the disk where the directory starts, both 0.
            put32(0);
            put32(0);
            // Entries on this disk and in all, then the directory's size and offset.
            put<quint64>(quint64(directory.size()));
            put<quint64>(quint64(directory.size()));
            put<quint64>(length);
            put<quint64>(start);
            // Locator: its signature, the disk holding the ZIP64 record, that record's offset,
            // then the count of disks.
            put32(0x07064b50);
            put32(0);
            put<quint64>(recordAt);
            put32(1); // disks
        }
        // The classic end record always comes last; both disk numbers are 0 and both entry counts
        // equal the directory's length.
        put32(0x06054b50);
        put16(0);
        put16(0);
        put16(quint16(directory.size()));
        put16(quint16(directory.size()));
        put32(zip64 ? 0 : length);
        put32(zip64 ? 0 : start);
        // No archive comment, so the end record is the file's final 22 bytes.
        put16(0);
        // Returns the whole buffer, entries included.
        return m_bytes;
    }

private:
    // Zip stores every number little-endian, whatever the host's byte order.
    template <typename T> void put(T value)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, int(sizeof(T)));
    }
    void put16(quint16 value) { put(value); }
    void put32(quint32 value) { put(value); }
    void header(quint32 signature, const Record &record)
    {
        // The central header has a made-by field first and, after the extra-field length, the
        // comment length, disk, internal and external attributes and the local header's offset;
        // the local header has none of these.
        const bool central = signature == 0x02014b50;
        put32(signature);
        if (central)
            put16(20); // made by: MS-DOS, version 2.0
        put16(20);
        put16(0x0800); // UTF-8 names
        put16(record.method);
        put16(0);    // time
        put16(0x21); // 1980-01-01
        put32(record.crc);
        put32(record.storedSize);
        put32(record.size);
        put16(quint16(record.name.size()));
        // Extra-field length 0 in both kinds of header.
        put16(0);
        if (central) {
            put16(0);
            put16(0);
            put16(0);
            put32(0);
            put32(record.offset);
        }
        m_bytes += record.name;
    }

    QByteArray m_bytes;
};
} // namespace

// Fails the whole case early when the demo bank or the outside folder is missing, since most rows
// need both.
void TestPackageUnpacker::initTestCase()
{
    QFile bank(DemoBankFixture::smallBankFolder() + "/MedicalDB.db");
    QVERIFY2(bank.open(QIODevice::ReadOnly), "the demo bank is needed");
    m_bank = bank.readAll();
    QVERIFY(m_outside.isValid());
}

// Returns false on the first entry that fails to open or close cleanly, or when the archive itself
// does not close cleanly.
bool TestPackageUnpacker::writeZip(const QString &path, const QList<Entry> &entries, const char *nameCodec)
{
    QuaZip zip(path);
    // With a codec such as GBK the names are written in it instead of UTF-8, which the GBK row
    // relies on.
    if (nameCodec)
        zip.setFileNameCodec(nameCodec);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const Entry &entry : entries) {
        QuaZipNewInfo info(entry.name);
        // Unix modes: 0120777 a link, 040755 a folder, 0100644 a regular file, shifted into the
        // high 16 bits of the external attributes where zip keeps Unix modes.
        const quint32 type = entry.kind == Entry::Link ? 0120777 : entry.kind == Entry::Folder ? 040755 : 0100644;
        info.externalAttr = type << 16;
        QuaZipFile out(&zip);
        // Method 0 stores the content unchanged, so a test can find and alter its bytes in the
        // archive.
        if (!out.open(QIODevice::WriteOnly, info, nullptr, 0, entry.stored ? 0 : Z_DEFLATED))
            return false;
        out.write(entry.content);
        out.close();
        if (out.getZipError() != UNZ_OK)
            return false;
    }
    zip.close();
    return zip.getZipError() == UNZ_OK;
}

// Returns every entry below the folder as a sorted relative path, hidden and system entries
// included and folders listed on their own: a folder holding sub/a.txt yields "sub" and
// "sub/a.txt".
QStringList TestPackageUnpacker::tree(const QString &folder)
{
    QStringList names;
    const QDir base(QDir(folder).absolutePath());
    QDirIterator it(base.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << base.relativeFilePath(it.next());
    names.sort();
    return names;
}

void TestPackageUnpacker::packages_data()
{
    // Entries go into the package itself; pictures, when given, are zipped and added to it as
    // images.zip.
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QList<Entry>>("pictures"); // images.zip, when not empty
    QTest::addColumn<QString>("spoil");         // "truncate", "crc", "junk" or nothing
    QTest::addColumn<bool>("gbkNames");
    QTest::addColumn<QStringList>("installed"); // files of the subject folder, empty when refused

    const Entry bank{"MedicalDB.db", {}, Entry::File, false}; // content filled in by the test
    const QList<Entry> none;
    // Eight mebibytes of zeros deflate to a tiny stream, the ratio bomb of the last row.
    const QByteArray zeros(8 * 1024 * 1024, '\0');
    // Rows aim names and links here, and packages checks afterwards that nothing they target
    // exists.
    const QString outside = m_outside.path();

    // Three files and the folder sub, implied by sub/a.txt, land in the subject folder.
    QTest::newRow("a good package") << QList<Entry>{bank, file("readme.txt", "hello"), file("sub/a.txt")} << none << ""
                                    << false << QStringList{"MedicalDB.db", "readme.txt", "sub", "sub/a.txt"};
    // images.zip itself does not appear; its pictures do, under images.
    QTest::newRow("pictures from images.zip") << QList<Entry>{bank} << QList<Entry>{file("images/p1.png", "png")} << ""
                                              << false << QStringList{"MedicalDB.db", "images", "images/p1.png"};
    // Written with GBK names; the expected tree holds the name as written.
    QTest::newRow("GBK name without the UTF-8 flag")
        << QList<Entry>{bank, file("说明.txt", "gbk")} << none << "" << true << QStringList{"MedicalDB.db", "说明.txt"};
    // Every row from here on must be refused, so its installed list is empty.
    QTest::newRow("climbs out") << QList<Entry>{bank, file("../outside.txt")} << none << "" << false << QStringList{};
    QTest::newRow("climbs out inside") << QList<Entry>{bank, file("sub/../../outside.txt")} << none << "" << false
                                       << QStringList{};
    QTest::newRow("absolute") << QList<Entry>{bank, file(outside + "/absolute.txt")} << none << "" << false
                              << QStringList{};
    QTest::newRow("drive") << QList<Entry>{bank, file("C:/outside.txt")} << none << "" << false << QStringList{};
    QTest::newRow("backslash") << QList<Entry>{bank, file("..\\outside.txt")} << none << "" << false << QStringList{};
    // Names with an empty or dot segment are refused even though they stay inside the folder.
    QTest::newRow("empty part") << QList<Entry>{bank, file("sub//a.txt")} << none << "" << false << QStringList{};
    QTest::newRow("dot part") << QList<Entry>{bank, file("./a.txt")} << none << "" << false << QStringList{};
    // The link comes first, so the file after it would be written through the link into the
    // outside folder.
    QTest::newRow("link, then a file through it")
        << QList<Entry>{bank, linkEntry("escape", QFile::encodeName(outside)), file("escape/through-link.txt")} << none
        << "" << false << QStringList{};
    QTest::newRow("a link alone") << QList<Entry>{bank, linkEntry("images", QFile::encodeName(outside))} << none << ""
                                  << false << QStringList{};
    // A link is refused inside images.zip too, even one no later entry passes through.
    QTest::newRow("a link alone inside images.zip")
        << QList<Entry>{bank} << QList<Entry>{linkEntry("images/p1.png", "/etc/passwd")} << "" << false
        << QStringList{};
    QTest::newRow("link inside images.zip")
        << QList<Entry>{bank}
        << QList<Entry>{linkEntry("images", QFile::encodeName(outside)), file("images/through-link.txt")} << "" << false
        << QStringList{};
    QTest::newRow("climbs out inside images.zip")
        << QList<Entry>{bank} << QList<Entry>{file("../../outside.txt")} << "" << false << QStringList{};
    // A missing, misplaced, folder-shaped or unreadable bank is refused.
    QTest::newRow("no bank") << QList<Entry>{file("readme.txt")} << none << "" << false << QStringList{};
    QTest::newRow("bank only in a sub-folder")
        << QList<Entry>{Entry{"sub/MedicalDB.db", {}, Entry::File, false}} << none << "" << false << QStringList{};
    QTest::newRow("bank as a folder") << QList<Entry>{file("MedicalDB.db/a.txt")} << none << "" << false
                                      << QStringList{};
    QTest::newRow("bank that does not open")
        << QList<Entry>{file("MedicalDB.db", QByteArray(4096, 'k'))} << none << "" << false << QStringList{};
    // Two entries of one name are refused rather than one overwriting the other.
    QTest::newRow("same name twice") << QList<Entry>{bank, file("a.txt"), file("a.txt")} << none << "" << false
                                     << QStringList{};
    QTest::newRow("truncated") << QList<Entry>{bank, file("readme.txt")} << none << "truncate" << false
                               << QStringList{};
    QTest::newRow("not a zip") << QList<Entry>{bank} << none << "junk" << false << QStringList{};
    // Stored, so its text appears as-is in the archive and the crc spoil changes one byte of it,
    // leaving the recorded CRC wrong.
    QTest::newRow("bad CRC") << QList<Entry>{bank, Entry{"crc.txt", "CRC-CHECKED-CONTENT", Entry::File, true}} << none
                             << "crc" << false << QStringList{};
    QTest::newRow("ratio bomb") << QList<Entry>{bank, file("zeros.bin", zeros)} << none << "" << false << QStringList{};
}

void TestPackageUnpacker::packages()
{
    QFETCH(QList<Entry>, entries);
    QFETCH(QList<Entry>, pictures);
    QFETCH(QString, spoil);
    QFETCH(bool, gbkNames);
    QFETCH(QStringList, installed);

    // Fresh program folder for each row; the package and the data folders are created inside it.
    TempWorkDir program;
    // data/other plays an existing subject folder and is recorded as DBPath in the settings, which
    // must survive any install unchanged.
    QVERIFY(QDir().mkpath("data/other"));
    QVERIFY(QDir().mkpath("IniFilePath"));
    PublicData::writeConfig("Data/DBPath", "data/other");
    // The settings bytes before the install, compared at the end.
    const QByteArray config = [] {
        QFile ini("Config.ini");
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    }();
    // endsWith also fills the bank placed in sub, so that row fails on placement and not on
    // content.
    for (Entry &entry : entries) {
        if (entry.name.endsWith("MedicalDB.db") && entry.content.isEmpty())
            entry.content = m_bank;
    }
    if (!pictures.isEmpty()) {
        QVERIFY(writeZip(program.filePath("pictures.zip"), pictures));
        QFile zip(program.filePath("pictures.zip"));
        QVERIFY(zip.open(QIODevice::ReadOnly));
        entries << file("images.zip", zip.readAll());
        zip.close();
        // The pictures zip is removed, so it lies outside the snapshot taken below.
        QVERIFY(zip.remove());
    }
    const QString package = "IniFilePath/installnew_N11_x.zip";
    // GBK rows write the names in GBK instead of UTF-8.
    QVERIFY(writeZip(package, entries, gbkNames ? "GBK" : nullptr));
    QFile bytes(package);
    QVERIFY(bytes.open(QIODevice::ReadWrite));
    QByteArray content = bytes.readAll();
    // truncate keeps the first half of the bytes, junk replaces the whole file with text, crc
    // changes one byte of a stored entry's data.
    if (spoil == "truncate")
        content.truncate(content.size() / 2);
    else if (spoil == "junk")
        content = "<html>not found</html>";
    else if (spoil == "crc")
        content.replace("CRC-CHECKED-CONTENT", "CRC-CHECKED-CONTENX");
    // The file is emptied first, so shorter content leaves no old tail behind.
    QVERIFY(bytes.resize(0) && bytes.seek(0) && bytes.write(content) == content.size());
    bytes.close();
    // Taken with the package already in place, so a refused install must leave the folder exactly
    // so.
    const QStringList before = tree(program.path());

    PackageUnpacker unpacker;
    const bool ok = unpacker.install(package, "data/installnew_N11_x");

    // A row with files listed must install; one with none must be refused.
    QCOMPARE(ok, !installed.isEmpty());
    if (ok) {
        QCOMPARE(tree("data/installnew_N11_x"), installed);
    } else {
        // A refusal must come with error text and leave the program folder matching its snapshot
        // entry for entry.
        QVERIFY(!unpacker.errorText().isEmpty());
        QCOMPARE(tree(program.path()), before);
    }
    // Nothing reached the folders a hostile name aimed at.
    for (const QString &outside : {m_outside.filePath("absolute.txt"), m_outside.filePath("through-link.txt"),
                                   program.filePath("outside.txt"), program.filePath("IniFilePath/outside.txt")})
        QVERIFY2(!QFileInfo::exists(outside), qPrintable(outside));
    // Walks the whole program folder; any symbolic link fails the row, installed or refused.
    QDirIterator links(program.path(), QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                       QDirIterator::Subdirectories);
    while (links.hasNext())
        QVERIFY2(!QFileInfo(links.next()).isSymLink(), qPrintable(links.filePath()));
    QFile ini("Config.ini");
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The install must not have rewritten the settings file.
    QCOMPARE(ini.readAll(), config);
}

void TestPackageUnpacker::entryOverTheSizeCapIsRefused()
{
    TempWorkDir program;
    // The bank is exactly at the cap and big.bin 1000 bytes over it, so the refusal can only be
    // for big.bin.
    QVERIFY(writeZip("p.zip", {Entry{"MedicalDB.db", m_bank, Entry::File, false},
                               file("big.bin", QByteArray(m_bank.size() + 1000, 'b'))}));
    PackageUnpacker::Limits limits;
    limits.maxEntryBytes = qint64(m_bank.size());
    PackageUnpacker unpacker(limits);
    QVERIFY(!unpacker.install("p.zip", "data/p"));
    QVERIFY2(unpacker.errorText().contains("big.bin"), qPrintable(unpacker.errorText()));
    QVERIFY(!QFileInfo::exists("data/p"));
    // Nothing is left under data, neither the target nor anything else.
    QCOMPARE(QDir("data").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
}

void TestPackageUnpacker::craftedLayouts_data()
{
    QTest::addColumn<QByteArray>("package");
    QTest::addColumn<QStringList>("refusal"); // what the error names; empty when it installs
    QTest::addColumn<qint64>("spare");        // free bytes of the disk beyond its reserve; -1: the real disk

    // Two megabytes of zeros deflate to about two kilobytes: a ratio near 1000.
    const QByteArray zeros(2 * 1024 * 1024, '\0');
    const quint32 claimed = 20 * 1024; // 100 written bytes per claimed stored byte: under the cap

    {
        RawZip zip;
        const RawZip::Record bank = zip.add("MedicalDB.db", m_bank);
        const RawZip::Record notes = zip.add("notes.txt", "small and honest");
        const RawZip::Record stored = zip.add("stored.txt", "kept as it is", false);
        // Every row with an empty refusal list must install, bank included.
        QTest::newRow("honest layout") << zip.finish({bank, notes, stored}) << QStringList{} << qint64(-1);
    }
    {
        // The directory need not follow the order of the data.
        RawZip zip;
        const RawZip::Record notes = zip.add("notes.txt", "small and honest");
        // The data runs notes, bank, stored; the directory lists stored, notes, bank.
        const RawZip::Record bank = zip.add("MedicalDB.db", m_bank);
        const RawZip::Record stored = zip.add("stored.txt", "kept as it is", false);
        QTest::newRow("honest layout listed out of order")
            << zip.finish({stored, notes, bank}) << QStringList{} << qint64(-1);
    }
    {
        // A self-extracting stub before the archive: the offsets inside count from the archive.
        RawZip zip;
        const RawZip::Record bank = zip.add("MedicalDB.db", m_bank);
        const RawZip::Record notes = zip.add("notes.txt", "small and honest");
        // The offsets are left unmoved past the 4096 bytes of 'x', unlike the tool-made stub
        // further down.
        QTest::newRow("stub before the archive")
            << QByteArray(4096, 'x') + zip.finish({bank, notes}) << QStringList{} << qint64(-1);
    }
    {
        // One stream named by eight entries. Its bytes hardly compress, so each entry alone
        // keeps to the ratio cap: only the sharing gives it away.
        QByteArray noise(256 * 1024, Qt::Uninitialized);
        // A fixed seed gives the same noise on every run.
        quint32 seed = 42;
        for (char &byte : noise) {
            // A linear congruential step; its top byte becomes the next noise byte.
            seed = seed * 1664525u + 1013904223u;
            byte = char(seed >> 24);
        }
        RawZip zip;
        const RawZip::Record bank = zip.add("MedicalDB.db", m_bank);
        // Not const: its name changes below while its offset, sizes and CRC stay those of the one
        // z0.bin stream.
        RawZip::Record shared = zip.add("z0.bin", noise);
        QList<RawZip::Record> directory{bank};
        // Eight directory records, z0.bin to z7.bin, all point at one local header; the refusal
        // must name z1.bin and z0.bin.
        for (int i = 0; i < 8; ++i) {
            shared.name = QByteArray("z") + QByteArray::number(i) + ".bin";
            directory << shared;
        }
        QTest::newRow("eight entries share one stream")
            << zip.finish(directory) << QStringList{"z1.bin", "z0.bin", "重叠"} << qint64(-1);
    }
    {
        // The entry claims ten times the stream it holds; the rest is padding.
        RawZip zip;
        const RawZip::Record bank = zip.add("MedicalDB.db", m_bank);
        // The zeros deflate to about 2 KiB, but the record claims 20 KiB stored, so the claimed
        // ratio looks near 100.
        const RawZip::Record padded = zip.add("padded.bin", zeros, true, claimed);
        // The padding makes the file as long as the claim, so only the real stream's end shows the
        // lie.
        zip.padTo(padded);
        QTest::newRow("claimed stored size lies")
            << zip.finish({bank, padded}) << QStringList{"padded.bin", "压缩比"} << qint64(-1);
    }
    {
        RawZip zip;
        const RawZip::Record bank = zip.add("MedicalDB.db", m_bank);
        const RawZip::Record notes = zip.add("notes.txt", "small and honest");
        QTest::newRow("honest layout, ZIP64 end records")
            << zip.finish({bank, notes}, true) << QStringList{} << qint64(-1);
    }
    {
        // The last entry's claimed data runs on into the central directory.
        const auto intoTheDirectory = [this](bool zip64) {
            RawZip zip;
            const RawZip::Record bank = zip.add("MedicalDB.db", m_bank);
            // A copy, so raising its stored size changes the central record finish writes, not the
            // local header already in the buffer.
            RawZip::Record tail = zip.add("tail.txt", "ends early");
            // The claim now runs 40 bytes past the entry's real data into the central directory,
            // which starts right after it.
            tail.storedSize += 40;
            // The local header must agree with the directory, as zip readers check.
            QByteArray bytes = zip.finish({bank, tail}, zip64);
            // Offset 18 of a local header is its stored-size field: 4 bytes of signature, then
            // version, flags, method, time and date at 2 bytes each, then 4 bytes of CRC.
            qToLittleEndian(tail.storedSize, bytes.data() + tail.offset + 18);
            return bytes;
        };
        QTest::newRow("data runs into the directory")
            << intoTheDirectory(false) << QStringList{"tail.txt", "目录"} << qint64(-1);
        // The stub goes before the archive with the offsets left unmoved.
        QTest::newRow("data runs into the directory, behind a stub")
            << QByteArray(4096, 'x') + intoTheDirectory(false) << QStringList{"tail.txt", "目录"} << qint64(-1);
        QTest::newRow("data runs into the directory, ZIP64 end records")
            << intoTheDirectory(true) << QStringList{"tail.txt", "目录"} << qint64(-1);
    }
    {
        // Each entry stays under the ratio floor, where only its end shows the ratio.
        RawZip zip;
        QList<RawZip::Record> directory{zip.add("MedicalDB.db", m_bank)};
        // Four entries, each one byte short of a mebibyte of zeros.
        for (int i = 0; i < 4; ++i)
            directory << zip.add("z" + QByteArray::number(i) + ".bin", QByteArray(1024 * 1024 - 1, '\0'));
        QTest::newRow("entries just under the ratio floor")
            << zip.finish(directory) << QStringList{"z0.bin", "压缩比"} << qint64(-1);
    }
    {
        // Pictures that are a bomb themselves: one megabyte of zeros with a byte of noise every
        // 300 keeps each picture near 80:1, and the copies repeat, so images.zip too deflates to
        // well under 200:1. The two ratios multiply, and the copies write far more than 200
        // times the package.
        QByteArray sparse(1024 * 1024, '\0');
        quint32 seed = 7;
        // One byte in every 300 gets noise.
        for (int i = 0; i < sparse.size(); i += 300) {
            seed = seed * 1664525u + 1013904223u;
            // From 1 to 255, never zero, so every 300th byte differs from the zeros around it.
            sparse[i] = char(1 + (seed >> 24) % 255);
        }
        // Copies enough for the pictures alone to pass 200 times the bank plus 64 KiB: with a 1
        // MiB bank, 200 × 1.0625 MiB / 1 MiB gives 212, plus 4 makes 216.
        const int copies = int(200 * (m_bank.size() + 64 * 1024) / sparse.size()) + 4;
        RawZip pictures;
        QList<RawZip::Record> listed;
        for (int i = 0; i < copies; ++i)
            listed << pictures.add("images/p" + QByteArray::number(i) + ".bin", sparse);
        RawZip zip;
        const RawZip::Record bank = zip.add("MedicalDB.db", m_bank);
        // The finished pictures archive becomes the content of one images.zip entry, deflated once
        // more.
        const RawZip::Record nested = zip.add("images.zip", pictures.finish(listed));
        QTest::newRow("images.zip holds a bomb") << zip.finish({bank, nested}) << QStringList{"总大小"} << qint64(-1);
    }
    {
        // A chain of folders far beyond what pictures use: each would cost the disk a folder.
        QByteArray chain;
        // 200 times "d/" makes a 400-byte chain of folder names.
        for (int i = 0; i < 200; ++i)
            chain += "d/";
        RawZip zip;
        const RawZip::Record bank = zip.add("MedicalDB.db", m_bank);
        // Beside a bank the chain is refused as an unsafe name, and the error shows the chain's
        // start.
        const RawZip::Record deep = zip.add(chain + "x.txt", "x");
        QTest::newRow("a deep folder chain beside the bank")
            << zip.finish({bank, deep}) << QStringList{"不安全的条目名", "d/d/d/"} << qint64(-1);
        RawZip bankless;
        QList<RawZip::Record> chains;
        // Empty, stored and ending in "/", so each is a folder entry; even without a bank the
        // expected refusal is the unsafe name, not the missing bank.
        for (int i = 0; i < 3; ++i)
            chains << bankless.add("c" + QByteArray::number(i) + "/" + chain, QByteArray(), false);
        QTest::newRow("deep folder chains without a bank")
            << bankless.finish(chains) << QStringList{"不安全的条目名", "c0/d/d/"} << qint64(-1);
    }
    {
        RawZip zip;
        const RawZip::Record bank = zip.add("MedicalDB.db", m_bank);
        // Pictures three folders below images install; a fourth folder, images/a/b/c/d/, is
        // refused below.
        const RawZip::Record allowed = zip.add("images/a/b/c/p.png", "png");
        QTest::newRow("pictures four folders deep") << zip.finish({bank, allowed}) << QStringList{} << qint64(-1);
        RawZip deeper;
        const RawZip::Record bankToo = deeper.add("MedicalDB.db", m_bank);
        const RawZip::Record folder = deeper.add("images/a/b/c/d/", QByteArray(), false);
        QTest::newRow("a folder five deep")
            << deeper.finish({bankToo, folder}) << QStringList{"不安全的条目名", "images/a/b/c/d/"} << qint64(-1);
    }
    {
        // The disk keeps a quarter of a megabyte beyond its reserve and what the bank needs.
        const qint64 nearlyFull = m_bank.size() + 256 * 1024;
        RawZip alone;
        const RawZip::Record bank = alone.add("MedicalDB.db", m_bank);
        const RawZip::Record notes = alone.add("images/notes.txt", "small and honest");
        // The bank plus one small note fits within the spare quarter megabyte.
        QTest::newRow("the bank alone on a nearly full disk")
            << alone.finish({bank, notes}) << QStringList{} << nearlyFull;
        // Each one-byte file takes a block of the disk, each folder at least one.
        RawZip tiny;
        QList<RawZip::Record> files{tiny.add("MedicalDB.db", m_bank)};
        // 400 one-byte files after the bank: little content, yet the expected refusal is for disk
        // space.
        for (int i = 0; i < 400; ++i)
            files << tiny.add("t" + QByteArray::number(i), "t");
        QTest::newRow("many tiny files on a nearly full disk")
            << tiny.finish(files) << QStringList{"磁盘空间不足"} << nearlyFull;
        RawZip folders;
        QList<RawZip::Record> made{folders.add("MedicalDB.db", m_bank)};
        // A hundred chains of four folders each.
        for (int i = 0; i < 100; ++i)
            made << folders.add("f" + QByteArray::number(i) + "/a/b/c/", QByteArray(), false);
        QTest::newRow("many folders on a nearly full disk")
            << folders.finish(made) << QStringList{"磁盘空间不足"} << nearlyFull;
    }
}

void TestPackageUnpacker::craftedLayouts()
{
    QFETCH(QByteArray, package);
    QFETCH(QStringList, refusal);
    QFETCH(qint64, spare);

    TempWorkDir program;
    QVERIFY(QDir().mkpath("data/other"));
    // The learner's own bank, which no install into data/p may touch.
    QFile bank("data/other/MedicalDB.db");
    QVERIFY(bank.open(QIODevice::WriteOnly) && bank.write("the learner's bank") == 18);
    bank.close();
    QFile file("p.zip");
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(package) == package.size());
    file.close();
    const QStringList before = tree(program.path());

    PackageUnpacker::Limits limits;
    // freeBytes replaces the disk's free space with the reserve plus the row's spare; rows with -1
    // keep the real disk's figure.
    if (spare >= 0)
        limits.freeBytes = limits.keepFreeBytes + spare;
    PackageUnpacker unpacker(limits);
    const bool ok = unpacker.install("p.zip", "data/p");
    // Installs exactly when the row names no refusal; on failure the message shows the error.
    QVERIFY2(ok == refusal.isEmpty(), qPrintable(unpacker.errorText()));
    if (ok) {
        // A successful row needs only the bank to have landed.
        QVERIFY(QFileInfo("data/p/MedicalDB.db").isFile());
        return;
    }
    // Each listed word must appear somewhere in the error text.
    for (const QString &part : qAsConst(refusal))
        QVERIFY2(unpacker.errorText().contains(part), qPrintable(unpacker.errorText()));
    // Refused: the program folder matches its snapshot and the learner's bank keeps its bytes.
    QCOMPARE(tree(program.path()), before);
    QVERIFY(bank.open(QIODevice::ReadOnly));
    QCOMPARE(bank.readAll(), QByteArray("the learner's bank"));
}

void TestPackageUnpacker::toolMadePackagesInstall_data()
{
    QTest::addColumn<QStringList>("options"); // to the zip tool
    QTest::addColumn<QString>("layout");      // "file", "streamed" (data descriptors) or "stub"

    QTest::newRow("plain") << QStringList{} << "file";
    // -fz makes the tool write ZIP64 records even for a small archive.
    QTest::newRow("ZIP64 records") << QStringList{"-fz"} << "file";
    QTest::newRow("data descriptors") << QStringList{} << "streamed";
    QTest::newRow("self-extracting stub") << QStringList{} << "stub";
}

void TestPackageUnpacker::toolMadePackagesInstall()
{
    QFETCH(QStringList, options);
    QFETCH(QString, layout);

    TempWorkDir program;
    const QString subject = program.filePath("subject");
    const QString package = program.filePath("p.zip");
    QVERIFY(DemoBankFixture::copySmallBankTo(subject));
    // Fails with this message when the external zip tool cannot be run.
    QVERIFY2(SubjectPackage::writeFrom(subject, package, {}, options), "the zip tool is needed");
    if (layout == "streamed") {
        // Written to a pipe, the tool cannot go back to fill in sizes: each entry ends with a data descriptor.
        QByteArray streamed;
        // "-" sends the archive to standard output, captured into streamed; the tool zips the bank
        // and images.zip from the subject folder.
        QVERIFY(SubjectPackage::runZip(
            subject, QStringList{"-q"} + options + QStringList{"-", "MedicalDB.db", "images.zip"}, &streamed));
        QFile file(package);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(streamed) == streamed.size());
    } else if (layout == "stub") {
        // A stub put before the archive, and the archive's offsets moved past it as "-A" does.
        QFile file(package);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray archive = file.readAll();
        // 4096 bytes of 'x' go first, then the archive exactly as the tool wrote it.
        QVERIFY(file.seek(0) && file.write(QByteArray(4096, 'x') + archive) == 4096 + archive.size());
        file.close();
        QVERIFY(SubjectPackage::runZip(subject, {"-q", "-A", package}));
    }

    PackageUnpacker unpacker;
    QVERIFY2(unpacker.install(package, "data/p"), qPrintable(unpacker.errorText()));
    // The package holds the bank and images.zip; once installed, images.zip is gone and its
    // pictures sit under images.
    QStringList expected{"MedicalDB.db", "images"};
    for (const QString &picture : SubjectPackage::pictureNames())
        expected << "images/" + picture;
    expected.sort();
    QCOMPARE(tree("data/p"), expected);
}

void TestPackageUnpacker::diskKeepsItsReserve()
{
    TempWorkDir program;
    QVERIFY(writeZip("p.zip", {Entry{"MedicalDB.db", m_bank, Entry::File, false}}));
    PackageUnpacker::Limits limits;
    // A reserve beyond the free space: the disk cannot take even the bank.
    limits.keepFreeBytes = QStorageInfo(program.path()).bytesAvailable() + qint64(1024) * 1024 * 1024;
    PackageUnpacker unpacker(limits);
    // Refused with the disk-space text, and nothing appears under data.
    QVERIFY(!unpacker.install("p.zip", "data/p"));
    QVERIFY2(unpacker.errorText().contains("磁盘空间不足"), qPrintable(unpacker.errorText()));
    QCOMPARE(QDir("data").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
}

void TestPackageUnpacker::intoAnExistingFolderNothingIsReplaced()
{
    TempWorkDir program;
    // data already exists, with an images folder in it.
    QVERIFY(QDir().mkpath("data/images"));
    QVERIFY(writeZip("p.zip", {Entry{"MedicalDB.db", m_bank, Entry::File, false}, file("notes.txt", "new")}));

    // The staged entries join the folder beside what it holds.
    QFile keep("data/keep.txt");
    QVERIFY(keep.open(QIODevice::WriteOnly) && keep.write("mine") == 4);
    keep.close();
    PackageUnpacker unpacker;
    QVERIFY2(unpacker.install("p.zip", "data"), qPrintable(unpacker.errorText()));
    // The existing images folder and keep.txt stay beside the new bank and notes.
    QCOMPARE(tree("data"), (QStringList{"MedicalDB.db", "images", "keep.txt", "notes.txt"}));

    // A second package would replace the bank: refused, and the folder stays as it is.
    QFile bank("data/MedicalDB.db");
    QVERIFY(bank.open(QIODevice::ReadOnly));
    const QByteArray bankBefore = bank.readAll();
    bank.close();
    // With notes.txt gone, the bank is the only name the second install would write over.
    QVERIFY(QFile::remove("data/notes.txt"));
    QVERIFY(!unpacker.install("p.zip", "data"));
    QVERIFY2(unpacker.errorText().contains("MedicalDB.db"), qPrintable(unpacker.errorText()));
    QCOMPARE(tree("data"), (QStringList{"MedicalDB.db", "images", "keep.txt"}));
    QVERIFY(bank.open(QIODevice::ReadOnly));
    QCOMPARE(bank.readAll(), bankBefore);
    // No name holding ".staging" is left anywhere in the program folder.
    QCOMPARE(tree(program.path()).filter(".staging"), QStringList{});
}

void TestPackageUnpacker::stubBanks_data()
{
    // Bytes of the demo bank from its start; -1 for the whole bank.
    QTest::addColumn<int>("bankBytes");
    QTest::addColumn<QByteArray>("bytes"); // in place of the bank's, when not empty
    QTest::addColumn<bool>("installs");

    // Each row gives a count of leading demo-bank bytes, or bytes to use instead, and whether the
    // package must install.
    QTest::newRow("one byte") << 0 << QByteArray("\x01", 1) << false;
    QTest::newRow("one zero byte") << 0 << QByteArray(1, '\0') << false;
    QTest::newRow("a header only") << 100 << QByteArray() << false;
    QTest::newRow("a header and one page") << 1024 << QByteArray() << false;
    QTest::newRow("a header and the first pages") << 4096 << QByteArray() << false;
    QTest::newRow("pages of zeros") << 0 << QByteArray(4096, '\0') << false;
    QTest::newRow("a real bank") << -1 << QByteArray() << true;
}

void TestPackageUnpacker::stubBanks()
{
    QFETCH(int, bankBytes);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, installs);

    TempWorkDir program;
    // Explicit bytes win; otherwise -1 takes the whole bank and any other count that many leading
    // bytes, so "a header only" packs the bank's first 100 bytes.
    const QByteArray bank = !bytes.isEmpty() ? bytes : bankBytes < 0 ? m_bank : m_bank.left(bankBytes);
    // Stored, so that no stub is refused for how well it compresses.
    QVERIFY(writeZip("p.zip", {Entry{"MedicalDB.db", bank, Entry::File, true}, file("notes.txt")}));
    PackageUnpacker unpacker;
    QCOMPARE(unpacker.install("p.zip", "data/p"), installs);
    if (installs) {
        QCOMPARE(tree("data/p"), (QStringList{"MedicalDB.db", "notes.txt"}));
        return;
    }
    // Every short or zeroed bank gets this exact message, naming the bank entry.
    QCOMPARE(unpacker.errorText(), QString("题库文件[MedicalDB.db]不完整或已损坏."));
    // Nothing is left under data.
    QCOMPARE(tree("data"), QStringList{});
}

void TestPackageUnpacker::craftedBanks_data()
{
    // CraftedBank supplies the rows: a kind of crafted bank and the text its refusal must contain,
    // empty when it must install.
    CraftedBank::addRows();
}

void TestPackageUnpacker::craftedBanks()
{
    QFETCH(int, kind);
    QFETCH(QString, refusal);
    TempWorkDir program;
    // Writes a bank of the row's kind, built from the demo bank, to crafted.db.
    QVERIFY(CraftedBank::write(CraftedBank::Kind(kind), DemoBankFixture::smallBankFolder() + "/MedicalDB.db",
                               "crafted.db"));
    QFile crafted("crafted.db");
    QVERIFY(crafted.open(QIODevice::ReadOnly));
    // Stored like the stub banks, so compression plays no part in the outcome.
    QVERIFY(writeZip("p.zip", {Entry{"MedicalDB.db", crafted.readAll(), Entry::File, true}, file("notes.txt")}));
    PackageUnpacker unpacker;
    const bool installed = unpacker.install("p.zip", "data/p");
    if (refusal.isEmpty()) {
        QVERIFY2(installed, qPrintable(unpacker.errorText()));
        QCOMPARE(tree("data/p"), (QStringList{"MedicalDB.db", "notes.txt"}));
        return;
    }
    QVERIFY(!installed);
    // The error must name the bank entry in brackets as well as the row's reason.
    QVERIFY2(unpacker.errorText().contains("[MedicalDB.db]") && unpacker.errorText().contains(refusal),
             qPrintable(unpacker.errorText()));
    QCOMPARE(tree("data"), QStringList{});
}

void TestPackageUnpacker::withoutBankNothingIsUnpacked()
{
    // Many entries in deep folders, one of them spoiled, and no bank: unpacked, they would
    // make thousands of folders first and end at the spoiled entry.
    TempWorkDir program;
    QList<Entry> entries;
    // 2000 entries, each four folders deep.
    for (int i = 0; i < 2000; ++i)
        entries << file(QStringLiteral("a%1/b/c/d/picture.png").arg(i));
    entries << Entry{"spoiled.txt", "SPOILx", Entry::File, true};
    QVERIFY(writeZip("p.zip", entries));
    QFile zip("p.zip");
    QVERIFY(zip.open(QIODevice::ReadWrite));
    QByteArray bytes = zip.readAll();
    // The marker occurs once, so the replace alters only the spoiled entry's stored data and its
    // CRC no longer matches.
    QVERIFY(bytes.count("SPOILx") == 1);
    bytes.replace("SPOILx", "SPOILy");
    QVERIFY(zip.seek(0) && zip.write(bytes) == bytes.size());
    zip.close();

    PackageUnpacker unpacker;
    QList<int> reported;
    unpacker.setProgressReport([&reported](int permille) { reported << permille; });
    QVERIFY(!unpacker.install("p.zip", "data/p"));
    // The missing bank is reported, not the spoiled entry, and no progress was ever reported: the
    // bank is looked for before any entry is unpacked.
    QCOMPARE(unpacker.errorText(), QString("科目包中没有MedicalDB.db"));
    QCOMPARE(reported, QList<int>{});
    QCOMPARE(tree("data"), QStringList{});
}

void TestPackageUnpacker::stopLeavesTheTargetAsItWas()
{
    TempWorkDir program;
    // The bank plus 400 small pictures, enough steps for progress to be reported many times.
    QList<Entry> entries{Entry{"MedicalDB.db", m_bank, Entry::File, false}};
    for (int i = 0; i < 400; ++i)
        entries << file(QStringLiteral("images/%1.png").arg(i));
    QVERIFY(writeZip("p.zip", entries));
    PackageUnpacker unpacker;
    std::atomic_bool stop{false};
    QList<int> reported;
    // Setting the flag from the progress callback stands in for a request from another thread.
    unpacker.setStopFlag(&stop);
    // Asked for halfway, as by a screen on another thread.
    unpacker.setProgressReport([&](int permille) {
        // Progress comes in thousandths, reaching 1000 when the install completes.
        reported << permille;
        if (permille >= 450)
            stop = true;
    });
    QVERIFY(!unpacker.install("p.zip", "data/p"));
    QCOMPARE(unpacker.errorText(), QString("安装已取消"));
    // The install stopped after passing 450 but before 900, and progress never went backwards.
    QVERIFY(!reported.isEmpty() && reported.last() < 900);
    QVERIFY(std::is_sorted(reported.cbegin(), reported.cend()));
    // Nothing stays under data after the stop.
    QCOMPARE(tree("data"), QStringList{});

    // Unstopped, the same package reports its way up to the whole.
    stop = false;
    // The same unpacker is reused, with the flag cleared and a callback that only records.
    reported.clear();
    unpacker.setProgressReport([&](int permille) { reported << permille; });
    QVERIFY2(unpacker.install("p.zip", "data/p"), qPrintable(unpacker.errorText()));
    QCOMPARE(reported.last(), 1000);
    // adjacent_find with greater_equal looks for a value not below the next; finding none means
    // every report rose strictly.
    QVERIFY(std::adjacent_find(reported.cbegin(), reported.cend(), std::greater_equal<int>()) == reported.cend());
}

void TestPackageUnpacker::refusedNamesAreLoggedEscaped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("logged");

    // The "../" makes the entry refused; the log shows the name in brackets with control
    // characters written as \x and two hex digits.
    QTest::newRow("line breaks") << "../\r\nDebug: forged"
                                 << "[../\\x0d\\x0aDebug: forged]";
    QTest::newRow("terminal controls") << "../\x1b[2J\x07x"
                                       << "[../\\x1b[2J\\x07x]";
    // A 300-character name is cut to 112 characters, the "../" and 109 of 'n', then "...".
    QTest::newRow("a long name") << "../" + QString(300, 'n') << "[../" + QString(109, 'n') + "...";
}

void TestPackageUnpacker::refusedNamesAreLoggedEscaped()
{
    QFETCH(QString, name);
    QFETCH(QString, logged);

    TempWorkDir program;
    // The bank is valid, so the name alone causes the refusal.
    QVERIFY(writeZip("p.zip", {Entry{"MedicalDB.db", m_bank, Entry::File, false}, file(name)}));
    LogCapture log;
    PackageUnpacker unpacker;
    QVERIFY(!unpacker.install("p.zip", "data/p"));
    // The escaped name appears in exactly one logged message.
    QVERIFY2(log.count(logged) == 1, qPrintable(log.messages.join('|')));
    // No logged message may carry a raw carriage return, line feed or escape character.
    for (const QString &message : qAsConst(log.messages))
        QVERIFY2(!message.contains('\r') && !message.contains('\n') && !message.contains(QChar(0x1b)),
                 qPrintable(message));
}

void TestPackageUnpacker::stems_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("stem");
    // A stem is the name up to its first dot: "a.b.zip" gives "a", and a name with no dot is kept
    // whole.
    QTest::newRow("package") << "installnew_N11_全国_口腔执业医师.zip"
                             << "installnew_N11_全国_口腔执业医师";
    QTest::newRow("two dots") << "a.b.zip"
                              << "a";
    QTest::newRow("no dot") << "plain"
                            << "plain";
    // A name starting with a dot, or an empty name, gives an empty stem.
    QTest::newRow("leading dot") << ".hidden.zip"
                                 << "";
    QTest::newRow("dot dot") << "..zip"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
    // A colon, backslash or slash in the name gives an empty stem.
    QTest::newRow("colon") << "c:x.zip"
                           << "";
    QTest::newRow("backslash") << "a\\b.zip"
                               << "";
    QTest::newRow("slash") << "a/b.zip"
                           << "";
}

void TestPackageUnpacker::stems()
{
    QFETCH(QString, fileName);
    QFETCH(QString, stem);
    // packageStem is called on the class, with no unpacker built.
    QCOMPARE(PackageUnpacker::packageStem(fileName), stem);
}

QTEST_MAIN(TestPackageUnpacker)
#include "TestPackageUnpacker.moc"
