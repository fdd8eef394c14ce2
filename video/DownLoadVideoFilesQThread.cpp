#include "DownLoadVideoFilesQThread.h"

#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cstdio>
#include <utility>

#include "core/Platform.h"
#include "video/LessonFilePaths.h"
#include "video/LessonPartVersion.h"

namespace
{
// The first and last byte and the full length of a Content-Range value ("bytes 500-899/900",
// "bytes */900"); -1 for a part that is missing or "*".
struct ContentRange
{
    qint64 first = -1;
    qint64 last = -1;
    qint64 length = -1;

    // The answer holds the whole file, only labelled as a part of it.
    bool wholeFile() const { return first == 0 && length > 0 && last == length - 1; }
    // The bytes the range names, -1 when it names no first and last byte.
    qint64 span() const { return first >= 0 && last >= first ? last - first + 1 : -1; }
};

ContentRange parseContentRange(const QByteArray &value)
{
    ContentRange range;
    const QByteArray text = value.trimmed();
    if (!text.startsWith("bytes "))
        return range;
    const QByteArray spec = text.mid(6).trimmed();
    const int slash = spec.indexOf('/');
    if (slash < 0)
        return range;
    bool ok = false;
    const qint64 length = spec.mid(slash + 1).toLongLong(&ok);
    if (ok && length >= 0)
        range.length = length;
    const QByteArray span = spec.left(slash);
    const int dash = span.indexOf('-');
    if (dash > 0) {
        const qint64 first = span.left(dash).toLongLong(&ok);
        if (ok && first >= 0)
            range.first = first;
        const qint64 last = span.mid(dash + 1).toLongLong(&ok);
        if (ok && last >= range.first)
            range.last = last;
    }
    return range;
}

int statusOf(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QString contentType(const QNetworkReply *reply)
{
    return QString::fromLatin1(reply->rawHeader("Content-Type")).trimmed();
}

bool typedAsPage(const QNetworkReply *reply)
{
    return contentType(reply).startsWith(QLatin1String("text/html"), Qt::CaseInsensitive);
}

// A type that a page, as a network that wants a log-in sends in answer to every request, may come
// with: no lesson is text, XML or of no type at all.
bool mayBePage(const QNetworkReply *reply)
{
    const QString type = contentType(reply);
    return type.isEmpty() || type.startsWith(QLatin1String("text/"), Qt::CaseInsensitive) ||
           type.contains(QLatin1String("xml"), Qt::CaseInsensitive);
}

// How far into a body of a page's type its opening is looked for; a lesson never starts with so
// many blanks.
constexpr qint64 kPageOpeningBytes = 1024;

enum class BodyOpening { Undecided, Markup, Other };

// Whether a body opens with markup once a byte-order mark (UTF-8 or UTF-16) and blanks or line
// breaks are passed; Undecided while only those have come.
BodyOpening bodyOpeningOf(const QByteArray &head)
{
    const QByteArray utf8Mark("\xEF\xBB\xBF");
    const QByteArray littleEndianMark("\xFF\xFE");
    const QByteArray bigEndianMark("\xFE\xFF");
    for (const QByteArray &mark : {utf8Mark, littleEndianMark, bigEndianMark}) {
        if (head.size() < mark.size() && mark.startsWith(head))
            return BodyOpening::Undecided;
    }
    int first = 0;
    int step = 1;
    // In UTF-16 the other byte of an ASCII character is zero: before it (big-endian) or after it.
    int zeroAt = 0;
    if (head.startsWith(utf8Mark)) {
        first = utf8Mark.size();
    } else if (head.startsWith(littleEndianMark)) {
        first = littleEndianMark.size();
        step = 2;
        zeroAt = 1;
    } else if (head.startsWith(bigEndianMark)) {
        first = bigEndianMark.size() + 1;
        step = 2;
        zeroAt = -1;
    }
    for (int i = first; i < head.size(); i += step) {
        if (step == 2 && i + zeroAt >= head.size())
            return BodyOpening::Undecided;
        if (step == 2 && head.at(i + zeroAt) != '\0')
            return BodyOpening::Other;
        const char c = head.at(i);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f')
            continue;
        return c == '<' ? BodyOpening::Markup : BodyOpening::Other;
    }
    return BodyOpening::Undecided;
}

// The answer's validator, for If-Range: a strong ETag, else Last-Modified.
QByteArray validatorOf(const QNetworkReply *reply)
{
    const QByteArray etag = reply->rawHeader("ETag").trimmed();
    if (!etag.isEmpty() && !etag.startsWith("W/"))
        return etag;
    return reply->rawHeader("Last-Modified").trimmed();
}

// Whether the answer names the version kept (never empty nor weak) as its own, in its ETag or its
// Last-Modified.
bool carriesValidator(const QNetworkReply *reply, const QByteArray &kept)
{
    return reply->rawHeader("ETag").trimmed() == kept || reply->rawHeader("Last-Modified").trimmed() == kept;
}
} // namespace

DownLoadVideoFilesQThread::DownLoadVideoFilesQThread(QObject *parent)
    : QObject(parent)
{
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, this, &DownLoadVideoFilesQThread::timedOut);
}

