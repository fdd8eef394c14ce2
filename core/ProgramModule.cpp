/*
 * Loads a named module library from one folder on first use and resolves its entry symbol, logging
 * each failure and keeping the loader's error text.
 */
#include "ProgramModule.h"

#include "FailureLog.h"

#include <QCoreApplication>
#include <QDir>

namespace
{
QString &folderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

ProgramModule::ProgramModule(const QString &name, const char *entryName)
    : m_name(name)
    , m_entryName(entryName)
{
}

QString ProgramModule::folder()
{
    // An empty override, the start state, means the "modules" folder beside the executable.
    const QString chosen = folderOverride();
    return chosen.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/modules") : chosen;
}

void ProgramModule::setFolder(const QString &folder)
{
    folderOverride() = folder;
}

QFunctionPointer ProgramModule::entry()
{
    if (!m_library.isLoaded()) {
        // By its full path in the program's own folder: never from the system's library path.
        m_library.setFileName(QDir(folder()).absoluteFilePath(m_name));
        // A failed load leaves the library unloaded, so the next call tries again.
        if (!m_library.load()) {
            m_error = m_library.errorString();
            FailureLog::write(QStringLiteral("模块[%1]无法加载:%2").arg(m_name, m_error));
            return nullptr;
        }
    }
    const QFunctionPointer function = m_library.resolve(m_entryName.constData());
    // The library stays loaded even when the entry is missing.
    if (!function) {
        m_error = m_library.errorString();
        FailureLog::write(QStringLiteral("模块[%1]缺少入口[%2]").arg(m_name, QString::fromLatin1(m_entryName)));
    }
    return function;
}
