#!/usr/bin/env python3
"""Encrypts or decrypts a whole question-bank file page by page, without the program's code.

The tests use it as an independent second implementation of the page format:
hashlib for SHA-256 and MD5, OpenSSL's libcrypto (through ctypes) for AES-256-CBC.
One openssl command per page cost a process start per page: a minute for a bank of
small pages.

    pagecrypt.py encrypt|decrypt --passphrase-hex HEX --salt-hex HEX --page-size N SOURCE TARGET
    pagecrypt.py vectors --passphrase-hex HEX --salt-hex HEX PAGE...
"""

import argparse
import ctypes
import ctypes.util
import hashlib
import sys

# ISO 32000-1, 7.6.3.3, algorithm 2, step a.
PASSWORD_PADDING = bytes.fromhex("28bf4e5e4e758a4164004e56fffa01082e2e00b6d0683e802f0ca9fe6453697a")
DERIVATION_ROUNDS = 4002
SCHRAGE_MODULUS = 2147483399


def derive_key(passphrase: bytes) -> bytes:
    block = (passphrase[:32] + PASSWORD_PADDING)[:32]
    digest = block
    for _ in range(DERIVATION_ROUNDS):
        digest = hashlib.sha256(digest).digest()
    return digest


def truncating_divmod(a: int, b: int):
    quotient = abs(a) // b
    if a < 0:
        quotient = -quotient
    return quotient, a - quotient * b


def page_iv(page: int) -> bytes:
    z = page + 1
    if z >= 2**31:
        z -= 2**32
    block = b""
    for _ in range(4):
        quotient, remainder = truncating_divmod(z, 52774)
        z = 40692 * remainder - 3791 * quotient
        if z < 0:
            z += SCHRAGE_MODULUS
        block += z.to_bytes(4, "little")
    return hashlib.md5(block).digest()


def page_key(key: bytes, salt: bytes, page: int) -> bytes:
    return hashlib.sha256(key + page.to_bytes(4, "little") + salt).digest()


def load_libcrypto():
    for name in ("libcrypto.so.3", ctypes.util.find_library("crypto")):
        if name:
            try:
                library = ctypes.CDLL(name)
                break
            except OSError:
                continue
    else:
        sys.exit("OpenSSL's libcrypto was not found")
    library.EVP_CIPHER_CTX_new.restype = ctypes.c_void_p
    library.EVP_CIPHER_CTX_free.argtypes = [ctypes.c_void_p]
    library.EVP_aes_256_cbc.restype = ctypes.c_void_p
    library.EVP_CipherInit_ex.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p,
                                          ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int]
    library.EVP_CIPHER_CTX_set_padding.argtypes = [ctypes.c_void_p, ctypes.c_int]
    library.EVP_CipherUpdate.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_int),
                                         ctypes.c_char_p, ctypes.c_int]
    return library


LIBCRYPTO = load_libcrypto()


def transform_page(key: bytes, salt: bytes, page: int, data: bytes, decrypt: bool) -> bytes:
    context = LIBCRYPTO.EVP_CIPHER_CTX_new()
    try:
        if not LIBCRYPTO.EVP_CipherInit_ex(context, LIBCRYPTO.EVP_aes_256_cbc(), None, page_key(key, salt, page),
                                           page_iv(page), 0 if decrypt else 1):
            sys.exit("AES-256-CBC could not be set up")
        LIBCRYPTO.EVP_CIPHER_CTX_set_padding(context, 0)
        out = ctypes.create_string_buffer(len(data))
        written = ctypes.c_int(0)
        if not LIBCRYPTO.EVP_CipherUpdate(context, out, ctypes.byref(written), data, len(data)) \
                or written.value != len(data):
            sys.exit("page %d could not be transformed" % page)
        return out.raw
    finally:
        LIBCRYPTO.EVP_CIPHER_CTX_free(context)


def transform_file(args, decrypt: bool):
    key = derive_key(bytes.fromhex(args.passphrase_hex))
    salt = bytes.fromhex(args.salt_hex)
    with open(args.source, "rb") as source:
        data = source.read()
    if len(data) % args.page_size != 0:
        sys.exit("file size %d is not a multiple of the page size %d" % (len(data), args.page_size))
    pages = [data[offset:offset + args.page_size] for offset in range(0, len(data), args.page_size)]
    out = b"".join(transform_page(key, salt, index + 1, page, decrypt) for index, page in enumerate(pages))
    with open(args.target, "wb") as target:
        target.write(out)


def print_vectors(args):
    passphrase = bytes.fromhex(args.passphrase_hex)
    key = derive_key(passphrase)
    print("padded", (passphrase[:32] + PASSWORD_PADDING)[:32].hex())
    print("key", key.hex())
    for page in args.pages:
        print("page", page, "iv", page_iv(page).hex(), "key", page_key(key, bytes.fromhex(args.salt_hex), page).hex())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("action", choices=["encrypt", "decrypt", "vectors"])
    parser.add_argument("--passphrase-hex", required=True)
    parser.add_argument("--salt-hex", required=True)
    parser.add_argument("--page-size", type=int, default=4096)
    parser.add_argument("rest", nargs="*")
    args = parser.parse_intermixed_args()
    if args.action == "vectors":
        args.pages = [int(page) for page in args.rest]
        print_vectors(args)
        return
    if len(args.rest) != 2:
        sys.exit("encrypt and decrypt take a source and a target file")
    args.source, args.target = args.rest
    transform_file(args, args.action == "decrypt")


if __name__ == "__main__":
    main()
