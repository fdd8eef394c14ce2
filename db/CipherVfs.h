#ifndef CIPHERVFS_H
#define CIPHERVFS_H

#include <sqlite3.h>

#include <functional>

// The page codec of question-bank files, as an SQLite VFS over the default one. A connection opened
// with this VFS (and SQLITE_OPEN_FULLMUTEX) reads and writes ordinary SQLite files until one of its
// databases is keyed; from then on every page of that database file and of its rollback journal is
// AES-256-CBC ciphertext. The VFS offers neither memory mapping nor shared memory, so WAL mode is
// refused; statement journals and temporary tables stay in memory (keyDatabase sets temp_store).
// Keying through SQL works as well: "PRAGMA key='...'" and "PRAGMA hexkey='...'" (the opener then
// sets "PRAGMA temp_store=MEMORY" itself); "PRAGMA rekey" is refused. Keying fails with SQLITE_MISUSE
// while the database holds a lock (inside a transaction or under a running statement), because pages
// already read would then be written back under the other key, and with SQLITE_ERROR for a database
// file that another VFS opened. An attached database is keyed by its own name (keyDatabase or
// "PRAGMA name.key"): the engine parses the KEY clause of ATTACH and ignores it. ATTACH itself reads
// the schema before a key can be set, so an encrypted file is attached with attachReadOnly.
namespace CipherVfs
{
// Registers the VFS on first call (thread-safe) and returns its name for sqlite3_open_v2.
const char *name();
// Keys one database of an open connection; semantics of sqlite3_key_v2 (null db/key or nKey <= 0 -> SQLITE_ERROR;
// unknown or null name -> "main"). The page-key salt is SecretSettings::pageKeySalt() (core/SecretSettings.h, 4 bytes).
int keyDatabase(sqlite3 *db, const char *databaseName, const void *key, int keyLength);
// Attaches the file at `path` to `db` as `schemaName`, read-only and keyed from the moment the engine
// opens it, so that the schema read by ATTACH already decrypts. The key is held for the calling
// thread's opening of that one file during this call only, and wiped when the call returns. Result
// codes as sqlite3_exec (a wrong key gives SQLITE_NOTADB; the message never holds the key).
int attachReadOnly(sqlite3 *db, const char *path, const char *schemaName, const void *key, int keyLength);
// Hands the file of one database of `db` (as keyDatabase names it) to `sink` as the disk holds it,
// ciphertext once keyed, in chunks from its start to its end; a sink that returns false ends the
// copy with SQLITE_ABORT. The bytes are read through the engine's own handle of the file: a second
// handle of this process would, when closed, release every lock the engine holds on the file. The
// caller holds a read transaction on that database meanwhile, so that no commit changes the file
// under the copy. Other results as the engine's reads (SQLITE_ERROR for an in-memory database).
int readFile(sqlite3 *db, const char *databaseName, const std::function<bool(const char *data, int size)> &sink);
// Opens the keyed file at `path` for the engine's page copy (sqlite3_backup_*) alone, into `*db`
// (null on failure). Page 1, whose header the engine reads and writes, goes through the cipher;
// every other page of the file and of its rollback journal is read and written as the disk holds it,
// ciphertext. As a page is keyed by its number alone, its ciphertext is that page in any bank file
// and in any journal: a copy between two such connections moves pages without decrypting or
// encrypting them, and its journal is the one a keyed connection writes, so a keyed connection rolls
// it back and a page-copy connection rolls back a keyed connection's journal. The connection runs no
// statement that reads another page ("PRAGMA schema_version" takes a read transaction). A wrong key
// shows at the first read of page 1 (SQLITE_NOTADB).
int openForPageCopy(const char *path, const void *key, int keyLength, sqlite3 **db);
} // namespace CipherVfs

#endif // CIPHERVFS_H
