#include "WaitingAnswersFile.h"

#include "core/StoredTime.h"

#include <QJsonArray>
#include <QJsonObject>

#include <limits>

namespace
{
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
// No answer was given before this program was written, nor long after it runs.
constexpr double kEarliestAnswer = 1.0e12;
constexpr double kLatestAnswer = 1.0e14;

// The answers of a few seconds wait at a time; a file near the cap was not written by the queue.
const WaitingFile::Kind kAnswerFiles{"WaitingAnswers", "waitingAnswers", 1024 * 1024, "答案"};

QString answerKey(const char *name)
{
    return QString::fromLatin1(name);
}

// What a question held, as the bank's answer and its time in the bank's own form (or none).
bool readMark(const QJsonValue &value, AnswerMark *mark)
{
    const QJsonObject object = value.toObject();
    const QJsonValue time = object.value(answerKey(kMarkTimeKey));
    const QJsonValue answer = object.value(answerKey(kMarkAnswerKey));
    if (object.size() != 2 || !time.isString() || !answer.isString() ||
        StoredTime::fromText(time.toString()).toText() != time.toString())
        return false;
    *mark = {time.toString(), answer.toString()};
    return true;
}

QJsonObject markObject(const AnswerMark &mark)
{
    return QJsonObject{{answerKey(kMarkTimeKey), mark.time}, {answerKey(kMarkAnswerKey), mark.answer}};
}

// The answer as the program gives it: a question id, a status of the cells, the cells' log type,
// the moment in milliseconds and at least one mark it may go in over.
bool readAnswer(const QJsonValue &value, WaitingAnswersFile::Answer *answer)
{
    static const QStringList statuses{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    const QJsonObject object = value.toObject();
    const QJsonValue queId = object.value(answerKey(kQueIdKey));
    const QJsonValue givenAt = object.value(answerKey(kGivenAtKey));
    const QJsonValue over = object.value(answerKey(kOverKey));
    const double id = queId.toDouble();
    const double moment = givenAt.toDouble();
    if (object.size() != 6 || !queId.isDouble() || id < 1 || id > std::numeric_limits<int>::max() ||
        id != double(int(id)) || !object.value(answerKey(kUserAnswerKey)).isString() || !givenAt.isDouble() ||
        moment < kEarliestAnswer || moment > kLatestAnswer || moment != double(qint64(moment)) || !over.isArray() ||
        over.toArray().isEmpty())
        return false;
    answer->queId = int(id);
    answer->userAnswer = object.value(answerKey(kUserAnswerKey)).toString();
    answer->userStatus = object.value(answerKey(kUserStatusKey)).toString();
    answer->type = object.value(answerKey(kTypeKey)).toString();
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
} // namespace

WaitingAnswersFile::WaitingAnswersFile(const QString &bankFolder, const QString &run)
    : WaitingFile(kAnswerFiles, bankFolder, run)
{
}

std::unique_ptr<WaitingAnswersFile> WaitingAnswersFile::claim(const QString &bankFolder, QString *reason)
{
    return claimNew<WaitingAnswersFile>(bankFolder, reason);
}

std::vector<std::unique_ptr<WaitingAnswersFile>> WaitingAnswersFile::leftIn(const QString &bankFolder)
{
    return leftFiles<WaitingAnswersFile>(kAnswerFiles, bankFolder);
}

QStringList WaitingAnswersFile::runsIn(const QString &bankFolder)
{
    return WaitingFile::runsIn(kAnswerFiles, bankFolder);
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

bool WaitingAnswersFile::keep(const QList<Answer> &answers, QString *reason)
{
    QJsonArray list;
    for (const Answer &answer : answers) {
        QJsonArray over;
        for (const AnswerMark &mark : answer.over)
            over.append(markObject(mark));
        list.append(QJsonObject{{answerKey(kQueIdKey), answer.queId},
                                {answerKey(kUserAnswerKey), answer.userAnswer},
                                {answerKey(kUserStatusKey), answer.userStatus},
                                {answerKey(kTypeKey), answer.type},
                                {answerKey(kGivenAtKey), double(answer.givenAt.toMSecsSinceEpoch())},
                                {answerKey(kOverKey), over}});
    }
    return keepItems(list, reason);
}

WaitingFile::ReadResult WaitingAnswersFile::read(QList<Answer> *answers, QString *fault) const
{
    return readEach(answers, fault, &readAnswer, QStringLiteral("第%1个答案不是程序保存的形式"));
}
