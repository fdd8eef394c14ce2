#include "CipherVfs.h"

#include "core/SecretSettings.h"
#include "db/PageCipher.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
const char kVfsName[] = "questionbank-cipher";
const int kMinPageSize = 512;
const int kMaxPageSize = 65536;
// The engine's lock page (PENDING_BYTE) is never journalled; its number marks a super-journal record.
const sqlite3_int64 kPendingByte = 0x40000000;
// Bytes per read of readFile: a few large reads rather than one per page.
const int kFileChunkBytes = 1 << 20;

// Where a rollback journal record stands while the engine reads or writes it field by field:
// page number (4 bytes, big-endian), page, checksum (4 bytes). The checksum sums every 200th byte of
// the page from page size - 200 down, plus a random seed; the file holds it over the ciphertext, the
// engine computes it over the plain page, and the difference of the two sums converts one into the other.
struct JournalCursor
{
    sqlite3_int64 pageNumberOffset = -1;
    std::uint32_t pageNumber = 0;
    sqlite3_int64 checksumOffset = -1;
    std::uint32_t checksumDelta = 0;
};

enum class FileRole { Database, Journal };

// Lives in the memory the engine allocates for each file (szOsFile); the default VFS's file follows it.
struct CipherFile
{
    sqlite3_file base;
    sqlite3_file *real = nullptr;
    FileRole role = FileRole::Database;
    // A journal's database file (closed after the journal), or the database itself; null for the
    // journal of a database that another VFS opened.
    CipherFile *database = nullptr;
    // Database only: the key once set, the encrypted copy of a page on its way to disk, and the lock
    // level, so the key cannot change under a transaction.
    std::unique_ptr<PageCipher> cipher;
    std::vector<unsigned char> buffer;
    int lockLevel = SQLITE_LOCK_NONE;
    // Database only: the connection copies pages (openForPageCopy), which it and its journal hold as
    // the disk does, ciphertext; page 1 alone, whose header the engine reads, goes through the cipher.
    bool copiesPages = false;
    // Journal only.
    JournalCursor reads;
    JournalCursor writes;
};

bool isPageSize(int amount)
{
    return amount >= kMinPageSize && amount <= kMaxPageSize && (amount & (amount - 1)) == 0;
}

std::uint32_t pageNumberAt(sqlite3_int64 offset, int pageSize)
{
    return static_cast<std::uint32_t>(offset / pageSize + 1);
}

std::uint32_t loadBigEndian(const void *data)
{
    const unsigned char *bytes = static_cast<const unsigned char *>(data);
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
           std::uint32_t(bytes[3]);
}

void storeBigEndian(std::uint32_t value, unsigned char *out)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

std::uint32_t sampledSum(const unsigned char *page, int pageSize)
{
    std::uint32_t sum = 0;
    for (int i = pageSize - 200; i > 0; i -= 200)
        sum += page[i];
    return sum;
}

bool isJournalledPage(std::uint32_t pageNumber, int pageSize)
{
    return pageNumber != 0 && pageNumber != kPendingByte / pageSize + 1;
}

CipherFile *cipherFile(sqlite3_file *file)
{
    return reinterpret_cast<CipherFile *>(file);
}

PageCipher *journalCipher(CipherFile *journal)
{
    return journal->database ? journal->database->cipher.get() : nullptr;
}

// A page that the file holds as the engine sees it: every page but the first of a page copy. Pages
// are keyed by their number alone, so its ciphertext is the page wherever it goes at that number:
// in another bank file, or in the journal, where a keyed connection writes that same ciphertext.
bool passesAsStored(const CipherFile *database, std::uint32_t pageNumber)
{
    return database && database->copiesPages && pageNumber != 1;
}

