/*
 * Checks PageCipher against fixed expected bytes, compared as hex. paddedPassphrase and deriveKey
 * turn a passphrase into a key, pageIv and pageKey give the secrets for one page, and encrypt,
 * decrypt and decryptHead change a buffer in place. The key-derivation cases feed the later ones:
 * the cipher cases use the key that deriveKey makes from "abc", and pageKey starts from that same
 * key. Other cases check block-aligned prefixes of a page, a refused partial block, and secrets
 * kept by a long-lived cipher across kCachedPages. The last checks that decryptHead follows a
 * change in the ciphertext instead of answering from memory.
 */
#include "db/PageCipher.h"

#include <QCryptographicHash>
#include <QtTest>

#include <cstring>

// Known answers computed outside the program (Python's hashlib, the openssl command).
class TestPageCipher : public QObject
{
    Q_OBJECT
private slots:
    void paddingString();
    void derivedKey_data();
    void derivedKey();
    void pageIv_data();
    void pageIv();
    void pageKey_data();
    void pageKey();
    void encryptsPage_data();
    void encryptsPage();
    void decryptsAnyPrefixOfAPage_data();
    void decryptsAnyPrefixOfAPage();
    void refusesPartialBlocks();
    void keptPageSecretsMatchFreshOnes_data();
    void keptPageSecretsMatchFreshOnes();
    void headFollowsChangedCiphertext_data();
    void headFollowsChangedCiphertext();

private:
    static QByteArray transformed(PageCipher &cipher, quint32 page, QByteArray data, bool encrypting);
    static QByteArray bytes(const unsigned char *data, std::size_t size);
    static PageCipher::Key keyFromHex(const char *hex);
    static QByteArray pattern(int size);
    // The one salt given to every cipher and page key in these tests.
    static const PageCipher::Salt kSalt;
};

const PageCipher::Salt TestPageCipher::kSalt = {0x01, 0x02, 0x03, 0x04};

QByteArray TestPageCipher::bytes(const unsigned char *data, std::size_t size)
{
    // Copies the raw bytes into a QByteArray so that they can be compared through toHex.
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size));
}

PageCipher::Key TestPageCipher::keyFromHex(const char *hex)
{
    // Copies at most the key's size; shorter input leaves the remaining bytes zero, and longer
    // input is cut.
    const QByteArray raw = QByteArray::fromHex(hex);
    PageCipher::Key key{};
    std::memcpy(key.data(), raw.constData(), qMin<std::size_t>(key.size(), raw.size()));
    return key;
}

QByteArray TestPageCipher::pattern(int size)
{
    QByteArray data(size, '\0');
    // Byte i is i mod 251, so pattern(n) is also the first n bytes of any longer pattern; the
    // prefix and head checks compare against shorter patterns on that basis.
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>(i % 251);
    return data;
}

void TestPageCipher::paddingString()
{
    // A null passphrase of length 0 yields the 32-byte padding on its own; the rows of derivedKey
    // show a passphrase's bytes followed by as much of this padding as fits.
    const PageCipher::Key padded = PageCipher::paddedPassphrase(nullptr, 0);
    QCOMPARE(bytes(padded.data(), padded.size()).toHex(),
             QByteArray("28bf4e5e4e758a4164004e56fffa01082e2e00b6d0683e802f0ca9fe6453697a"));
}

