#include "WaitingAnswersFile.h"

#include "core/Platform.h"
#include "core/SmallRegularFile.h"
#include "core/StoredTime.h"
#include "core/WholeFileWriter.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include <limits>

namespace
{
const char kAnswersKey[] = "waitingAnswers";
const char kQueIdKey[] = "queId";
const char kUserAnswerKey[] = "userAnswer";
const char kUserStatusKey[] = "userStatus";
const char kTypeKey[] = "type";
const char kGivenAtKey[] = "givenAt";
const char kOverKey[] = "over";
const char kMarkTimeKey[] = "time";
const char kMarkAnswerKey[] = "answer";
// The only answers the queue keeps: those of the question cells.
const char kAnswerType[] = "001";
// The answers of a few seconds wait at a time; a file near this was not written by the queue.
constexpr qint64 kLargestFile = 1024 * 1024;
// No answer was given before this program was written, nor long after it runs.
constexpr double kEarliestMoment = 1.0e12;
constexpr double kLatestMoment = 1.0e14;

QAtomicInt injectedFault{WaitingAnswersFile::NoFault};
QAtomicInt runsClaimed{0};

bool faulty(WaitingAnswersFile::Fault fault)
{
    return injectedFault.loadAcquire() == fault;
}

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

QString runFileName(const QString &run, const char *suffix)
{
    return QStringLiteral("WaitingAnswers-%1.%2").arg(run, QLatin1String(suffix));
}

// What a question held, as the bank's answer and its time in the bank's own form (or none).
bool readMark(const QJsonValue &value, AnswerMark *mark)
{
    const QJsonObject object = value.toObject();
    const QJsonValue time = object.value(key(kMarkTimeKey));
    const QJsonValue answer = object.value(key(kMarkAnswerKey));
    if (object.size() != 2 || !time.isString() || !answer.isString() ||
        StoredTime::fromText(time.toString()).toText() != time.toString())
        return false;
    *mark = {time.toString(), answer.toString()};
    return true;
}

QJsonObject markObject(const AnswerMark &mark)
{
    return QJsonObject{{key(kMarkTimeKey), mark.time}, {key(kMarkAnswerKey), mark.answer}};
}

// The answer as the program gives it: a question id, a status of the cells, the cells' log type,
// the moment in milliseconds and at least one mark it may go in over.
bool readAnswer(const QJsonValue &value, WaitingAnswersFile::Answer *answer)
{
    static const QStringList statuses{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    const QJsonObject object = value.toObject();
    const QJsonValue queId = object.value(key(kQueIdKey));
    const QJsonValue givenAt = object.value(key(kGivenAtKey));
    const QJsonValue over = object.value(key(kOverKey));
    const double id = queId.toDouble();
    const double moment = givenAt.toDouble();
    if (object.size() != 6 || !queId.isDouble() || id < 1 || id > std::numeric_limits<int>::max() ||
        id != double(int(id)) || !object.value(key(kUserAnswerKey)).isString() || !givenAt.isDouble() ||
        moment < kEarliestMoment || moment > kLatestMoment || moment != double(qint64(moment)) || !over.isArray() ||
        over.toArray().isEmpty())
        return false;
    answer->queId = int(id);
    answer->userAnswer = object.value(key(kUserAnswerKey)).toString();
    answer->userStatus = object.value(key(kUserStatusKey)).toString();
    answer->type = object.value(key(kTypeKey)).toString();
    answer->givenAt = QDateTime::fromMSecsSinceEpoch(qint64(moment));
    answer->over.clear();
    for (const QJsonValue &held : over.toArray()) {
        AnswerMark mark;
        if (!readMark(held, &mark))
            return false;
        answer->over.append(mark);
    }
    return statuses.contains(answer->userStatus) && answer->type == QLatin1String(kAnswerType);
}

// Replaces what a regular file at `path` holds, in place; never through a link, nor into anything
// but a regular file.
bool rewriteInPlace(const QString &path, const QByteArray &bytes)
{
    if (faulty(WaitingAnswersFile::FileUnchangeable))
        return false;
    QFile file;
    return Platform::openWithoutFollowing(path, QIODevice::WriteOnly, file) == Platform::OwnOpen::Opened &&
           Platform::regularFileSize(file) >= 0 && file.resize(0) && file.write(bytes) == bytes.size() &&
           Platform::syncToDisk(file);
}
} // namespace

WaitingAnswersFile::WaitingAnswersFile(const QString &bankFolder, const QString &run)
    : m_path(QDir(bankFolder).filePath(runFileName(run, "json")))
    , m_holdPath(QDir(bankFolder).filePath(runFileName(run, "hold")))
    , m_stalePath(QDir(bankFolder).filePath(runFileName(run, "stale")))
{
}

WaitingAnswersFile::~WaitingAnswersFile() = default;

std::unique_ptr<WaitingAnswersFile> WaitingAnswersFile::claim(const QString &bankFolder, QString *reason)
{
    // A name no other run uses now: a hold folder of a run that is over may bear this process's id.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString run = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(runsClaimed++);
        std::unique_ptr<WaitingAnswersFile> file(new WaitingAnswersFile(bankFolder, run));
        if (QFileInfo(file->m_holdPath).exists() || QFileInfo(file->m_holdPath).isSymLink() ||
            QFileInfo(file->m_path).isSymLink() || QFileInfo(file->m_path).exists())
            continue;
        if (QDir().mkdir(file->m_holdPath) && file->hold())
            return file;
        *reason = QStringLiteral("不能建立文件夹[%1]").arg(file->m_holdPath);
        return nullptr;
    }
    *reason = QStringLiteral("文件夹[%1]里没有可用的文件名").arg(bankFolder);
    return nullptr;
}

