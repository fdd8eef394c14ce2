#include "TestClassRunner.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Inherited by the processes a test starts of its own program.
const char kClassVariable[] = "BANK_TEST_CLASS";

const TestClassEntry *findClass(std::initializer_list<TestClassEntry> classes, const char *name)
{
    for (const TestClassEntry &entry : classes) {
        if (std::strcmp(entry.name, name) == 0)
            return &entry;
    }
    return nullptr;
}

int runAlone(const TestClassEntry &entry, int argc, char *argv[])
{
    qputenv(kClassVariable, entry.name);
    std::vector<char *> arguments(argv, argv + argc);
    arguments.erase(arguments.begin() + 1);
    arguments.push_back(nullptr);
    return entry.run(argc - 1, arguments.data());
}

int runEachInItsOwnProcess(std::initializer_list<TestClassEntry> classes, const char *program)
{
    QStringList failed;
    for (const TestClassEntry &entry : classes) {
        if (QProcess::execute(QString::fromLocal8Bit(program), {QString::fromLatin1(entry.name)}) != 0)
            failed << QString::fromLatin1(entry.name);
    }
    if (failed.isEmpty()) {
        std::printf("All %zu test classes passed.\n", classes.size());
        return 0;
    }
    std::printf("Failed: %s\n", qPrintable(failed.join(QLatin1Char(' '))));
    return 1;
}

} // namespace

int runTestClasses(std::initializer_list<TestClassEntry> classes, int argc, char *argv[])
{
    if (argc > 1) {
        if (const TestClassEntry *entry = findClass(classes, argv[1]))
            return runAlone(*entry, argc, argv);
    }
    const QByteArray inherited = qgetenv(kClassVariable);
    if (!inherited.isEmpty()) {
        if (const TestClassEntry *entry = findClass(classes, inherited.constData()))
            return entry->run(argc, argv);
    }
    if (argc > 1) {
        std::fprintf(stderr, "No test class \"%s\" here. The classes are:\n", argv[1]);
        for (const TestClassEntry &entry : classes)
            std::fprintf(stderr, "  %s\n", entry.name);
        return 2;
    }
    return runEachInItsOwnProcess(classes, argv[0]);
}
