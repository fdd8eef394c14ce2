#ifndef DOWNLOADQTHREAD_H
#define DOWNLOADQTHREAD_H

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace Platform
{
class FolderLock;
}
class QFile;
class QTimer;
class QNetworkAccessManager;

// The network helper of the online screens: one HTTP GET at a time, for a JSON or
// text body or for a file streamed to disk with progress, plus the folder copy and
// removal that installing and repairing subjects need. Despite its name it owns no
// thread: everything runs on the GUI thread and ends in a signal, except the removal
// that removeDirInBackground hands to a worker thread.
//
// A JSON or text request always ends in its finished signal: with the whole body, or,
// when it failed, with an empty one followed by sendNetworkError. A download writes a
// partial file of its own, "<name>.part" with a fresh token of six letters and digits after
// the name's first part ("a.zip" downloads as "a.Xy12Zq.zip.part"), so that two copies of
// the program downloading one package never share a file. Only a complete 2xx body with
// every write done becomes "<name>" with that token and sendDownFileFinish; any failure
// removes the partial file and emits sendNetworkError alone, once, with the first error. A request that goes
// NetworkLimits::transferTimeoutMs without a byte fails so, a JSON or text request that
// takes NetworkLimits::requestDeadlineMs in all fails with QNetworkReply::TimeoutError, and
// a JSON or text body beyond NetworkLimits::maxReplyBytes is refused. Only http and https addresses are
// requested; links are never followed on disk. A download holds its folder (Platform::FolderLock,
// shared) from before the partial file is made until its end has been signalled, so that the
// start's clean-up of another run leaves its files alone; while another copy's start empties
// the folder, the download does not start.
class DownLoadQThread : public QObject
{
    Q_OBJECT
public:
    // The code of a download that failed on our side: a status other than 2xx, a write or the rename.
    static constexpr QNetworkReply::NetworkError kLocalFailure = QNetworkReply::UnknownContentError;

    explicit DownLoadQThread(QObject *parent = nullptr);
    // Ends a running request without signals and removes a partial download.
    ~DownLoadQThread() override;

    // 0 when the request was sent; -1 (reason in getErrorString) for an address that is not
    // http or https, or while another request runs.
    int getJson(const QString &url);
    int submit(const QString &url);
    // As getJson; also -1 when the address names no usable file (empty, ".", "..", or holding
    // "/", "\" or ":" once decoded), the partial file cannot be created, or another copy of the
    // program empties the folder at this moment.
    int downloadFile(const QString &url, const QString &folder);
    QString getErrorString() const { return errorString; }
    bool isRunning() const { return reply != nullptr; }
    // The error of the request that ended last (or runs now); NoError when there was none.
    // A finished signal's receiver reads it to leave a failed request to sendNetworkError.
    QNetworkReply::NetworkError requestError() const { return firstError; }

    // Why the request that ended last failed, in the learner's words: the disk's cause for a
    // download that could not be written (a lack of space before it started included), else
    // what the network error means. Never a bare number; the number goes to the log.
    QString failureWords() const;
    // The request that ended last failed on the disk rather than on the network.
    bool failedOnDisk() const { return !diskCause.isEmpty(); }
    static QString wordsOfNetworkError(QNetworkReply::NetworkError code);
    // Test seam: the free bytes of the disk that downloads see; negative (the default) reads
    // the disk.
    static void setAssumedFreeBytes(qint64 bytes);

    // The decoded last segment of the address's path when it can name a file of a folder
    // (not empty, ".", "..", and without "/", "\" or ":"); empty otherwise.
    static QString fileNameOf(const QUrl &address);

    // Copies the folder's files and sub-folders into toDir, which is made when missing. Links
    // are skipped, and a link in their place is never written through. With coverFileIfExist
    // only new and changed files are written, each under a temporary name renamed over the
    // old one, so a failure leaves every file whole. 0, or -1 at the first failure.
    int copyDirectoryFiles(const QString &fromDir, const QString &toDir, bool coverFileIfExist);
    // Removes the folder and everything in it, depth first; a link is removed, never what it
    // leads to. 0 also when the folder does not exist. Any thread.
    static int removeDirWithContent(const QString &dirPath);
    // Takes the folder (or a link in its place) out of its place at once, under a hidden name
    // beside it (moveAside), and removes that on a worker thread, so that a large tree does not
    // hold up the window; the program waits for it before it ends, and a failure there is
    // logged. 0 when the folder is gone from its place or was not there; -1 when it could not
    // be moved. The calling thread never waits for another copy of the program; the worker
    // holds the program folder (LeftoverCleanup::holdProgramFolder) while the hidden folder goes.
    static int removeDirInBackground(const QString &dirPath);
    // Renames the entry in one step to ".<name>.removing-XXXXXX" beside it (isRemovalLeftoverName),
    // a name nothing else has; one of such a name already gets new letters for the X. The new
    // path, or empty when it could not be moved. Any thread.
    static QString moveAside(const QString &path);
    // True for the name moveAside gives; a folder of that name that is left over was left by a
    // program that ended before its removal did.
    static bool isRemovalLeftoverName(const QString &folderName);

signals:
    void sendUpdateDataProgress(qlonglong current, qlonglong total);
    void sendGetJsonFinish(QByteArray body);
    // The path of the complete file: folder + "/" + its decoded name with the download's token.
    void sendDownFileFinish(QString path);
    void sendNetworkError(QNetworkReply::NetworkError code);
    void sendSubmitFinish(QString text);

private slots:
    void httpFinished();
    void httpReadyRead();
    void updateDataReadProgress(qint64 current, qint64 total);
    void receiveGetJsonFinish();
    void slotError(QNetworkReply::NetworkError code);
    void receivesubmitFinish();
    void deadlinePassed();
    // Once the answer's headers are in: a download announced larger than the disk can take,
    // keeping the reserve the unpacking keeps, fails before a byte is written.
    void checkRoomForDownload();

private:
    enum class Kind { Json, Text, File };

    // Checks the address and that no request runs; false with the reason in errorString.
    bool mayStart(const QUrl &address);
    void startRequest(Kind kind, const QUrl &address);
    // Ends the reply; what it still held, when it was a body request.
    QByteArray takeBody();
    void failDownload(QNetworkReply::NetworkError code, const QString &reason);
    // A failed write of the download: the system's error to the log, its cause for the learner.
    void failWrite(const QString &path, int errorNumber);
    void discardPartialFile();

    QUrl url;
    QNetworkAccessManager *manager = nullptr;
    QNetworkReply *reply = nullptr;
    Kind kind = Kind::Json;
    QString fileName;
    QString finalPath;
    QFile *file = nullptr;
    // The hold on the download's folder while a download runs.
    std::unique_ptr<Platform::FolderLock> folderLock;
    QString errorString;
    // The learner's words for a download that failed on the disk; empty otherwise.
    QString diskCause;
    // The whole-request deadline of a JSON or text request.
    QTimer *deadline;
    // The first error of the running request; NoError while there is none.
    QNetworkReply::NetworkError firstError = QNetworkReply::NoError;
};

#endif // DOWNLOADQTHREAD_H