QStringList WaitingAnswersFile::runsIn(const QString &bankFolder)
{
    static const QRegularExpression ownName(
        QStringLiteral("^WaitingAnswers-([0-9]{1,10}-[0-9]{1,10})\\.(json|hold|stale)$"));
    QStringList runs;
    const QStringList names = QDir(bankFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = ownName.match(name);
        if (match.hasMatch() && !runs.contains(match.captured(1)))
            runs << match.captured(1);
    }
    return runs;
}

std::vector<std::unique_ptr<WaitingAnswersFile>> WaitingAnswersFile::leftIn(const QString &bankFolder)
{
    std::vector<std::unique_ptr<WaitingAnswersFile>> left;
    for (const QString &run : runsIn(bankFolder)) {
        std::unique_ptr<WaitingAnswersFile> file(new WaitingAnswersFile(bankFolder, run));
        if (file->hold())
            left.push_back(std::move(file));
    }
    return left;
}

QList<WaitingAnswersFile::Answer> WaitingAnswersFile::waitingBeside(const QString &bankFolder, const QString &ownPath)
{
    QList<Answer> answers;
    for (const QString &run : runsIn(bankFolder)) {
        const WaitingAnswersFile file(bankFolder, run);
        QList<Answer> found;
        QString fault;
        if (file.path() != ownPath && file.read(&found, &fault) == Found)
            answers.append(found);
    }
    return answers;
}

bool WaitingAnswersFile::hold()
{
    // Made when missing, so that two starts never take one file both.
    const QFileInfo standing(m_holdPath);
    if (!standing.exists() && !standing.isSymLink())
        QDir().mkdir(m_holdPath);
    if (!QFileInfo(m_holdPath).isDir() || QFileInfo(m_holdPath).isSymLink())
        return false;
    m_hold = std::make_unique<Platform::FolderLock>(m_holdPath, Platform::FolderLock::Exclusive);
    if (m_hold->isHeld())
        return true;
    m_hold.reset();
    return false;
}

