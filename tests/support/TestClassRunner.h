#ifndef TESTCLASSRUNNER_H
#define TESTCLASSRUNNER_H

#include <initializer_list>

// The test classes of one tests/ folder share one program: each class keeps the
// main() its QTEST_MAIN (or its own) gives it, compiled under another name, and
// the program's main() picks one class by its first argument. So each class still
// runs alone in its own process with the application object it asks for.
struct TestClassEntry
{
    const char *name;
    int (*run)(int argc, char *argv[]);
};

// "<program> <class> [QtTest arguments]" runs that class with the rest of the
// arguments. A process a test starts of its own program (a child it drives or
// kills) runs the same class again, whatever its arguments. Without a class, or
// with an unknown one, it lists the classes and returns 2.
int runTestClasses(std::initializer_list<TestClassEntry> classes, int argc, char *argv[]);

#endif // TESTCLASSRUNNER_H
