#ifndef WAITINGANSWERSFILE_H
#define WAITINGANSWERSFILE_H

#include "db/SqliteClass.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Platform
{
class FolderLock;
}

// The answers that wait for another program's lock on the bank (AnswerSaveQueue), kept beside
// it while they wait, so that a kill of the program, a crash or a power loss does not lose them.
// Each run of the program that has answers waiting keeps its own file, WaitingAnswers-<run>.json,
// and holds the folder WaitingAnswers-<run>.hold beside it (Platform::FolderLock) as long as it
// keeps the file: two copies of the program on one bank never write or remove each other's
// answers, and a file is left for another run to take only once its run holds it no more
// (leftIn). A file is written whole and renamed into place at every change (core/WholeFileWriter),
// never through a link, and removed once none waits. A file that cannot be brought up to date is
// emptied in place, or else marked WaitingAnswers-<run>.stale, and is then not taken as it stood.
// A file is taken only as the program writes it: a small regular file (core/SmallRegularFile) of
// answers of the question cells (type "001", status "0", "1" or "2") each with the moment it was
// given and what it may go in over; anything else is refused whole. Any thread; the caller keeps
// one object's writes in order.
class WaitingAnswersFile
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
    enum ReadResult { Nothing, Found, Stale, Refused };
    // What a test makes fail, as a read-only folder, a file that may not be changed or a full
    // disk would.
    enum Fault { NoFault, FolderReadOnly, FileUnchangeable, DiskFull };

    // The file of the run named `run` in `bankFolder`, not held.
    WaitingAnswersFile(const QString &bankFolder, const QString &run);
    ~WaitingAnswersFile();
    WaitingAnswersFile(const WaitingAnswersFile &) = delete;
    WaitingAnswersFile &operator=(const WaitingAnswersFile &) = delete;

    // A new file of this run in `bankFolder`, held from now on; null when no hold can be made
    // there (the reason in `reason`).
    static std::unique_ptr<WaitingAnswersFile> claim(const QString &bankFolder, QString *reason);
    // The files in `bankFolder` whose runs are over, each held now by this run, in the order of
    // their names; a file another running copy holds is not among them.
    static std::vector<std::unique_ptr<WaitingAnswersFile>> leftIn(const QString &bankFolder);
    // The names of the runs whose files, marks or holds stand in `bankFolder`, in order.
    static QStringList runsIn(const QString &bankFolder);
    // The answers that wait in the files of `bankFolder` other than the one at `ownPath`, those
    // of running copies and of runs that are over alike; files that are not taken are left out.
    static QList<Answer> waitingBeside(const QString &bankFolder, const QString &ownPath);

    QString path() const { return m_path; }
    // Writes the answers in their order. False with the reason when the file could not be
    // brought up to date; it is then marked as not to be taken, so that what stands there is
    // never given again.
    bool keep(const QList<Answer> &answers, QString *reason);
    // The answers in their order; Nothing when no file is there, or an empty one. Stale for a
    // file marked as not to be taken, whose answers may have been stored since. Refused with the
    // reason in `fault` for anything but a file that keep() wrote.
    ReadResult read(QList<Answer> *answers, QString *fault) const;
    // Removes the file, a link or a FIFO in its place included, with its mark, and lets go of
    // its hold. A file that stays is emptied in place or else marked; a folder in its place is
    // left as it is. False when something stays at the path.
    bool discard();

    static void setFaultForTests(Fault fault);

private:
    // Takes the run's hold, making its folder when there is none; false when another holds it.
    bool hold();
    // Keeps what stands at the path from being given again: emptied in place, or marked.
    void distrust();
    bool removeFile();
    // Takes the mark away once the file is up to date.
    bool unmark();

    const QString m_path;
    const QString m_holdPath;
    const QString m_stalePath;
    std::unique_ptr<Platform::FolderLock> m_hold;
};

#endif // WAITINGANSWERSFILE_H
