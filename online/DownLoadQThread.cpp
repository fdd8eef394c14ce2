#include "DownLoadQThread.h"

#include "core/FailureLog.h"
#include "core/LogHandler.h"
#include "core/NetworkLimits.h"
#include "core/Platform.h"
#include "core/PublicData.h"
#include "db/SaveFailureCause.h"
#include "online/LeftoverCleanup.h"
#include "online/PackageUnpacker.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QTimer>

#include <cerrno>
#include <memory>
#include <vector>

namespace
{
const char kPartSuffix[] = ".part";
const qint64 kCompareChunk = 64 * 1024;
// Folder listings a removal keeps open at once.
const std::size_t kOpenListings = 64;

bool isSuccessStatus(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

// Tries for a free name made with a new token; so many tries before giving up.
const int kNameAttempts = 16;

// Six letters and digits drawn afresh for every call, as a temporary folder has in its name.
QString freshNameToken()
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString token;
    for (int i = 0; i < 6; ++i)
        token += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return token;
}

// The name with the token after its first part: the package stem, which names the subject's
// folder, and the ending stay as they were.
QString downloadNameWith(const QString &name, const QString &token)
{
    const int dot = name.indexOf('.');
    return dot < 0 ? name + '.' + token : name.left(dot) + '.' + token + name.mid(dot);
}

// True when `path` is a plain file (no link) holding exactly what `source` holds.
bool isSameFile(const QFileInfo &source, const QString &path)
{
    const QFileInfo target(path);
    if (target.isSymLink() || !target.isFile() || target.size() != source.size())
        return false;
    QFile left(source.filePath());
    QFile right(path);
    if (!left.open(QIODevice::ReadOnly) || !right.open(QIODevice::ReadOnly))
        return false;
    while (!left.atEnd()) {
        if (left.read(kCompareChunk) != right.read(kCompareChunk))
            return false;
    }
    return true;
}

// Writes the copy under a temporary name beside `path` and renames it over `path` in one
// step, so `path` holds the old file or the whole new one, and a link there is replaced,
// never written through. The temporary file goes when anything fails.
bool replaceWithCopy(const QFileInfo &source, const QString &path)
{
    QFile from(source.filePath());
    QTemporaryFile copy(QFileInfo(path).absolutePath() + QStringLiteral("/.XXXXXX") + QLatin1String(kPartSuffix));
    if (!from.open(QIODevice::ReadOnly) || !copy.open())
        return false;
    while (!from.atEnd()) {
        const QByteArray chunk = from.read(kCompareChunk);
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size())
            return false;
    }
    if (!copy.flush() || !copy.setPermissions(from.permissions()))
        return false;
    copy.close();
    if (!Platform::replaceFile(copy.fileName(), path))
        return false;
    copy.setAutoRemove(false);
    return true;
}
} // namespace

DownLoadQThread::DownLoadQThread(QObject *parent)
    : QObject(parent)
    , deadline(new QTimer(this))
{
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, &DownLoadQThread::deadlinePassed);
}

DownLoadQThread::~DownLoadQThread()
{
    if (reply) {
        reply->disconnect(this);
        reply->abort();
    }
    discardPartialFile();
}

QString DownLoadQThread::fileNameOf(const QUrl &address)
{
    const QString encodedPath = address.path(QUrl::FullyEncoded);
    const QString name = QUrl::fromPercentEncoding(encodedPath.mid(encodedPath.lastIndexOf('/') + 1).toLatin1());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains('/') ||
        name.contains('\\') || name.contains(':') || name.contains(QChar(0)))
        return QString();
    return name;
}

bool DownLoadQThread::mayStart(const QUrl &address)
{
    if (reply) {
        errorString = QStringLiteral("[Error]上一个请求还未完成.");
        return false;
    }
    if (!PublicData::isWebAddress(address)) {
        errorString = QStringLiteral("[Error]只能访问http或https地址.");
        qDebug().noquote() << QStringLiteral("不访问非http或https的地址[%1]").arg(logText(address.toString()));
        return false;
    }
    return true;
}

