/*
 * Checks the writer and reader of the first-two-byte scramble on bare byte arrays, each case built
 * as a QByteArray and handed to the payload functions by pointer and length. Fixed rows pin down
 * the stored bytes for chosen inputs. An exhaustive pass over all 65,536 two-byte pairs ties the
 * writer's refusals to what the reader can actually produce. Smaller cases cover a reader given
 * unscrambled bytes, amounts outside 1 to 128 and the untouched tail.
 */
#include "video/LessonPacketScramble.h"

#include <QtTest>

// Both directions of the lesson packet scramble on bare payloads: the writer stores first bytes
// that the reader's fixed rule gives back exactly, or refuses the packet. The bytes after a payload
// are FFmpeg's zero padding, which the payload functions are never given: a one-byte payload
// behaves as if byte 1 were zero.
class TestLessonPayloadScramble : public QObject
{
    Q_OBJECT
private slots:
    void writtenAndRestored_data();
    void writtenAndRestored();
    void everyPairThatCanComeBackDoes_data();
    void everyPairThatCanComeBackDoes();
    void unscrambledFileIsLowered_data();
    void unscrambledFileIsLowered();
    void amountsOutsideTheByteRangeChangeNothing_data();
    void amountsOutsideTheByteRangeChangeNothing();
    void onlyTheFirstTwoBytesChange();

private:
    static QByteArray scrambled(QByteArray payload, quint8 amount);
    static QByteArray restored(QByteArray payload, quint8 amount);
};

// Takes the payload by value, so the caller's array keeps its bytes: data() gives this copy its
// own buffer before the writer changes it. The writer's yes-or-no answer is dropped here; tests
// that need it call scrambleLessonPayload directly.
QByteArray TestLessonPayloadScramble::scrambled(QByteArray payload, quint8 amount)
{
    scrambleLessonPayload(reinterpret_cast<quint8 *>(payload.data()), payload.size(), amount);
    return payload;
}

// The same by-value copy as scrambled, run through the reader instead.
QByteArray TestLessonPayloadScramble::restored(QByteArray payload, quint8 amount)
{
    restoreLessonPayload(reinterpret_cast<quint8 *>(payload.data()), payload.size(), amount);
    return payload;
}

void TestLessonPayloadScramble::writtenAndRestored_data()
{
    QTest::addColumn<int>("amount");
    QTest::addColumn<QByteArray>("payload");
    // What the writer stores; null when no stored form comes back and the packet is refused.
    QTest::addColumn<QByteArray>("written");
    const auto hex = [](const char *text) { return QByteArray::fromHex(text); };
    // A null array marks a refused row, while the empty-payload row expects QByteArray(""), which
    // is empty but not null and so counts as kept.
    const QByteArray refused;
    // The installation's amount, 83 (0x53), on first bytes that lessons' streams begin with.
    QTest::newRow("00 00: H.264 length") << 83 << hex("0000") << hex("5353");
    QTest::newRow("00 7a: both raised, read back as a pair") << 83 << hex("007a") << hex("53cd");
    // With 83, 0xe2 + 0x53 passes 0xff, so byte 1 cannot be raised; the pair is stored plain with
    // byte 0 left at zero, which the reader takes as leaving byte 1 alone.
    QTest::newRow("00 e2: mono AAC, byte 0 kept zero") << 83 << hex("00e2") << hex("00e2");
    QTest::newRow("01 00") << 83 << hex("0100") << hex("5453");
    QTest::newRow("21 7a: stereo AAC, gain raised") << 83 << hex("217a") << hex("74cd");
    // 0xad + 0x53 = 0x100 does not fit a byte, so byte 1 cannot be raised, and with byte 0 not
    // zero the row expects a refusal.
    QTest::newRow("20 ad: gain above 255 - 83") << 83 << hex("20ad") << refused;
    QTest::newRow("7a 21") << 83 << hex("7a21") << hex("cd74");
    QTest::newRow("de 02: encoder's name element") << 83 << hex("de02") << refused;
    QTest::newRow("ff fb: MP3 frame") << 83 << hex("fffb") << refused;
    QTest::newRow("ac 00: byte 0 at 255 - 83") << 83 << hex("ac00") << hex("ff53");
    // A single byte is treated as if followed by 00: 0x07 + 0x53 = 0x5a, and since the padding
    // byte is not part of the array only one byte is written.
    QTest::newRow("one byte 07, zero padding after it") << 83 << hex("07") << hex("5a");
    QTest::newRow("one byte 7a") << 83 << hex("7a") << hex("cd");
    QTest::newRow("one byte e2") << 83 << hex("e2") << refused;
    QTest::newRow("empty payload") << 83 << QByteArray() << QByteArray("");
    QTest::newRow("amount 100: 05 c8, byte 1 above 255 - 100") << 100 << hex("05c8") << refused;
    QTest::newRow("amount 100: 00 c8") << 100 << hex("00c8") << hex("00c8");
    // 128 is the largest amount accepted: 0x7f + 0x80 = 0xff is the highest value either byte can
    // reach.
    QTest::newRow("amount 128: 7f 7f reaches ff ff") << 128 << hex("7f7f") << hex("ffff");
    QTest::newRow("amount 128: 80 80") << 128 << hex("8080") << refused;
    QTest::newRow("amount 1: 00 01") << 1 << hex("0001") << hex("0102");
    QTest::newRow("amount 1: ff ff") << 1 << hex("ffff") << refused;
}

