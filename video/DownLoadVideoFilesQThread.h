#ifndef DOWNLOADVIDEOFILESQTHREAD_H
#define DOWNLOADVIDEOFILESQTHREAD_H

#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

class QNetworkReply;
class QNetworkRequest;

namespace Platform
{
class FolderLock;
}

// Fetches one lesson file over http or https into a folder and resumes an interrupted download
// where the local file ends. Despite its name it is no thread: the replies of its own network
// manager drive it on the thread that owns it (the GUI thread); nothing here waits.
//
// A start with a local file asks for the full length (HEAD, at most 15 s) and then for the rest
// (a ranged GET, with an end only when the length lies beyond the local bytes); without one it
// sends a plain GET. A GET that brings no data for 60 s is given up. Only answers that fit the
// request are written: 200 to a plain GET, 206 starting at the local size to a ranged one, 200 to
// a ranged one goes to a side file that replaces the local one only once it is whole, and 416
// means the file was already complete when its size is the full length.
//
// A part continues only the file that began it. A ranged GET carries If-Range with the validator
// (a strong ETag, else Last-Modified) of the answer that began the part, kept beside it
// (LessonPartVersion) so that it holds across a restart of the program, and a 206 or 416 counts
// only when it names that validator as its own; one that names none or another (a server that
// ignores If-Range) ends at once and the whole file is asked for. A part without a usable
// validator (the server gave only a weak ETag or none, or what lies beside the part is missing,
// not a small regular file, or unreadable), a full length other than the one the caller stored,
// or a side file a killed program left, means the same: the file is fetched again from byte 0
// into the side file, at every start until a whole file has replaced the part. So does a 206
// that starts elsewhere than asked, or whose full length is not the one HEAD (or the caller)
// gave before: the server's file changed. So does a part longer than the file, found by HEAD or by
// a 416 that names the part's version. A 206 that holds the whole file is the file; one that
// holds another part in answer to a request for all of it is told as such (sendOtherPartSent).
//
// An answer writes at most what it asked for: never past the end of the range it names nor of
// the file. One whose body is longer than that (by its Content-Length, or as it comes) ends
// (sendMoreSentThanAsked) with the local file as it was before; one that ends, complete as it
// announced itself, short of the whole file is told apart from a broken network
// (sendLessSentThanAsked). A part whose rest comes without a Content-Length names no version
// until that rest has brought exactly its range, so that one cut off or killed is fetched whole.
//
// A page (typed text/html, or a body opening with "<" after any byte-order mark and blanks typed
// text/*, *xml* or not typed, as a network that wants a log-in answers everything) or an empty
// answer is not the lesson: nothing of it is written. A download completes only with as many bytes
// on disk as the server announced. A stop is a pause: what has arrived stays on disk and the next
// start resumes after it when it may, as above.
//
// A transfer holds the lesson file's folder alone (Platform::FolderLock) from its start to its
// end: two copies of the program appending to one part would interleave their bytes. A transfer
// that completes keeps the hold for the caller to take (takeCompletedHold), so that the lesson
// stays its caller's until what the download came to is stored; one not taken goes at the next
// start or stop.
//
// The lesson row that creates it owns it; one downloader serves one lesson for the row's life.
class DownLoadVideoFilesQThread : public QObject
{
    Q_OBJECT
public:
    enum StartResult { Started = 0, CannotOpenFile = -1, UnusableAddress = -2, NameTooLong = -3, HeldElsewhere = -4 };

    explicit DownLoadVideoFilesQThread(QObject *parent = nullptr);
    ~DownLoadVideoFilesQThread() override;

