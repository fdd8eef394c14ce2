#include "core/PublicData.h"
#include "online/PackageUnpacker.h"
#include "support/DemoBankFixture.h"
#include "support/SubjectPackage.h"
#include "support/TempWorkDir.h"

#include <QDirIterator>
#include <QTextCodec>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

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
        enum Kind { File, Link, Folder } kind = File;
        bool stored = false; // no compression, so the test can spoil the bytes
    };

private slots:
    void initTestCase();
    void packages_data();
    void packages();
    void entryOverTheSizeCapIsRefused();
    void intoAnExistingFolderNothingIsReplaced();
    void stems_data();
    void stems();

private:
    static bool writeZip(const QString &path, const QList<Entry> &entries, const char *nameCodec = nullptr);
    static QStringList tree(const QString &folder);
    QByteArray m_bank;
};

Q_DECLARE_METATYPE(QList<TestPackageUnpacker::Entry>)

namespace
{
using Entry = TestPackageUnpacker::Entry;

Entry file(const QString &name, const QByteArray &content = "x")
{
    return {name, content, Entry::File, false};
}

Entry linkEntry(const QString &name, const QByteArray &target)
{
    return {name, target, Entry::Link, false};
}
} // namespace

void TestPackageUnpacker::initTestCase()
{
    QFile bank(DemoBankFixture::smallBankFolder() + "/MedicalDB.db");
    QVERIFY2(bank.open(QIODevice::ReadOnly), "the demo bank is needed");
    m_bank = bank.readAll();
}

bool TestPackageUnpacker::writeZip(const QString &path, const QList<Entry> &entries, const char *nameCodec)
{
    QuaZip zip(path);
    if (nameCodec)
        zip.setFileNameCodec(nameCodec);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const Entry &entry : entries) {
        QuaZipNewInfo info(entry.name);
        const quint32 type = entry.kind == Entry::Link ? 0120777 : entry.kind == Entry::Folder ? 040755 : 0100644;
        info.externalAttr = type << 16;
        QuaZipFile out(&zip);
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
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QList<Entry>>("pictures"); // images.zip, when not empty
    QTest::addColumn<QString>("spoil");         // "truncate", "crc", "junk" or nothing
    QTest::addColumn<bool>("gbkNames");
    QTest::addColumn<QStringList>("installed"); // files of the subject folder, empty when refused

    const Entry bank = file("MedicalDB.db"); // content filled in by the test
    const QList<Entry> none;
    const QByteArray zeros(8 * 1024 * 1024, '\0');

    QTest::newRow("a good package") << QList<Entry>{bank, file("readme.txt", "hello"), file("sub/a.txt")} << none << ""
                                    << false << QStringList{"MedicalDB.db", "readme.txt", "sub", "sub/a.txt"};
    QTest::newRow("pictures from images.zip") << QList<Entry>{bank} << QList<Entry>{file("images/p1.png", "png")} << ""
                                              << false << QStringList{"MedicalDB.db", "images", "images/p1.png"};
    QTest::newRow("GBK name without the UTF-8 flag")
        << QList<Entry>{bank, file("说明.txt", "gbk")} << none << "" << true << QStringList{"MedicalDB.db", "说明.txt"};
    QTest::newRow("climbs out") << QList<Entry>{bank, file("../outside.txt")} << none << "" << false << QStringList{};
    QTest::newRow("climbs out inside") << QList<Entry>{bank, file("sub/../../outside.txt")} << none << "" << false
                                       << QStringList{};
    QTest::newRow("absolute") << QList<Entry>{bank, file("/tmp/absolute.txt")} << none << "" << false << QStringList{};
    QTest::newRow("drive") << QList<Entry>{bank, file("C:/outside.txt")} << none << "" << false << QStringList{};
    QTest::newRow("backslash") << QList<Entry>{bank, file("..\\outside.txt")} << none << "" << false << QStringList{};
    QTest::newRow("empty part") << QList<Entry>{bank, file("sub//a.txt")} << none << "" << false << QStringList{};
    QTest::newRow("dot part") << QList<Entry>{bank, file("./a.txt")} << none << "" << false << QStringList{};
    QTest::newRow("link, then a file through it")
        << QList<Entry>{bank, linkEntry("escape", "/tmp"), file("escape/through-link.txt")} << none << "" << false
        << QStringList{};
    QTest::newRow("a link alone") << QList<Entry>{bank, linkEntry("images", "/tmp")} << none << "" << false
                                  << QStringList{};
    QTest::newRow("a link alone inside images.zip")
        << QList<Entry>{bank} << QList<Entry>{linkEntry("images/p1.png", "/etc/passwd")} << "" << false
        << QStringList{};
    QTest::newRow("link inside images.zip")
        << QList<Entry>{bank} << QList<Entry>{linkEntry("images", "/tmp"), file("images/through-link.txt")} << ""
        << false << QStringList{};
    QTest::newRow("climbs out inside images.zip")
        << QList<Entry>{bank} << QList<Entry>{file("../../outside.txt")} << "" << false << QStringList{};
    QTest::newRow("no bank") << QList<Entry>{file("readme.txt")} << none << "" << false << QStringList{};
    QTest::newRow("bank only in a sub-folder")
        << QList<Entry>{Entry{"sub/MedicalDB.db", {}, Entry::File, false}} << none << "" << false << QStringList{};
    QTest::newRow("bank as a folder") << QList<Entry>{file("MedicalDB.db/a.txt")} << none << "" << false
                                      << QStringList{};
    QTest::newRow("bank that does not open")
        << QList<Entry>{file("MedicalDB.db", QByteArray(4096, 'k'))} << none << "" << false << QStringList{};
    QTest::newRow("same name twice") << QList<Entry>{bank, file("a.txt"), file("a.txt")} << none << "" << false
                                     << QStringList{};
    QTest::newRow("truncated") << QList<Entry>{bank, file("readme.txt")} << none << "truncate" << false
                               << QStringList{};
    QTest::newRow("not a zip") << QList<Entry>{bank} << none << "junk" << false << QStringList{};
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

    TempWorkDir program;
    QVERIFY(QDir().mkpath("data/other"));
    QVERIFY(QDir().mkpath("IniFilePath"));
    PublicData::writeConfig("Data/DBPath", "data/other");
    const QByteArray config = [] {
        QFile ini("Config.ini");
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    }();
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
        QVERIFY(zip.remove());
    }
    const QString package = "IniFilePath/installnew_N11_x.zip";
    QVERIFY(writeZip(package, entries, gbkNames ? "GBK" : nullptr));
    QFile bytes(package);
    QVERIFY(bytes.open(QIODevice::ReadWrite));
    QByteArray content = bytes.readAll();
    if (spoil == "truncate")
        content.truncate(content.size() / 2);
    else if (spoil == "junk")
        content = "<html>not found</html>";
    else if (spoil == "crc")
        content.replace("CRC-CHECKED-CONTENT", "CRC-CHECKED-CONTENX");
    QVERIFY(bytes.resize(0) && bytes.seek(0) && bytes.write(content) == content.size());
    bytes.close();
    const QStringList before = tree(program.path());

    PackageUnpacker unpacker;
    const bool ok = unpacker.install(package, "data/installnew_N11_x");

    QCOMPARE(ok, !installed.isEmpty());
    if (ok) {
        QCOMPARE(tree("data/installnew_N11_x"), installed);
    } else {
        QVERIFY(!unpacker.errorText().isEmpty());
        QCOMPARE(tree(program.path()), before);
    }
    // Nothing reached the folders a hostile name aimed at.
    for (const QString &outside : {QStringLiteral("/tmp/absolute.txt"), QStringLiteral("/tmp/through-link.txt"),
                                   program.filePath("outside.txt"), program.filePath("IniFilePath/outside.txt")})
        QVERIFY2(!QFileInfo::exists(outside), qPrintable(outside));
    QDirIterator links(program.path(), QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                       QDirIterator::Subdirectories);
    while (links.hasNext())
        QVERIFY2(!QFileInfo(links.next()).isSymLink(), qPrintable(links.filePath()));
    QFile ini("Config.ini");
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), config);
}