int DownLoadQThread::getJson(const QString &address)
{
    const QUrl parsed(address, QUrl::TolerantMode);
    if (!mayStart(parsed))
        return -1;
    url = parsed;
    startRequest(Kind::Json, url);
    return 0;
}

int DownLoadQThread::submit(const QString &address)
{
    const QUrl parsed(address, QUrl::TolerantMode);
    if (!mayStart(parsed))
        return -1;
    startRequest(Kind::Text, parsed);
    return 0;
}

int DownLoadQThread::downloadFile(const QString &address, const QString &folder)
{
    const QUrl parsed(address, QUrl::TolerantMode);
    if (!mayStart(parsed))
        return -1;
    const QString name = fileNameOf(parsed);
    if (name.isEmpty()) {
        errorString = QStringLiteral("[Error]下载地址中没有可用的文件名.");
        return -1;
    }
    const QString target = QString(folder).replace('\\', '/');
    if (!QDir().mkpath(target)) {
        errorString = QStringLiteral("[Error]mkpath:[%1] fail.").arg(target);
        return -1;
    }
    // Tried once: the window's thread never waits while another copy's start empties the folder.
    auto hold = std::make_unique<Platform::FolderLock>(target, Platform::FolderLock::SharedIfFree);
    if (!hold->isHeld()) {
        errorString = QStringLiteral("另一个运行中的程序正在清理下载文件夹,请稍后再试");
        return -1;
    }
    // Each download writes and ends in names of its own, so that another copy of the program
    // downloading the same package spoils neither. A new file is made, never one already there,
    // so nothing is written through a link.
    QString path;
    QFile *output = nullptr;
    for (int attempt = 0; attempt < kNameAttempts && !output; ++attempt) {
        path = target + '/' + downloadNameWith(name, freshNameToken());
        output = new QFile(path + QString::fromLatin1(kPartSuffix), this);
        if (!output->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            delete output;
            output = nullptr;
        }
    }
    if (!output) {
        errorString = QStringLiteral("[Error]open:[%1] fail.").arg(path + QString::fromLatin1(kPartSuffix));
        return -1;
    }
    folderLock = std::move(hold);
    url = parsed;
    fileName = name;
    finalPath = path;
    file = output;
    startRequest(Kind::File, url);
    return 0;
}

void DownLoadQThread::startRequest(Kind requestKind, const QUrl &address)
{
    if (!manager)
        manager = new QNetworkAccessManager(this);
    kind = requestKind;
    firstError = QNetworkReply::NoError;
    diskCause.clear();
    QNetworkRequest request(address);
    // Redirections are not followed: a package comes from the address the catalogue named.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // A stalled connection ends as a failed one; a download ends only when it stops moving.
    request.setTransferTimeout(NetworkLimits::transferTimeoutMs());
    reply = manager->get(request);
    // A reply that trickles a byte now and then never stalls: what answers the learner ends in time.
    if (kind != Kind::File)
        deadline->start(NetworkLimits::requestDeadlineMs());
    connect(reply, &QNetworkReply::errorOccurred, this, &DownLoadQThread::slotError);
    connect(reply, &QNetworkReply::downloadProgress, this, &DownLoadQThread::updateDataReadProgress);
    switch (kind) {
    case Kind::Json:
        connect(reply, &QNetworkReply::finished, this, &DownLoadQThread::receiveGetJsonFinish);
        break;
    case Kind::Text:
        connect(reply, &QNetworkReply::finished, this, &DownLoadQThread::receivesubmitFinish);
        break;
    case Kind::File:
        connect(reply, &QNetworkReply::metaDataChanged, this, &DownLoadQThread::checkRoomForDownload);
        connect(reply, &QNetworkReply::readyRead, this, &DownLoadQThread::httpReadyRead);
        connect(reply, &QNetworkReply::finished, this, &DownLoadQThread::httpFinished);
        break;
    }
}

QByteArray DownLoadQThread::takeBody()
{
    QNetworkReply *finished = reply;
    reply = nullptr;
    deadline->stop();
    finished->disconnect(this);
    finished->deleteLater();
    return firstError == QNetworkReply::NoError ? finished->readAll() : QByteArray();
}

