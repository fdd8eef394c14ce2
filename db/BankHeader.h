#ifndef BANKHEADER_H
#define BANKHEADER_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// The head of a bank file as the program's key decrypts it: the engine's file header, which it
// reads before any page and where a file tells its page size, its journal and its vacuuming.
// The program's banks have the engine's own: 4096-byte pages, the rollback journal (never WAL,
// which the codec cannot hold), and no automatic vacuum. Any thread.
class BankHeader
{
public:
    // The page size of the program's banks.
    static const int kPageSize = 4096;

    // Reads the head of the file at `path` through the codec; false when it cannot be read.
    bool read(const QString &path);
    // The key decrypts the head into an engine's header: the file is a database of this key,
    // whatever else keeps it from opening.
    bool isDatabase() const;
    // How the header differs from the program's banks, each in the learner's words; empty when
    // it does not, or when it is no header of this key.
    QStringList differences() const;
    // The learner's words for a bank whose header differs so; `differences` must not be empty.
    static QString refusalText(const QString &shownName, const QStringList &differences);

private:
    quint32 number(int offset, int bytes) const;

    QByteArray m_head;
};

#endif // BANKHEADER_H
