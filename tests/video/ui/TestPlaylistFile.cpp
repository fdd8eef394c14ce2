/*
 * Checks ReadAndWriteXml against playlist files in a temporary working folder. readXml returns 0
 * and appends the stored folders to the given list, or returns -1 with lastError set and the list
 * untouched; writeXml returns 0 or -1 the same way. Every test except the empty-name one creates a
 * TempWorkDir first, so the relative name config.xml lands in a fresh folder. Results are compared
 * through describe, which flattens a list into one string. Write tests read the raw bytes back
 * with readText to check both the exact layout and that a failed save leaves the earlier file as
 * it was.
 */
#include "core/CheckedXmlBytes.h"
#include "support/FileSizeLimit.h"
#include "support/GeneratedXml.h"
#include "support/TempWorkDir.h"
#include "video/ui/ReadAndWriteXml.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// The playlist file as the panel stores it: what a list becomes on disk and
// what a file on disk gives back, including the files that cannot be read.
class TestPlaylistFile : public QObject
{
    Q_OBJECT
private slots:
    void readGivesTheStoredFolders_data();
    void readGivesTheStoredFolders();
    void unreadableFileAddsNothing_data();
    void unreadableFileAddsNothing();
    void tooLargeFileAddsNothing();
    void writeThenReadKeepsEveryText_data();
    void writeThenReadKeepsEveryText();
    void emptyListIsStoredAsAnEmptyFile();
    void readingAppendsToTheList();
    void failedSaveKeepsTheOldFile();
    void fullDiskKeepsTheOldPlaylist();
    void listThatWouldNotReadBackKeepsTheOldPlaylist_data();
    void listThatWouldNotReadBackKeepsTheOldPlaylist();
    void emptyFileNameFailsBothWays();
};

namespace
{
// "name|path: file@time, file@time; name|path: ..." for a compact comparison.
QString describe(const QList<DirAndFiles *> &list)
{
    // Example: folder a at /v/a holding one.mp4 with time 12 gives "a|/v/a: one.mp4@12". A folder
    // with no files still ends in ": ", as in "b|/v/b: ", and an empty list gives an empty string.
    QStringList dirs;
    for (const DirAndFiles *dir : list) {
        QStringList files;
        for (const FileAndPlayTime *file : dir->files)
            files << file->fileName + QLatin1Char('@') + file->playTime;
        dirs << dir->dirName + QLatin1Char('|') + dir->dirPath + QStringLiteral(": ") +
                    files.join(QStringLiteral(", "));
    }
    return dirs.join(QStringLiteral("; "));
}

// Builds a heap folder with one FileAndPlayTime per (name, play time) pair, in the given order;
// the caller owns the returned folder.
DirAndFiles *folder(const QString &name, const QString &path, const QList<QPair<QString, QString>> &files)
{
    auto *dir = new DirAndFiles;
    dir->dirName = name;
    dir->dirPath = path;
    for (const auto &file : files)
        dir->files.append(new FileAndPlayTime{file.first, file.second});
    return dir;
}

// Succeeds only if the file opens and every byte is written. Opening WriteOnly truncates an
// existing file, so an empty array leaves a zero-byte file, which is how the "empty" rows are
// made.
bool writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returning the text (unreadable) instead of an empty array keeps an unopenable file from matching
// an expected empty result.
QByteArray readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}
} // namespace

