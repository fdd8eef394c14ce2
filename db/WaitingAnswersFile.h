#ifndef WAITINGANSWERSFILE_H
#define WAITINGANSWERSFILE_H

#include "db/SqliteClass.h"
#include "db/WaitingFile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The answers that wait for another program's lock on the bank (AnswerSaveQueue), kept beside
// it in WaitingAnswers-<run>.json as WaitingFile keeps the learner's waiting work. A file is taken
// only with answers of the question cells (type "001", status "0", "1" or "2") each with the
// moment it was given and what it may go in over.
class WaitingAnswersFile : public WaitingFile
{
public:
    struct Answer
    {
        int queId = 0;
        QString userAnswer;
        QString userStatus;
        QString type;
        QDateTime givenAt;
        // What the question may hold for the answer to go in (SqliteClass::saveKeptAnswer): what
        // it held when the learner gave it, and what the answers given before it leave there.
        QList<AnswerMark> over;
    };

    // The file of the run named `run` in `bankFolder`, not held.
    WaitingAnswersFile(const QString &bankFolder, const QString &run);

    // A new file of this run in `bankFolder`, held from now on; null when no hold can be made
    // there (the reason in `reason`).
    static std::unique_ptr<WaitingAnswersFile> claim(const QString &bankFolder, QString *reason);
    // The files in `bankFolder` whose runs are over, each held now by this run, in the order of
    // their names; a file another running copy holds is not among them.
    static std::vector<std::unique_ptr<WaitingAnswersFile>> leftIn(const QString &bankFolder);
    // The names of the runs whose answer files, marks or holds stand in `bankFolder`, in order.
    static QStringList runsIn(const QString &bankFolder);
    // The answers that wait in the files of `bankFolder` other than the one at `ownPath`, those
    // of running copies and of runs that are over alike; files that are not taken are left out.
    static QList<Answer> waitingBeside(const QString &bankFolder, const QString &ownPath);

    // Writes the answers in their order (WaitingFile::keepItems).
    bool keep(const QList<Answer> &answers, QString *reason);
    // The answers in their order (WaitingFile::readItems); Refused also for an answer that is
    // not in the form keep() writes.
    ReadResult read(QList<Answer> *answers, QString *fault) const;
};

#endif // WAITINGANSWERSFILE_H
