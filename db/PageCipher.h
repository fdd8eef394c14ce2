#ifndef PAGECIPHER_H
#define PAGECIPHER_H

#include <array>
#include <cstddef>
#include <cstdint>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

// The page encryption of question-bank files: AES-256-CBC over each whole page, with a key and an IV
// derived from the page number, so every page can be read and written on its own and an encrypted
// file keeps the size and layout of the plain one. One object holds the key of one database file;
// it is not thread-safe (its owner, a file of one serialized connection, never calls it twice at once).
class PageCipher
{
public:
    static constexpr std::size_t kKeySize = 32;
    static constexpr std::size_t kSaltSize = 4;
    static constexpr std::size_t kIvSize = 16;
    using Key = std::array<unsigned char, kKeySize>;
    using Salt = std::array<unsigned char, kSaltSize>;
    using Iv = std::array<unsigned char, kIvSize>;

    // The passphrase's first 32 bytes, completed by the head of the PDF password padding string.
    static Key paddedPassphrase(const void *passphrase, std::size_t length);
    // 4002 rounds of SHA-256 starting from the padded passphrase; false only if the digest fails.
    static bool deriveKey(const void *passphrase, std::size_t length, Key &key);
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

private:
    bool transform(std::uint32_t page, unsigned char *data, std::size_t length, bool encrypting);

    Key m_key;
    Salt m_salt;
    EVP_CIPHER_CTX *m_context;
};

#endif // PAGECIPHER_H