DownLoadVideoFilesQThread::~DownLoadVideoFilesQThread()
{
    stop();
}

int DownLoadVideoFilesQThread::downloadFile(const QString &address, const QString &folder, const QString &fallbackName)
{
    if (downloading)
        stop();
    errorText.clear();
    // The network manager would also read file: and ftp: addresses; a lesson only ever comes over HTTP.
    const QUrl parsed(address.trimmed(), QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    const QString path = LessonFilePaths::lessonFile(folder, address, fallbackName);
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        parsed.host().isEmpty() || path.isEmpty()) {
        errorText = QStringLiteral("[Error]url:[%1] unusable.").arg(address);
        return UnusableAddress;
    }
    if (!LessonFilePaths::namesFit(path)) {
        errorText = QStringLiteral("[Error]name:[%1] too long.").arg(path);
        return NameTooLong;
    }
    completedHold.reset();
    // A folder that cannot be opened is no one's hold: the file's open below fails in it.
    const QString folderOfFile = QFileInfo(path).path();
    transferHold = std::make_unique<Platform::FolderLock>(folderOfFile, Platform::FolderLock::Exclusive);
    if (!transferHold->isHeld() && QFileInfo(folderOfFile).isDir()) {
        transferHold.reset();
        errorText = QStringLiteral("[Error]hold:[%1] another download writes it.").arg(path);
        return HeldElsewhere;
    }
    url = parsed;
    filePath = path;
    file.setFileName(path);
    sideFile.setFileName(path + QStringLiteral(".whole"));
    const bool resuming = file.exists();
    // A whole file that a killed program left half-written was to replace the part.
    const bool wholeLeftBehind = sideFile.exists();
    fileSize = resuming ? file.size() : 0;
    if (!file.open(resuming ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::NewOnly)) {
        errorText = QStringLiteral("[Error]open:[%1] fail.").arg(path);
        fileSize = 0;
        transferHold.reset();
        return CannotOpenFile;
    }
    createdFile = !resuming;
    ranged = resuming;
    dropSideFile();
    // What is known of the part's version belongs to the part; without one it is of no file.
    validator = resuming ? LessonPartVersion::readFor(path) : QByteArray();
    if (!resuming)
        LessonPartVersion::removeFor(path);
    // A part of no known version may be of another file than the server's now: only the whole
    // file from byte 0 is sure not to be spliced onto it.
    restarting = resuming && (validator.isEmpty() || wholeLeftBehind);
    fullLength = -1;
    answer = Answer::Pending;
    timeLimitHit = false;
    downloading = true;
    if (resuming) {
        headReply = manager.head(request(url));
        connect(headReply, &QNetworkReply::finished, this, &DownLoadVideoFilesQThread::headFinished);
        watchdog.start(headLimitMs);
    } else {
        sendGet();
    }
    return Started;
}