void DownLoadQThread::receiveGetJsonFinish()
{
    if (!reply)
        return;
    const QNetworkReply::NetworkError error = firstError;
    emit sendGetJsonFinish(takeBody());
    if (error != QNetworkReply::NoError)
        emit sendNetworkError(error);
}

void DownLoadQThread::receivesubmitFinish()
{
    if (!reply)
        return;
    const QNetworkReply::NetworkError error = firstError;
    const QByteArray body = takeBody();
    emit sendSubmitFinish(QString::fromUtf8(body.constData(), int(qstrnlen(body.constData(), uint(body.size())))));
    if (error != QNetworkReply::NoError)
        emit sendNetworkError(error);
}

void DownLoadQThread::httpReadyRead()
{
    if (!reply || !file || firstError != QNetworkReply::NoError)
        return;
    const QByteArray chunk = reply->readAll();
    // The file is unbuffered: errno is still the failed write's.
    if (file->write(chunk) != chunk.size())
        failWrite(file->fileName(), errno);
}

void DownLoadQThread::httpFinished()
{
    if (!reply)
        return;
    if (firstError == QNetworkReply::NoError) {
        httpReadyRead();
        if (firstError == QNetworkReply::NoError && !isSuccessStatus(reply))
            failDownload(kLocalFailure, QStringLiteral("[Error]HTTP状态:%1")
                                            .arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()));
    }
    if (firstError == QNetworkReply::NoError && file) {
        const bool written = file->flush();
        const int flushError = errno;
        file->close();
        // The network layer now and then takes a connection closed mid-body for the body's end.
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!written || file->error() != QFileDevice::NoError)
            failWrite(file->fileName(), flushError);
        else if (announced.isValid() && announced.toLongLong() != file->size())
            failDownload(QNetworkReply::RemoteHostClosedError,
                         QStringLiteral("[Error]下载不完整:%1/%2字节.").arg(file->size()).arg(announced.toLongLong()));
        else if (!file->rename(finalPath))
            failDownload(kLocalFailure, QStringLiteral("[Error]rename:[%1] fail.").arg(finalPath));
    }
    const QNetworkReply::NetworkError error = firstError;
    takeBody();
    // Let go once the end is signalled: the receiver may start the install, which holds the
    // folder in turn, or delete this helper.
    const std::unique_ptr<Platform::FolderLock> hold = std::move(folderLock);
    if (error != QNetworkReply::NoError) {
        discardPartialFile();
        emit sendNetworkError(error);
        return;
    }
    delete file;
    file = nullptr;
    emit sendDownFileFinish(finalPath);
}

void DownLoadQThread::updateDataReadProgress(qint64 current, qint64 total)
{
    const qint64 limit = NetworkLimits::maxReplyBytes();
    if (kind != Kind::File && (current > limit || total > limit) && reply && firstError == QNetworkReply::NoError) {
        qDebug().noquote() << QStringLiteral("回复超过%1字节,已放弃").arg(limit);
        firstError = QNetworkReply::UnknownContentError;
        reply->abort();
        return;
    }
    emit sendUpdateDataProgress(current, total);
}

void DownLoadQThread::deadlinePassed()
{
    if (!reply || firstError != QNetworkReply::NoError)
        return;
    qDebug().noquote() << QStringLiteral("请求超过%1毫秒未完成,已放弃").arg(NetworkLimits::requestDeadlineMs());
    firstError = QNetworkReply::TimeoutError;
    reply->abort();
}

void DownLoadQThread::slotError(QNetworkReply::NetworkError code)
{
    qDebug().noquote() << QStringLiteral("slotError:%1").arg(int(code));
    if (firstError == QNetworkReply::NoError)
        firstError = code;
}

void DownLoadQThread::failDownload(QNetworkReply::NetworkError code, const QString &reason)
{
    if (firstError != QNetworkReply::NoError)
        return;
    firstError = code;
    errorString = reason;
    FailureLog::write(reason);
    // Aborting delivers finished, which removes the partial file; within finished it changes nothing.
    if (reply && !reply->isFinished())
        reply->abort();
}

