#include "core/Platform.h"
#include "db/BankRestoreHold.h"
#include "online/LeftoverCleanup.h"
#include "online/PackageInstallTask.h"
#include "support/DemoBankFixture.h"
#include "support/EventWait.h"
#include "support/InstallGate.h"
#include "support/ProgramFolder.h"
#include "support/SubjectPackage.h"

#include <QDir>
#include <QDirIterator>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// What installs, removals, repairs, restores and downloads that were killed left behind goes at
// the next start, off the window's thread; the open subject, every installed subject, whatever
// else stands in the folders stay; so do the downloads another running copy of the program is
// making, every leftover folder while another copy installs, removes or repairs, and the
// restores' copies beside the open bank while another copy restores it.
class TestLeftoversAtStart : public QObject
{
    Q_OBJECT
private slots:
    void leftoversGoAndSubjectsStay_data();
    void leftoversGoAndSubjectsStay();
};

namespace
{
const char kMainWindowUp[] = "主窗口已启动";
const char kRemoved[] = "已删除中断的操作留下的[";
const char kDownloadsInUse[] = "正在使用中,其中的下载留待下次删除";
const char kFoldersInUse[] = "正在使用中,中断的操作留下的文件夹留待下次删除";
const char kRestoreRemoved[] = "已删除中断的还原留下的[";
const char kRestoreInUse[] = "正在使用中,中断的还原留下的文件留待下次删除";

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}
} // namespace

void TestLeftoversAtStart::leftoversGoAndSubjectsStay_data()
{
    QTest::addColumn<bool>("withBank"); // false: a start without a bank, which opens the catalogue
    // What another running copy of the program (this test) does meanwhile: "download" into
    // "IniFilePath", "install" a subject (held midway), "repair" (hold the program folder as
    // the repair does from the making of "DataRecovery" on).
    QTest::addColumn<QString>("otherCopy");
    QTest::newRow("a start on the open subject") << true << "";
    QTest::newRow("a start without a bank") << false << "";
    QTest::newRow("a start on the open subject while another copy downloads") << true << "download";
    QTest::newRow("a start without a bank while another copy downloads") << false << "download";
    QTest::newRow("a start on the open subject while another copy installs") << true << "install";
    QTest::newRow("a start without a bank while another copy installs") << false << "install";
    QTest::newRow("a start on the open subject while another copy repairs") << true << "repair";
    // Another copy restores the open subject's bank from its backup.
    QTest::newRow("a start on the open subject while another copy restores") << true << "restore";
}