void DownLoadVideoFilesQThread::stop()
{
    watchdog.stop();
    dropReply(headReply);
    if (reply && answer == Answer::Append)
        writeAvailable();
    dropReply(reply);
    file.close();
    // Half a whole answer is worth less than the part it was to replace.
    dropSideFile();
    transferHold.reset();
    completedHold.reset();
    downloading = false;
}

bool DownLoadVideoFilesQThread::isDownload() const
{
    return downloading;
}

QString DownLoadVideoFilesQThread::errorString() const
{
    return errorText;
}

QString DownLoadVideoFilesQThread::localFilePath() const
{
    return filePath;
}

void DownLoadVideoFilesQThread::setStoredLength(qint64 bytes)
{
    storedLength = bytes;
}

void DownLoadVideoFilesQThread::setTimeLimits(int headMs, int idleMs)
{
    headLimitMs = headMs;
    idleLimitMs = idleMs;
}

QNetworkRequest DownLoadVideoFilesQThread::request(const QUrl &address) const
{
    QNetworkRequest built(address);
    // A redirect may lead from http to https, never to another scheme or from https back to http.
    built.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return built;
}

void DownLoadVideoFilesQThread::headFinished()
{
    watchdog.stop();
    QNetworkReply *head = headReply;
    headReply = nullptr;
    if (!head)
        return;
    head->deleteLater();
    bool known = false;
    const qint64 length = head->rawHeader("Content-Length").toLongLong(&known);
    if (head->error() == QNetworkReply::NoError && statusOf(head) == 200 && !typedAsPage(head) && known && length >= 0)
        fullLength = length;
    // The part on disk belongs to a file of another length: the server holds another version now.
    // A part longer than the file holds bytes that are no part of it.
    restarting = restarting || (fullLength >= 0 && storedLength > 0 && fullLength != storedLength) ||
                 (fullLength >= 0 && fileSize > fullLength);
    // Without a length the GET still goes out and asks for everything after the local bytes.
    sendGet();
}

void DownLoadVideoFilesQThread::sendGet()
{
    QNetworkRequest get = request(url);
    if (ranged && !restarting) {
        get.setRawHeader("Connection", "Keep-Alive");
        // Only the version that began the file may continue it; another comes whole.
        get.setRawHeader("If-Range", validator);
        // The range ends at the full length, not one before it: a last byte beyond the file's end
        // still asks for the whole rest. An end below the start would make the range invalid.
        get.setRawHeader("Range", fullLength >= fileSize
                                      ? "bytes=" + QByteArray::number(fileSize) + '-' + QByteArray::number(fullLength)
                                      : "bytes=" + QByteArray::number(fileSize) + '-');
    }
    answerLimit = -1;
    answerWritten = 0;
    overran = false;
    spanToConfirm = -1;
    reply = manager.get(get);
    connect(reply, &QNetworkReply::readyRead, this, &DownLoadVideoFilesQThread::httpReadyRead);
    connect(reply, &QNetworkReply::finished, this, &DownLoadVideoFilesQThread::httpFinished);
    connect(reply, &QNetworkReply::downloadProgress, this, &DownLoadVideoFilesQThread::updateDataReadProgress);
    watchdog.start(idleLimitMs);
}

