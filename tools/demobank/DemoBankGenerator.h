#ifndef DEMOBANKGENERATOR_H
#define DEMOBANKGENERATOR_H

#include "DemoBankContent.h"

#include <QString>

// Writes demo subjects made of original sample content: a subject folder with
// an encrypted MedicalDB.db (keyed with the installation's database passphrase
// and page-key salt, so the program opens it) and its images/ folder. The
// output depends only on the seed and the arguments. docs/demo-bank.md lists
// what each bank holds.
class DemoBankGenerator
{
public:
    static constexpr quint32 kDefaultSeed = 20240501;
    static constexpr int kLargeQuestionCount = 50000;

    explicit DemoBankGenerator(quint32 seed = kDefaultSeed);

    // The hand-checkable bank that the tests share; the seed plays no part in it.
    bool writeSmallBank(const QString &folder);
    // A bank of questionCount questions in the bank's own tables, for benchmarks.
    bool writeLargeBank(const QString &folder, int questionCount = kLargeQuestionCount);
    // A learner's bank in olderBankFolder(folder) and its newer reference in newerBankFolder(folder).
    bool writeUpgradePair(const QString &folder);
    static QString olderBankFolder(const QString &pairFolder);
    static QString newerBankFolder(const QString &pairFolder);

    QString errorText() const { return m_errorText; }

private:
    bool write(const QString &folder, const DemoBankContent &content);

    quint32 m_seed;
    QString m_errorText;
};

#endif // DEMOBANKGENERATOR_H