void TestPlaylistFile::readGivesTheStoredFolders_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("expected");

    // The second folder lists its attributes in the other order and closes itself, giving an empty
    // file list. sub/two.avi keeps its relative path as the stored name.
    QTest::newRow("two folders") << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n"
                                               "    <TopLevelItem DirName=\"a\" DirPath=\"/v/a\">\n"
                                               "        <Filename PlayTime=\"12\">one.mp4</Filename>\n"
                                               "        <Filename PlayTime=\"0\">sub/two.avi</Filename>\n"
                                               "    </TopLevelItem>\n"
                                               "    <TopLevelItem DirPath=\"/v/b\" DirName=\"b\"/>\n</root>\n")
                                 << QStringLiteral("a|/v/a: one.mp4@12, sub/two.avi@0; b|/v/b: ");
    // A missing PlayTime and an empty one both read back as 0.
    QTest::newRow("missing or empty play time") << QByteArray("<root><TopLevelItem DirName=\"a\" DirPath=\"p\">"
                                                              "<Filename>x.mp4</Filename>"
                                                              "<Filename PlayTime=\"\">y.mp4</Filename>"
                                                              "</TopLevelItem></root>")
                                                << QStringLiteral("a|p: x.mp4@0, y.mp4@0");
    // A folder with no attributes is still read, with an empty name and path, so it describes as
    // "|: ".
    QTest::newRow("missing attributes") << QByteArray("<root><TopLevelItem/></root>") << QStringLiteral("|: ");
    // Only Filename elements directly inside a TopLevelItem are kept. The stray one under root,
    // the one nested in Other, the comment and the loose text add nothing.
    QTest::newRow("other nodes skipped")
        << QByteArray("<root><!-- note --><Other/>text<Filename>stray.mp4</Filename>"
                      "<TopLevelItem DirName=\"a\" DirPath=\"p\"><Other><Filename>deep.mp4</Filename></Other>"
                      "<Filename PlayTime=\"3\">kept.mp4</Filename></TopLevelItem></root>")
        << QStringLiteral("a|p: kept.mp4@3");
    // A root with no folders is a successful read with nothing added, unlike a zero-byte file,
    // which fails.
    QTest::newRow("root without folders") << QByteArray("<root/>") << QString();
    // The root and the elements below it count as levels.
    QTest::newRow("nesting and attributes at the limits")
        << "<root" + GeneratedXml::attributes(CheckedXmlBytes::kMaxAttributes) +
               "><TopLevelItem DirName=\"a\" DirPath=\"p\">" +
               GeneratedXml::nested("Other", CheckedXmlBytes::kMaxDepth - 2) + "</TopLevelItem></root>"
        << QStringLiteral("a|p: ");
}

void TestPlaylistFile::readGivesTheStoredFolders()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, expected);
    TempWorkDir work;
    QVERIFY(writeText(QStringLiteral("config.xml"), xml));
    ReadAndWriteXml reader;
    QList<DirAndFiles *> list;
    // The list starts empty, so describe shows exactly what the file added; on failure lastError
    // becomes the message.
    QVERIFY2(reader.readXml(QStringLiteral("config.xml"), &list) == 0, qPrintable(reader.lastError()));
    QCOMPARE(describe(list), expected);
    qDeleteAll(list);
}