DownLoadVideoFilesQThread::Answer DownLoadVideoFilesQThread::judgeAnswer()
{
    if (answer != Answer::Pending || !reply)
        return answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return answer;
    answerStatus = status.toInt();
    bool known = false;
    const qint64 bodyLength = reply->rawHeader("Content-Length").toLongLong(&known);
    const ContentRange range = parseContentRange(reply->rawHeader("Content-Range"));
    const bool success = answerStatus == 200 || answerStatus == 206;
    // Whether a body of a page's type is markup shows once its first bytes past any byte-order
    // mark and blanks have come.
    const BodyOpening opening =
        success && mayBePage(reply) ? bodyOpeningOf(reply->peek(kPageOpeningBytes)) : BodyOpening::Other;
    if (opening == BodyOpening::Undecided && !reply->isFinished() && reply->bytesAvailable() < kPageOpeningBytes)
        return answer;
    if (success && known && bodyLength == 0) {
        answer = Answer::Empty;
    } else if (success && (typedAsPage(reply) || opening == BodyOpening::Markup ||
                           (opening == BodyOpening::Undecided && reply->bytesAvailable() > 0))) {
        answer = Answer::Page;
    } else if (!ranged) {
        // A part that is the whole file is the file.
        const bool whole = answerStatus == 200 || (answerStatus == 206 && range.wholeFile());
        answer = whole ? Answer::Append : answerStatus == 206 ? Answer::OtherRange : Answer::Refused;
        if (answer == Answer::Append) {
            // A part that is the whole file names the file's length; its body may bring less.
            fullLength = answerStatus == 206 ? range.length : known ? bodyLength : -1;
            validator = validatorOf(reply);
        }
    } else if (restarting || answerStatus == 200 || (answerStatus == 206 && range.wholeFile())) {
        // The whole file, asked for or sent in answer to If-Range because the server's file is not
        // the part's, or labelled as a part of itself: it takes the part's place once it is all
        // there, whatever its length. The part stays until then, of no known version, also after
        // a restart.
        LessonPartVersion::removeFor(filePath);
        const bool whole = answerStatus == 200 || (answerStatus == 206 && range.wholeFile());
        if (!whole)
            answer = answerStatus == 206 ? Answer::OtherRange : Answer::Refused;
        else
            answer = sideFile.open(QIODevice::WriteOnly | QIODevice::Truncate) ? Answer::Rewrite : Answer::Unwritable;
        fileSize = 0;
        fullLength = answerStatus == 206 ? range.length : known ? bodyLength : -1;
    } else if ((answerStatus == 206 || answerStatus == 416) && !carriesValidator(reply, validator)) {
        // Only an answer that names the part's version continues the part: a server that ignores
        // If-Range, or sends no validator with a range, may be sending another file's bytes.
        answer = Answer::OtherVersion;
    } else if (answerStatus == 206) {
        // The length the server gave before (HEAD), or the one stored from the answer that began
        // the part: a rest of a file of another length would be spliced onto a part of the old one.
        const qint64 lengthBefore = fullLength >= 0 ? fullLength : storedLength;
        if (range.first != fileSize)
            answer = Answer::OtherRange;
        else if (range.length >= 0 && lengthBefore > 0 && range.length != lengthBefore)
            answer = Answer::Changed;
        else
            answer = Answer::Append;
        if (range.length >= 0)
            fullLength = range.length;
    } else if (answerStatus == 416) {
        const qint64 length = range.length >= 0 ? range.length : fullLength;
        answer = length < 0           ? Answer::Refused
                 : length == fileSize ? Answer::AlreadyComplete
                 : length < fileSize  ? Answer::PartTooLong
                                      : Answer::Refused;
    } else {
        answer = Answer::Refused;
    }
    if (answer == Answer::Append || answer == Answer::Rewrite) {
        // A body that its own Content-Length makes longer than its range lies elsewhere than it says.
        const qint64 span = answerStatus == 206 ? range.span() : -1;
        overran = span >= 0 && known && bodyLength > span;
        // Never more than the range names, nor past the end of the file.
        const qint64 room = fullLength >= 0 ? qMax<qint64>(0, fullLength - fileSize) : -1;
        answerLimit = span < 0 ? room : room < 0 ? span : qMin(span, room);
        // Without a Content-Length a body longer than its range shows only after some of it is
        // written: until it has brought exactly its range the part names no version, so that a
        // program killed meanwhile leaves no part a next start would continue. Otherwise the
        // version is kept before the first byte is written, so that no part is without its own.
        spanToConfirm = answer == Answer::Append && !known ? span : -1;
        if (spanToConfirm >= 0)
            LessonPartVersion::removeFor(filePath);
        else if (answer == Answer::Append && !ranged)
            LessonPartVersion::storeFor(filePath, validator);
    }
    return answer;
}

