#include "WaitingAnswersFile.h"

#include "core/SmallRegularFile.h"
#include "core/WholeFileWriter.h"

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
const char kFileName[] = "WaitingAnswers.json";
const char kAnswersKey[] = "waitingAnswers";
const char kQueIdKey[] = "queId";
const char kUserAnswerKey[] = "userAnswer";
const char kUserStatusKey[] = "userStatus";
const char kTypeKey[] = "type";
// The answers of a few seconds wait at a time; a file near this was not written by the queue.
constexpr qint64 kLargestFile = 1024 * 1024;

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// The answer as the program gives it: a question id, a status and a log type in digits.
bool readAnswer(const QJsonValue &value, WaitingAnswersFile::Answer *answer)
{
    static const QRegularExpression status(QStringLiteral("^-?[0-9]{1,9}$"));
    static const QRegularExpression type(QStringLiteral("^[0-9]{1,9}$"));
    const QJsonObject object = value.toObject();
    const QJsonValue queId = object.value(key(kQueIdKey));
    const double id = queId.toDouble();
    if (object.size() != 4 || !queId.isDouble() || id < 1 || id > std::numeric_limits<int>::max() ||
        id != double(int(id)) || !object.value(key(kUserAnswerKey)).isString())
        return false;
    answer->queId = int(id);
    answer->userAnswer = object.value(key(kUserAnswerKey)).toString();
    answer->userStatus = object.value(key(kUserStatusKey)).toString();
    answer->type = object.value(key(kTypeKey)).toString();
    return status.match(answer->userStatus).hasMatch() && type.match(answer->type).hasMatch();
}
} // namespace

WaitingAnswersFile::WaitingAnswersFile(const QString &bankFolder)
    : m_path(QDir(bankFolder).filePath(key(kFileName)))
{
}

bool WaitingAnswersFile::keep(const QList<Answer> &answers, QString *reason) const
{
    if (answers.isEmpty()) {
        QFile file(m_path);
        if (!QFileInfo::exists(m_path) || file.remove())
            return true;
        *reason = file.errorString();
        return false;
    }
    QJsonArray list;
    for (const Answer &answer : answers) {
        list.append(QJsonObject{{key(kQueIdKey), answer.queId},
                                {key(kUserAnswerKey), answer.userAnswer},
                                {key(kUserStatusKey), answer.userStatus},
                                {key(kTypeKey), answer.type}});
    }
    const QByteArray bytes = QJsonDocument(QJsonObject{{key(kAnswersKey), list}}).toJson(QJsonDocument::Compact);
    return WholeFileWriter::write(m_path, bytes, reason) == WholeFileWriter::Written;
}

WaitingAnswersFile::ReadResult WaitingAnswersFile::read(QList<Answer> *answers, QString *fault) const
{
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

bool WaitingAnswersFile::discard() const
{
    const QFileInfo standing(m_path);
    if (standing.isDir() && !standing.isSymLink())
        return false;
    return QFile::remove(m_path) || (!standing.exists() && !standing.isSymLink());
}