void TestPageCipher::derivedKey_data()
{
    QTest::addColumn<QByteArray>("passphrase");
    QTest::addColumn<QByteArray>("padded");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("abc") << QByteArray("abc")
                         << QByteArray("61626328bf4e5e4e758a4164004e56fffa01082e2e00b6d0683e802f0ca9fe64")
                         << QByteArray("73f594ac482dbc847deec2fcd73a10e8437956167592b8b29042df8e8897c621");
    // 27 passphrase bytes plus 5 padding bytes make the 32-byte block.
    QTest::newRow("27 bytes take 5 padding bytes")
        << QByteArray("0123456789abcdefghijklmnopq")
        << QByteArray("303132333435363738396162636465666768696a6b6c6d6e6f707128bf4e5e4e")
        << QByteArray("1664939b9428ae115b77a2f3ef6be301fc1777e55366c5982776a0549234c5bb");
    // The three below share their first 32 bytes and so their key.
    QTest::newRow("32 bytes take no padding")
        << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345")
        << QByteArray("4142434445464748494a4b4c4d4e4f505152535455565758595a303132333435")
        << QByteArray("1fd25c7268187ccd17cc0df8066112a83ef836c4dc143036754f2efea532b75c");
    QTest::newRow("longer, first variant")
        << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345-one")
        << QByteArray("4142434445464748494a4b4c4d4e4f505152535455565758595a303132333435")
        << QByteArray("1fd25c7268187ccd17cc0df8066112a83ef836c4dc143036754f2efea532b75c");
    QTest::newRow("longer, second variant")
        << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345-two")
        << QByteArray("4142434445464748494a4b4c4d4e4f505152535455565758595a303132333435")
        << QByteArray("1fd25c7268187ccd17cc0df8066112a83ef836c4dc143036754f2efea532b75c");
}

void TestPageCipher::derivedKey()
{
    QFETCH(QByteArray, passphrase);
    QFETCH(QByteArray, padded);
    QFETCH(QByteArray, key);
    // The padded block and the derived key are checked separately, so a mismatch shows which stage
    // differs.
    const PageCipher::Key block = PageCipher::paddedPassphrase(passphrase.constData(), passphrase.size());
    QCOMPARE(bytes(block.data(), block.size()).toHex(), padded);
    PageCipher::Key derived{};
    QVERIFY(PageCipher::deriveKey(passphrase.constData(), passphrase.size(), derived));
    QCOMPARE(bytes(derived.data(), derived.size()).toHex(), key);
}

void TestPageCipher::pageIv_data()
{
    QTest::addColumn<quint32>("page");
    QTest::addColumn<QByteArray>("iv");
    QTest::newRow("1") << 1u << QByteArray("20d7420f9c37a35dca6fe92a1c6999a9");
    QTest::newRow("2") << 2u << QByteArray("b2547aac5270eef583e1d267a725d988");
    QTest::newRow("3") << 3u << QByteArray("a58ce66f7d76cb8ce976ddb2557499de");
    QTest::newRow("52773 (negative Schrage step)") << 52773u << QByteArray("c714aa900d233e6e2adc16c3060c5149");
    QTest::newRow("1000000") << 1000000u << QByteArray("0dd3722506433c6723c063501ed18462");
}

void TestPageCipher::pageIv()
{
    QFETCH(quint32, page);
    QFETCH(QByteArray, iv);
    PageCipher::Iv actual{};
    // Each expected IV is 32 hex digits, so pageIv must fill 16 bytes.
    QVERIFY(PageCipher::pageIv(page, actual));
    QCOMPARE(bytes(actual.data(), actual.size()).toHex(), iv);
}

void TestPageCipher::pageKey_data()
{
    QTest::addColumn<quint32>("page");
    QTest::addColumn<QByteArray>("pageKey");
    QTest::newRow("1") << 1u << QByteArray("9e667a9424297bda0115049f4c65d08d5e9175c915a5da1de37cb426c42eb9e6");
    QTest::newRow("2") << 2u << QByteArray("11e5793f51b40fc9d4ccdf869f7217545df002b20f70c8ec8a326359e221db80");
}

void TestPageCipher::pageKey()
{
    QFETCH(quint32, page);
    QFETCH(QByteArray, pageKey);
    // The key derived from "abc" in derivedKey, so pageKey is checked on the same chain that
    // encryptsPage uses.
    const PageCipher::Key key = keyFromHex("73f594ac482dbc847deec2fcd73a10e8437956167592b8b29042df8e8897c621");
    PageCipher::Key actual{};
    QVERIFY(PageCipher::pageKey(key, page, kSalt, actual));
    QCOMPARE(bytes(actual.data(), actual.size()).toHex(), pageKey);
}