void DownLoadVideoFilesQThread::httpReadyRead()
{
    watchdog.start(idleLimitMs);
    switch (judgeAnswer()) {
    case Answer::Append:
    case Answer::Rewrite:
        if (!writeAvailable())
            notWritable();
        else if (overran)
            settleOnceDelivered();
        break;
    case Answer::AlreadyComplete:
    case Answer::Refused:
    case Answer::Unwritable:
    case Answer::Page:
    case Answer::Empty:
    case Answer::OtherVersion:
    case Answer::OtherRange:
    case Answer::Changed:
    case Answer::PartTooLong:
        // Its body is not wanted.
        reply->readAll();
        settleOnceDelivered();
        break;
    case Answer::Pending:
        break;
    }
}

void DownLoadVideoFilesQThread::settleOnceDelivered()
{
    // The reply is ended once Qt has finished delivering the signal at hand.
    QTimer::singleShot(0, this, [this, judged = reply] {
        if (judged && judged == reply)
            settle();
    });
}

void DownLoadVideoFilesQThread::httpFinished()
{
    settle();
}

void DownLoadVideoFilesQThread::updateDataReadProgress(qint64 current, qint64 total)
{
    watchdog.start(idleLimitMs);
    const Answer judged = judgeAnswer();
    if ((judged != Answer::Append && judged != Answer::Rewrite) || overran)
        return;
    // The rest of the file, once its length is known, rather than this answer's length: a server
    // may send less than the rest.
    if (fullLength >= 0)
        total = fullLength - fileSize;
    emit sendUpdateDataProgress(current, total, fileSize);
}

void DownLoadVideoFilesQThread::timedOut()
{
    if (headReply) {
        // The length stays unknown; the GET asks for everything after the local bytes.
        dropReply(headReply);
        sendGet();
        return;
    }
    timeLimitHit = true;
    settle();
}

void DownLoadVideoFilesQThread::settle()
{
    if (!reply)
        return;
    const Answer judged = judgeAnswer();
    const bool writing = judged == Answer::Append || judged == Answer::Rewrite;
    if (judged == Answer::Unwritable || (writing && !writeAvailable())) {
        notWritable();
        return;
    }
    if (writing && overran) {
        refuseOverrun(judged);
        return;
    }
    if (spanToConfirm >= 0 && answerWritten == spanToConfirm)
        LessonPartVersion::storeFor(filePath, validator);
    // Another version, another length or another part than the one asked for, or a part longer
    // than the file: only the whole file is sure to be this lesson, asked for once from byte 0.
    const bool askedForPart = ranged && !restarting;
    if (judged == Answer::OtherVersion || judged == Answer::Changed || judged == Answer::PartTooLong ||
        (judged == Answer::OtherRange && askedForPart)) {
        fetchWhole();
        return;
    }
    if (judged == Answer::OtherRange) {
        errorText = QStringLiteral("[Error]range:[%1] the server sent another part than asked for.").arg(filePath);
        end(false);
        emit sendOtherPartSent();
        return;
    }
    if (judged == Answer::Page || judged == Answer::Empty) {
        end(false);
        emit sendNotTheLesson(judged == Answer::Page);
        return;
    }
    QFile &written = judged == Answer::Rewrite ? sideFile : file;
    QString failure;
    if (judged == Answer::Refused) {
        failure = QStringLiteral("HTTP %1").arg(answerStatus);
    } else if (judged == Answer::AlreadyComplete) {
        // Qt counts the 416 as an error; here it confirms the local file is whole.
    } else if (timeLimitHit) {
        failure = QStringLiteral("Timed out");
    } else if (judged == Answer::Pending || reply->error() != QNetworkReply::NoError) {
        failure = reply->errorString();
    } else if (judged == Answer::Rewrite && fullLength >= 0 && written.size() != fullLength) {
        // The side file goes with the end: nothing of the answer is kept to continue.
        failure = QStringLiteral("%1 of %2 bytes").arg(written.size()).arg(fullLength);
    } else if (judged == Answer::Append && fullLength >= 0 && written.size() != fullLength) {
        // The answer ended as it announced itself, short of the whole file: the server's doing.
        errorText =
            QStringLiteral("[Error]length:[%1] %2 of %3 bytes.").arg(filePath).arg(written.size()).arg(fullLength);
        end(false);
        emit sendLessSentThanAsked();
        return;
    } else if (writing && written.size() == 0) {
        // A whole answer of unknown length that brought nothing: not this lesson.
        end(false);
        emit sendNotTheLesson(false);
        return;
    }
    if (failure.isEmpty() && judged == Answer::Rewrite && !replaceWithSideFile()) {
        notWritable();
        return;
    }
    // A whole file needs no version to continue.
    if (failure.isEmpty())
        LessonPartVersion::removeFor(filePath);
    end(failure.isEmpty());
    if (failure.isEmpty())
        emit sendDownloadCompleted();
    else
        emit sendDownloadFailed(failure);
}

