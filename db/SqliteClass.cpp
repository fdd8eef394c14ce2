#include "SqliteClass.h"

#include "core/LoginBaseClass.h"
#include "core/SecretSettings.h"
#include "db/BankFileCheck.h"
#include "db/BankHeader.h"
#include "db/BankUpgrade.h"
#include "db/KeySequence.h"
#include "db/RowNumberName.h"
#include "db/SaveFailureCause.h"
#include "db/VSQLiteCipherDriver.h"
#include "db/VSQLiteCipherResult.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextCodec>
#include <QThread>

#include <sqlite3.h>

namespace
{
const char kBankFileName[] = "/MedicalDB.db";
const QLatin1String kLastErrorPrefix("[Error:]");
const qint64 kSmallestPageSize = 512;
// A thread in the middle of reading rows keeps the shared connection in use; replacing or
// closing it waits this long in all for that to end.
const int kInUseRetries = 100;
const int kInUseWaitMs = 20;

// A number that runStatement binds as a number (see bareNumber).
struct BareNumber
{
    qlonglong value = 0;
};
} // namespace

Q_DECLARE_METATYPE(BareNumber)

namespace
{
// What runStatement binds for a value: integers as the text of a quoted literal, bare
// numbers as numbers, a null text as ''.
QVariant boundValue(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<BareNumber>())
        return value.value<BareNumber>().value;
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::QString:
        return value.isNull() ? QVariant(QStringLiteral("")) : value;
    default:
        return value;
    }
}
} // namespace

SqliteClass *SqliteClass::instance()
{
    static SqliteClass *const singleton = new SqliteClass;
    return singleton;
}

SqliteClass::SqliteClass(QObject *parent)
    : QObject(parent)
{
    registerQuestionRecordTypes();
    // The connection owns the driver.
    db = QSqlDatabase::addDatabase(new VSQLiteCipherDriver, QLatin1String(QSqlDatabase::defaultConnection));
}

SqliteClass::~SqliteClass()
{
    closeAndRemoveDatabase();
    delete webClient;
    qDeleteAll(typeMap);
    qDeleteAll(retiredTypes);
}

int SqliteClass::openDatabase(const QString &path, const QString &password, int mode)
{
    const QString bankFile = mode == 1 ? path : path + QLatin1String(kBankFileName);
    const int code = openDatabaseFile(bankFile, password);
    if (mode != 1) {
        QMutexLocker locker(&stateMutex);
        dbDir = path;
    }
    switch (code) {
    case CreatedEmpty:
        qDebug("create sql sucess");
        setLastErrorText(QStringLiteral("缺少[%1]数据库文件.").arg(path));
        break;
    case WrongKey:
        // The passphrase is a secret: no form of it goes into a text that is shown or logged.
        setLastErrorText(QStringLiteral("错误的数据库密码"));
        break;
    case OpenFailedEmpty:
    case OpenFailedWithContent:
        setLastErrorText(QStringLiteral("打开[%1]数据库失败.").arg(path));
        break;
    case NotABankFile:
    case PlainDatabase:
    case Damaged:
    case Busy:
        setLastErrorText(bankFileText(code, bankFile));
        break;
    default:
        break;
    }
    return code;
}