// Reads inside the first 512 bytes that are not whole pages: the header read when the connection
// opens and the 16-byte change-counter read at offset 24. Decrypting the file's head as page 1 gives
// them, as CBC decrypts any prefix of a page without the rest. The ciphertext is read every time, so
// a commit of another connection or process shows at once.
int readPageOneHead(CipherFile *self, unsigned char *out, int amount, sqlite3_int64 offset)
{
    unsigned char head[kMinPageSize];
    const int span = static_cast<int>((offset + amount + 15) / 16 * 16);
    int rc = self->real->pMethods->xRead(self->real, head, span, 0);
    if (rc == SQLITE_IOERR_SHORT_READ) {
        // Shorter than the fields asked for: no database yet, and the engine expects zeros.
        std::memset(out, 0, amount);
        return rc;
    }
    if (rc != SQLITE_OK)
        return rc;
    if (!self->cipher->decryptHead(head, span))
        rc = SQLITE_IOERR_READ;
    else
        std::memcpy(out, head + offset, amount);
    OPENSSL_cleanse(head, sizeof head);
    return rc;
}

int readDatabase(CipherFile *self, unsigned char *out, int amount, sqlite3_int64 offset)
{
    if (isPageSize(amount) && offset % amount == 0) {
        int rc = self->real->pMethods->xRead(self->real, out, amount, offset);
        if (passesAsStored(self, pageNumberAt(offset, amount)))
            return rc;
        // A short read is zero-filled; decrypting it anyway matches what a pager codec did, and the
        // leading bytes are right, which is all the engine uses of a page 1 read at a guessed size.
        if ((rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ) &&
            !self->cipher->decrypt(pageNumberAt(offset, amount), out, amount))
            rc = SQLITE_IOERR_READ;
        return rc;
    }
    if (offset >= 0 && offset + amount <= kMinPageSize)
        return readPageOneHead(self, out, amount, offset);
    return SQLITE_IOERR_READ;
}

int writeDatabase(CipherFile *self, const unsigned char *data, int amount, sqlite3_int64 offset)
{
    if (!isPageSize(amount) || offset % amount != 0)
        return SQLITE_IOERR_WRITE;
    if (passesAsStored(self, pageNumberAt(offset, amount)))
        return self->real->pMethods->xWrite(self->real, data, amount, offset);
    unsigned char *copy = self->buffer.data();
    std::memcpy(copy, data, amount);
    if (!self->cipher->encrypt(pageNumberAt(offset, amount), copy, amount))
        return SQLITE_IOERR_WRITE;
    return self->real->pMethods->xWrite(self->real, copy, amount, offset);
}

int readJournal(CipherFile *self, PageCipher *cipher, unsigned char *out, int amount, sqlite3_int64 offset)
{
    JournalCursor &cursor = self->reads;
    int rc = self->real->pMethods->xRead(self->real, out, amount, offset);
    if (rc != SQLITE_OK) {
        cursor = JournalCursor();
        return rc;
    }
    if (amount == 4 && offset == cursor.checksumOffset) {
        storeBigEndian(loadBigEndian(out) + cursor.checksumDelta, out);
        cursor = JournalCursor();
    } else if (amount == 4) {
        cursor = JournalCursor();
        cursor.pageNumberOffset = offset;
        cursor.pageNumber = loadBigEndian(out);
    } else if (isPageSize(amount) && cursor.pageNumberOffset >= 0 && offset == cursor.pageNumberOffset + 4 &&
               isJournalledPage(cursor.pageNumber, amount) && !passesAsStored(self->database, cursor.pageNumber)) {
        const std::uint32_t cipherSum = sampledSum(out, amount);
        if (!cipher->decrypt(cursor.pageNumber, out, amount)) {
            cursor = JournalCursor();
            return SQLITE_IOERR_READ;
        }
        cursor.checksumDelta = sampledSum(out, amount) - cipherSum;
        cursor.checksumOffset = offset + amount;
        cursor.pageNumberOffset = -1;
    } else {
        cursor = JournalCursor();
    }
    return rc;
}