void TestLessonPayloadScramble::writtenAndRestored()
{
    QFETCH(int, amount);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, written);
    QByteArray stored = payload;
    // The writer's return says whether the stored bytes will come back; lessonPayloadRestores must
    // give the same answer from the plain bytes alone, without writing anything.
    const bool kept = scrambleLessonPayload(reinterpret_cast<quint8 *>(stored.data()), stored.size(), quint8(amount));
    QCOMPARE(
        lessonPayloadRestores(reinterpret_cast<const quint8 *>(payload.constData()), payload.size(), quint8(amount)),
        kept);
    if (written.isNull()) {
        QVERIFY(!kept);
        QCOMPARE(stored.toHex(' '), payload.toHex(' '));
        return;
    }
    QVERIFY(kept);
    QCOMPARE(stored.toHex(' '), written.toHex(' '));
    // The stored form run through the reader must give the original payload back.
    QCOMPARE(restored(stored, quint8(amount)).toHex(' '), payload.toHex(' '));
}

void TestLessonPayloadScramble::everyPairThatCanComeBackDoes_data()
{
    QTest::addColumn<int>("amount");
    for (int amount : {1, 32, 83, 128})
        QTest::newRow(qPrintable(QString::number(amount))) << amount;
}

void TestLessonPayloadScramble::everyPairThatCanComeBackDoes()
{
    QFETCH(int, amount);
    // Builds the two-byte payload for a 16-bit value, high byte first, so 0x007a gives 00 7a.
    const auto pair = [](int value) {
        const char bytes[] = {char(value >> 8), char(value)};
        return QByteArray(bytes, 2);
    };
    // Which plain pairs some stored pair comes back to, by trying every stored pair on the reader.
    QVector<bool> reachable(0x10000, false);
    for (int stored = 0; stored < 0x10000; ++stored) {
        const QByteArray back = restored(pair(stored), quint8(amount));
        // Casting each byte to quint8 before shifting stops a char above 0x7f from sign-extending
        // into a negative index.
        reachable[quint8(back.at(0)) << 8 | quint8(back.at(1))] = true;
    }
    for (int plain = 0; plain < 0x10000; ++plain) {
        const QByteArray payload = pair(plain);
        QByteArray stored = payload;
        const bool kept = scrambleLessonPayload(reinterpret_cast<quint8 *>(stored.data()), 2, quint8(amount));
        // The failure's text is made only on a failure: 65,536 of them cost a minute under the sanitizer.
        if (kept != reachable.at(plain))
            QFAIL(qPrintable(payload.toHex(' ') + (kept ? " kept, never comes back" : " refused, could come back")));
        if (!kept)
            continue;
        QCOMPARE(restored(stored, quint8(amount)), payload);
        // Stored as it is only when nothing else comes back: a zero byte 0 before a byte 1 that
        // cannot be raised.
        if (stored == payload && !(plain >> 8 == 0 && (plain & 0xff) + amount > 0xff))
            QFAIL(qPrintable(payload.toHex(' ') + " stored plain although it could be scrambled"));
    }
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

// Runs the reader on bytes no writer produced, as in a file that was never scrambled; with 32,
// byte 0 at 0x21 is lowered to 0x01 while byte 1 at 0x10, below the amount, is kept.
void TestLessonPayloadScramble::unscrambledFileIsLowered()
{
    QFETCH(int, amount);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, restored);
    // The class name is needed because the fetched local named restored hides the static helper of
    // the same name.
    QCOMPARE(TestLessonPayloadScramble::restored(payload, quint8(amount)).toHex(' '), restored.toHex(' '));
}

void TestLessonPayloadScramble::amountsOutsideTheByteRangeChangeNothing_data()
{
    QTest::addColumn<int>("amount");
    // The functions must change nothing for 0 or anything above 128, in either direction;
    // quint8(amount) passes 255 through unchanged.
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
    // The reader also leaves every byte after the first two as it is, even bytes at or above the
    // amount, here 0xc8 = 200 against 100.
    QCOMPARE(restored(QByteArray::fromHex("c8c8c8c8"), 100).mid(2), QByteArray::fromHex("c8c8"));
}

QTEST_GUILESS_MAIN(TestLessonPayloadScramble)
#include "TestLessonPayloadScramble.moc"