void DownLoadVideoFilesQThread::fetchWhole()
{
    dropReply(reply);
    restarting = true;
    answer = Answer::Pending;
    timeLimitHit = false;
    sendGet();
}

bool DownLoadVideoFilesQThread::writeAvailable()
{
    const QByteArray data = reply->readAll();
    overran = overran || (answerLimit >= 0 && answerWritten + data.size() > answerLimit);
    if (data.isEmpty() || overran)
        return true;
    answerWritten += data.size();
    QFile &target = answer == Answer::Rewrite ? sideFile : file;
    return target.write(data) == data.size() && target.flush();
}

void DownLoadVideoFilesQThread::refuseOverrun(Answer judged)
{
    // A server that sends the whole file as the rest puts its first bytes after the part: the part
    // goes back to what it held, and of no known version now, comes whole from byte 0 next time
    // rather than from this server's ranges again. Bytes of the answer that stay are a failed write.
    LessonPartVersion::removeFor(filePath);
    if (judged == Answer::Append && !file.resize(fileSize)) {
        notWritable();
        return;
    }
    errorText = QStringLiteral("[Error]length:[%1] the server sent more than asked for.").arg(filePath);
    end(false);
    emit sendMoreSentThanAsked();
}

bool DownLoadVideoFilesQThread::replaceWithSideFile()
{
    dropReply(reply);
    file.close();
    sideFile.close();
    // One rename puts the whole file in the part's place: there is never a moment without either.
    return std::rename(QFile::encodeName(sideFile.fileName()).constData(), QFile::encodeName(filePath).constData()) ==
           0;
}

void DownLoadVideoFilesQThread::dropSideFile()
{
    sideFile.close();
    if (sideFile.exists())
        sideFile.remove();
}

void DownLoadVideoFilesQThread::notWritable()
{
    errorText = QStringLiteral("[Error]write:[%1] fail.").arg(filePath);
    end(false);
    emit sendFileNotWritable();
}

void DownLoadVideoFilesQThread::end(bool succeeded)
{
    watchdog.stop();
    dropReply(reply);
    file.close();
    dropSideFile();
    if (!succeeded && createdFile && file.size() == 0) {
        file.remove();
        LessonPartVersion::removeFor(filePath);
    }
    if (succeeded)
        completedHold = std::move(transferHold);
    transferHold.reset();
    downloading = false;
}

std::unique_ptr<Platform::FolderLock> DownLoadVideoFilesQThread::takeCompletedHold()
{
    return std::move(completedHold);
}

void DownLoadVideoFilesQThread::dropReply(QPointer<QNetworkReply> &held)
{
    QNetworkReply *dropped = held;
    held = nullptr;
    if (!dropped)
        return;
    disconnect(dropped, nullptr, this, nullptr);
    dropped->abort();
    dropped->deleteLater();
}
