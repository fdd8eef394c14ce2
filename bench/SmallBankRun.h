#ifndef SMALLBANKRUN_H
#define SMALLBANKRUN_H

#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

#include "core/SecretSettings.h"
#include "db/SqliteClass.h"
#include "tools/demobank/DemoBankGenerator.h"

// The rounds of a benchmark timed on the small demo bank (--rounds N) and that bank, written
// into a folder of its own and opened by the database singleton. Header only: it serves the
// benchmarks alone.
class SmallBankRun
{
public:
    SmallBankRun(const QStringList &arguments, int defaultRounds)
        : m_rounds(defaultRounds)
    {
        const int roundsAt = arguments.indexOf(QStringLiteral("--rounds"));
        if (roundsAt > 0 && roundsAt + 1 < arguments.size())
            m_rounds = qMax(1, arguments.at(roundsAt + 1).toInt());
    }

    int rounds() const { return m_rounds; }
    QString folder() const { return m_folder.path(); }

    // Writes the bank and opens it; false, and said why, when either fails.
    bool open()
    {
        DemoBankGenerator generator;
        if (!m_folder.isValid() || !generator.writeSmallBank(m_folder.path())) {
            std::fprintf(stderr, "the demo bank could not be written\n");
            return false;
        }
        SqliteClass *sqlite = SqliteClass::instance();
        if (sqlite->openDatabase(m_folder.path(), SecretSettings::databasePassphrase(), 0) != SqliteClass::Opened) {
            std::fprintf(stderr, "the bank did not open: %s\n", qPrintable(sqlite->lastError()));
            return false;
        }
        return true;
    }

private:
    QTemporaryDir m_folder;
    int m_rounds;
};

#endif // SMALLBANKRUN_H
