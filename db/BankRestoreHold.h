#ifndef BANKRESTOREHOLD_H
#define BANKRESTOREHOLD_H

#include <QString>

#include <memory>

namespace Platform
{
class FolderLock;
}

// One restore of a bank at a time, whichever copy of the program asks for it: a restore holds
// the folder <bank>.restoring beside the bank alone (Platform::FolderLock) from its start to
// its end, and copies the backup into a file of its own name in it. A second restore, of
// another copy or of this one, finds the folder held and is told so; it never writes into or
// removes the first one's copy. What a killed restore left there, and the copy the program's
// earlier versions left as <bank>.restore, goes at the next restore and at the start, each
// logged, but only while nobody restores: the copy of a restore that still runs in another
// copy stays. The folder itself stays beside the bank, so that two holds always lock one
// folder. Any thread: the hold is tried once and never waited for.
class BankRestoreHold
{
public:
    // Tries the hold on the folder beside the bank at `bankPath`, making the folder when it is missing.
    explicit BankRestoreHold(const QString &bankPath);
    ~BankRestoreHold();
    BankRestoreHold(const BankRestoreHold &) = delete;
    BankRestoreHold &operator=(const BankRestoreHold &) = delete;

    bool isHeld() const;
    // Why the restore cannot go on without the hold, in the learner's words.
    QString refusal() const { return m_refusal; }
    // A name in the held folder that no restore has used, for this restore's copy of the backup.
    QString newCopyPath();
    // Removes what killed restores left beside the bank, logging each; only while held.
    void removeLeftovers();

    // What the start does: the leftovers of killed restores beside the bank at `bankPath` go,
    // unless a restore of another copy holds the folder; that is logged, and they stay.
    static void removeLeftoversOf(const QString &bankPath);
    // The folder held beside the bank at `bankPath`.
    static QString folderOf(const QString &bankPath);

private:
    const QString m_bankPath;
    const QString m_folder;
    QString m_refusal;
    std::unique_ptr<Platform::FolderLock> m_hold;
};

#endif // BANKRESTOREHOLD_H
