#ifndef KILLEDWHILEWAITING_H
#define KILLEDWHILEWAITING_H

#include "db/AnswerSaveQueue.h"
#include "db/WaitingAnswersFile.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QString>
#include <QStringList>

// What a kill of the program leaves while its answers wait for another program's lock: the
// file of its waiting answers as it stands, under the name of a run that is over, for the next
// start to take; nothing more of this run's answers goes in. Header only: just the tests that
// link the database library use it.
namespace KilledWhileWaiting
{
// A run of the program that is over: nothing holds its file.
const QString kOverRun = QStringLiteral("999999-0");

// The one run's file in `bankFolder` left as the kill leaves it; false when there is none.
inline bool killNow(const QString &bankFolder)
{
    const QStringList runs = WaitingAnswersFile::runsIn(bankFolder);
    if (runs.size() != 1)
        return false;
    const QByteArray asKilled = fileBytes(WaitingAnswersFile(bankFolder, runs.first()).path());
    AnswerSaveQueue::instance()->giveUpAll();
    QFile left(WaitingAnswersFile(bankFolder, kOverRun).path());
    return !asKilled.isEmpty() && left.open(QIODevice::WriteOnly) && left.write(asKilled) == asKilled.size();
}
} // namespace KilledWhileWaiting

#endif // KILLEDWHILEWAITING_H
