/*
 * Encrypts database pages. deriveKey pads the passphrase and hashes it repeatedly into the file
 * key, and pageKey and pageIv turn that key, the page number and the salt into each page's AES key
 * and IV. A PageCipher caches those pairs in a table with one slot per page number modulo
 * kCachedPages (secretsOf). transform runs AES-256-CBC without padding, in place, through one
 * reused EVP context. decryptHead also remembers page 1's latest head, and key material is wiped
 * with OPENSSL_cleanse once it is no longer needed.
 */
#include "PageCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace
{
// ISO 32000-1, 7.6.3.3, algorithm 2, step a.
const PageCipher::Key kPasswordPadding = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                          0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                          0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
const int kDerivationRounds = 4002;
// This is only a counter read by derivedKeys, so relaxed ordering is enough: no other data is
// published through it.
std::atomic<std::uint64_t> g_derivedKeyCount{0};

// Fetched once: OpenSSL 3 looks algorithms up by name, which is too slow to repeat for every page.
struct Algorithms
{
    // Any fetch may yield null. digest and transform test for that, so a missing algorithm turns
    // into a false result.
    Algorithms()
        : sha256(EVP_MD_fetch(nullptr, "SHA2-256", nullptr))
        , md5(EVP_MD_fetch(nullptr, "MD5", nullptr))
        , aes(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr))
    {
    }
    ~Algorithms()
    {
        EVP_MD_free(sha256);
        EVP_MD_free(md5);
        EVP_CIPHER_free(aes);
    }
    Algorithms(const Algorithms &) = delete;
    Algorithms &operator=(const Algorithms &) = delete;

    EVP_MD *sha256;
    EVP_MD *md5;
    EVP_CIPHER *aes;
};

const Algorithms &algorithms()
{
    // A function-local static is built once even when several threads call this first. It is freed
    // at process exit.
    static const Algorithms instance;
    return instance;
}

bool digest(const EVP_MD *md, const void *data, std::size_t length, unsigned char *out)
{
    // EVP_Digest hashes all of data before writing out, which lets deriveKey pass the same buffer
    // as input and output.
    return md && EVP_Digest(data, length, out, nullptr, md, nullptr) == 1;
}

void storeLittleEndian(std::uint32_t value, unsigned char *out)
{
    // Shifts fix the byte order whatever the host's, so 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (8 * i));
}
} // namespace

std::uint64_t PageCipher::derivedKeys()
{
    return g_derivedKeyCount.load(std::memory_order_relaxed);
}

PageCipher::Key PageCipher::paddedPassphrase(const void *passphrase, std::size_t length)
{
    Key block;
    // A 5-byte passphrase keeps its 5 bytes followed by the first 27 padding bytes. A 40-byte one
    // keeps only its first 32. The taken > 0 test lets passphrase be null when length is 0.
    const std::size_t taken = length < kKeySize ? length : kKeySize;
    if (taken > 0)
        std::memcpy(block.data(), passphrase, taken);
    std::memcpy(block.data() + taken, kPasswordPadding.data(), kKeySize - taken);
    return block;
}

bool PageCipher::deriveKey(const void *passphrase, std::size_t length, Key &key)
{
    // The count rises before the work, so a derivation that fails is counted too.
    g_derivedKeyCount.fetch_add(1, std::memory_order_relaxed);
    Key digestValue = paddedPassphrase(passphrase, length);
    bool ok = true;
    // Each round hashes the 32-byte value into itself, and the loop stops at the first failed
    // digest. key is written only after every round succeeded.
    for (int round = 0; round < kDerivationRounds && ok; ++round)
        ok = digest(algorithms().sha256, digestValue.data(), digestValue.size(), digestValue.data());
    if (ok)
        key = digestValue;
    OPENSSL_cleanse(digestValue.data(), digestValue.size());
    return ok;
}

bool PageCipher::pageIv(std::uint32_t page, Iv &iv)
{
    // Schrage's method keeps 40692 * z mod 2147483399 inside 32-bit arithmetic.
    std::int32_t z = static_cast<std::int32_t>(page + 1u);
    unsigned char block[16];
    for (int step = 0; step < 4; ++step) {
        z = 40692 * (z % 52774) - 3791 * (z / 52774);
        if (z < 0)
            z += 2147483399;
        // Four 32-bit steps fill the 16-byte block, and its MD5, also 16 bytes, becomes the IV.
        storeLittleEndian(static_cast<std::uint32_t>(z), block + 4 * step);
    }
    return digest(algorithms().md5, block, sizeof block, iv.data());
}

