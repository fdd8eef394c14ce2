/*
 * Drives ReadAndWriteAddDataXML through files written into a fresh temporary folder for each test.
 * Read cases compare each record, flattened by describe into one pipe-separated line, together
 * with the return value and the prefix of getLastError. Documents with a DOCTYPE or entities, too
 * deep or too wide, in an unreadable encoding, or over kMaxFileBytes must return -1 and add no
 * records. Writes are checked by reading them back. They are also checked for failures on bad
 * paths and a full disk, after which the old file is still there.
 */
#include "core/CheckedXmlBytes.h"
#include "home/ReadAndWriteAddDataXML.h"
#include "support/FileSizeLimit.h"
#include "support/GeneratedXml.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace
{
struct ReadRecord
{
    bool isUrl;
    int id;
    int type;
    QString urlPath;
    QString iconPath;
    QString name;
    QString loadPath;
};

// Fields in a fixed order (isUrl, id, type, URL, icon, name, load path), so one string comparison
// checks a whole record and names the differing field in the failure output. isUrl prints as 1 or
// 0.
QString describe(const AddDataRecord *record)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(record->isUrl)
        .arg(record->id)
        .arg(record->type)
        .arg(record->urlPath, record->iconPath, record->name, record->loadPath);
}
} // namespace

// The learner's shortcut list: reading every shape a file may take, writing it back,
// and refusing documents that would make the parser expand or fetch anything.
class TestShortcutListFile : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void reading_data();
    void reading();
    void readingTwiceAppends();
    void refused_data();
    void refused();
    void tooLargeIsRefused();
    void roundTrip();
    void emptyListWritesNoRoot();
    void failures();
    void fullDiskKeepsTheOldList();

private:
    QString writeFile(const QByteArray &bytes);
    QTemporaryDir *m_dir = nullptr;
};

void TestShortcutListFile::init()
{
    // Each test gets its own folder, so files written by one test never reach the next.
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
}

void TestShortcutListFile::cleanup()
{
    delete m_dir;
}

QString TestShortcutListFile::writeFile(const QByteArray &bytes)
{
    // Always the same name in the test's folder, so a later write in the same test replaces the
    // earlier file. An empty result marks a failed or short write.
    const QString path = m_dir->filePath("MoreData.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

void TestShortcutListFile::reading_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("error");

    // A root with no children reads as success with no records and no error.
    QTest::newRow("root alone") << QByteArray("<root/>") << 0 << QStringList() << QString();
    QTest::newRow("all attributes")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><root><AddData IsUrl=\"1\" Id=\"7\" "
                      "UrlPath=\"http://a.example/\" AddIconPath=\"i.png\" AddName=\"在线考试\" "
                      "AddLoadPath=\"this_7\" AddType=\"2\"/></root>")
        << 0 << QStringList{"1|7|2|http://a.example/|i.png|在线考试|this_7"} << QString();
    // Missing attributes leave 0 for the numbers and flag, and empty text for the paths and name.
    QTest::newRow("missing attributes give defaults")
        << QByteArray("<root><AddData/></root>") << 0 << QStringList{"0|0|0||||"} << QString();
    // Only numeric text is taken: "true", "7a" and "x" all read as 0.
    QTest::newRow("word true and number with letters")
        << QByteArray("<root><AddData IsUrl=\"true\" Id=\"7a\" AddType=\"x\"/></root>") << 0 << QStringList{"0|0|0||||"}
        << QString();
    // Only direct children of the root spelled exactly AddData are read, so the lower-case element
    // and the one inside Group are skipped and only Id 3 remains.
    QTest::newRow("other case and nested ignored")
        << QByteArray("<root><adddata Id=\"1\"/><Group><AddData Id=\"2\"/></Group><AddData Id=\"3\"/>text</root>") << 0
        << QStringList{"0|3|0||||"} << QString();
    // The declared encoding is honoured: the GBK bytes must decode to the name expected in this
    // row.
    QTest::newRow("declared GBK encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"GBK\"?><root><AddData AddName=\"") +
               QByteArray::fromHex("bfbccad4") + QByteArray("\"/></root>")
        << 0 << QStringList{"0|0|0|||考试|"} << QString();
    // The root element's name is matched case for case; Root is rejected with "Not a root file"
    // rather than a parse error.
    QTest::newRow("capital R root") << QByteArray("<Root><AddData/></Root>") << -1 << QStringList()
                                    << QString("Not a root file");
    QTest::newRow("unclosed tag") << QByteArray("<root>\n<AddData Id=\"1\">\n</root>") << -1 << QStringList()
                                  << QString("Parse error at line 3, column");
    QTest::newRow("empty file") << QByteArray() << -1 << QStringList() << QString("Parse error at line ");
    QTest::newRow("bad UTF-8") << QByteArray("<root><AddData AddName=\"\xff\xfe\"/></root>") << -1 << QStringList()
                               << QString("Parse error at line ");
    QTest::newRow("HTML page") << QByteArray("<html><body><p>Not found</body></html>") << -1 << QStringList()
                               << QString("Parse error at line ");
    // The root and the elements below it count as levels.
    QTest::newRow("nesting and attributes at the limits")
        << "<root" + GeneratedXml::attributes(CheckedXmlBytes::kMaxAttributes) + "><AddData Id=\"1\"/>" +
               GeneratedXml::nested("Group", CheckedXmlBytes::kMaxDepth - 1) + "</root>"
        << 0 << QStringList{"0|1|0||||"} << QString();
    // One Group level more than the row above pushes the depth past kMaxDepth.
    QTest::newRow("nested deeper than the limit")
        << "<root><AddData Id=\"1\"/>" + GeneratedXml::nested("Group", CheckedXmlBytes::kMaxDepth) + "</root>" << -1
        << QStringList() << QString("Parse error at line 1, column ");
    QTest::newRow("nested deeper than the parser's stack")
        << "<root>" + GeneratedXml::nested("Group", 100000) + "</root>" << -1 << QStringList()
        << QString("Parse error at line 1, column ");
    QTest::newRow("root with too many attributes")
        << "<root" + GeneratedXml::attributes(CheckedXmlBytes::kMaxAttributes + 1) + "><AddData Id=\"1\"/></root>" << -1
        << QStringList() << QString("Parse error at line 1, column 1: an element has more than");
    // The same faults spelled in an encoding the file names for itself.
    for (const GeneratedXml::EncodingTrick &trick : GeneratedXml::encodingTricks("AddData", "AddName"))
        QTest::newRow(trick.name.constData())
            << trick.xml << -1 << QStringList() << QString("Parse error at line 1, column ");
}