int writeJournal(CipherFile *self, PageCipher *cipher, const unsigned char *data, int amount, sqlite3_int64 offset)
{
    JournalCursor &cursor = self->writes;
    sqlite3_file *real = self->real;
    if (amount == 4 && offset == cursor.checksumOffset) {
        unsigned char checksum[4];
        storeBigEndian(loadBigEndian(data) + cursor.checksumDelta, checksum);
        cursor = JournalCursor();
        return real->pMethods->xWrite(real, checksum, 4, offset);
    }
    if (amount == 4) {
        cursor = JournalCursor();
        cursor.pageNumberOffset = offset;
        cursor.pageNumber = loadBigEndian(data);
        return real->pMethods->xWrite(real, data, amount, offset);
    }
    if (isPageSize(amount) && cursor.pageNumberOffset >= 0 && offset == cursor.pageNumberOffset + 4 &&
        isJournalledPage(cursor.pageNumber, amount) && !passesAsStored(self->database, cursor.pageNumber)) {
        // The database file and its journal belong to one connection, so they share one buffer.
        unsigned char *copy = self->database->buffer.data();
        std::memcpy(copy, data, amount);
        if (!cipher->encrypt(cursor.pageNumber, copy, amount)) {
            cursor = JournalCursor();
            return SQLITE_IOERR_WRITE;
        }
        cursor.checksumDelta = sampledSum(copy, amount) - sampledSum(data, amount);
        cursor.checksumOffset = offset + amount;
        cursor.pageNumberOffset = -1;
        return real->pMethods->xWrite(real, copy, amount, offset);
    }
    cursor = JournalCursor();
    return real->pMethods->xWrite(real, data, amount, offset);
}

PageCipher::Salt pageKeySalt()
{
    const QByteArray salt = SecretSettings::pageKeySalt();
    PageCipher::Salt result{};
    std::memcpy(result.data(), salt.constData(), qMin<std::size_t>(result.size(), salt.size()));
    return result;
}

int applyKey(CipherFile *database, const void *key, int keyLength)
{
    try {
        PageCipher::Key derived;
        if (!PageCipher::deriveKey(key, static_cast<std::size_t>(keyLength), derived))
            return SQLITE_ERROR;
        const PageCipher::Salt salt = pageKeySalt();
        const bool unchanged = database->cipher && database->cipher->hasKey(derived, salt);
        int rc = SQLITE_OK;
        if (!unchanged && database->lockLevel != SQLITE_LOCK_NONE) {
            rc = SQLITE_MISUSE;
        } else if (!unchanged) {
            database->buffer.resize(kMaxPageSize);
            database->cipher = std::make_unique<PageCipher>(derived, salt);
        }
        OPENSSL_cleanse(derived.data(), derived.size());
        return rc;
    } catch (const std::bad_alloc &) {
        return SQLITE_NOMEM;
    }
}

int hexDigit(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

bool decodeHex(const char *text, std::string &bytes)
{
    const std::size_t length = std::strlen(text);
    if (length % 2 != 0)
        return false;
    bytes.clear();
    for (std::size_t i = 0; i < length; i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<char>(high << 4 | low));
    }
    return true;
}

int refusePragma(char **arguments, int rc, const char *message)
{
    arguments[0] = sqlite3_mprintf("%s", message);
    return rc;
}

int keyPragma(CipherFile *self, char **arguments, bool hex)
{
    const char *value = arguments[2];
    if (!value)
        return SQLITE_OK;
    std::string key;
    key.reserve(std::strlen(value));
    if (!hex)
        key.assign(value);
    const bool decoded = !hex || decodeHex(value, key);
    int rc = SQLITE_ERROR;
    if (!decoded)
        refusePragma(arguments, rc, "hexkey expects an even number of hex digits");
    else if (key.empty())
        refusePragma(arguments, rc, "an empty key leaves the database unencrypted");
    else if ((rc = applyKey(self, key.data(), static_cast<int>(key.size()))) == SQLITE_MISUSE)
        refusePragma(arguments, rc, "the key cannot change inside a transaction or under a running statement");
    OPENSSL_cleanse(&key[0], key.size());
    return rc;
}