void TestPageCipher::encryptsPage_data()
{
    QTest::addColumn<quint32>("page");
    QTest::addColumn<QByteArray>("head");
    // Only the first 16 bytes are listed, while the hash pins the whole encrypted 1024-byte page.
    QTest::addColumn<QByteArray>("sha256");
    QTest::newRow("1") << 1u << QByteArray("e6e0931e4bca00097934b9cc78674f12")
                       << QByteArray("0e7202800bbde7cd1ebcb81e1500e684d8f87f7d4fcf0612154d789aa47aa256");
    QTest::newRow("2") << 2u << QByteArray("be591667d22fb11fba612ccfde1c775b")
                       << QByteArray("865264c2f36890ab910fdf7bcda1e04d48bcab07899bae46cc8294a01bc7a32a");
}

void TestPageCipher::encryptsPage()
{
    QFETCH(quint32, page);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, sha256);
    PageCipher::Key key{};
    QVERIFY(PageCipher::deriveKey("abc", 3, key));
    PageCipher cipher(key, kSalt);
    const QByteArray plain = pattern(1024);
    QByteArray data = plain;
    QVERIFY(cipher.encrypt(page, reinterpret_cast<unsigned char *>(data.data()), data.size()));
    // Encryption works in place and adds no bytes.
    QCOMPARE(data.size(), plain.size());
    QCOMPARE(data.left(16).toHex(), head);
    QCOMPARE(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex(), sha256);
    // Decrypting with the same page number must give back the plain pattern.
    QVERIFY(cipher.decrypt(page, reinterpret_cast<unsigned char *>(data.data()), data.size()));
    QCOMPARE(data, plain);
}

void TestPageCipher::decryptsAnyPrefixOfAPage_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("header fields") << 48;
    QTest::newRow("smallest page") << 512;
    QTest::newRow("whole page") << 4096;
    // 8192 bytes run past the 4096-byte page into the 'z' filler, whose decryption is not
    // compared.
    QTest::newRow("guessed page larger than the real one") << 8192;
}

void TestPageCipher::decryptsAnyPrefixOfAPage()
{
    QFETCH(int, length);
    PageCipher::Key key{};
    QVERIFY(PageCipher::deriveKey("abc", 3, key));
    PageCipher cipher(key, kSalt);
    const QByteArray plain = pattern(4096);
    QByteArray file = plain;
    QVERIFY(cipher.encrypt(1, reinterpret_cast<unsigned char *>(file.data()), file.size()));
    // Pads the file to 8192 bytes so that every prefix length can be cut from it.
    file += QByteArray(8192 - file.size(), 'z');
    QByteArray prefix = file.left(length);
    QVERIFY(cipher.decrypt(1, reinterpret_cast<unsigned char *>(prefix.data()), prefix.size()));
    // Example: with length 8192, only the first 4096 decrypted bytes must match; with length 48,
    // all 48 must.
    const int valid = qMin(length, plain.size());
    QCOMPARE(prefix.left(valid), plain.left(valid));
}

void TestPageCipher::refusesPartialBlocks()
{
    PageCipher::Key key{};
    QVERIFY(PageCipher::deriveKey("abc", 3, key));
    PageCipher cipher(key, kSalt);
    QByteArray data = pattern(100);
    // 100 bytes are six 16-byte blocks plus 4 bytes; encrypt must fail and leave the buffer
    // untouched.
    QVERIFY(!cipher.encrypt(1, reinterpret_cast<unsigned char *>(data.data()), data.size()));
    QCOMPARE(data, pattern(100));
}

// Takes the data by value so the caller's buffer is not changed, and returns an empty array on
// failure, which callers check.
QByteArray TestPageCipher::transformed(PageCipher &cipher, quint32 page, QByteArray data, bool encrypting)
{
    unsigned char *bytes = reinterpret_cast<unsigned char *>(data.data());
    const bool ok = encrypting ? cipher.encrypt(page, bytes, data.size()) : cipher.decrypt(page, bytes, data.size());
    return ok ? data : QByteArray();
}

