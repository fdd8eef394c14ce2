/*
 * Walks a folder tree on its own thread. setTask stores the mode, the start folder and the first
 * index. For ScanFolder, run calls findFiles, which recurses into each sub-folder before handling
 * the folder's own files and emits each media file with the next index. sendThread then carries
 * the result and any error text. The shared m_nextIndex keeps the numbering continuous across
 * folders.
 */
#include "FilesThread.h"

#include <QDebug>
#include <QDir>

#include "ReadAndWriteXml.h"

FilesThread::FilesThread(QObject *parent)
    : QThread(parent)
{
    // Registering these types lets their values travel through queued connections to the owner's
    // thread.
    qRegisterMetaType<DirAndFiles *>("DirAndFiles*");
    qRegisterMetaType<QFileInfo>("QFileInfo");
}

void FilesThread::setTask(int mode, const QString &path, int startIndex)
{
    m_mode = mode;
    m_path = path;
    m_nextIndex = startIndex;
    m_error.clear();
}

QStringList FilesThread::mediaFilters()
{
    return {QStringLiteral("*.avi"), QStringLiteral("*.wmv"),  QStringLiteral("*.wmp"),  QStringLiteral("*.wm"),
            QStringLiteral("*.asf"), QStringLiteral("*.rm"),   QStringLiteral("*.ram"),  QStringLiteral("*.rmvb"),
            QStringLiteral("*.ra"),  QStringLiteral("*.mpg"),  QStringLiteral("*.mpeg"), QStringLiteral("*.mpe"),
            QStringLiteral("*.m1v"), QStringLiteral("*.mpv2"), QStringLiteral("*.mp2v"), QStringLiteral("*.dat"),
            QStringLiteral("*.mp4"), QStringLiteral("*.m4v"),  QStringLiteral("*.m4p"),  QStringLiteral("*.vob"),
            QStringLiteral("*.ac3"), QStringLiteral("*.dts"),  QStringLiteral("*.mov"),  QStringLiteral("*.3gp"),
            QStringLiteral("*.3g2"), QStringLiteral("*.3gp2"), QStringLiteral("*.swf"),  QStringLiteral("*.ogg"),
            QStringLiteral("*.wma"), QStringLiteral("*.wav"),  QStringLiteral("*.mp3"),  QStringLiteral("*.mkv"),
            QStringLiteral("*.mts")};
}

void FilesThread::run()
{
    const int result = m_mode == ScanFolder ? findFiles(m_path) : 0;
    emit sendThread(result, m_error);
}

int FilesThread::findFiles(const QString &path)
{
    const QDir dir(path);
    if (!dir.exists()) {
        m_error = QStringLiteral("[error]:dir.exists(%1)").arg(path);
        return -1;
    }
    // With AllDirs the name filters apply to files only, so every sub-folder is listed whatever
    // its name. DirsFirst puts folders ahead of files, which is why a sub-folder's files get lower
    // numbers than its parent's own files.
    const QFileInfoList entries = dir.entryInfoList(mediaFilters(), QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot,
                                                    QDir::DirsFirst | QDir::Name);
    for (const QFileInfo &entry : entries) {
        // Checked at every entry of every level, so an interruption unwinds the whole walk at the
        // next entry; run still emits sendThread.
        if (isInterruptionRequested())
            break;
        qDebug().noquote() << QStringLiteral("%1 %2 %3").arg(entry.size(), 10).arg(entry.fileName(), 10).arg(path);
        if (entry.isDir()) {
            // A link back up the tree would make the walk endless.
            if (!entry.isSymLink())
                findFiles(entry.filePath());
        } else {
            emit sendFindFiles(entry, m_nextIndex++);
        }
    }
    return 0;
}