int databasePragma(CipherFile *self, char **arguments)
{
    const char *name = arguments[1];
    const char *value = arguments[2];
    if (sqlite3_stricmp(name, "key") == 0 || sqlite3_stricmp(name, "hexkey") == 0)
        return keyPragma(self, arguments, sqlite3_stricmp(name, "hexkey") == 0);
    if (sqlite3_stricmp(name, "rekey") == 0 || sqlite3_stricmp(name, "hexrekey") == 0)
        return refusePragma(arguments, SQLITE_ERROR, "changing the key of a question bank is not supported");
    if (sqlite3_stricmp(name, "journal_mode") == 0 && value && sqlite3_stricmp(value, "wal") == 0)
        return refusePragma(arguments, SQLITE_ERROR,
                            "WAL journal mode is not supported for question banks; use the rollback journal");
    return self->real->pMethods->xFileControl(self->real, SQLITE_FCNTL_PRAGMA, arguments);
}

int fileClose(sqlite3_file *file)
{
    CipherFile *self = cipherFile(file);
    const int rc = self->real->pMethods->xClose(self->real);
    self->~CipherFile();
    file->pMethods = nullptr;
    return rc;
}

int fileRead(sqlite3_file *file, void *out, int amount, sqlite3_int64 offset)
{
    CipherFile *self = cipherFile(file);
    unsigned char *bytes = static_cast<unsigned char *>(out);
    if (self->role == FileRole::Database && self->cipher)
        return readDatabase(self, bytes, amount, offset);
    if (PageCipher *cipher = self->role == FileRole::Journal ? journalCipher(self) : nullptr)
        return readJournal(self, cipher, bytes, amount, offset);
    return self->real->pMethods->xRead(self->real, out, amount, offset);
}

int fileWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    CipherFile *self = cipherFile(file);
    const unsigned char *bytes = static_cast<const unsigned char *>(data);
    if (self->role == FileRole::Database && self->cipher)
        return writeDatabase(self, bytes, amount, offset);
    if (PageCipher *cipher = self->role == FileRole::Journal ? journalCipher(self) : nullptr)
        return writeJournal(self, cipher, bytes, amount, offset);
    return self->real->pMethods->xWrite(self->real, data, amount, offset);
}

int fileTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    sqlite3_file *real = cipherFile(file)->real;
    return real->pMethods->xTruncate(real, size);
}

int fileSync(sqlite3_file *file, int flags)
{
    sqlite3_file *real = cipherFile(file)->real;
    return real->pMethods->xSync(real, flags);
}

int fileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    sqlite3_file *real = cipherFile(file)->real;
    return real->pMethods->xFileSize(real, size);
}

int fileLock(sqlite3_file *file, int level)
{
    CipherFile *self = cipherFile(file);
    const int rc = self->real->pMethods->xLock(self->real, level);
    if (rc == SQLITE_OK)
        self->lockLevel = level;
    return rc;
}

int fileUnlock(sqlite3_file *file, int level)
{
    CipherFile *self = cipherFile(file);
    const int rc = self->real->pMethods->xUnlock(self->real, level);
    if (rc == SQLITE_OK)
        self->lockLevel = level;
    return rc;
}

int fileCheckReservedLock(sqlite3_file *file, int *reserved)
{
    sqlite3_file *real = cipherFile(file)->real;
    return real->pMethods->xCheckReservedLock(real, reserved);
}

int fileControl(sqlite3_file *file, int operation, void *argument)
{
    CipherFile *self = cipherFile(file);
    if (self->role == FileRole::Database && operation == SQLITE_FCNTL_PRAGMA)
        return databasePragma(self, static_cast<char **>(argument));
    if (operation == SQLITE_FCNTL_MMAP_SIZE) {
        // Pages are decrypted on read, so a mapping of the file could never be handed to the engine.
        *static_cast<sqlite3_int64 *>(argument) = 0;
        return SQLITE_OK;
    }
    return self->real->pMethods->xFileControl(self->real, operation, argument);
}

