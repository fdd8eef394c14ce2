#ifndef BANKCONNECTION_H
#define BANKCONNECTION_H

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

// A connection of its own to one question-bank file, keyed with the database
// passphrase, for work that must leave the shared connection of SqliteClass
// alone (the upgrade reads a downloaded bank and writes a working copy while
// every screen goes on using the learner's bank). Each object registers a
// connection name nobody else uses; it is made, used and destroyed on one
// thread, and closes and unregisters its connection when it goes.
class BankConnection
{
public:
    // `purpose` becomes part of the connection name, which shows in Qt's warnings.
    explicit BankConnection(const QString &purpose);
    ~BankConnection();
    BankConnection(const BankConnection &) = delete;
    BankConnection &operator=(const BankConnection &) = delete;

    // Opens the file and reads its schema, which is where a wrong key or a file that is
    // no bank shows. A missing file is refused rather than created, unless createFile.
    bool open(const QString &path, bool readOnly, bool createFile = false);
    // Opens the file keyed as open does but reads nothing of it, so that another connection's
    // lock cannot fail it: a caller that tries the bank again and again keeps the connection,
    // and with it the key derived once, from one try to the next, and reads the schema
    // (readSchema) once it holds a lock of its own.
    bool openUnread(const QString &path, bool readOnly);
    // Reads the schema of the open connection, as open does: false with why in errorText and
    // schemaErrorCode. The connection stays open.
    bool readSchema();
    void close();

    QSqlDatabase database() const { return m_db; }
    // The engine connection, for the engine's own backup; null while closed.
    sqlite3 *handle() const;
    QString path() const { return m_path; }
    // Why the last open failed.
    QString errorText() const { return m_errorText; }
    // The engine's primary result code when the last open failed at reading the schema
    // (SQLITE_CORRUPT: the key fits but the file is damaged; SQLITE_NOTADB: another key;
    // SQLITE_BUSY or SQLITE_LOCKED: another connection holds it, whatever the key);
    // 0 when it did not fail there.
    int schemaErrorCode() const { return m_schemaErrorCode; }

private:
    bool openKeyed(const QString &path, bool readOnly, bool createFile);

    QString m_name;
    QString m_path;
    QSqlDatabase m_db;
    QString m_errorText;
    int m_schemaErrorCode = 0;
};

#endif // BANKCONNECTION_H