void DownLoadQThread::discardPartialFile()
{
    if (!file)
        return;
    file->close();
    file->remove();
    delete file;
    file = nullptr;
}

int DownLoadQThread::copyDirectoryFiles(const QString &fromDir, const QString &toDir, bool coverFileIfExist)
{
    const QFileInfo target(toDir);
    if (target.isSymLink() || (target.exists() && !target.isDir())) {
        errorString = QStringLiteral("[error]:[%1]不是文件夹").arg(target.absoluteFilePath());
        qDebug().noquote() << errorString;
        return -1;
    }
    if (!target.exists() && !QDir().mkdir(target.absoluteFilePath())) {
        errorString = QStringLiteral("[error]:创建%1失败").arg(target.absoluteFilePath());
        qDebug().noquote() << errorString;
        return -1;
    }
    const QFileInfoList entries = QDir(fromDir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                                              QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        const QString destination = toDir + '/' + entry.fileName();
        if (entry.isSymLink()) {
            qDebug().noquote() << QStringLiteral("跳过链接[%1]").arg(entry.filePath());
            continue;
        }
        if (entry.isDir()) {
            if (copyDirectoryFiles(entry.filePath(), destination, coverFileIfExist) != 0) {
                errorString = QStringLiteral("[error]:copyDirectoryFiles:拷贝【%1】\n to【%2】失败.")
                                  .arg(entry.filePath(), destination);
                qDebug().noquote() << errorString;
                return -1;
            }
            continue;
        }
        if (!entry.isFile())
            continue;
        if (coverFileIfExist) {
            if (isSameFile(entry, destination))
                continue;
            if (!replaceWithCopy(entry, destination)) {
                errorString = QStringLiteral("[error]:拷贝【%1】\n to【%2】失败.").arg(entry.filePath(), destination);
                qDebug().noquote() << errorString;
                return -1;
            }
            continue;
        }
        // A dangling link under the target name would take the copy elsewhere: it counts as taken.
        if (QFileInfo(destination).isSymLink() || !QFile::copy(entry.filePath(), destination)) {
            errorString = QStringLiteral("[error]:拷贝【%1】\n to【%2】失败.").arg(entry.filePath(), destination);
            qDebug().noquote() << errorString;
            return -1;
        }
    }
    return 0;
}

int DownLoadQThread::removeDirWithContent(const QString &dirPath)
{
    const QFileInfo top(dirPath);
    if (top.isSymLink())
        return QFile::remove(dirPath) ? 0 : -1;
    if (!top.exists())
        return 0;
    if (!top.isDir())
        return -1;
    // Depth first, one listing per folder on the way down: memory follows the depth, not
    // the count, and a folder goes as soon as it is empty.
    struct Level
    {
        QString path;
        std::unique_ptr<QDirIterator> entries;
    };
    std::vector<Level> levels;
    levels.push_back({dirPath, nullptr});
    while (!levels.empty()) {
        Level &level = levels.back();
        if (!level.entries)
            level.entries = std::make_unique<QDirIterator>(level.path, QDir::AllEntries | QDir::NoDotAndDotDot |
                                                                           QDir::Hidden | QDir::System);
        if (!level.entries->hasNext()) {
            if (!QDir().rmdir(level.path))
                return -1;
            levels.pop_back();
            continue;
        }
        const QString path = level.entries->next();
        const QFileInfo entry = level.entries->fileInfo();
        if (entry.isDir() && !entry.isSymLink()) {
            // Deep down a listing is let go and made afresh on the way back, so a long chain
            // of folders cannot use up the open handles; what it listed before is gone by then.
            if (levels.size() >= kOpenListings)
                level.entries.reset();
            levels.push_back({path, nullptr});
        } else if (!QFile::remove(path)) {
            return -1;
        }
    }
    return 0;
}