int fileSectorSize(sqlite3_file *file)
{
    sqlite3_file *real = cipherFile(file)->real;
    return real->pMethods->xSectorSize(real);
}

int fileDeviceCharacteristics(sqlite3_file *file)
{
    sqlite3_file *real = cipherFile(file)->real;
    return real->pMethods->xDeviceCharacteristics(real);
}

// Version 1: without xShmMap the engine cannot use WAL, without xFetch it cannot map pages.
const sqlite3_io_methods kFileMethods = {
    1,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

sqlite3_vfs *realVfs(sqlite3_vfs *vfs)
{
    return static_cast<sqlite3_vfs *>(vfs->pAppData);
}

// The key for one file that ATTACH is about to open on this thread (see attachReadOnly).
struct PendingAttach
{
    std::string fullPath;
    std::string key;
    bool active = false;
};

PendingAttach &pendingAttach()
{
    thread_local PendingAttach pending;
    return pending;
}

void clearPendingAttach()
{
    PendingAttach &pending = pendingAttach();
    if (!pending.key.empty())
        OPENSSL_cleanse(&pending.key[0], pending.key.size());
    pending.key.clear();
    pending.fullPath.clear();
    pending.active = false;
}

// True when the database file `name` is the one attachReadOnly waits for on this thread.
bool isPendingAttach(const char *name, int flags)
{
    const PendingAttach &pending = pendingAttach();
    return pending.active && name && (flags & SQLITE_OPEN_MAIN_DB) && pending.fullPath == name;
}

CipherFile *databaseOfJournal(const char *journalName)
{
    if (!journalName)
        return nullptr;
    sqlite3_file *database = sqlite3_database_file_object(journalName);
    if (!database || database->pMethods != &kFileMethods)
        return nullptr;
    CipherFile *file = cipherFile(database);
    return file->role == FileRole::Database ? file : nullptr;
}

int vfsOpen(sqlite3_vfs *vfs, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    sqlite3_vfs *real = realVfs(vfs);
    // A WAL file would hold plain pages; the journal_mode pragma explains the refusal, this catches the
    // exclusive-locking path that needs no shared memory.
    if (flags & SQLITE_OPEN_WAL)
        return SQLITE_CANTOPEN;
    const bool database = flags & SQLITE_OPEN_MAIN_DB;
    const bool journal = flags & SQLITE_OPEN_MAIN_JOURNAL;
    if (!database && !journal) {
        // Temporary files and statement journals are never keyed: open them as the default VFS does.
        return real->xOpen(real, name, file, flags, outFlags);
    }
    const bool attaching = isPendingAttach(name, flags);
    if (attaching)
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    CipherFile *self = new (file) CipherFile();
    self->base.pMethods = nullptr;
    self->real = reinterpret_cast<sqlite3_file *>(self + 1);
    self->role = database ? FileRole::Database : FileRole::Journal;
    self->database = database ? self : databaseOfJournal(name);
    int rc = real->xOpen(real, name, self->real, flags, outFlags);
    if (rc == SQLITE_OK && attaching) {
        const std::string &key = pendingAttach().key;
        rc = applyKey(self, key.data(), static_cast<int>(key.size()));
        if (rc != SQLITE_OK)
            self->real->pMethods->xClose(self->real);
    }
    if (rc != SQLITE_OK) {
        self->~CipherFile();
        file->pMethods = nullptr;
        return rc;
    }
    self->base.pMethods = &kFileMethods;
    return SQLITE_OK;
}

bool registerVfs()
{
    static sqlite3_vfs vfs;
    sqlite3_vfs *real = sqlite3_vfs_find(nullptr);
    if (!real)
        return false;
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(CipherFile)) + real->szOsFile;
    vfs.mxPathname = real->mxPathname;
    vfs.zName = kVfsName;
    vfs.pAppData = real;
    vfs.xOpen = vfsOpen;
    vfs.xDelete = [](sqlite3_vfs *v, const char *name, int syncDir) {
        return realVfs(v)->xDelete(realVfs(v), name, syncDir);
    };
    vfs.xAccess = [](sqlite3_vfs *v, const char *name, int flags, int *result) {
        return realVfs(v)->xAccess(realVfs(v), name, flags, result);
    };
    vfs.xFullPathname = [](sqlite3_vfs *v, const char *name, int size, char *out) {
        return realVfs(v)->xFullPathname(realVfs(v), name, size, out);
    };
    vfs.xDlOpen = [](sqlite3_vfs *v, const char *name) { return realVfs(v)->xDlOpen(realVfs(v), name); };
    vfs.xDlError = [](sqlite3_vfs *v, int size, char *out) { realVfs(v)->xDlError(realVfs(v), size, out); };
    vfs.xDlSym = [](sqlite3_vfs *v, void *handle, const char *symbol) {
        return realVfs(v)->xDlSym(realVfs(v), handle, symbol);
    };
    vfs.xDlClose = [](sqlite3_vfs *v, void *handle) { realVfs(v)->xDlClose(realVfs(v), handle); };
    vfs.xRandomness = [](sqlite3_vfs *v, int size, char *out) {
        return realVfs(v)->xRandomness(realVfs(v), size, out);
    };
    vfs.xSleep = [](sqlite3_vfs *v, int microseconds) { return realVfs(v)->xSleep(realVfs(v), microseconds); };
    vfs.xCurrentTime = [](sqlite3_vfs *v, double *now) { return realVfs(v)->xCurrentTime(realVfs(v), now); };
    vfs.xGetLastError = [](sqlite3_vfs *v, int size, char *out) {
        return realVfs(v)->xGetLastError ? realVfs(v)->xGetLastError(realVfs(v), size, out) : 0;
    };
    vfs.xCurrentTimeInt64 = [](sqlite3_vfs *v, sqlite3_int64 *now) {
        sqlite3_vfs *base = realVfs(v);
        if (base->iVersion >= 2 && base->xCurrentTimeInt64)
            return base->xCurrentTimeInt64(base, now);
        double days = 0;
        const int rc = base->xCurrentTime(base, &days);
        *now = static_cast<sqlite3_int64>(days * 86400000.0);
        return rc;
    };
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
}