void TestPageCipher::keptPageSecretsMatchFreshOnes_data()
{
    QTest::addColumn<quint32>("page");
    const quint32 bound = PageCipher::kCachedPages;
    // Pages on both sides of kCachedPages, plus one far beyond it.
    for (quint32 page : {1u, 2u, bound - 1, bound, bound + 1, 1000000u})
        QTest::addRow("%u", page) << page;
}

// One long-lived cipher goes through the page, a page sharing its place among the kept secrets and the
// page again; each answer must be what a cipher that never saw another page gives.
void TestPageCipher::keptPageSecretsMatchFreshOnes()
{
    QFETCH(quint32, page);
    PageCipher::Key key{};
    QVERIFY(PageCipher::deriveKey("abc", 3, key));
    PageCipher longLived(key, kSalt);
    const QByteArray plain = pattern(1024);
    // rival is kCachedPages pages further on and, as described above, shares page's place among
    // the kept secrets.
    const quint32 rival = page + PageCipher::kCachedPages;
    for (quint32 visited :
         {page, rival, page, page > PageCipher::kCachedPages ? page - PageCipher::kCachedPages : 1u, page}) {
        // A new cipher for each visit, which has never seen another page, gives the reference
        // answer.
        PageCipher fresh(key, kSalt);
        const QByteArray expected = transformed(fresh, visited, plain, true);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(transformed(longLived, visited, plain, true).toHex(), expected.toHex());
        // Decrypting the reference ciphertext must also go through the long-lived cipher's kept
        // secrets.
        QCOMPARE(transformed(longLived, visited, expected, false), plain);
    }
}

void TestPageCipher::headFollowsChangedCiphertext_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("changedByte");
    // Each row changes one byte inside the first length bytes: at the start, at the end or in
    // between.
    QTest::newRow("change counter, counter block changed") << 48 << 24;
    QTest::newRow("change counter, first block changed") << 48 << 0;
    QTest::newRow("change counter, last block changed") << 48 << 47;
    QTest::newRow("header, byte beyond the first read changed") << 112 << 100;
    QTest::newRow("largest head, last byte changed") << 512 << 511;
}

// Page 1's head is decrypted, then read again with one ciphertext byte changed, as after a commit of
// another connection; the answer must be the fresh decryption, never the remembered one.
void TestPageCipher::headFollowsChangedCiphertext()
{
    QFETCH(int, length);
    QFETCH(int, changedByte);
    PageCipher::Key key{};
    QVERIFY(PageCipher::deriveKey("abc", 3, key));
    PageCipher cipher(key, kSalt);
    QByteArray page = transformed(cipher, 1, pattern(4096), true);

    QByteArray head = page.left(length);
    // A full head and then a shorter 32-byte head are decrypted first, so the cipher has already
    // read page 1 when the ciphertext changes.
    QVERIFY(cipher.decryptHead(reinterpret_cast<unsigned char *>(head.data()), head.size()));
    QCOMPARE(head, pattern(length));
    QByteArray shorter = page.left(32);
    QVERIFY(cipher.decryptHead(reinterpret_cast<unsigned char *>(shorter.data()), shorter.size()));
    QCOMPARE(shorter, pattern(32));

    // Changes the bits of one ciphertext byte, as a commit by another connection would.
    page[changedByte] = static_cast<char>(page[changedByte] ^ 0x5a);
    PageCipher fresh(key, kSalt);
    // Decrypted by a cipher that has never read page 1, so it cannot rely on anything remembered.
    const QByteArray expected = transformed(fresh, 1, page.left(length), false);
    head = page.left(length);
    QVERIFY(cipher.decryptHead(reinterpret_cast<unsigned char *>(head.data()), head.size()));
    QCOMPARE(head.toHex(), expected.toHex());
    // Shows that the change reached the output, so the comparison above cannot pass on the old
    // plaintext.
    QVERIFY(head != pattern(length));
}

QTEST_APPLESS_MAIN(TestPageCipher)
#include "TestPageCipher.moc"
