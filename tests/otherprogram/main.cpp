// Another program on a question bank: it takes the bank's write lock (the reserved lock, which
// still lets others read), or with a second argument "whole" its exclusive lock (which keeps
// others from reading too), says "held", keeps it until a line comes on its standard input, lets
// it go and says "released". Driven by tests/support/OtherProgramLock.h.
#include "db/BankConnection.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const bool whole = argc == 3 && QByteArray(argv[2]) == "whole";
    if (argc != 2 && !whole) {
        std::fprintf(stderr, "usage: %s <bank file> [whole]\n", argv[0]);
        return 2;
    }
    BankConnection bank(QStringLiteral("other program"));
    if (!bank.open(QString::fromLocal8Bit(argv[1]), false)) {
        std::fprintf(stderr, "not opened: %s\n", qPrintable(bank.errorText()));
        return 3;
    }
    QSqlQuery query(bank.database());
    if (!query.exec(whole ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"))) {
        std::fprintf(stderr, "not held: %s\n", qPrintable(query.lastError().text()));
        return 4;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char line[16];
    // Also when the test ends without a word: its end closes the pipe.
    (void)std::fgets(line, sizeof line, stdin);
    if (!query.exec(QStringLiteral("ROLLBACK"))) {
        std::fprintf(stderr, "not released: %s\n", qPrintable(query.lastError().text()));
        return 5;
    }
    std::printf("released\n");
    std::fflush(stdout);
    return 0;
}
