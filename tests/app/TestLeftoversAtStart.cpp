#include "core/Platform.h"
#include "support/DemoBankFixture.h"
#include "support/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QtTest>

// What installs, removals, repairs and downloads that were killed left behind goes at the
// next start, off the window's thread; the open subject, every installed subject, whatever
// else stands in the folders, and the downloads another running copy of the program is
// making stay.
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
    QTest::addColumn<bool>("withBank");    // false: a start without a bank, which opens the catalogue
    QTest::addColumn<bool>("downloading"); // another copy of the program downloads into "IniFilePath"
    QTest::newRow("a start on the open subject") << true << false;
    QTest::newRow("a start without a bank") << false << false;
    QTest::newRow("a start on the open subject while another copy downloads") << true << true;
    QTest::newRow("a start without a bank while another copy downloads") << false << true;
}

void TestLeftoversAtStart::leftoversGoAndSubjectsStay()
{
    QFETCH(bool, withBank);
    QFETCH(bool, downloading);
    ProgramFolder program;
    QVERIFY(program.isValid());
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
    // What a download of another running copy holds while it writes its part.
    QScopedPointer<Platform::FolderLock> otherCopy;
    if (downloading) {
        otherCopy.reset(new Platform::FolderLock(program.filePath("IniFilePath"), Platform::FolderLock::Shared));
        QVERIFY(otherCopy->isHeld());
    }

    QVERIFY(program.start());
    QVERIFY2(program.waitForLog(withBank ? kMainWindowUp : "没有可用的题库,打开选择科目窗口"),
             qPrintable(program.log()));
    const QStringList goneFolders{"data/.x.staging-AbC123", "data/.y.removing-Zz9999", ".data.staging-q1W2e3",
                                  "DataRecovery"};
    const int removed = goneFolders.size() + (downloading ? 0 : downloads.size());
    QTRY_COMPARE_WITH_TIMEOUT(program.log().count(QString::fromUtf8(kRemoved)), removed, 20000);
    if (downloading)
        QVERIFY2(program.waitForLog(QString::fromUtf8(kDownloadsInUse)), qPrintable(program.log()));
    program.stop();

    for (const QString &folder : goneFolders)
        QVERIFY2(!QFileInfo::exists(program.filePath(folder)), qPrintable(folder));
    for (const QString &file : downloads)
        QCOMPARE(QFileInfo::exists(program.filePath(file)), downloading);
    for (const QString &file : kept)
        QCOMPARE(program.readFile(file), file.toUtf8());
    QVERIFY(QFileInfo(program.filePath("IniFilePath/link.zip")).isSymLink());
    // The open subject keeps every file (its bank gains indexes at the start).
    QCOMPARE(filesBelow(program.filePath("data/sub")), subject);
}

QTEST_GUILESS_MAIN(TestLeftoversAtStart)
#include "TestLeftoversAtStart.moc"