int SqliteClass::openDatabaseFile(const QString &path, const QString &password)
{
    const QFileInfo before(path);
    const bool existed = before.exists();
    const bool hasContent = before.isFile() && before.size() > 0;
    if (existed && !before.isFile())
        return NotABankFile;
    if (hasContent) {
        const int fileCode = classifyBankFile(path, before.size());
        if (fileCode != Opened)
            return fileCode;
    }

    db.setDatabaseName(path);
    db.setPassword(password);
    int code = Opened;
    if (!db.open()) {
        code = hasContent ? OpenFailedWithContent : OpenFailedEmpty;
    } else if (!hasContent) {
        code = CreatedEmpty;
    } else if (const int schemaCode = readSchemaCode(); schemaCode != SQLITE_OK) {
        // The first page decrypted into a valid header but the rest does not hold
        // together: the key is right, the file is cut short or broken. A lock says
        // nothing of the key: the schema was never read.
        if (schemaCode == SQLITE_CORRUPT)
            code = Damaged;
        else if (isLockCode(schemaCode))
            code = Busy;
        else
            code = foreignHeaderCode(path);
        db.close();
    } else if (const int codeCheck = removeForeignShapes(); codeCheck != Opened) {
        code = codeCheck;
        db.close();
    } else {
        createMissingIndexes();
        rememberShownBank();
    }

    // An empty MedicalDB.db left behind would pass for an installed subject at the next
    // start, which would then fail again instead of offering the subject catalogue.
    if (code != Opened && !existed && QFileInfo::exists(path)) {
        db.close();
        QFile::remove(path);
    }
    return code;
}

int SqliteClass::foreignHeaderCode(const QString &path)
{
    // A header the key decrypts, such as one asking for a WAL journal, is told as it is.
    BankHeader header;
    const QStringList differences = header.read(path) ? header.differences() : QStringList();
    if (differences.isEmpty())
        return WrongKey;
    setLastErrorText(BankHeader::refusalText(QFileInfo(path).fileName(), differences));
    return ForeignShape;
}

QString SqliteClass::damagedBankText(const QString &bankFile)
{
    return QStringLiteral("题库文件[%1]不完整或已损坏.").arg(bankFile);
}

QString SqliteClass::busyBankText(const QString &bankFile)
{
    return QStringLiteral("题库文件[%1]正被其他程序占用,等它放开后才能打开.").arg(bankFile);
}

bool SqliteClass::isLockCode(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

QString SqliteClass::bankFileText(int fileCode, const QString &bankFile)
{
    switch (fileCode) {
    case NotABankFile:
        return QStringLiteral("[%1]不是可读取的题库文件(可能是文件夹或无法读取的文件).").arg(bankFile);
    case PlainDatabase:
        return QStringLiteral("[%1]是未加密的普通SQLite数据库,不是本程序的题库文件.").arg(bankFile);
    case Damaged:
        return damagedBankText(bankFile);
    case Busy:
        return busyBankText(bankFile);
    default:
        return QString();
    }
}

int SqliteClass::classifyBankFile(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return NotABankFile;
    // An encrypted bank has no readable header; a plain one starts with SQLite's magic.
    static const QByteArray plainMagic("SQLite format 3\0", 16);
    const QByteArray start = file.read(kSmallestPageSize);
    if (start.startsWith(plainMagic))
        return PlainDatabase;
    // A bank is whole pages of at least 512 bytes; anything else was cut short.
    if (size < kSmallestPageSize || size % kSmallestPageSize != 0)
        return Damaged;
    // An encrypted first page is never all zeros; a file that starts so was overwritten or never written.
    if (start.count('\0') == start.size())
        return Damaged;
    return Opened;
}

bool SqliteClass::checkKey()
{
    return readSchemaCode() == SQLITE_OK;
}

int SqliteClass::readSchemaCode()
{
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("select name,sql from sqlite_master where type = 'table'")))
        return SQLITE_OK;
    // Extended result codes carry the primary code in their low byte.
    return query.lastError().nativeErrorCode().toInt() & 0xff;
}

void SqliteClass::closeDatabase()
{
    if (db.isOpen())
        db.close();
}

