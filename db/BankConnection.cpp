#include "BankConnection.h"

#include "core/SecretSettings.h"
#include "db/VSQLiteCipherDriver.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace
{
QAtomicInt g_connectionCount;
} // namespace

BankConnection::BankConnection(const QString &purpose)
    : m_name(QStringLiteral("bank-%1-%2").arg(purpose).arg(g_connectionCount.fetchAndAddRelaxed(1)))
{
    m_db = QSqlDatabase::addDatabase(new VSQLiteCipherDriver, m_name);
}

BankConnection::~BankConnection()
{
    close();
    // Qt unregisters a connection only when no handle to it is left.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

bool BankConnection::open(const QString &path, bool readOnly, bool createFile)
{
    if (!openKeyed(path, readOnly, createFile))
        return false;
    if (readSchema())
        return true;
    m_db.close();
    return false;
}

bool BankConnection::openUnread(const QString &path, bool readOnly)
{
    return openKeyed(path, readOnly, false);
}

bool BankConnection::openKeyed(const QString &path, bool readOnly, bool createFile)
{
    close();
    m_path = path;
    m_schemaErrorCode = 0;
    const QFileInfo file(path);
    if (!createFile && !(file.isFile() && file.size() > 0)) {
        m_errorText = QStringLiteral("打开[%1]数据库失败.").arg(path);
        return false;
    }
    m_db.setDatabaseName(path);
    m_db.setPassword(SecretSettings::databasePassphrase());
    m_db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : QString());
    if (!m_db.open()) {
        m_errorText = QStringLiteral("打开[%1]数据库失败.(%2)").arg(path, m_db.lastError().text());
        return false;
    }
    return true;
}

bool BankConnection::readSchema()
{
    m_schemaErrorCode = 0;
    QSqlQuery query(m_db);
    if (query.exec(QStringLiteral("select count(*) from sqlite_master")))
        return true;
    m_errorText = QStringLiteral("%1:%2").arg(query.lastQuery(), query.lastError().text());
    // Extended result codes carry the primary code in their low byte.
    m_schemaErrorCode = query.lastError().nativeErrorCode().toInt() & 0xff;
    return false;
}

void BankConnection::close()
{
    if (m_db.isOpen())
        m_db.close();
}

sqlite3 *BankConnection::handle() const
{
    return m_db.isOpen() ? qvariant_cast<sqlite3 *>(m_db.driver()->handle()) : nullptr;
}