// The connection's database whose name is exactly databaseName, else "main".
const char *schemaName(sqlite3 *db, const char *databaseName)
{
    if (databaseName) {
        for (int index = 0; const char *name = sqlite3_db_name(db, index); ++index) {
            if (std::strcmp(name, databaseName) == 0)
                return name;
        }
    }
    return "main";
}
} // namespace

const char *CipherVfs::name()
{
    static const bool registered = registerVfs();
    (void)registered;
    return kVfsName;
}

int CipherVfs::keyDatabase(sqlite3 *db, const char *databaseName, const void *key, int keyLength)
{
    if (!db || !key || keyLength <= 0)
        return SQLITE_ERROR;
    sqlite3_mutex *mutex = sqlite3_db_mutex(db);
    sqlite3_mutex_enter(mutex);
    const char *schema = schemaName(db, databaseName);
    sqlite3_file *file = nullptr;
    int rc = sqlite3_file_control(db, schema, SQLITE_FCNTL_FILE_POINTER, &file);
    if (rc == SQLITE_OK) {
        const char *fileName = sqlite3_db_filename(db, schema);
        if (file && file->pMethods == &kFileMethods)
            rc = applyKey(cipherFile(file), key, keyLength);
        else if (fileName && fileName[0] != '\0')
            rc = SQLITE_ERROR; // another VFS's file: it would stay plain
        // else: an in-memory or temporary database, never encrypted.
    }
    // A statement journal or temporary table written to a temporary file would hold plain pages.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    sqlite3_mutex_leave(mutex);
    return rc;
}