void TestShortcutListFile::reading()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, result);
    QFETCH(QStringList, records);
    QFETCH(QString, error);

    const QString path = writeFile(xml);
    QVERIFY(!path.isEmpty());
    ReadAndWriteAddDataXML reader;
    QList<AddDataRecord *> list;
    QCOMPARE(reader.readAddData(path, &list), result);
    QStringList read;
    for (const AddDataRecord *record : list)
        read << describe(record);
    qDeleteAll(list);
    QCOMPARE(read, records);
    // An empty expectation means no error at all; otherwise only the message's start is compared,
    // since the rest names positions or limits.
    if (error.isEmpty())
        QCOMPARE(reader.getLastError(), QString());
    else
        QVERIFY2(reader.getLastError().startsWith(error), qPrintable(reader.getLastError()));
}

void TestShortcutListFile::readingTwiceAppends()
{
    const QString path = writeFile("<root><AddData Id=\"1\"/><AddData Id=\"2\"/></root>");
    ReadAndWriteAddDataXML reader;
    LogCapture log;
    QList<AddDataRecord *> list;
    QCOMPARE(reader.readAddData(path, &list), 0);
    // The reader appends to the list it is given and never clears it, so two reads of two elements
    // give four records, the last with Id 2.
    QCOMPARE(reader.readAddData(path, &list), 0);
    QCOMPARE(list.size(), 4);
    QCOMPARE(list.at(3)->id, 2);
    qDeleteAll(list);
    // One log line per element read, so four across both reads.
    QCOMPARE(log.count("tagName:AddData"), 4);
}

