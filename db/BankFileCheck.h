#ifndef BANKFILECHECK_H
#define BANKFILECHECK_H

#include <QString>

class BankConnection;

// Whether a file may take the place of the learner's bank, read as the start reads a bank and
// then some: whole encrypted pages (SqliteClass::classifyBankFile), the header of the
// program's banks (BankHeader), the database passphrase opens it, it holds every table and
// column of BankSchema::requiredColumns and nothing of a shape the program's banks do not have
// (foreignShapesOf), and the engine's check of its pages finds nothing wrong. Whatever
// installs, merges or restores a bank checks it so first, so that a file that would open on an
// empty or broken subject, or act on the learner's records, is refused before anything of the
// learner's changes. Any thread; the connection is the caller's.
class BankFileCheck
{
public:
    enum class Pages {
        Quick, // PRAGMA quick_check: every page read, each tree whole
        Whole, // PRAGMA integrity_check: also every index against its table
    };

    // Empty when the file is a usable bank; else why not, in the learner's words, which name the
    // file `shownName` (by default its own name). On success `connection` is left open on the
    // file, read-only.
    static QString problemOf(BankConnection &connection, const QString &path, Pages pages,
                             const QString &shownName = QString());
    static QString problemOf(const QString &path, Pages pages = Pages::Quick, const QString &shownName = QString());

private:
    static QString missingSchemaOf(BankConnection &connection, const QString &shownName);
    // A header the program can read that is not its banks' is told as it is, never as a key
    // that does not fit.
    static QString headerProblemOf(const QString &path, const QString &shownName);
    // Triggers run on the learner's own writes, views on reads, a virtual table's module on
    // both, an expression in a table or an index on each row written, a constraint drops,
    // refuses or rewrites the learner's rows, a declared type of another kind or a default the
    // program's column has not rewrites what the learner writes, a long default grows it, and a
    // key with no number left refuses it (BankForeignShapes): the program's banks hold none, so
    // a bank that brings any is refused rather than let them into the learner's. Tables with
    // plain columns, short literal defaults and plain indexes stay data the program's own
    // statements read and write.
    static QString foreignShapesOf(BankConnection &connection, const QString &shownName);
    static QString pageProblemOf(BankConnection &connection, Pages pages);
};

#endif // BANKFILECHECK_H