    // Starts fetching url into folder/<its last path segment, or fallbackName for an address that
    // ends without one> (LessonFilePaths::lessonFile); returns a StartResult. Nothing is sent and
    // nothing written when it is not Started. A transfer still running is paused first.
    int downloadFile(const QString &url, const QString &folder, const QString &fallbackName = QString());
    // A pause: keeps the bytes received, never deletes the file; a stop while the length is asked
    // for sends no GET.
    void stop();
    bool isDownload() const;
    // The last error for the log, e.g. "[Error]open:[<path>] fail.".
    QString errorString() const;
    // The hold on the folder of the transfer that completed last, handed over once; null when
    // none is kept.
    std::unique_ptr<Platform::FolderLock> takeCompletedHold();
    // Where this download writes ("" before the first start).
    QString localFilePath() const;
    // The whole file's length as the caller stored it from an earlier transfer, 0 when unknown:
    // the next start fetches the file again from byte 0 when the server now announces another.
    void setStoredLength(qint64 bytes);
    // The waits for the HEAD answer and for the next byte of a GET, in milliseconds.
    void setTimeLimits(int headMs, int idleMs);

signals:
    // current/total: this transfer's received/expected bytes; fileSize: bytes the file held when it began.
    // total is the remaining length when known from Qt, Content-Range or HEAD, -1 only when nobody knows,
    // so fileSize + total is the full file length whenever it is known.
    void sendUpdateDataProgress(qint64 current, qint64 total, qint64 fileSize);
    // The transfer ended successfully, the whole file is on disk.
    void sendDownloadCompleted();
    // Network error text or "HTTP <status>"; the bytes received are kept.
    void sendDownloadFailed(const QString &reason);
    // The local file could not be written mid-way.
    void sendFileNotWritable();
    // The answer was not the lesson: a page (loginPage, as a network that wants a log-in sends) or
    // an empty answer. The local bytes are kept; a file this start made is removed.
    void sendNotTheLesson(bool loginPage);
    // The server sent another part of the file than the one asked for, also when then asked for
    // all of it. The local bytes are kept; a file this start made is removed.
    void sendOtherPartSent();
    // The server sent more than it announced or than was asked for, so no byte of it can be
    // trusted to lie where it says: the file is as it was before the start, and the next start
    // fetches it from byte 0.
    void sendMoreSentThanAsked();
    // The server's answer ended, complete as it announced itself, before the file was whole:
    // what came is kept and the next start asks for the rest.
    void sendLessSentThanAsked();

private:
    // How an answer to the GET is treated, decided once its status is known.
    // Rewrite: a whole answer to a ranged request, written to the side file. Unwritable: the side
    // file could not be made. Page and Empty: answers that are not the lesson. OtherVersion: a
    // partial answer that does not name the part's version. OtherRange: a partial answer that
    // starts elsewhere than asked and is not the whole file. Changed: the rest of a file whose
    // full length is not the one known before it. PartTooLong: a 416 that names the part's
    // version and a full length below the part's size.
    enum class Answer {
        Pending,
        Append,
        Rewrite,
        AlreadyComplete,
        Refused,
        Unwritable,
        Page,
        Empty,
        OtherVersion,
        OtherRange,
        Changed,
        PartTooLong
    };

    void headFinished();
    void sendGet();
    Answer judgeAnswer();
    void httpReadyRead();
    void httpFinished();
    void updateDataReadProgress(qint64 current, qint64 total);
    void timedOut();
    // Settles once Qt has finished delivering the reply's signal at hand.
    void settleOnceDelivered();
    // The GET's outcome once its reply has ended or its answer is known to be final.
    void settle();
    // Lets the answer go and asks for the whole file from byte 0.
    void fetchWhole();
    // Writes what has arrived, unless it would take the answer past answerLimit: then nothing
    // more of it is written and overran is set.
    bool writeAvailable();
    // Ends an answer that brought more than it may: the local file goes back to what it held.
    void refuseOverrun(Answer judged);
    void notWritable();
    // Ends the transfer: the reply is let go and the file closed; a file this start created stays
    // only when the transfer succeeded or wrote something into it.
    void end(bool succeeded);
    void dropReply(QPointer<QNetworkReply> &reply);
    // The side file takes the local file's place; false when it cannot.
    bool replaceWithSideFile();
    void dropSideFile();
    QNetworkRequest request(const QUrl &address) const;

    QUrl url;
    QNetworkAccessManager manager;
    QPointer<QNetworkReply> headReply;
    QPointer<QNetworkReply> reply;
    bool downloading = false;
    QString filePath;
    QFile file;
    // The lesson file's folder, held alone while a transfer writes into it.
    std::unique_ptr<Platform::FolderLock> transferHold;
    // The hold of a transfer that completed, until the caller takes it.
    std::unique_ptr<Platform::FolderLock> completedHold;
    // <filePath>.whole: where a whole answer to a ranged request goes until it is complete.
    QFile sideFile;
    QString errorText;
    qint64 fileSize = 0;
    // Whether this start made the local file; an answer that brings nothing then leaves no file behind.
    bool createdFile = false;
    // The full length from HEAD or Content-Range, -1 while unknown.
    qint64 fullLength = -1;
    bool ranged = false;
    // The file on disk is of another version than the server's, or of none known: the GET asks
    // for all of it.
    bool restarting = false;
    qint64 storedLength = 0;
    // Strong ETag or Last-Modified of the answer that began the file at filePath; "" when none is known.
    QByteArray validator;
    Answer answer = Answer::Pending;
    int answerStatus = 0;
    // The most bytes the answer being written may bring (-1: no limit known), how many it has
    // written, and whether it brought more.
    qint64 answerLimit = -1;
    qint64 answerWritten = 0;
    bool overran = false;
    // The bytes a 206 without Content-Length names, whose part gets its version back only once
    // the answer has brought exactly as many; -1 for any other answer.
    qint64 spanToConfirm = -1;
    bool timeLimitHit = false;
    QTimer watchdog;
    int headLimitMs = 15000;
    int idleLimitMs = 60000;
};

#endif // DOWNLOADVIDEOFILESQTHREAD_H
