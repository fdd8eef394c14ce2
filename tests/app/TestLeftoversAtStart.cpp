#include "support/DemoBankFixture.h"
#include "support/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QtTest>

// What installs, removals and repairs that were killed left behind goes at the next start,
// off the window's thread; the open subject, every installed subject and whatever else
// stands in the folders stay.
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
    QTest::newRow("a start on the open subject") << true;
    QTest::newRow("a start without a bank") << false;
}

void TestLeftoversAtStart::leftoversGoAndSubjectsStay()
{
    QFETCH(bool, withBank);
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
    const QStringList kept{"data/other/MedicalDB.db", "data/.notes/staging-AbC123/keep.txt",
                           "data/x.staging-AbC123/keep.txt", "data/.z.staging-AbC1234/keep.txt",
                           "data/.file.staging-AbC123"};
    for (const QString &file : leftovers + kept)
        QVERIFY(program.writeFile(file, file.toUtf8()));
    const QStringList subject = filesBelow(program.filePath("data/sub"));

    QVERIFY(program.start());
    QVERIFY2(program.waitForLog(withBank ? kMainWindowUp : "没有可用的题库,打开选择科目窗口"),
             qPrintable(program.log()));
    QTRY_COMPARE_WITH_TIMEOUT(program.log().count(QString::fromUtf8(kRemoved)), 4, 20000);
    program.stop();

    for (const QString &folder :
         {"data/.x.staging-AbC123", "data/.y.removing-Zz9999", ".data.staging-q1W2e3", "DataRecovery"})
        QVERIFY2(!QFileInfo::exists(program.filePath(folder)), qPrintable(folder));
    for (const QString &file : kept)
        QCOMPARE(program.readFile(file), file.toUtf8());
    // The open subject keeps every file (its bank gains indexes at the start).
    QCOMPARE(filesBelow(program.filePath("data/sub")), subject);
}

QTEST_GUILESS_MAIN(TestLeftoversAtStart)
#include "TestLeftoversAtStart.moc"