int CipherVfs::attachReadOnly(sqlite3 *db, const char *path, const char *schemaName, const void *key, int keyLength)
{
    if (!db || !path || !schemaName || !key || keyLength <= 0)
        return SQLITE_ERROR;
    sqlite3_vfs *real = realVfs(sqlite3_vfs_find(name()));
    int rc = SQLITE_NOMEM;
    try {
        PendingAttach &pending = pendingAttach();
        pending.fullPath.assign(static_cast<std::size_t>(real->mxPathname) + 1, '\0');
        rc = real->xFullPathname(real, path, real->mxPathname + 1, &pending.fullPath[0]);
        // A path through a symbolic link is followed, as the engine's own open does.
        if (rc == SQLITE_OK_SYMLINK)
            rc = SQLITE_OK;
        pending.fullPath.resize(std::strlen(pending.fullPath.c_str()));
        pending.key.assign(static_cast<const char *>(key), static_cast<std::size_t>(keyLength));
        pending.active = rc == SQLITE_OK;
    } catch (const std::bad_alloc &) {
        rc = SQLITE_NOMEM;
    }
    // The names travel as bound values: a path is never read as SQL.
    sqlite3_stmt *attach = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS ?2", -1, &attach, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(attach, 1, path, -1, SQLITE_STATIC);
        sqlite3_bind_text(attach, 2, schemaName, -1, SQLITE_STATIC);
        rc = sqlite3_step(attach);
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    sqlite3_finalize(attach);
    clearPendingAttach();
    // A statement journal or temporary table written to a temporary file would hold plain pages.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    return rc;
}

int CipherVfs::readFile(sqlite3 *db, const char *databaseName, const std::function<bool(const char *, int)> &sink)
{
    if (!db)
        return SQLITE_ERROR;
    sqlite3_mutex *mutex = sqlite3_db_mutex(db);
    sqlite3_mutex_enter(mutex);
    sqlite3_file *file = nullptr;
    int rc = sqlite3_file_control(db, schemaName(db, databaseName), SQLITE_FCNTL_FILE_POINTER, &file);
    if (rc == SQLITE_OK && (!file || !file->pMethods))
        rc = SQLITE_ERROR;
    if (rc == SQLITE_OK && file->pMethods == &kFileMethods)
        file = cipherFile(file)->real;
    sqlite3_int64 size = 0;
    if (rc == SQLITE_OK)
        rc = file->pMethods->xFileSize(file, &size);
    try {
        std::vector<char> chunk(rc == SQLITE_OK ? kFileChunkBytes : 0);
        for (sqlite3_int64 offset = 0; rc == SQLITE_OK && offset < size;) {
            const int amount = static_cast<int>(std::min<sqlite3_int64>(kFileChunkBytes, size - offset));
            rc = file->pMethods->xRead(file, chunk.data(), amount, offset);
            if (rc == SQLITE_OK && !sink(chunk.data(), amount))
                rc = SQLITE_ABORT;
            offset += amount;
        }
    } catch (const std::bad_alloc &) {
        rc = SQLITE_NOMEM;
    }
    sqlite3_mutex_leave(mutex);
    return rc;
}

int CipherVfs::openForPageCopy(const char *path, const void *key, int keyLength, sqlite3 **db)
{
    if (!db)
        return SQLITE_ERROR;
    *db = nullptr;
    if (!path || !key || keyLength <= 0)
        return SQLITE_ERROR;
    // Opening reads no page; the key and the copy mode are in place before the first read.
    int rc = sqlite3_open_v2(path, db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, name());
    sqlite3_file *file = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_file_control(*db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (rc == SQLITE_OK && (!file || file->pMethods != &kFileMethods))
        rc = SQLITE_ERROR;
    if (rc == SQLITE_OK) {
        cipherFile(file)->copiesPages = true;
        rc = applyKey(cipherFile(file), key, keyLength);
    }
    if (rc != SQLITE_OK) {
        sqlite3_close(*db);
        *db = nullptr;
    }
    return rc;
}