void TestPlaylistFile::unreadableFileAddsNothing_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("error");

    // present is false, so no file is written. A missing file reports the same error as a wrong
    // root element.
    QTest::newRow("missing") << QByteArray() << false << QStringLiteral("Not a root file");
    // The root name is matched with its case: Root is refused like any other name.
    QTest::newRow("other case root") << QByteArray("<Root><TopLevelItem DirName=\"a\"/></Root>") << true
                                     << QStringLiteral("Not a root file");
    QTest::newRow("other root") << QByteArray("<playlist/>") << true << QStringLiteral("Not a root file");
    // A zero-byte file is a parse error, not the missing-file error.
    QTest::newRow("empty") << QByteArray() << true << QStringLiteral("Parse error at line ");
    // The unclosed TopLevelItem is found where </root> stands, on the second line, so the message
    // counts lines from 1.
    QTest::newRow("not well formed") << QByteArray("<root><TopLevelItem DirName=\"a\">\n</root>") << true
                                     << QStringLiteral("Parse error at line 2, column ");
    // A DTD is refused before any entity is expanded or fetched.
    QTest::newRow("nested internal entities")
        << QByteArray("<!DOCTYPE root [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                      "<root><TopLevelItem DirName=\"&c;\" DirPath=\"/v\"/></root>")
        << true << QStringLiteral("Parse error at line 1, column ");
    QTest::newRow("external entity") << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE root [<!ENTITY x SYSTEM "
                                                   "\"file:///etc/passwd\">]>\n<root><TopLevelItem DirName=\"&x;\"/>"
                                                   "</root>")
                                     << true << QStringLiteral("Parse error at line 2, column ");
    QTest::newRow("empty doctype") << QByteArray("<!DOCTYPE root><root><TopLevelItem DirName=\"a\"/></root>") << true
                                   << QStringLiteral("Parse error at line 1, column ");
    // One level deeper than the accepted case in readGivesTheStoredFolders: kMaxDepth - 1 nested
    // Other elements inside the same root and TopLevelItem, instead of kMaxDepth - 2.
    QTest::newRow("nested deeper than the limit")
        << "<root><TopLevelItem DirName=\"a\">" + GeneratedXml::nested("Other", CheckedXmlBytes::kMaxDepth - 1) +
               "</TopLevelItem></root>"
        << true << QStringLiteral("Parse error at line 1, column ");
    QTest::newRow("nested deeper than the parser's stack")
        << "<root>" + GeneratedXml::nested("TopLevelItem", 100000) + "</root>" << true
        << QStringLiteral("Parse error at line 1, column ");
    // One attribute over kMaxAttributes. For this error the message names the cause after the
    // position.
    QTest::newRow("root with too many attributes")
        << "<root" + GeneratedXml::attributes(CheckedXmlBytes::kMaxAttributes + 1) + "/>" << true
        << QStringLiteral("Parse error at line 1, column 1: an element has more than");
    // A list saved with this name would no longer read back.
    QTest::newRow("character reference XML does not allow")
        << QByteArray("<root><TopLevelItem DirName=\"a&#xFFFF;b\" DirPath=\"p\"/></root>") << true
        << QStringLiteral("Parse error at line 1, column ");
    // The same faults spelled in an encoding the file names for itself.
    for (const GeneratedXml::EncodingTrick &trick : GeneratedXml::encodingTricks("TopLevelItem", "DirName"))
        QTest::newRow(trick.name.constData()) << trick.xml << true << QStringLiteral("Parse error at line 1, column ");
}

void TestPlaylistFile::unreadableFileAddsNothing()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, present);
    QFETCH(QString, error);
    TempWorkDir work;
    if (present)
        QVERIFY(writeText(QStringLiteral("config.xml"), xml));
    ReadAndWriteXml reader;
    QList<DirAndFiles *> list;
    QCOMPARE(reader.readXml(QStringLiteral("config.xml"), &list), -1);
    // Only the start of lastError is compared, since the rest carries the column and detail text.
    QVERIFY2(reader.lastError().startsWith(error), qPrintable(reader.lastError()));
    QVERIFY(list.isEmpty());
}

void TestPlaylistFile::tooLargeFileAddsNothing()
{
    TempWorkDir work;
    QByteArray xml("<root>");
    const QByteArray folder("<TopLevelItem DirName=\"a\" DirPath=\"/v/a\"/>");
    // The loop stops at the first size above kMaxFileBytes, so the bytes exceed the limit before
    // </root> is added, and the document stays well formed. The expected error is therefore the
    // size message naming the limit, not a parse error.
    while (xml.size() <= ReadAndWriteXml::kMaxFileBytes)
        xml += folder;
    xml += "</root>";
    QVERIFY(writeText(QStringLiteral("config.xml"), xml));
    ReadAndWriteXml reader;
    QList<DirAndFiles *> list;
    QCOMPARE(reader.readXml(QStringLiteral("config.xml"), &list), -1);
    QCOMPARE(reader.lastError(),
             QStringLiteral("xml file is larger than %1 bytes").arg(ReadAndWriteXml::kMaxFileBytes));
    QVERIFY(list.isEmpty());
}

