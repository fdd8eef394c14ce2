/*
 * Checks CheckedXmlBytes on raw byte arrays. Rows of the first table must be accepted and come
 * back as the given characters. Rows of the second must be refused with a fixed line and reason.
 * The fault is read by handing fault() a pattern whose placeholders take the line, the column and
 * the reason, in that order. Every object gets the same size bound, kCheckedBytes.
 */
#include "core/CheckedXmlBytes.h"
#include "support/GeneratedXml.h"

#include <QTextCodec>
#include <QtTest>

// The check before a DOM reads one of the learner's XML files: it decodes the bytes as the DOM
// would and hands on those characters, so no encoding the file names hides markup from it.
class TestCheckedXmlBytes : public QObject
{
    Q_OBJECT
private slots:
    void textIsDecodedAsTheFileSays_data();
    void textIsDecodedAsTheFileSays();
    void refusedWithTheReason_data();
    void refusedWithTheReason();
};

namespace
{
// 4 * 1024 * 1024 = 4194304 bytes, far above any row here, so no row is refused for its size.
const qint64 kCheckedBytes = 4 * 1024 * 1024;

// QTextCodec::codecForName returns null for a name it does not know, so only codecs present in the
// Qt build can be named here.
QByteArray encoded(const char *codec, const QString &text)
{
    return QTextCodec::codecForName(codec)->fromUnicode(text);
}
} // namespace

void TestCheckedXmlBytes::textIsDecodedAsTheFileSays_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // "bytes" is the file as stored; "text" is what text() must hand on after decoding.
    QTest::addColumn<QString>("text");

    const QString root = QStringLiteral("<root n=\"考试\"/>");
    QTest::newRow("UTF-8 without declaration") << root.toUtf8() << root;
    // The expected text has no mark in it, so the three mark bytes must be consumed rather than
    // kept as a character.
    QTest::newRow("UTF-8 byte order mark") << "\xef\xbb\xbf" + root.toUtf8() << root;
    // This row depends on the "UTF-16" codec writing a byte order mark before the text.
    QTest::newRow("UTF-16 byte order mark") << encoded("UTF-16", root) << root;
    // UTF-16BE gets no mark, so the encoding has to be inferred from the pattern of the first
    // bytes.
    QTest::newRow("UTF-16BE told by its first bytes") << encoded("UTF-16BE", root) << root;
    // The expected text keeps the declaration, so the check hands on the whole decoded document,
    // prolog included.
    const QString gbk = QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>") + root;
    QTest::newRow("declared GBK") << encoded("GBK", gbk) << gbk;
    // The expected text is the instruction followed by a plain "<root/>", so the bytes after the
    // instruction must be decoded by the encoding it names, not taken as they are.
    QTest::newRow("UTF-7 named by another instruction")
        << GeneratedXml::kUtf7Instruction + GeneratedXml::utf7Hidden("<root/>")
        << QString::fromLatin1(GeneratedXml::kUtf7Instruction) + QStringLiteral("<root/>");
}

void TestCheckedXmlBytes::textIsDecodedAsTheFileSays()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const CheckedXmlBytes checked(bytes, kCheckedBytes);
    // An empty result for a pattern with placeholders means nothing was refused.
    QCOMPARE(checked.fault(QStringLiteral("%1:%2: %3")), QString());
    QCOMPARE(checked.text(), text);
}

void TestCheckedXmlBytes::refusedWithTheReason_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");

    for (const GeneratedXml::EncodingTrick &trick : GeneratedXml::encodingTricks("e", "n"))
        QTest::newRow(trick.name.constData()) << trick.xml << 1 << trick.reason;
    // An encoding named outside the XML declaration is still honoured, and a name the decoder
    // lacks is refused rather than read with some default.
    QTest::newRow("unknown encoding named") << QByteArray("<?xml-stylesheet encoding=\"no-such\"?><root/>") << 1
                                            << QStringLiteral("Encoding no-such is unsupported");
    QTest::newRow("UTF-8 cut off at the end")
        << QByteArray("<root>\n</root>\xe8\x80") << 2 << QStringLiteral("Encountered incorrectly encoded content.");
}

void TestCheckedXmlBytes::refusedWithTheReason()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, reason);
    const CheckedXmlBytes checked(bytes, kCheckedBytes);
    // The column depends on how far the reader had to go before it could tell.
    const QString fault = checked.fault(QStringLiteral("line %1, column %2: %3"));
    // Only the line and the reason are pinned, while the column between them is left free.
    QVERIFY2(fault.startsWith(QStringLiteral("line %1, column ").arg(line)), qPrintable(fault));
    QVERIFY2(fault.endsWith(QStringLiteral(": ") + reason), qPrintable(fault));
}

QTEST_GUILESS_MAIN(TestCheckedXmlBytes)
#include "TestCheckedXmlBytes.moc"
