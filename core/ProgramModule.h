#ifndef PROGRAMMODULE_H
#define PROGRAMMODULE_H

#include <QLibrary>
#include <QString>

// A heavy part of the program (the lesson player with FFmpeg and SDL, the web pages
// with QtWebKit) kept in a shared library of its own in the folder "modules" beside the
// program, and loaded the first time it is used: starting, practising, exams and records
// never map its libraries. The module offers one C entry function; the screen that uses
// the part calls it through an interface of its own layer and shows a message where the
// part would be when the module is missing or cannot be loaded.
//
// GUI thread only. A loaded module stays loaded until the program ends.
class ProgramModule
{
public:
    // `name` is the library's base name ("lessonplayer" for liblessonplayer.so).
    ProgramModule(const QString &name, const char *entryName);
    ProgramModule(const ProgramModule &) = delete;
    ProgramModule &operator=(const ProgramModule &) = delete;

    // The entry function, the module loaded on the first call; null when the module is
    // missing or cannot be loaded (errorString() says why). A failed load is tried again
    // at the next call.
    QFunctionPointer entry();
    // The entry function as the type the module gives it; null, with the reason in `error`,
    // when it cannot be had.
    template <typename Function> Function entryAs(QString &error)
    {
        const auto function = reinterpret_cast<Function>(entry());
        if (!function)
            error = m_error;
        return function;
    }
    // The loader's reason for the last failure, with the module's path.
    QString errorString() const { return m_error; }

    // The folder modules are loaded from: "modules" beside the program.
    static QString folder();
    // Test and harness seam: another folder (an empty one stands for a missing module);
    // an empty text restores the program's own folder. Before the first load only.
    static void setFolder(const QString &folder);

private:
    QString m_name;
    QByteArray m_entryName;
    QLibrary m_library;
    QString m_error;
};

#endif // PROGRAMMODULE_H