bool WaitingAnswersFile::keep(const QList<Answer> &answers, QString *reason)
{
    QJsonArray list;
    for (const Answer &answer : answers) {
        QJsonArray over;
        for (const AnswerMark &mark : answer.over)
            over.append(markObject(mark));
        list.append(QJsonObject{{key(kQueIdKey), answer.queId},
                                {key(kUserAnswerKey), answer.userAnswer},
                                {key(kUserStatusKey), answer.userStatus},
                                {key(kTypeKey), answer.type},
                                {key(kGivenAtKey), double(answer.givenAt.toMSecsSinceEpoch())},
                                {key(kOverKey), over}});
    }
    const QByteArray bytes = QJsonDocument(QJsonObject{{key(kAnswersKey), list}}).toJson(QJsonDocument::Compact);
    bool written = false;
    if (faulty(NoFault))
        written = WholeFileWriter::write(m_path, bytes, reason) == WholeFileWriter::Written;
    else
        *reason = QStringLiteral("文件写不进去");
    // In place when the folder takes no new name or the disk no new file: the file then holds
    // what waits now, and nothing else.
    if (!written && !rewriteInPlace(m_path, bytes)) {
        distrust();
        return false;
    }
    if (unmark())
        return true;
    *reason = QStringLiteral("标记[%1]删不掉").arg(m_stalePath);
    return false;
}

void WaitingAnswersFile::distrust()
{
    if (faulty(FolderReadOnly))
        return;
    QFile mark(m_stalePath);
    // Made new, never through a link; one that stands already says the same.
    if (!mark.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    Platform::syncToDisk(mark);
}

bool WaitingAnswersFile::removeFile()
{
    const QFileInfo standing(m_path);
    if (!standing.exists() && !standing.isSymLink())
        return true;
    if (faulty(FolderReadOnly) || faulty(FileUnchangeable) || (standing.isDir() && !standing.isSymLink()))
        return false;
    return QFile::remove(m_path);
}

bool WaitingAnswersFile::unmark()
{
    const QFileInfo mark(m_stalePath);
    return (!mark.exists() && !mark.isSymLink()) || (!faulty(FolderReadOnly) && QFile::remove(m_stalePath));
}

WaitingAnswersFile::ReadResult WaitingAnswersFile::read(QList<Answer> *answers, QString *fault) const
{
    const QFileInfo mark(m_stalePath);
    if (mark.exists() || mark.isSymLink()) {
        *fault = QStringLiteral("它没能随答案的保存更新");
        return Stale;
    }
    QByteArray bytes;
    switch (SmallRegularFile::read(m_path, kLargestFile, &bytes)) {
    case SmallRegularFile::Missing:
        return Nothing;
    case SmallRegularFile::NotSmallRegular:
        *fault = QStringLiteral("不是%1字节以内的普通文件").arg(kLargestFile);
        return Refused;
    case SmallRegularFile::Unreadable:
        *fault = QStringLiteral("文件打不开");
        return Refused;
    case SmallRegularFile::Read:
        break;
    }
    // Emptied in place once none waited.
    if (bytes.isEmpty())
        return Nothing;
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parsed);
    const QJsonObject top = document.object();
    const QJsonArray list = top.value(key(kAnswersKey)).toArray();
    if (parsed.error != QJsonParseError::NoError || !document.isObject() || top.size() != 1 || list.isEmpty()) {
        *fault = QStringLiteral("内容不是等待保存的答案");
        return Refused;
    }
    QList<Answer> found;
    for (const QJsonValue &value : list) {
        Answer answer;
        if (!readAnswer(value, &answer)) {
            *fault = QStringLiteral("第%1个答案不是程序保存的形式").arg(found.size() + 1);
            return Refused;
        }
        found.append(answer);
    }
    *answers = found;
    return Found;
}

bool WaitingAnswersFile::discard()
{
    const QFileInfo standing(m_path);
    const bool folder = standing.isDir() && !standing.isSymLink();
    // Emptied in place, it is read as nothing.
    const bool gone = removeFile() || (!folder && rewriteInPlace(m_path, QByteArray()));
    if (gone)
        unmark();
    else if (!folder)
        distrust();
    if (m_hold) {
        // Removed while held, so that no other start takes it meanwhile.
        QDir().rmdir(m_holdPath);
        m_hold.reset();
    }
    return gone;
}

void WaitingAnswersFile::setFaultForTests(Fault fault)
{
    injectedFault.storeRelease(fault);
}
