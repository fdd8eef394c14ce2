#ifndef WAITINGFILE_H
#define WAITINGFILE_H

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace Platform
{
class FolderLock;
}

// The learner's work that waits for another program's lock on the bank, kept beside it while it
// waits, so that a kill of the program, a crash or a power loss does not lose it. Each kind of
// work has files of its own (Kind), and each run of the program that has work of a kind waiting
// keeps its own file, <prefix>-<run>.json, and holds the folder <prefix>-<run>.hold beside it
// (Platform::FolderLock) as long as it keeps the file: two copies of the program on one bank
// never write or remove each other's work, and a file is left for another run to take only once
// its run holds it no more (leftIn). A file is written whole and renamed into place at every
// change (core/WholeFileWriter), never through a link, and removed once nothing waits. A file
// that cannot be brought up to date is emptied in place, or else marked <prefix>-<run>.stale,
// and is then not taken as it stood. A file is taken only as the program writes it: a small
// regular file (core/SmallRegularFile) of one list under the kind's key, whose items the kind
// checks; anything else is refused whole. Any thread; the caller keeps one object's writes in
// order.
class WaitingFile
{
public:
    // What sets one kind of work's files apart.
    struct Kind
    {
        // The start of the files' names, before "-<run>".
        const char *namePrefix;
        // The key of the list in the file.
        const char *listKey;
        // A file longer than this was not written by the program.
        qint64 largestBytes;
        // What waits, in the log's words (UTF-8).
        const char *whatWaits;
    };
    enum ReadResult { Nothing, Found, Stale, Refused };
    // What a test makes fail, as a read-only folder, a file that may not be changed or a full
    // disk would.
    enum Fault { NoFault, FolderReadOnly, FileUnchangeable, DiskFull };

    virtual ~WaitingFile();
    WaitingFile(const WaitingFile &) = delete;
    WaitingFile &operator=(const WaitingFile &) = delete;

    // The names of the runs whose files, marks or holds of the kind stand in `bankFolder`, in order.
    static QStringList runsIn(const Kind &kind, const QString &bankFolder);

    QString path() const { return m_path; }
    // Removes the file, a link or a FIFO in its place included, with its mark, and lets go of
    // its hold. A file that stays is emptied in place or else marked; a folder in its place is
    // left as it is. False when something stays at the path.
    bool discard();

    static void setFaultForTests(Fault fault);

protected:
    // The file of the run named `run` in `bankFolder`, not held.
    WaitingFile(const Kind &kind, const QString &bankFolder, const QString &run);

    // A new file of this run in `bankFolder`, held from now on; null when no hold can be made
    // there (the reason in `reason`). `File` is made from the folder and the run's name.
    template <class File> static std::unique_ptr<File> claimNew(const QString &bankFolder, QString *reason)
    {
        for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
            std::unique_ptr<File> file(new File(bankFolder, newRunName()));
            switch (file->takeNewName(reason)) {
            case NameTaken:
                return file;
            case NameInUse:
                continue;
            case NameRefused:
                return nullptr;
            }
        }
        *reason = noFreeNameText(bankFolder);
        return nullptr;
    }
    // The files of `File`'s kind in `bankFolder` whose runs are over, each held now by this run,
    // in the order of their names; a file another running copy holds is not among them.
    template <class File>
    static std::vector<std::unique_ptr<File>> leftFiles(const Kind &kind, const QString &bankFolder)
    {
        std::vector<std::unique_ptr<File>> left;
        for (const QString &run : runsIn(kind, bankFolder)) {
            std::unique_ptr<File> file(new File(bankFolder, run));
            if (file->hold())
                left.push_back(std::move(file));
        }
        return left;
    }

    // Writes the items as the kind's list. False with the reason when the file could not be
    // brought up to date; it is then marked as not to be taken, so that what stands there is
    // never given again.
    bool keepItems(const QJsonArray &items, QString *reason);
    // The kind's list; Nothing when no file is there, or an empty one. Stale for a file marked as
    // not to be taken, whose work may have been stored since. Refused with the reason in `fault`
    // for anything but a file of the kind's form.
    ReadResult readItems(QJsonArray *items, QString *fault) const;
    // The kind's list read item by item with `readOne`, as readItems gives it; Refused with
    // `notOurs` (its %1 the item's place) for an item that `readOne` does not take.
    template <class Item, class ReadOne>
    ReadResult readEach(QList<Item> *items, QString *fault, ReadOne readOne, const QString &notOurs) const
    {
        QJsonArray list;
        const ReadResult result = readItems(&list, fault);
        if (result != Found)
            return result;
        QList<Item> found;
        for (const QJsonValue &value : qAsConst(list)) {
            Item item;
            if (!readOne(value, &item)) {
                *fault = notOurs.arg(found.size() + 1);
                return Refused;
            }
            found.append(item);
        }
        *items = found;
        return Found;
    }

private:
    enum NewName { NameTaken, NameInUse, NameRefused };
    static const int kClaimAttempts = 100;
    // A name no other run of this process has used.
    static QString newRunName();
    static QString noFreeNameText(const QString &bankFolder);
    // Takes this object's name as a new run's: nothing of it may stand yet.
    NewName takeNewName(QString *reason);
    // Takes the run's hold, making its folder when there is none; false when another holds it.
    bool hold();
    // Keeps what stands at the path from being given again: emptied in place, or marked.
    void distrust();
    bool removeFile();
    // Takes the mark away once the file is up to date.
    bool unmark();

    const Kind m_kind;
    const QString m_path;
    const QString m_holdPath;
    const QString m_stalePath;
    std::unique_ptr<Platform::FolderLock> m_hold;
};

#endif // WAITINGFILE_H
