#ifndef PAGECIPHER_H
#define PAGECIPHER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

// The page encryption of question-bank files: AES-256-CBC over each whole page, with a key and an IV
// derived from the page number, so every page can be read and written on its own and an encrypted
// file keeps the size and layout of the plain one. One object holds the key of one database file;
// it is not thread-safe (its owner, a file of one serialized connection, never calls it twice at once).
// Deriving a page's key and IV costs more than the AES over the page, and the engine reads the same
// pages again and again, so the derived pairs of recent pages are kept (wiped with the key).
class PageCipher
{
public:
    static constexpr std::size_t kKeySize = 32;
    static constexpr std::size_t kSaltSize = 4;
    static constexpr std::size_t kIvSize = 16;
    // Pages whose key and IV are kept: page p shares its place with p + kCachedPages.
    static constexpr std::uint32_t kCachedPages = 4096;
    // The most of page 1's head that readHead remembers: the engine's sub-page reads lie inside it.
    static constexpr std::size_t kHeadSize = 512;
    using Key = std::array<unsigned char, kKeySize>;
    using Salt = std::array<unsigned char, kSaltSize>;
    using Iv = std::array<unsigned char, kIvSize>;

    // The passphrase's first 32 bytes, completed by the head of the PDF password padding string.
    static Key paddedPassphrase(const void *passphrase, std::size_t length);
    // 4002 rounds of SHA-256 starting from the padded passphrase; false only if the digest fails.
    static bool deriveKey(const void *passphrase, std::size_t length, Key &key);
    // How many keys this process has derived so far. Each costs thousands of digests, so a wait
    // that tries a bank again and again must derive its key once, not at every try: a benchmark
    // and the tests read this to see it. Any thread.
    static std::uint64_t derivedKeys();
    // MD5 of four steps of L'Ecuyer's second generator seeded with page + 1.
    static bool pageIv(std::uint32_t page, Iv &iv);
    // SHA-256 of the file key, the page number (little-endian) and the salt.
    static bool pageKey(const Key &key, std::uint32_t page, const Salt &salt, Key &pageKey);

    PageCipher(const Key &key, const Salt &salt);
    ~PageCipher();
    PageCipher(const PageCipher &) = delete;
    PageCipher &operator=(const PageCipher &) = delete;

    bool hasKey(const Key &key, const Salt &salt) const;

    // Transform length bytes (a multiple of 16) in place as page number page. A shorter or longer
    // length than the real page is allowed: CBC makes the leading bytes come out right either way.
    bool encrypt(std::uint32_t page, unsigned char *data, std::size_t length);
    bool decrypt(std::uint32_t page, unsigned char *data, std::size_t length);
    // Decrypts the first length bytes of page 1 in place (length a multiple of 16, at most kHeadSize).
    // The engine reads the change counter there before every statement; while the ciphertext is the
    // one decrypted last time, the plaintext remembered then is the answer.
    bool decryptHead(unsigned char *data, std::size_t length);

private:
    struct PageSecrets
    {
        std::uint32_t page = 0; // 0: empty, the engine has no page 0
        Key key;
        Iv iv;
    };

    bool transform(std::uint32_t page, unsigned char *data, std::size_t length, bool encrypting);
    const PageSecrets *secretsOf(std::uint32_t page);

    Key m_key;
    Salt m_salt;
    EVP_CIPHER_CTX *m_context;
    bool m_contextReady = false;
    std::vector<PageSecrets> m_secrets;
    std::array<unsigned char, kHeadSize> m_headCipher;
    std::array<unsigned char, kHeadSize> m_headPlain;
    std::size_t m_headLength = 0;
};

#endif // PAGECIPHER_H
