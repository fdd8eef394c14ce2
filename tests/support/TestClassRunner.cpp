#include "TestClassRunner.h"

#include "OffscreenWithoutDisplay.h"
#include "TempWorkDir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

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
    std::vector<QByteArray> testArguments(argv + 2, argv + argc);
    // A log QtTest is told to write ("-o <file>[,<format>]", "-" the terminal) goes where
    // the program was started, not into the run's folder that goes with the run.
    for (size_t i = 0; i + 1 < testArguments.size(); ++i) {
        QByteArray &file = testArguments[i + 1];
        if (testArguments[i] == "-o" && !file.startsWith('/') && !file.startsWith('-'))
            file.prepend(QFile::encodeName(QDir::currentPath()) + '/');
    }
    // A run of a class works in files of its own, whatever names its tests give them, so
    // that another run of the tests on the machine, of this program too, never meets them.
    // The processes it starts of its own program share them.
    const TempWorkDir runFolder(entry.name);
    if (!runFolder.isValid()) {
        std::fprintf(stderr, "%s: no folder of its own could be made in %s\n", entry.name,
                     qPrintable(QDir::tempPath()));
        return 1;
    }
    std::vector<char *> arguments{argv[0]};
    for (QByteArray &argument : testArguments)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    return entry.run(int(arguments.size()) - 1, arguments.data());
}

} // namespace

int runTestClasses(std::initializer_list<TestClassEntry> classes, int argc, char *argv[])
{
    useOffscreenWithoutDisplay();
    if (argc > 1) {
        if (const TestClassEntry *entry = findClass(classes, argv[1]))
            return runAlone(*entry, argc, argv);
    }
    const QByteArray inherited = qgetenv(kClassVariable);
    if (!inherited.isEmpty()) {
        if (const TestClassEntry *entry = findClass(classes, inherited.constData()))
            return entry->run(argc, argv);
    }
    // Nothing runs without a class named: ctest gives each class the environment
    // and timeout it needs, which a run of them all from here would not.
    if (argc > 1)
        std::fprintf(stderr, "No test class \"%s\" here. The classes are:\n", argv[1]);
    else
        std::fprintf(stderr, "Name a test class to run, or run them all with ctest. The classes are:\n");
    for (const TestClassEntry &entry : classes)
        std::fprintf(stderr, "  %s\n", entry.name);
    return 2;
}