QString DownLoadQThread::moveAside(const QString &path)
{
    const QFileInfo entry(path);
    // One that is on its way out already gets a new token, not a longer name each time.
    const QString name = entry.fileName();
    const QString prefix = isRemovalLeftoverName(name) ? name.chopped(6) : QStringLiteral(".%1.removing-").arg(name);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString hidden = entry.absolutePath() + '/' + prefix + freshNameToken();
        // The rename never replaces what stands under the new name.
        if (QFile::rename(entry.absoluteFilePath(), hidden))
            return hidden;
        if (!QFileInfo::exists(hidden) && !QFileInfo(hidden).isSymLink())
            return QString();
    }
    return QString();
}

int DownLoadQThread::removeDirInBackground(const QString &dirPath)
{
    const QFileInfo folder(dirPath);
    if (!folder.exists() && !folder.isSymLink())
        return 0;
    // Out of its place in one step and without a hold, so the window's thread never waits for
    // another copy: its start may take the hidden folder meanwhile and remove it itself.
    const QString path = moveAside(folder.absoluteFilePath());
    if (path.isEmpty())
        return -1;
    QThreadPool::globalInstance()->start([path] {
        // Held while the hidden folder goes: the start of another copy leaves it alone meanwhile.
        const std::unique_ptr<Platform::FolderLock> hold = LeftoverCleanup::holdProgramFolder();
        if (removeDirWithContent(path) != 0)
            qDebug().noquote() << QStringLiteral("删除[%1]未完成").arg(path);
    });
    return 0;
}

namespace
{
qint64 &assumedFreeBytes()
{
    static qint64 bytes = -1;
    return bytes;
}
} // namespace

void DownLoadQThread::setAssumedFreeBytes(qint64 bytes)
{
    assumedFreeBytes() = bytes;
}

void DownLoadQThread::checkRoomForDownload()
{
    if (!reply || !file || firstError != QNetworkReply::NoError || !isSuccessStatus(reply))
        return;
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!announced.isValid())
        return;
    qint64 freeBytes = assumedFreeBytes();
    if (freeBytes < 0) {
        const QStorageInfo disk(QFileInfo(file->fileName()).absolutePath());
        if (!disk.isValid())
            return;
        freeBytes = disk.bytesAvailable();
    }
    const qint64 reserve = PackageUnpacker::Limits().keepFreeBytes;
    const qint64 needed = announced.toLongLong() - file->size();
    if (freeBytes - reserve >= needed)
        return;
    diskCause = SaveFailureCause::ofSystemError(ENOSPC);
    failDownload(kLocalFailure, QStringLiteral("[Error]%1:[%2]需要%3字节,磁盘可用%4字节,另需保留%5字节.")
                                    .arg(diskCause, file->fileName())
                                    .arg(needed)
                                    .arg(freeBytes)
                                    .arg(reserve));
}

void DownLoadQThread::failWrite(const QString &path, int errorNumber)
{
    diskCause = SaveFailureCause::ofSystemError(errorNumber);
    failDownload(kLocalFailure, QStringLiteral("[Error]write:[%1] fail:%2").arg(path, qt_error_string(errorNumber)));
}

QString DownLoadQThread::failureWords() const
{
    return diskCause.isEmpty() ? wordsOfNetworkError(firstError) : diskCause;
}

QString DownLoadQThread::wordsOfNetworkError(QNetworkReply::NetworkError code)
{
    switch (code) {
    case QNetworkReply::NoError:
        return QString();
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("服务器长时间没有回应");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("与服务器的连接中断了");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("与服务器的安全连接没有建立");
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentGoneError:
        return QStringLiteral("服务器上没有这个文件");
    case QNetworkReply::UnknownContentError:
        return QStringLiteral("服务器的回复不可用");
    default:
        break;
    }
    if (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError)
        return QStringLiteral("服务器拒绝了请求");
    if (code >= QNetworkReply::ProtocolUnknownError && code <= QNetworkReply::ProtocolFailure)
        return QStringLiteral("服务器的回复不可用");
    if (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError)
        return QStringLiteral("服务器暂时不能提供服务");
    return QStringLiteral("连接不上服务器,请检查网络");
}

bool DownLoadQThread::isRemovalLeftoverName(const QString &folderName)
{
    static const QRegularExpression removing(QStringLiteral("^\\..+\\.removing-[A-Za-z0-9]{6}$"));
    return removing.match(folderName).hasMatch();
}
