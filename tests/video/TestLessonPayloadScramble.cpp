#include "video/LessonPacketScramble.h"

#include <QtTest>

// Both directions of the lesson packet scramble on bare payloads. The bytes
// after a payload are FFmpeg's zero padding, which the payload functions are
// never given: a one-byte payload behaves as if byte 1 were zero.
class TestLessonPayloadScramble : public QObject
{
    Q_OBJECT
private slots:
    void writtenAndRestored_data();
    void writtenAndRestored();
    void unscrambledFileIsLowered_data();
    void unscrambledFileIsLowered();
    void amountsOutsideTheByteRangeChangeNothing_data();
    void amountsOutsideTheByteRangeChangeNothing();
    void onlyTheFirstTwoBytesChange();

private:
    static QByteArray scrambled(QByteArray payload, quint8 amount);
    static QByteArray restored(QByteArray payload, quint8 amount);
};

QByteArray TestLessonPayloadScramble::scrambled(QByteArray payload, quint8 amount)
{
    scrambleLessonPayload(reinterpret_cast<quint8 *>(payload.data()), payload.size(), amount);
    return payload;
}

QByteArray TestLessonPayloadScramble::restored(QByteArray payload, quint8 amount)
{
    restoreLessonPayload(reinterpret_cast<quint8 *>(payload.data()), payload.size(), amount);
    return payload;
}

void TestLessonPayloadScramble::writtenAndRestored_data()
{
    QTest::addColumn<int>("amount");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("restored");
    const auto hex = [](const char *text) { return QByteArray::fromHex(text); };
    // Amount 100 is 0x64.
    QTest::newRow("00 00: only byte 0 raised") << 100 << hex("0000") << hex("6400") << hex("0000");
    QTest::newRow("00 05: byte 1 kept, read back") << 100 << hex("0005") << hex("6405") << hex("0005");
    QTest::newRow("00 C8: byte 1 lowered on reading") << 100 << hex("00c8") << hex("64c8") << hex("0064");
    QTest::newRow("05 07: both raised") << 100 << hex("0507") << hex("696b") << hex("0507");
    QTest::newRow("05 00: byte 1 zero") << 100 << hex("0500") << hex("6900") << hex("0500");
    QTest::newRow("C8 07: byte 0 left, lowered on reading") << 100 << hex("c807") << hex("c86b") << hex("6407");
    QTest::newRow("05 C8: byte 1 left, lowered on reading") << 100 << hex("05c8") << hex("69c8") << hex("0564");
    QTest::newRow("64 00: at the amount") << 100 << hex("6400") << hex("6400") << hex("0000");
    QTest::newRow("63 00: just below") << 100 << hex("6300") << hex("c700") << hex("6300");
    QTest::newRow("one byte 07, zero padding after it") << 100 << hex("07") << hex("6b") << hex("07");
    QTest::newRow("empty payload") << 100 << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("amount 128: 7F 7F reaches FF FF") << 128 << hex("7f7f") << hex("ffff") << hex("7f7f");
    QTest::newRow("amount 128: 80 80 left, both lowered") << 128 << hex("8080") << hex("8080") << hex("0000");
    QTest::newRow("amount 128: 00 7F") << 128 << hex("007f") << hex("807f") << hex("007f");
    QTest::newRow("amount 1: 00 00") << 1 << hex("0000") << hex("0100") << hex("0000");
    QTest::newRow("amount 1: 00 01 loses byte 1") << 1 << hex("0001") << hex("0101") << hex("0000");
    QTest::newRow("amount 1: FF FF lowered") << 1 << hex("ffff") << hex("ffff") << hex("fefe");
}

void TestLessonPayloadScramble::writtenAndRestored()
{
    QFETCH(int, amount);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, restored);
    const QByteArray actualWritten = scrambled(payload, quint8(amount));
    QCOMPARE(actualWritten.toHex(' '), written.toHex(' '));
    QCOMPARE(TestLessonPayloadScramble::restored(actualWritten, quint8(amount)).toHex(' '), restored.toHex(' '));
}

void TestLessonPayloadScramble::unscrambledFileIsLowered_data()
{
    QTest::addColumn<int>("amount");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("restored");
    QTest::newRow("21 10 with 32") << 32 << QByteArray::fromHex("2110") << QByteArray::fromHex("0110");
    QTest::newRow("both at or above") << 32 << QByteArray::fromHex("2020") << QByteArray::fromHex("0000");
    QTest::newRow("byte 0 zero keeps byte 1") << 32 << QByteArray::fromHex("0040") << QByteArray::fromHex("0040");
    QTest::newRow("below the amount untouched") << 32 << QByteArray::fromHex("1f1f") << QByteArray::fromHex("1f1f");
}

void TestLessonPayloadScramble::unscrambledFileIsLowered()
{
    QFETCH(int, amount);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, restored);
    QCOMPARE(TestLessonPayloadScramble::restored(payload, quint8(amount)).toHex(' '), restored.toHex(' '));
}

void TestLessonPayloadScramble::amountsOutsideTheByteRangeChangeNothing_data()
{
    QTest::addColumn<int>("amount");
    QTest::newRow("0") << 0;
    QTest::newRow("129") << 129;
    QTest::newRow("255") << 255;
}

void TestLessonPayloadScramble::amountsOutsideTheByteRangeChangeNothing()
{
    QFETCH(int, amount);
    const QByteArray payload = QByteArray::fromHex("0510ff");
    QCOMPARE(scrambled(payload, quint8(amount)), payload);
    QCOMPARE(restored(payload, quint8(amount)), payload);
}

void TestLessonPayloadScramble::onlyTheFirstTwoBytesChange()
{
    const QByteArray payload = QByteArray::fromHex("0102030405060708");
    const QByteArray written = scrambled(payload, 100);
    QCOMPARE(written.mid(2), payload.mid(2));
    QCOMPARE(restored(QByteArray::fromHex("c8c8c8c8"), 100).mid(2), QByteArray::fromHex("c8c8"));
}

QTEST_GUILESS_MAIN(TestLessonPayloadScramble)
#include "TestLessonPayloadScramble.moc"
