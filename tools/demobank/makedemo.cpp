// makedemo: writes a demo subject folder (MedicalDB.db and images/).
//   makedemo --small|--large|--upgrade-pair <outdir> [--seed N] [--questions N]
// It never replaces an existing MedicalDB.db.
// Run it in the program folder: the bank is keyed with the passphrase and salt
// of that installation's Config.ini (or the built-in defaults).

#include "DemoBankGenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Set up before the parser: process() can print help and exit.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("makedemo"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a demo subject: an encrypted MedicalDB.db and its images."));
    parser.addHelpOption();
    const QCommandLineOption small(QStringLiteral("small"), QStringLiteral("The small hand-checkable bank."));
    const QCommandLineOption large(QStringLiteral("large"), QStringLiteral("A large bank for benchmarks."));
    const QCommandLineOption pair(
        QStringLiteral("upgrade-pair"),
        QStringLiteral("A learner's bank in <outdir>/old and its newer reference in <outdir>/new."));
    // Both defaults come from the generator, so an option that is not given still parses as a
    // number.
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the large bank."),
                                  QStringLiteral("N"), QString::number(DemoBankGenerator::kDefaultSeed));
    const QCommandLineOption questions(QStringLiteral("questions"), QStringLiteral("Questions of the large bank."),
                                       QStringLiteral("N"), QString::number(DemoBankGenerator::kLargeQuestionCount));
    parser.addOptions({small, large, pair, seed, questions});
    parser.addPositionalArgument(QStringLiteral("outdir"), QStringLiteral("The subject folder to write."));
    parser.process(app);

    QTextStream err(stderr);
    // Exactly one kind is allowed; for example "--small --large out" counts 2 and is refused.
    const int kinds = int(parser.isSet(small)) + int(parser.isSet(large)) + int(parser.isSet(pair));
    bool seedOk = false;
    bool countOk = false;
    const quint32 seedValue = parser.value(seed).toUInt(&seedOk);
    const int count = parser.value(questions).toInt(&countOk);
    // Seed and count are checked whatever the kind. So "--small out --questions 0" is refused, and
    // a seed of "-1" fails toUInt. In both cases the help goes to stderr with exit code 2.
    if (kinds != 1 || parser.positionalArguments().size() != 1 || !seedOk || !countOk || count < 1) {
        err << parser.helpText();
        return 2;
    }
    const QString folder = parser.positionalArguments().first();

    QElapsedTimer timer;
    timer.start();
    // The seed is passed for every kind, though only writeLargeBank also takes the count.
    DemoBankGenerator generator(seedValue);
    bool ok = false;
    if (parser.isSet(small))
        ok = generator.writeSmallBank(folder);
    else if (parser.isSet(large))
        ok = generator.writeLargeBank(folder, count);
    else
        ok = generator.writeUpgradePair(folder);
    // A failed write reports the generator's own text and exits with 1, which is distinct from the
    // usage error's 2.
    if (!ok) {
        err << "makedemo: " << generator.errorText() << '\n';
        return 1;
    }
    // The time covers only writing, since the timer starts after parsing.
    QTextStream(stdout) << "Wrote " << folder << " in " << timer.elapsed() << " ms\n";
    return 0;
}
