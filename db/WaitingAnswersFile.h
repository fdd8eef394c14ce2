#ifndef WAITINGANSWERSFILE_H
#define WAITINGANSWERSFILE_H

#include <QList>
#include <QString>

// The answers that wait for another program's lock on the bank (AnswerSaveQueue), kept in
// WaitingAnswers.json beside it while they wait, so that a kill of the program, a crash or a
// power loss does not lose them: written whole and renamed into place at every change
// (core/WholeFileWriter), removed once none waits. A file is taken only as the queue writes it:
// one that is not a small regular file (core/SmallRegularFile), or holds anything but answers
// of the form the program gives, is refused whole. Any thread; the caller keeps the writes in
// order.
class WaitingAnswersFile
{
public:
    struct Answer
    {
        int queId = 0;
        QString userAnswer;
        QString userStatus;
        QString type;
    };
    enum ReadResult { Nothing, Found, Refused };

    // The file beside the bank in `bankFolder`.
    explicit WaitingAnswersFile(const QString &bankFolder);

    QString path() const { return m_path; }
    // Writes the answers in their order, or removes the file when there are none. False with
    // the system's reason when that failed; whatever stood there then stays as it was.
    bool keep(const QList<Answer> &answers, QString *reason) const;
    // The answers in their order; Nothing when no file is there. Refused with the reason in
    // `fault` for anything but a file that keep() wrote; nothing is opened that is not a
    // small regular file.
    ReadResult read(QList<Answer> *answers, QString *fault) const;
    // Removes a refused file, a link or a FIFO included; a folder in its place is left as it
    // is. False when something stays at the path.
    bool discard() const;

private:
    const QString m_path;
};

#endif // WAITINGANSWERSFILE_H