void TestPlaylistFile::writeThenReadKeepsEveryText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("playTime");
    QTest::addColumn<QString>("readTime");

    QTest::newRow("plain") << "lessons"
                           << "/home/me/lessons"
                           << "a.mp4"
                           << "25"
                           << "25";
    // The round trip must give back &, <, > and both kinds of quote unchanged in name, path and
    // file name.
    QTest::newRow("markup characters") << "A&B <1>"
                                       << "/x/\"A&B\" <'1'>"
                                       << "c&d <e> \"f\" 'g'.mp4"
                                       << "7"
                                       << "7";
    QTest::newRow("chinese") << "中医课程"
                             << "/课程/中医课程"
                             << "第一讲.avi"
                             << "0"
                             << "0";
    // An empty play time is written as PlayTime="0" and reads back as 0.
    QTest::newRow("empty play time written as 0") << "a"
                                                  << "/a"
                                                  << "b.mp4"
                                                  << ""
                                                  << "0";
}

void TestPlaylistFile::writeThenReadKeepsEveryText()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, file);
    QFETCH(QString, playTime);
    QFETCH(QString, readTime);
    TempWorkDir work;
    ReadAndWriteXml xml;
    // The second folder, named empty and holding no files, checks that an empty file list survives
    // the round trip.
    QList<DirAndFiles *> list{folder(name, path, {{file, playTime}}), folder(QStringLiteral("empty"), path, {})};
    QVERIFY2(xml.writeXml(QStringLiteral("config.xml"), &list) == 0, qPrintable(xml.lastError()));
    const QByteArray written = readText(QStringLiteral("config.xml"));
    // The exact start of the file: the declaration, root on its own line, and a four-space indent
    // before each folder.
    QVERIFY2(written.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n    <TopLevelItem "), written);
    // File entries sit on their own line with an eight-space indent and the play time that will be
    // read back.
    QVERIFY2(written.contains("\n        <Filename PlayTime=\"" + readTime.toUtf8() + "\">"), written);

    QList<DirAndFiles *> back;
    QVERIFY2(xml.readXml(QStringLiteral("config.xml"), &back) == 0, qPrintable(xml.lastError()));
    // For the plain row this is "lessons|/home/me/lessons: a.mp4@25; empty|/home/me/lessons: ".
    QCOMPARE(describe(back), QStringLiteral("%1|%2: %3@%4; empty|%2: ").arg(name, path, file, readTime));
    qDeleteAll(list);
    qDeleteAll(back);
}

void TestPlaylistFile::emptyListIsStoredAsAnEmptyFile()
{
    TempWorkDir work;
    QVERIFY(writeText(QStringLiteral("config.xml"), "<root><TopLevelItem DirName=\"old\"/></root>"));
    ReadAndWriteXml xml;
    QList<DirAndFiles *> list;
    // An empty list truncates the old file to zero bytes.
    QCOMPARE(xml.writeXml(QStringLiteral("config.xml"), &list), 0);
    QCOMPARE(readText(QStringLiteral("config.xml")), QByteArray());
    // That empty file does not read back as an empty list: readXml fails with a parse error and
    // adds nothing.
    QCOMPARE(xml.readXml(QStringLiteral("config.xml"), &list), -1);
    QVERIFY2(xml.lastError().startsWith(QStringLiteral("Parse error at line")), qPrintable(xml.lastError()));
    QVERIFY(list.isEmpty());
}

void TestPlaylistFile::readingAppendsToTheList()
{
    TempWorkDir work;
    QVERIFY(writeText(QStringLiteral("config.xml"),
                      "<root><TopLevelItem DirName=\"b\" DirPath=\"/b\"><Filename>f.mp4</Filename>"
                      "</TopLevelItem></root>"));
    ReadAndWriteXml xml;
    QList<DirAndFiles *> list{folder(QStringLiteral("a"), QStringLiteral("/a"), {})};
    QCOMPARE(xml.readXml(QStringLiteral("config.xml"), &list), 0);
    // The existing folder a stays first and b is appended after it; f.mp4 has no play time, so it
    // reads as 0.
    QCOMPARE(describe(list), QStringLiteral("a|/a: ; b|/b: f.mp4@0"));
    qDeleteAll(list);
}

