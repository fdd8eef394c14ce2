/*
 * Makes the temporary folder the current directory after remembering the old one; the named form
 * also points TMPDIR at that folder and records whether TMPDIR was set and its value, and the
 * destructor restores both.
 */
#include "TempWorkDir.h"

#include <QFile>

namespace
{
const char kTemporaryFolderVariable[] = "TMPDIR";
}

TempWorkDir::TempWorkDir()
    : m_previous(QDir::currentPath())
{
    QDir::setCurrent(m_dir.path());
}

TempWorkDir::TempWorkDir(const char *run)
    : m_previous(QDir::currentPath())
    , m_dir(QDir::tempPath() + QLatin1Char('/') + QLatin1String(run) + QStringLiteral("-XXXXXX"))
    , m_holdsTemporaryFiles(true)
    , m_hadTemporaryFolder(qEnvironmentVariableIsSet(kTemporaryFolderVariable))
    , m_previousTemporaryFolder(qgetenv(kTemporaryFolderVariable))
{
    QDir::setCurrent(m_dir.path());
    qputenv(kTemporaryFolderVariable, QFile::encodeName(m_dir.path()));
}

TempWorkDir::~TempWorkDir()
{
    QDir::setCurrent(m_previous);
    if (!m_holdsTemporaryFiles)
        return;
    // Only the named form changed TMPDIR, so it alone puts back the old value, or removes the
    // variable when none was set.
    if (m_hadTemporaryFolder)
        qputenv(kTemporaryFolderVariable, m_previousTemporaryFolder);
    else
        qunsetenv(kTemporaryFolderVariable);
}
