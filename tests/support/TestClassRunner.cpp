#include "TestClassRunner.h"

#include "OffscreenWithoutDisplay.h"

#include <QByteArray>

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
    std::vector<char *> arguments(argv, argv + argc);
    arguments.erase(arguments.begin() + 1);
    arguments.push_back(nullptr);
    return entry.run(argc - 1, arguments.data());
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