int SqliteClass::openReplacingBankFile()
{
    QString path;
    {
        QMutexLocker locker(&connectionMutex);
        if (!bankFileReplaced())
            return 0;
        path = db.databaseName();
    }
    // Whatever comes in place of the learner's bank is taken only as a whole bank of this program.
    const QString problem = BankFileCheck::problemOf(path);
    if (!problem.isEmpty()) {
        setLastErrorText(QStringLiteral("放到题库位置的文件[%1]不能打开:%2").arg(path, problem));
        return -1;
    }
    QMutexLocker locker(&connectionMutex);
    bool inUse = false;
    if (!idleConnection(locker, inUse)) {
        setLastErrorText(inUse ? QStringLiteral("题库正在使用中,放到题库位置的文件[%1]没有打开.").arg(path)
                               : QStringLiteral("题库没有打开."));
        return -1;
    }
    const QString password = db.password();
    db.close();
    const int code = openDatabaseFile(path, password);
    if (code != Opened) {
        setLastErrorText(QStringLiteral("打开放到题库位置的文件[%1]失败(%2).").arg(path).arg(code));
        return -1;
    }
    return 0;
}

bool SqliteClass::bankFileReplaced()
{
    auto *bank = db.isOpen() ? qvariant_cast<sqlite3 *>(db.driver()->handle()) : nullptr;
    int moved = 0;
    // The engine compares the file it holds with the one the path names now; a bank that is
    // gone without a successor is no replacement.
    return bank && sqlite3_file_control(bank, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0 &&
           QFileInfo(db.databaseName()).isFile();
}

sqlite3 *SqliteClass::idleConnection(QMutexLocker &locker, bool &inUse)
{
    inUse = false;
    for (int attempt = 0;; ++attempt) {
        locker.relock();
        auto *bank = db.isOpen() ? qvariant_cast<sqlite3 *>(db.driver()->handle()) : nullptr;
        if (!bank) {
            locker.unlock();
            return nullptr;
        }
        if (sqlite3_txn_state(bank, "main") == SQLITE_TXN_NONE)
            return bank;
        locker.unlock();
        if (attempt >= kInUseRetries) {
            inUse = true;
            return nullptr;
        }
        QThread::msleep(kInUseWaitMs);
    }
}

void SqliteClass::closeAndRemoveDatabase()
{
    if (!db.isValid())
        return;
    const QString name = db.connectionName();
    closeDatabase();
    // Qt removes a connection only when no handle to it is left.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

QString SqliteClass::unwritableReason()
{
    QMutexLocker locker(&connectionMutex);
    if (!db.isOpen())
        return QString();
    const QString file = db.databaseName();
    auto *handle = qvariant_cast<sqlite3 *>(db.driver()->handle());
    // The engine falls back to reading alone when it may not write the file.
    if ((handle && sqlite3_db_readonly(handle, "main") == 1) || !QFileInfo(file).isWritable())
        return QStringLiteral("题库文件[%1]不能写入").arg(QDir::toNativeSeparators(file));
    // Every save writes its journal beside the bank first.
    const QString folder = QFileInfo(file).absolutePath();
    if (!QFileInfo(folder).isWritable())
        return QStringLiteral("题库所在的文件夹[%1]不能写入").arg(QDir::toNativeSeparators(folder));
    return QString();
}

QString SqliteClass::lastError() const
{
    return kLastErrorPrefix + lastErrorTexts.localData();
}

void SqliteClass::takeLastError(const QString &error)
{
    setLastErrorText(error.startsWith(kLastErrorPrefix) ? error.mid(kLastErrorPrefix.size()) : error);
}

void SqliteClass::setLastErrorText(const QString &text)
{
    lastErrorTexts.setLocalData(text);
}

bool SqliteClass::runStatement(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    QMutexLocker locker(&connectionMutex);
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    if (ok && restoreRunning && !isReadOnly(query)) {
        // The bank is about to be replaced by the backup: what went in now would go with it.
        setLastErrorText(QStringLiteral("%1(%2)").arg(SaveFailureCause::restoreRunning(), sql));
        return false;
    }
    if (ok) {
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, boundValue(values.at(i)));
        ok = query.exec();
    }
    if (ok)
        return true;
    const QString failure = QStringLiteral("%1:%2").arg(sql, query.lastError().text());
    if (!bankFileReplaced()) {
        // The engine words a key that has no number left as a full disk, which the learner must not read.
        const bool keysUsedUp = (query.lastError().nativeErrorCode().toInt() & 0xff) == SQLITE_FULL &&
                                KeySequence::programKeysUsedUp(qvariant_cast<sqlite3 *>(db.driver()->handle()));
        setLastErrorText(keysUsedUp ? QStringLiteral("%1(%2)").arg(SaveFailureCause::keysUsedUp(), failure) : failure);
        return false;
    }
    setLastErrorText(QStringLiteral("%1(%2)").arg(SaveFailureCause::bankReplaced(), failure));
    if (!replacingFileTold.exchange(true))
        emit sendBankReplaced();
    return false;
}

bool SqliteClass::isReadOnly(const QSqlQuery &query)
{
    auto *statement = qvariant_cast<sqlite3_stmt *>(query.result()->handle());
    return statement && sqlite3_stmt_readonly(statement) != 0;
}

QVariant SqliteClass::bareNumber(qlonglong value)
{
    return QVariant::fromValue(BareNumber{value});
}

bool SqliteClass::runTransaction(const std::function<bool()> &work)
{
    return runBetween(QStringLiteral("BEGIN IMMEDIATE"), work);
}

bool SqliteClass::runReadTransaction(const std::function<bool()> &work)
{
    return runBetween(QStringLiteral("BEGIN"), work);
}

bool SqliteClass::runBetween(const QString &begin, const std::function<bool()> &work)
{
    QMutexLocker locker(&connectionMutex);
    QSqlQuery query(db);
    if (!runStatement(query, begin))
        return false;
    if (work() && runStatement(query, QStringLiteral("COMMIT")))
        return true;
    // The failure text of the statement that failed stays the last error.
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return false;
}

void SqliteClass::rememberShownBank()
{
    {
        QMutexLocker locker(&connectionMutex);
        rowNumberNames.clear();
    }
    shownSchemaVersion = countOf(QStringLiteral("PRAGMA schema_version"));
    shownDataVersion = countOf(QStringLiteral("PRAGMA data_version"));
    shownHandOvers = BankUpgrade::handOversBegun();
    replacingFileTold = false;
}

QString SqliteClass::rowNumberOf(const QString &table)
{
    QMutexLocker locker(&connectionMutex);
    const auto known = rowNumberNames.constFind(table);
    if (known != rowNumberNames.constEnd())
        return known.value();
    auto *bank = db.isOpen() ? qvariant_cast<sqlite3 *>(db.driver()->handle()) : nullptr;
    if (!bank) {
        setLastErrorText(QStringLiteral("题库没有打开."));
        return QString();
    }
    QString name;
    BankForeignShapes::Failure error;
    if (!RowNumberName::of(bank, table, &name, &error)) {
        setLastErrorText(error.text);
        return QString();
    }
    rowNumberNames.insert(table, name);
    return name;
}

bool SqliteClass::runLearnerWrite(const std::function<bool()> &work)
{
    // Inside the transaction, which holds the write lock: no other connection commits until it ends.
    return runTransaction([&] {
        const int now = countOf(QStringLiteral("PRAGMA schema_version"));
        if (now < 0)
            return false;
        const int data = countOf(QStringLiteral("PRAGMA data_version"));
        if (data < 0)
            return false;
        const int shown = shownSchemaVersion.exchange(now);
        // Whoever changed the schema may have named a column as the row numbers are.
        if (shown != now)
            rowNumberNames.clear();
        // Only another connection's commit moves the data version: a schema this connection
        // changed itself is no replacement, nor is this program's own upgrade.
        const bool othersCommitted = shownDataVersion.exchange(data) != data;
        const int handOvers = BankUpgrade::handOversBegun();
        const bool upgradedHere = shownHandOvers.exchange(handOvers) != handOvers;
        const bool byAnother = othersCommitted && !upgradedHere;
        if (shown >= 0 && shown != now && byAnother) {
            setLastErrorText(QStringLiteral("%1(schema_version %2->%3)")
                                 .arg(SaveFailureCause::bankReplaced(), QString::number(shown), QString::number(now)));
            emit sendBankReplaced();
            return false;
        }
        return work();
    });
}

int SqliteClass::getSysConfig(const QString &key, QString &value, QString &memo)
{
    QSqlQuery query(db);
    if (!runStatement(query, QStringLiteral("select value,memo from sysConfig  where key=?"), {key}))
        return -1;
    while (query.next()) {
        value = query.value(0).toString();
        memo = query.value(1).toString();
    }
    return 0;
}

int SqliteClass::setSysConfig(const QString &key, const QString &value)
{
    const bool ok = runTransaction([&] {
        QSqlQuery query(db);
        if (!runStatement(query, QStringLiteral("select count(*) from sysConfig where key =?"), {key}))
            return false;
        const bool exists = query.next() && query.value(0).toLongLong() > 0;
        query.finish();
        // Updating every row of the key keeps one value per key, also in banks that already hold duplicates.
        return exists
                   ? runStatement(query, QStringLiteral("update sysConfig set value=? where key = ?"), {value, key})
                   : runStatement(query, QStringLiteral("insert into sysConfig (key,value) values(?,?)"), {key, value});
    });
    return ok ? 0 : -1;
}

QString SqliteClass::getDatabaseDir() const
{
    QMutexLocker locker(&stateMutex);
    return dbDir;
}

bool SqliteClass::isExamWindowOpen() const
{
    return examWindowOpen;
}

void SqliteClass::setExamWindowOpen(bool open)
{
    examWindowOpen = open;
}

int SqliteClass::getImageHeight() const
{
    return imageHeight;
}

bool SqliteClass::isGroupType(int queTypeId)
{
    return queTypeId == 3 || queTypeId == 4 || queTypeId == 7;
}

QString SqliteClass::scrambleText(const QString &text)
{
    if (text.isEmpty())
        return text;
    QByteArray bytes = QTextCodec::codecForName("GBK")->fromUnicode(text);
    const QByteArray key = SecretSettings::scramblerKey().toLatin1();
    if (!key.isEmpty()) {
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(bytes.at(i) ^ key.at(i % key.size()));
    }
    return QString::fromLatin1(bytes.toBase64());
}

int SqliteClass::rebuildRightStatus()
{
    // One statement: the engine checks every question without handing it to the program, and
    // writes all repairs or none. A live question with an answer given qualifies when both
    // answers match with every space removed (a NULL stored answer reads as empty); one whose
    // status already reads as 1 keeps its stored value (NULL reads as 0). Deleted is IsDel read
    // as a number, so that a shipped bank without column types, which stores the flag as the
    // text '1', keeps its deleted questions as untouched as a typed bank does; a NULL flag
    // counts as deleted in both.
    // The rows are found through the index of the learner's state when the bank has it
    // (BankSchema::learnerStateIndexes), so the start reads that index, not every page of
    // the table; only the rows repaired are read and written.
    const QString rowNumber = rowNumberOf(QStringLiteral("tQue"));
    QSqlQuery query(db);
    return !rowNumber.isEmpty() &&
                   runStatement(query, QStringLiteral("update tQue set userStatus = '1' where %1 in (select %1 from "
                                                      "tQue where cast(IsDel as integer) != 1 and userAnswer!='' and "
                                                      "ifnull(cast(userStatus as integer), 0) != 1 and "
                                                      "replace(ifnull(answer, ''), ' ', '') = replace(userAnswer, ' ', "
                                                      "''))")
                                           .arg(rowNumber))
               ? 0
               : -1;
}

void SqliteClass::setWebClient(LoginBaseClass *client)
{
    if (client == webClient)
        return;
    delete webClient;
    webClient = client;
}
