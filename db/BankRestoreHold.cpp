#include "BankRestoreHold.h"

#include "core/LogHandler.h"
#include "core/Platform.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace
{
const char kRestoreFolderSuffix[] = ".restoring";
// The one copy beside the bank that the program's earlier versions wrote, whoever restored.
const char kEarlierCopySuffix[] = ".restore";
QAtomicInt restoreCopiesNamed;

bool isRestoreCopyName(const QString &name)
{
    static const QRegularExpression copyName(QStringLiteral("^restore-[0-9]{1,10}-[0-9]{1,10}$"));
    return copyName.match(name).hasMatch();
}

// A file or a link stands at `path`; a folder there is none of a restore's.
bool isRemovableLeftover(const QFileInfo &entry)
{
    return entry.isSymLink() || entry.isFile();
}

void removeRestoreLeftover(const QString &path)
{
    if (QFile::remove(path))
        qDebug().noquote() << QStringLiteral("已删除中断的还原留下的[%1]").arg(logText(path));
    else
        qDebug().noquote() << QStringLiteral("删除中断的还原留下的[%1]未完成").arg(logText(path));
}
} // namespace

BankRestoreHold::BankRestoreHold(const QString &bankPath)
    : m_bankPath(bankPath)
    , m_folder(folderOf(bankPath))
{
    const QFileInfo standing(m_folder);
    if (!standing.exists() && !standing.isSymLink())
        QDir().mkdir(m_folder);
    // Never through a link: the copy would land, and be looked for, somewhere else.
    if (!QFileInfo(m_folder).isDir() || QFileInfo(m_folder).isSymLink()) {
        m_refusal = QStringLiteral("不能在题库旁建立还原用的文件夹[%1].").arg(QDir::toNativeSeparators(m_folder));
        return;
    }
    m_hold = std::make_unique<Platform::FolderLock>(m_folder, Platform::FolderLock::Exclusive);
    if (!m_hold->isHeld()) {
        m_hold.reset();
        m_refusal = QStringLiteral("另一个窗口正在还原题库,请等它完成后再试.");
    }
}

BankRestoreHold::~BankRestoreHold() = default;

bool BankRestoreHold::isHeld() const
{
    return m_hold != nullptr;
}

QString BankRestoreHold::folderOf(const QString &bankPath)
{
    return bankPath + QLatin1String(kRestoreFolderSuffix);
}

QString BankRestoreHold::newCopyPath()
{
    // Unique among this process's restores; one of an earlier process of the same number is
    // gone, as every copy in the folder is once it is held.
    return QDir(m_folder).filePath(QStringLiteral("restore-%1-%2")
                                       .arg(QCoreApplication::applicationPid())
                                       .arg(restoreCopiesNamed.fetchAndAddRelaxed(1)));
}

void BankRestoreHold::removeLeftovers()
{
    if (!isHeld())
        return;
    // Held alone, so no restore of any copy of the program writes in the folder now.
    const QFileInfoList entries =
        QDir(m_folder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (isRestoreCopyName(entry.fileName()) && isRemovableLeftover(entry))
            removeRestoreLeftover(entry.filePath());
    }
    const QFileInfo earlier(m_bankPath + QLatin1String(kEarlierCopySuffix));
    if (isRemovableLeftover(earlier))
        removeRestoreLeftover(earlier.filePath());
}

void BankRestoreHold::removeLeftoversOf(const QString &bankPath)
{
    const QString folder = folderOf(bankPath);
    const bool copiesMayStand = QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink();
    if (!copiesMayStand && !isRemovableLeftover(QFileInfo(bankPath + QLatin1String(kEarlierCopySuffix))))
        return;
    BankRestoreHold hold(bankPath);
    if (hold.isHeld())
        hold.removeLeftovers();
    else
        qDebug().noquote() << QStringLiteral("[%1]正在使用中,中断的还原留下的文件留待下次删除").arg(logText(folder));
}
