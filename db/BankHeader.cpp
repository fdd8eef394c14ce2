#include "BankHeader.h"

#include "core/SecretSettings.h"
#include "db/CipherVfs.h"

#include <QFile>

#include <sqlite3.h>

namespace
{
// The engine's header: its magic text, the page size at 16 (1 for 65536), the file format's
// write and read versions at 18 and 19 (1 rollback journal, 2 WAL), and at 52 and 64 the
// largest root page and the incremental flag of an automatic vacuum (0 without one).
const int kHeaderBytes = 100;
const QByteArray kMagic("SQLite format 3\0", 16);
const int kLegacyVersion = 1;
const int kWalVersion = 2;
} // namespace

bool BankHeader::read(const QString &path)
{
    m_head.clear();
    sqlite3 *db = nullptr;
    // Opening reads nothing yet; the key is set before the one read below.
    int result = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX,
                                 CipherVfs::name());
    if (result == SQLITE_OK) {
        QByteArray key = SecretSettings::databasePassphrase().toUtf8();
        result = CipherVfs::keyDatabase(db, "main", key.constData(), key.size());
        key.fill('\0');
    }
    sqlite3_file *file = nullptr;
    if (result == SQLITE_OK)
        result = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    QByteArray head(kHeaderBytes, '\0');
    if (result == SQLITE_OK && file && file->pMethods)
        result = file->pMethods->xRead(file, head.data(), head.size(), 0);
    else if (result == SQLITE_OK)
        result = SQLITE_ERROR;
    sqlite3_close(db);
    if (result != SQLITE_OK)
        return false;
    m_head = head;
    return true;
}

bool BankHeader::isDatabase() const
{
    return m_head.startsWith(kMagic);
}

quint32 BankHeader::number(int offset, int bytes) const
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | static_cast<unsigned char>(m_head.at(offset + i));
    return value;
}

QStringList BankHeader::differences() const
{
    if (!isDatabase())
        return {};
    QStringList found;
    const int pageSize = number(16, 2) == 1 ? 65536 : int(number(16, 2));
    if (pageSize != kPageSize)
        found << QStringLiteral("页大小为%1字节(本程序的题库为%2字节)").arg(pageSize).arg(kPageSize);
    const int writeVersion = int(number(18, 1));
    const int readVersion = int(number(19, 1));
    if (writeVersion == kWalVersion || readVersion == kWalVersion)
        found << QStringLiteral("使用WAL日志(本程序的题库使用回滚日志)");
    else if (writeVersion != kLegacyVersion || readVersion != kLegacyVersion)
        found << QStringLiteral("文件格式版本为%1/%2(本程序的题库为1/1)").arg(writeVersion).arg(readVersion);
    if (number(52, 4) != 0 || number(64, 4) != 0)
        found << QStringLiteral("开启了自动清理空间(本程序的题库没有开启)");
    return found;
}

QString BankHeader::refusalText(const QString &shownName, const QStringList &differences)
{
    return QStringLiteral("题库文件[%1]的文件头与本程序的题库不同:%2,不能使用.")
        .arg(shownName, differences.join(QStringLiteral("、")));
}