void TestPackageUnpacker::entryOverTheSizeCapIsRefused()
{
    TempWorkDir program;
    QVERIFY(writeZip("p.zip", {Entry{"MedicalDB.db", m_bank, Entry::File, false},
                               file("big.bin", QByteArray(m_bank.size() + 1000, 'b'))}));
    PackageUnpacker::Limits limits;
    limits.maxEntryBytes = qint64(m_bank.size());
    PackageUnpacker unpacker(limits);
    QVERIFY(!unpacker.install("p.zip", "data/p"));
    QVERIFY2(unpacker.errorText().contains("big.bin"), qPrintable(unpacker.errorText()));
    QVERIFY(!QFileInfo::exists("data/p"));
    QCOMPARE(QDir("data").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
}

void TestPackageUnpacker::intoAnExistingFolderNothingIsReplaced()
{
    TempWorkDir program;
    QVERIFY(QDir().mkpath("data/images"));
    QVERIFY(writeZip("p.zip", {Entry{"MedicalDB.db", m_bank, Entry::File, false}, file("notes.txt", "new")}));

    // The staged entries join the folder beside what it holds.
    QFile keep("data/keep.txt");
    QVERIFY(keep.open(QIODevice::WriteOnly) && keep.write("mine") == 4);
    keep.close();
    PackageUnpacker unpacker;
    QVERIFY2(unpacker.install("p.zip", "data"), qPrintable(unpacker.errorText()));
    QCOMPARE(tree("data"), (QStringList{"MedicalDB.db", "images", "keep.txt", "notes.txt"}));

    // A second package would replace the bank: refused, and the folder stays as it is.
    QFile bank("data/MedicalDB.db");
    QVERIFY(bank.open(QIODevice::ReadOnly));
    const QByteArray bankBefore = bank.readAll();
    bank.close();
    QVERIFY(QFile::remove("data/notes.txt"));
    QVERIFY(!unpacker.install("p.zip", "data"));
    QVERIFY2(unpacker.errorText().contains("MedicalDB.db"), qPrintable(unpacker.errorText()));
    QCOMPARE(tree("data"), (QStringList{"MedicalDB.db", "images", "keep.txt"}));
    QVERIFY(bank.open(QIODevice::ReadOnly));
    QCOMPARE(bank.readAll(), bankBefore);
    QCOMPARE(tree(program.path()).filter(".staging"), QStringList{});
}

void TestPackageUnpacker::stems_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("stem");
    QTest::newRow("package") << "installnew_N11_全国_口腔执业医师.zip"
                             << "installnew_N11_全国_口腔执业医师";
    QTest::newRow("two dots") << "a.b.zip"
                              << "a";
    QTest::newRow("no dot") << "plain"
                            << "plain";
    QTest::newRow("leading dot") << ".hidden.zip"
                                 << "";
    QTest::newRow("dot dot") << "..zip"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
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
    QCOMPARE(PackageUnpacker::packageStem(fileName), stem);
}

QTEST_MAIN(TestPackageUnpacker)
#include "TestPackageUnpacker.moc"