void TestPlaylistFile::failedSaveKeepsTheOldFile()
{
    TempWorkDir work;
    // A directory named config.xml, with a file inside, makes the save fail while leaving
    // something whose contents can be checked afterwards.
    QVERIFY(QDir().mkdir(QStringLiteral("config.xml")));
    QVERIFY(writeText(QStringLiteral("config.xml/kept.txt"), "old"));
    ReadAndWriteXml xml;
    QList<DirAndFiles *> list{folder(QStringLiteral("a"), QStringLiteral("/a"), {{QStringLiteral("f.mp4"), {}}})};
    QCOMPARE(xml.writeXml(QStringLiteral("config.xml"), &list), -1);
    QVERIFY(!xml.lastError().isEmpty());
    QCOMPARE(readText(QStringLiteral("config.xml/kept.txt")), QByteArray("old"));
    // Neither a file nor a hidden file is left in the working folder, so the failed save leaves
    // nothing behind.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList());
    qDeleteAll(list);
}

void TestPlaylistFile::fullDiskKeepsTheOldPlaylist()
{
    TempWorkDir work;
    const QByteArray old = "<root><TopLevelItem DirName=\"old\" DirPath=\"/old\"/></root>";
    QVERIFY(writeText(QStringLiteral("config.xml"), old));
    ReadAndWriteXml xml;
    QList<DirAndFiles *> list{folder(QStringLiteral("a"), QStringLiteral("/a"), {{QStringLiteral("f.mp4"), {}}})};
    {
        // Room for less than the new playlist: the save fails part-way through.
        FileSizeLimit disk(old.size());
        // If the limit cannot be set, the test stops here instead of passing without a full disk.
        QVERIFY(disk.active());
        QCOMPARE(xml.writeXml(QStringLiteral("config.xml"), &list), -1);
    }
    // The limit object was destroyed at the closing brace above, before the old file is read back.
    QVERIFY2(xml.lastError().startsWith(QStringLiteral("write xml file error")), qPrintable(xml.lastError()));
    QCOMPARE(readText(QStringLiteral("config.xml")), old);
    // Only config.xml remains, so nothing from the partial write is left beside it.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("config.xml")});
    qDeleteAll(list);
}

void TestPlaylistFile::listThatWouldNotReadBackKeepsTheOldPlaylist_data()
{
    QTest::addColumn<QString>("name");

    // Characters a folder or file name on disk may hold but XML does not allow.
    QTest::newRow("control character") << QStringLiteral("a") + QChar(0x01) + QStringLiteral("b");
    QTest::newRow("noncharacter U+FFFF") << QStringLiteral("a") + QChar(0xFFFF) + QStringLiteral("b");
}

void TestPlaylistFile::listThatWouldNotReadBackKeepsTheOldPlaylist()
{
    QFETCH(QString, name);
    TempWorkDir work;
    const QByteArray old = "<root><TopLevelItem DirName=\"old\" DirPath=\"/old\"/></root>";
    QVERIFY(writeText(QStringLiteral("config.xml"), old));
    ReadAndWriteXml xml;
    // The same name is used for the folder and, with .mp4, for its file, so both attribute text
    // and element text carry the character.
    QList<DirAndFiles *> list{folder(name, QStringLiteral("/a"), {{name + QStringLiteral(".mp4"), {}}})};
    QCOMPARE(xml.writeXml(QStringLiteral("config.xml"), &list), -1);
    // The save fails with a parse error behind the write prefix, and the earlier file keeps its
    // bytes.
    QVERIFY2(xml.lastError().startsWith(QStringLiteral("write xml file error: Parse error at line ")),
             qPrintable(xml.lastError()));
    QCOMPARE(readText(QStringLiteral("config.xml")), old);
    qDeleteAll(list);
}

void TestPlaylistFile::emptyFileNameFailsBothWays()
{
    ReadAndWriteXml xml;
    QList<DirAndFiles *> list;
    // Both calls reject an empty name with the same message.
    QCOMPARE(xml.readXml(QString(), &list), -1);
    QCOMPARE(xml.lastError(), QStringLiteral("xml file name is empty"));
    QCOMPARE(xml.writeXml(QString(), &list), -1);
    QCOMPARE(xml.lastError(), QStringLiteral("xml file name is empty"));
}

QTEST_GUILESS_MAIN(TestPlaylistFile)
#include "TestPlaylistFile.moc"