void TestLeftoversAtStart::leftoversGoAndSubjectsStay()
{
    QFETCH(bool, withBank);
    QFETCH(QString, otherCopy);
    ProgramFolder program;
    QVERIFY(program.isValid());
    // The other copy works in the program folder, as the program does.
    const auto back = qScopeGuard([previous = QDir::currentPath()] { QDir::setCurrent(previous); });
    QVERIFY(QDir::setCurrent(program.path()));
    program.setIni("AppModel/model", "1");
    program.setIni("WebService/ApiHost", "http://127.0.0.1:9/");
    if (withBank) {
        QVERIFY(DemoBankFixture::copySmallBankTo(program.filePath("data/sub")));
        program.setIni("Data/DBPath", "./data/sub");
    }
    const QStringList leftovers{"data/.x.staging-AbC123/images/a/b/p.png", "data/.y.removing-Zz9999/y/MedicalDB.db",
                                ".data.staging-q1W2e3/MedicalDB.db", "DataRecovery/installnew_N11_x.zip.part",
                                "DataRecovery/installnew_N11_x/images/p.png"};
    // A package whose install was killed, and a download killed half way.
    const QStringList downloads{"IniFilePath/installnew_N11_x.zip", "IniFilePath/installnew_N12_y.ZIP.part"};
    const QStringList kept{"data/other/MedicalDB.db",
                           "data/.notes/staging-AbC123/keep.txt",
                           "data/x.staging-AbC123/keep.txt",
                           "data/.z.staging-AbC1234/keep.txt",
                           "data/.file.staging-AbC123",
                           "IniFilePath/notes.txt",
                           "IniFilePath/older/installnew_N13_z.zip",
                           "elsewhere/installnew_N14_w.zip"};
    for (const QString &file : leftovers + downloads + kept)
        QVERIFY(program.writeFile(file, file.toUtf8()));
    QVERIFY(QFile::link(program.filePath("elsewhere/installnew_N14_w.zip"), program.filePath("IniFilePath/link.zip")));
    const QStringList subject = filesBelow(program.filePath("data/sub"));
    // The copies of a backup that restores killed before their end left beside the bank, in
    // this version's folder of them and as the earlier versions named theirs.
    const QStringList restoreCopies{"data/sub/MedicalDB.db.restoring/restore-4242-0", "data/sub/MedicalDB.db.restore"};
    if (withBank) {
        for (const QString &file : restoreCopies)
            QVERIFY(program.writeFile(file, file.toUtf8()));
        QVERIFY(program.writeFile("data/sub/MedicalDB.db.restoring/notes.txt", "notes"));
    }
    // What a restore of another running copy holds while it copies the backup beside the bank.
    std::unique_ptr<BankRestoreHold> restoreHold;
    if (otherCopy == "restore") {
        restoreHold = std::make_unique<BankRestoreHold>(program.filePath("data/sub/MedicalDB.db"));
        QVERIFY(restoreHold->isHeld());
    }
    // What a download of another running copy holds while it writes its part.
    std::unique_ptr<Platform::FolderLock> hold;
    if (otherCopy == "download")
        hold = std::make_unique<Platform::FolderLock>(program.filePath("IniFilePath"), Platform::FolderLock::Shared);
    else if (otherCopy == "repair")
        hold = LeftoverCleanup::holdProgramFolder();
    QVERIFY(otherCopy.isEmpty() || otherCopy == "install" || otherCopy == "restore" || hold->isHeld());
    // An install is held at its first step, with its staging folder made, until the test lets it go.
    InstallGate gate;
    QPointer<PackageInstallTask> install;
    if (otherCopy == "install") {
        QVERIFY(SubjectPackage::write(program.filePath("IniFilePath/installnew_N13_new.zip")));
        install = PackageInstallTask::start("IniFilePath/installnew_N13_new.zip", "data/installnew_N13_new");
        QTRY_VERIFY_WITH_TIMEOUT(gate.isHolding(), kEventWaitMs);
    }
    const QStringList staging =
        QDir(program.filePath("data")).entryList({".installnew_N13_new.staging-*"}, QDir::Dirs | QDir::Hidden);
    QCOMPARE(staging.size(), otherCopy == "install" ? 1 : 0);

    QVERIFY(program.start());
    QVERIFY2(program.waitForLog(withBank ? kMainWindowUp : "没有可用的题库,打开选择科目窗口"),
             qPrintable(program.log()));
    const QStringList goneFolders{"data/.x.staging-AbC123", "data/.y.removing-Zz9999", ".data.staging-q1W2e3",
                                  "DataRecovery"};
    const bool foldersInUse = otherCopy == "install" || otherCopy == "repair";
    const bool downloadsInUse = otherCopy == "download" || otherCopy == "install";
    const int removed = (foldersInUse ? 0 : goneFolders.size()) + (downloadsInUse ? 0 : downloads.size());
    QTRY_COMPARE_WITH_TIMEOUT(program.log().count(QString::fromUtf8(kRemoved)), removed, kEventWaitMs);
    if (foldersInUse)
        QVERIFY2(program.waitForLog(QStringLiteral("[%1]%2").arg(QFileInfo(program.path()).canonicalFilePath(),
                                                                 QString::fromUtf8(kFoldersInUse))),
                 qPrintable(program.log()));
    if (downloadsInUse)
        QVERIFY2(program.waitForLog(QString::fromUtf8(kDownloadsInUse)), qPrintable(program.log()));
    const bool restoring = otherCopy == "restore";
    if (withBank)
        QVERIFY2(program.waitForLog(restoring ? QString::fromUtf8(kRestoreInUse) : QString::fromUtf8(kRestoreRemoved)),
                 qPrintable(program.log()));
    program.stop();
    QCOMPARE(program.log().count(QString::fromUtf8(kRestoreRemoved)), withBank && !restoring ? 2 : 0);
    for (const QString &file : restoreCopies)
        QVERIFY2(QFileInfo::exists(program.filePath(file)) == (withBank && restoring), qPrintable(file));
    if (withBank)
        QCOMPARE(program.readFile("data/sub/MedicalDB.db.restoring/notes.txt"), QByteArray("notes"));

    for (const QString &folder : goneFolders)
        QVERIFY2(QFileInfo::exists(program.filePath(folder)) == foldersInUse, qPrintable(folder));
    for (const QString &file : leftovers)
        QCOMPARE(QFileInfo::exists(program.filePath(file)), foldersInUse);
    for (const QString &name : staging)
        QVERIFY(QFileInfo(program.filePath("data/" + name)).isDir());
    for (const QString &file : downloads)
        QCOMPARE(QFileInfo::exists(program.filePath(file)), downloadsInUse);
    for (const QString &file : kept)
        QCOMPARE(program.readFile(file), file.toUtf8());
    QVERIFY(QFileInfo(program.filePath("IniFilePath/link.zip")).isSymLink());
    // The open subject keeps every file (its bank gains indexes at the start), and only the
    // running restore's copies of what restores left beside its bank.
    QStringList subjectAfter = subject;
    if (withBank)
        subjectAfter << "MedicalDB.db.restoring/notes.txt";
    if (withBank && restoring)
        subjectAfter << "MedicalDB.db.restoring/restore-4242-0"
                     << "MedicalDB.db.restore";
    subjectAfter.sort();
    QCOMPARE(filesBelow(program.filePath("data/sub")), subjectAfter);
    if (install) {
        // The install the start left alone ends well.
        QSignalSpy finished(install.data(), &PackageInstallTask::finished);
        gate.release();
        QVERIFY(finished.wait(kEventWaitMs));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(QFileInfo(program.filePath("data/installnew_N13_new/MedicalDB.db")).isFile());
    }
}

QTEST_GUILESS_MAIN(TestLeftoversAtStart)
#include "TestLeftoversAtStart.moc"