bool PageCipher::pageKey(const Key &key, std::uint32_t page, const Salt &salt, Key &pageKey)
{
    // The block is 32 + 4 + 4 = 40 bytes; it is wiped after hashing because it holds the file key.
    unsigned char block[kKeySize + 4 + kSaltSize];
    std::memcpy(block, key.data(), kKeySize);
    storeLittleEndian(page, block + kKeySize);
    std::memcpy(block + kKeySize + 4, salt.data(), kSaltSize);
    const bool ok = digest(algorithms().sha256, block, sizeof block, pageKey.data());
    OPENSSL_cleanse(block, sizeof block);
    return ok;
}

// Every cache slot starts with page 0, the empty mark. m_context may be null, which transform
// checks before use.
PageCipher::PageCipher(const Key &key, const Salt &salt)
    : m_key(key)
    , m_salt(salt)
    , m_context(EVP_CIPHER_CTX_new())
    , m_secrets(kCachedPages)
{
}

PageCipher::~PageCipher()
{
    EVP_CIPHER_CTX_free(m_context);
    OPENSSL_cleanse(m_key.data(), m_key.size());
    OPENSSL_cleanse(m_secrets.data(), m_secrets.size() * sizeof(PageSecrets));
    OPENSSL_cleanse(m_headPlain.data(), m_headPlain.size());
}

bool PageCipher::hasKey(const Key &key, const Salt &salt) const
{
    // CRYPTO_memcmp's time does not depend on where the bytes differ.
    return CRYPTO_memcmp(m_key.data(), key.data(), kKeySize) == 0 &&
           CRYPTO_memcmp(m_salt.data(), salt.data(), kSaltSize) == 0;
}

bool PageCipher::encrypt(std::uint32_t page, unsigned char *data, std::size_t length)
{
    return transform(page, data, length, true);
}

bool PageCipher::decrypt(std::uint32_t page, unsigned char *data, std::size_t length)
{
    return transform(page, data, length, false);
}

bool PageCipher::decryptHead(unsigned char *data, std::size_t length)
{
    if (length > kHeadSize)
        return false;
    // CBC: equal ciphertext up to a block boundary gives equal plaintext up to it.
    if (length <= m_headLength && std::memcmp(data, m_headCipher.data(), length) == 0) {
        std::memcpy(data, m_headPlain.data(), length);
        return true;
    }
    // The length is cleared before the in-place decrypt, so a failed decrypt leaves no remembered
    // head to match. The ciphertext is copied first because data is about to be overwritten. For
    // example, a 96-byte read followed by a 48-byte read of the same leading bytes is answered
    // from m_headPlain.
    m_headLength = 0;
    std::memcpy(m_headCipher.data(), data, length);
    if (!transform(1, data, length, false))
        return false;
    std::memcpy(m_headPlain.data(), data, length);
    m_headLength = length;
    return true;
}

const PageCipher::PageSecrets *PageCipher::secretsOf(std::uint32_t page)
{
    // Pages 5 and 4101 share slot 5. The slot is marked empty before deriving, so a failed
    // derivation cannot leave another page's number on a half-written key.
    PageSecrets &slot = m_secrets[page % kCachedPages];
    if (page != 0 && slot.page == page)
        return &slot;
    slot.page = 0;
    if (!pageKey(m_key, page, m_salt, slot.key) || !pageIv(page, slot.iv))
        return nullptr;
    slot.page = page;
    return &slot;
}

bool PageCipher::transform(std::uint32_t page, unsigned char *data, std::size_t length, bool encrypting)
{
    // Padding is off, so only whole 16-byte blocks can pass. EVP_CipherUpdate takes an int length.
    if (!m_context || !algorithms().aes || length % 16 != 0 || length > INT_MAX)
        return false;
    // The cipher is set on the context once; later pages only change key, IV and direction, which
    // spares OpenSSL rebuilding its cipher state for every page.
    if (!m_contextReady)
        m_contextReady = EVP_CipherInit_ex2(m_context, algorithms().aes, nullptr, nullptr, 1, nullptr) == 1 &&
                         EVP_CIPHER_CTX_set_padding(m_context, 0) == 1;
    // The pointer refers to a cache slot and stays valid until that slot is derived for another
    // page.
    const PageSecrets *secrets = m_contextReady ? secretsOf(page) : nullptr;
    int written = 0;
    // Passing a null cipher keeps the one already set and changes only key, IV and direction. With
    // padding off and whole blocks, EVP_CipherUpdate must write the full length at once.
    return secrets &&
           EVP_CipherInit_ex2(m_context, nullptr, secrets->key.data(), secrets->iv.data(), encrypting ? 1 : 0,
                              nullptr) == 1 &&
           EVP_CipherUpdate(m_context, data, &written, data, static_cast<int>(length)) == 1 &&
           written == static_cast<int>(length);
}