void TestShortcutListFile::refused_data()
{
    QTest::addColumn<QByteArray>("xml");

    // A file the parser would have to read, and entities that would blow up in memory.
    QTest::newRow("external entity") << QByteArray(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE root [<!ENTITY x SYSTEM "
        "\"file:///etc/passwd\">]>\n<root><AddData AddName=\"&x;\"/></root>");
    QTest::newRow("network entity") << QByteArray("<!DOCTYPE root SYSTEM \"http://127.0.0.1:9/evil.dtd\">"
                                                  "<root><AddData AddName=\"a\"/></root>");
    QTest::newRow("nested internal entities")
        << QByteArray("<!DOCTYPE root [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><root><AddData AddName=\"&c;\"/></root>");
    // Even a DOCTYPE that declares nothing is refused, not only ones with entities.
    QTest::newRow("empty doctype") << QByteArray("<!DOCTYPE root><root><AddData/></root>");
}

void TestShortcutListFile::refused()
{
    QFETCH(QByteArray, xml);
    const QString path = writeFile(xml);
    ReadAndWriteAddDataXML reader;
    QList<AddDataRecord *> list;
    QCOMPARE(reader.readAddData(path, &list), -1);
    QVERIFY2(reader.getLastError().startsWith("Parse error at line "), qPrintable(reader.getLastError()));
    // A refused document adds no records, not even ones parsed before the fault.
    QVERIFY(list.isEmpty());
}

void TestShortcutListFile::tooLargeIsRefused()
{
    QByteArray xml("<root>");
    const QByteArray element("<AddData Id=\"1\"/>");
    // Elements are added until the file first exceeds kMaxFileBytes, so it is over the limit by
    // less than one element plus the closing tag.
    while (xml.size() <= ReadAndWriteAddDataXML::kMaxFileBytes)
        xml += element;
    xml += "</root>";
    ReadAndWriteAddDataXML reader;
    QList<AddDataRecord *> list;
    QCOMPARE(reader.readAddData(writeFile(xml), &list), -1);
    QVERIFY(list.isEmpty());
    QVERIFY2(reader.getLastError().contains("larger"), qPrintable(reader.getLastError()));
}

void TestShortcutListFile::roundTrip()
{
    AddDataRecord exam{false,
                       0,
                       0,
                       QString(),
                       ":/MoveFuntions/images/MoveFuntions/zaixiankaoshi_normal.png",
                       QStringLiteral("在线考试"),
                       "this_0"};
    // Quotes, ampersands, angle brackets, backslashes and non-ASCII text in every field must
    // survive escaping on write and come back unchanged.
    AddDataRecord link{true,
                       12,
                       3,
                       "http://a.example/?q=1&r=<2>",
                       "/opt/icon \"x\".png",
                       QStringLiteral("资讯 & 指南"),
                       "C:\\Program Files\\a.exe"};
    const QString path = m_dir->filePath("MoreData.xml");
    ReadAndWriteAddDataXML writer;
    QCOMPARE(writer.writeAddData(path, {&exam, &link}), 0);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY2(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), bytes.constData());
    // Records are written one per line, indented four spaces under the root.
    QVERIFY2(bytes.contains("\n    <AddData "), bytes.constData());

    ReadAndWriteAddDataXML reader;
    QList<AddDataRecord *> list;
    QCOMPARE(reader.readAddData(path, &list), 0);
    QCOMPARE(list.size(), 2);
    QCOMPARE(describe(list.at(0)), describe(&exam));
    QCOMPARE(describe(list.at(1)), describe(&link));
    qDeleteAll(list);
}

void TestShortcutListFile::emptyListWritesNoRoot()
{
    const QString path = m_dir->filePath("MoreData.xml");
    ReadAndWriteAddDataXML writer;
    // An empty list is written without error but gives a file with no root element, which the
    // reader then rejects as a parse error.
    QCOMPARE(writer.writeAddData(path, {}), 0);
    QList<AddDataRecord *> list;
    QCOMPARE(writer.readAddData(path, &list), -1);
    QVERIFY(writer.getLastError().startsWith("Parse error at line "));
}

void TestShortcutListFile::failures()
{
    // The file's folder is a file: nothing can be written there.
    const QString path = writeFile("<root><AddData Id=\"5\"/></root>");
    AddDataRecord record;
    ReadAndWriteAddDataXML writer;
    // The path names a folder that is really a file, so opening fails with the open error.
    QCOMPARE(writer.writeAddData(path + "/inside.xml", {&record}), -1);
    QCOMPARE(writer.getLastError(), QString("open xml file error"));
    QCOMPARE(writer.writeAddData(QString(), {&record}), -1);
    QCOMPARE(writer.getLastError(), QString("xml file name is empty"));
    QList<AddDataRecord *> list;
    QCOMPARE(writer.readAddData(QString(), &list), -1);
    QCOMPARE(writer.getLastError(), QString("xml file name is empty"));
    // A file that does not exist is reported with the same message as a wrong root element.
    QCOMPARE(writer.readAddData(m_dir->filePath("missing.xml"), &list), -1);
    QCOMPARE(writer.getLastError(), QString("Not a root file"));
    QVERIFY(list.isEmpty());
}

void TestShortcutListFile::fullDiskKeepsTheOldList()
{
    const QByteArray old = "<root><AddData Id=\"5\"/></root>";
    const QString path = writeFile(old);
    AddDataRecord record;
    record.name = QStringLiteral("资讯 & 指南");
    ReadAndWriteAddDataXML writer;
    {
        // Room for less than the new list: the save fails part-way through.
        FileSizeLimit disk(old.size());
        QVERIFY(disk.active());
        QCOMPARE(writer.writeAddData(path, {&record}), -1);
    }
    QVERIFY2(writer.getLastError().startsWith("write xml file error"), qPrintable(writer.getLastError()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    // After the failed save the old bytes are intact, and no other file, hidden ones included, is
    // left in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"MoreData.xml"});
}

QTEST_GUILESS_MAIN(TestShortcutListFile)
#include "TestShortcutListFile.moc"
