#ifndef LARGEBANKRUN_H
#define LARGEBANKRUN_H

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#include "tools/demobank/DemoBankGenerator.h"

// The command line of a benchmark timed on one large demo bank (--questions, --dir,
// --rounds) and that bank, generated once under bank/ of --dir (or of a temporary
// folder) and reused by later runs. Header only: it serves the benchmarks alone.
class LargeBankRun
{
public:
    explicit LargeBankRun(int defaultRounds = 3, int defaultQuestions = DemoBankGenerator::kLargeQuestionCount)
    {
        m_parser.addHelpOption();
        m_parser.addOption({"questions", "Questions of the bank.", "N", QString::number(defaultQuestions)});
        m_parser.addOption({"dir", "Folder holding bank/ from an earlier run.", "FOLDER"});
        m_parser.addOption({"rounds", "Rounds to time; the median is printed.", "N", QString::number(defaultRounds)});
    }

    // A benchmark's own option beside the common ones, and its value once processed.
    void addOption(const QCommandLineOption &option) { m_parser.addOption(option); }
    QString value(const QString &name) const { return m_parser.value(name); }
    bool isSet(const QString &name) const { return m_parser.isSet(name); }
    void process(const QCoreApplication &app) { m_parser.process(app); }
    int rounds() const { return qMax(1, m_parser.value("rounds").toInt()); }
    QString dir() const { return m_parser.isSet("dir") ? m_parser.value("dir") : m_temporary.path(); }

    // The folder holding the bank's MedicalDB.db; empty (and said why) when it cannot be written.
    QString bankFolder() const
    {
        const QString folder = dir() + QStringLiteral("/bank");
        if (QFileInfo::exists(folder + QStringLiteral("/MedicalDB.db")))
            return folder;
        DemoBankGenerator generator;
        if (!generator.writeLargeBank(folder, m_parser.value("questions").toInt())) {
            std::fprintf(stderr, "cannot write the bank: %s\n", qPrintable(generator.errorText()));
            return QString();
        }
        return folder;
    }

private:
    QCommandLineParser m_parser;
    QTemporaryDir m_temporary;
};

#endif // LARGEBANKRUN_H
