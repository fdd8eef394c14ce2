/*
 * Runs the data-repair dialog end to end against a loopback HTTP server and a temporary program
 * folder. initTestCase builds a pair of demo banks and a set of package zips once: a good v2
 * package, plus truncated, hostile, bank-less, wrong-key and broken ones. init copies the older
 * bank into data/sub beside a backup file, opens it, records its bytes and pictures, and routes
 * the link and package paths to the server. Each test presses the start button, then checks the
 * status label, the button text, sendDataRecovery and the files on disk. cleanup waits for pooled
 * work and deferred deletes before closing the bank.
 */
#include "core/PublicData.h"
#include "core/SecretSettings.h"
#include "db/BankConnection.h"
#include "db/BankUpgrade.h"
#include "db/SqliteClass.h"
#include "online/DownLoadQThread.h"
#include "online/LeftoverCleanup.h"
#include "online/PackageUnpacker.h"
#include "online/ui/DataRecoveryWidget.h"
#include "support/BankLockHolder.h"
#include "support/CipherTestDatabase.h"
#include "support/CraftedBank.h"
#include "support/DownloadFileNames.h"
#include "support/EventWait.h"
#include "support/FileBytes.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/OtherCopysFolderHold.h"
#include "support/SmallBankCopy.h"
#include "support/SubjectPackage.h"
#include "support/TempWorkDir.h"
#include "tools/demobank/DemoBankGenerator.h"

#include <QAtomicInt>
#include <QDirIterator>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QThreadPool>
#include <QtTest>

namespace
{
// The dialog asks kLinkPath for the download link. The link names install_N11_x.zip, yet the
// package is fetched from kPackagePath, which names installnew_N11_x.zip. The dialog rewrites the
// name before fetching, as downloadLinks shows.
const char kLinkPath[] = "/mobi/verDb.php";
const char kPackagePath[] = "/p/installnew_N11_x.zip";
// The partner edition fetches this fixed package directly, without asking for a link first.
const char kPartnerPackage[] = "/installnew_N11_全国_口腔执业医师.zip";
const char kLink[] = R"({"downlink":"%1p/install_N11_x.zip"})";
// kChangedPicture is the content of tu2.png inside v2. kBackupBytes is the content of the backup
// file, which every run must leave exactly as it was.
const QByteArray kChangedPicture("a newer tu2");
const QByteArray kBackupBytes("the learner's own backup");
// Extra room added above the largest file a repair writes, so that the package and the reference
// fit under the file-size cap in mergeOnAFullDiskSaysWhy.
const qint64 kFullDiskMarginBytes = 65536;

// Creates the parent folders first. Returns true only if the file opened and every byte was
// written.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The files below a folder with their content, to see that nothing in it changed.
QMap<QString, QByteArray> contentOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Includes hidden and system files and descends into subfolders. The keys are paths relative
    // to folder.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), fileBytes(path));
    }
    return files;
}

LoopbackHttpServer::Route answer(int status, const QByteArray &body)
{
    LoopbackHttpServer::Route route;
    route.status = status;
    route.body = body;
    return route;
}

// Copies recursively and stops at the first entry that fails. QFile::copy does not overwrite, so
// an existing target file counts as a failure.
bool copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    for (const QFileInfo &entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = to + '/' + entry.fileName();
        if (entry.isDir() ? !copyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}
} // namespace

// Data repair as the learner runs it: the link request, the download, the unpacking, the
// new pictures and the merge, ending in a repaired bank and the restart signal; and every
// failure and abandoned run ending in "重新尝试" with the bank and the learner's backup
// byte for byte as they were.
class TestDataRepair : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void repairKeepsRecordsAndBringsTheNewBank();
    void partnerEditionFetchesItsFixedPackage();
    void failureChangesNothing_data();
    void failureChangesNothing();
    void craftedReferences_data();
    void craftedReferences();
    void retryAfterAFailureRepairs();
    void mergeOnAFullDiskSaysWhy();
    void heldBankIsToldAsBusy();
    void abandonDuringTheMergeChangesNothing();
    void abandonWhileTheBankIsReplaced_data();
    void abandonWhileTheBankIsReplaced();
    void downloadShowsItsShareAndStopsOnClose_data();
    void downloadShowsItsShareAndStopsOnClose();
    void anotherStartLeavesTheRunningRepairAlone();
    void repairBesideAnotherCopysCleanUp();
    void secondRepairLeavesTheRunningOneAlone();
    void downloadLinks_data();
    void downloadLinks();

private:
    QString subject() const { return m_program->filePath(QStringLiteral("data/sub")); }
    QString bank() const { return subject() + QStringLiteral("/MedicalDB.db"); }
    QString backup() const { return subject() + QStringLiteral("/BKMedicalDB.db"); }
    QString package(const char *kind) const { return m_packages.filePath(QLatin1String(kind) + ".zip"); }
    QPushButton *startButton() const
    {
        return m_dialog->findChild<QPushButton *>(QStringLiteral("pushButton_startdatarecovery"));
    }
    QString status() const { return m_dialog->findChild<QLabel *>(QStringLiteral("label_text"))->text(); }
    void servePackage(const QString &file);
    void openDialog();
    bool makePackages();

    QTemporaryDir m_pair;
    QTemporaryDir m_packages;
    QScopedPointer<TempWorkDir> m_program;
    QScopedPointer<LoopbackHttpServer> m_server;
    QPointer<DataRecoveryWidget> m_dialog;
    QByteArray m_bankBytes;
    QMap<QString, QByteArray> m_pictures;
};

bool TestDataRepair::makePackages()
{
    DemoBankGenerator generator;
    if (!generator.writeUpgradePair(m_pair.path()))
        return false;
    const QString newer = DemoBankGenerator::newerBankFolder(m_pair.path());
    QTemporaryDir work;
    // The newer bank with one new picture (tu4.png) and one that changed.
    const QString v2 = work.filePath("v2");
    // v2 is the newer bank with tu2.png replaced by kChangedPicture. Every successful run here
    // fetches the zip made from it.
    if (!copyFolder(newer, v2) || !writeBytes(v2 + "/images/tu2.png", kChangedPicture) ||
        !SubjectPackage::writeFrom(v2, package("v2")))
        return false;
    // The truncated package is the first half of the v2 zip's bytes.
    QByteArray truncated = fileBytes(package("v2"));
    truncated.truncate(truncated.size() / 2);
    const QString hostile = work.filePath("hostile");
    const QString noBank = work.filePath("nobank");
    const QString wrongKey = work.filePath("wrongkey");
    const QString broken = work.filePath("broken");
    // Builds the broken package's raw bank, then the hostile package, which holds MedicalDB.db and
    // a link named escape that points to /tmp. '-y' makes the zip tool store the link as a link.
    // Finally it builds the nobank package, which has pictures but no bank.
    bool ok = writeBytes(package("truncated"), truncated) && QFile::copy(newer + "/MedicalDB.db", broken) &&
              copyFolder(newer, hostile) && QFile::link("/tmp", hostile + "/escape") &&
              SubjectPackage::writeFrom(hostile, package("hostile"), {"MedicalDB.db", "escape"}, {"-y"}) &&
              copyFolder(newer + "/images", noBank + "/images") &&
              SubjectPackage::writeFrom(noBank, package("nobank")) && QDir().mkpath(wrongKey);
    if (ok) {
        // This bank is encrypted with a different passphrase, though it has a tQue table the
        // program reads.
        CipherTestDatabase other(wrongKey + "/MedicalDB.db", QStringLiteral("another passphrase"));
        ok = other.db().open() && other.run({QStringLiteral("create table tQue(queId integer, userAnswer text)")});
    }
    ok = ok && SubjectPackage::writeFrom(wrongKey, package("wrongkey"));
    if (ok) {
        // A reference that opens but lacks a table the program reads.
        BankConnection reference(QStringLiteral("broken reference"));
        // The copied bank is moved into a folder of its own before it is opened, so the zip holds
        // only a MedicalDB.db without sysConfig.
        QDir().mkpath(broken + "-folder");
        ok = QFile::rename(broken, broken + "-folder/MedicalDB.db") &&
             reference.open(broken + "-folder/MedicalDB.db", false) &&
             QSqlQuery(reference.database()).exec(QStringLiteral("drop table sysConfig"));
    }
    return ok && SubjectPackage::writeFrom(broken + "-folder", package("broken"));
}

void TestDataRepair::initTestCase()
{
    // Lets QSignalSpy and queued connections carry network errors.
    qRegisterMetaType<QNetworkReply::NetworkError>();
    QVERIFY2(makePackages(), "the demo banks and the zip tool are needed");
}

void TestDataRepair::init()
{
    // Each test gets a fresh program folder. The tests treat the current folder as the program
    // folder, which is why they check relative paths such as DataRecovery.
    m_program.reset(new TempWorkDir);
    QVERIFY(copyFolder(DemoBankGenerator::olderBankFolder(m_pair.path()), subject()));
    QVERIFY(writeBytes(backup(), kBackupBytes));
    // The bank must open through the shared SqliteClass with the configured passphrase before any
    // run.
    QCOMPARE(SqliteClass::instance()->openDatabase(subject(), SecretSettings::databasePassphrase(), 0),
             int(SqliteClass::Opened));
    // A snapshot for the byte-for-byte checks. Tests that change the bank before a run take it
    // again.
    m_bankBytes = fileBytes(bank());
    m_pictures = contentOf(subject() + "/images");
    m_server.reset(new LoopbackHttpServer);
    QVERIFY(m_server->listen());
    // Both hosts point at the loopback server, so every request the dialog makes lands there.
    PublicData::writeConfig("WebService/ApiHost", m_server->baseUrl());
    PublicData::writeConfig("WebService/PackageHost", m_server->baseUrl());
    LoopbackHttpServer::Route link;
    // The %1 in kLink becomes the server's base URL, so the link leads back to kPackagePath on the
    // same server.
    link.body = QString::fromLatin1(kLink).arg(m_server->baseUrl()).toUtf8();
    m_server->setRoute(kLinkPath, link);
    servePackage(package("v2"));
}

void TestDataRepair::cleanup()
{
    // m_dialog is null when the dialog has already deleted itself on closing, and deleting null
    // does nothing.
    delete m_dialog;
    // -1 drops the assumed free space that "no room" set.
    DownLoadQThread::setAssumedFreeBytes(-1);
    // An unpacking the dialog left ends off the window's thread, and then its task goes.
    QThreadPool::globalInstance()->waitForDone();
    // Posted events run first, then deferred deletes, so objects queued for deletion are gone
    // before the bank is closed and the folder removed.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Resets the partner-edition settings that some tests change.
    PublicData::getPublicData()->LogoType = 0;
    PublicData::getPublicData()->subjectCode.clear();
    SqliteClass::instance()->closeDatabase();
    m_server.reset();
    m_program.reset();
}

void TestDataRepair::servePackage(const QString &file)
{
    LoopbackHttpServer::Route route;
    route.file = file;
    m_server->setRoute(kPackagePath, route);
}

void TestDataRepair::openDialog()
{
    m_dialog = new DataRecoveryWidget;
    // The skin colour is set before the dialog is shown.
    m_dialog->setSkinColor(QStringLiteral("95,182,2,255"));
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog, kEventWaitMs));
}

void TestDataRepair::repairKeepsRecordsAndBringsTheNewBank()
{
    // What an earlier, failed attempt left.
    QVERIFY(writeBytes("DataRecovery/stale/MedicalDB.db", "stale"));
    openDialog();
    QSignalSpy repaired(m_dialog.data(), &DataRecoveryWidget::sendDataRecovery);
    QTest::mouseClick(startButton(), Qt::LeftButton);
    // A second press while the link is asked for changes nothing.
    QTest::mouseClick(startButton(), Qt::LeftButton);
    // The button keeps its start text while the link is being requested, and the second press
    // starts nothing.
    QCOMPARE(startButton()->text(), QStringLiteral("开始修复"));
    QVERIFY2(status().startsWith(QStringLiteral("正在获取json.")), qPrintable(status()));
    QVERIFY(repaired.wait(kEventWaitMs));
    // Lets the slots queued behind the signal run before the label, the button and the bar are
    // read.
    QCoreApplication::processEvents();

    QCOMPARE(repaired.count(), 1);
    QCOMPARE(status(), QStringLiteral("[数据修复完成]正在删除下载的更新文件."));
    QCOMPARE(startButton()->text(), QStringLiteral("关闭"));
    const QProgressBar *bar = m_dialog->findChild<QProgressBar *>();
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(m_server->requests().first().path, QByteArray(kLinkPath));
    // The link request's query carries exactly these form items, in this order.
    QCOMPARE(LoopbackHttpServer::formItems(m_server->requests().first().query),
             (QList<QPair<QString, QString>>{{"dir1", "201"}, {"dir2", "KQ_S"}}));
    QCOMPARE(m_server->requests().last().path, QByteArray(kPackagePath));

    // Questions 125 and 126 come from the newer bank. Question 101's answer, status, time and
    // favourite mark, question 102's note and the favourite count are the learner's records, which
    // must survive. The knowledge-point count is checked, and so is the bank's integrity.
    const QList<QPair<QString, QString>> facts{
        {"select group_concat(queId) from (select queId from tQue where queId>124)", "125,126"},
        {"select userAnswer||'/'||userStatus||'/'||userTime||'/'||userFav from tQue where queId=101",
         "A/1/2024-05-06 09:10:00/1"},
        {"select userNote from tQue where queId=102", "下颌第一磨牙是近中、远中两个根"},
        {"select count(*) from tQue where userFav=1", "2"},
        {"select count(*) from tKnowPoint", "3"},
        {"PRAGMA integrity_check", "ok"}};
    for (const auto &fact : facts)
        QCOMPARE(SmallBankCopy::scalar(fact.first).toString(), fact.second);
    // One picture is replaced, one is new, and an untouched one keeps its bytes.
    QCOMPARE(fileBytes(subject() + "/images/tu2.png"), kChangedPicture);
    QVERIFY(QFileInfo(subject() + "/images/tu4.png").isFile());
    QCOMPARE(fileBytes(subject() + "/images/tu1.png"), m_pictures.value("tu1.png"));
    // The working folder, including the stale leftover, is removed after a success.
    QVERIFY(!QFileInfo::exists("DataRecovery"));
    QCOMPARE(fileBytes(backup()), kBackupBytes);
}

void TestDataRepair::partnerEditionFetchesItsFixedPackage()
{
    // With these two settings only one request reaches the server: the percent-encoded fixed
    // partner path.
    PublicData::getPublicData()->LogoType = 1125;
    PublicData::getPublicData()->subjectCode = QStringLiteral("[KQ_S]");
    LoopbackHttpServer::Route route;
    route.file = package("v2");
    m_server->setRoute("/" + QUrl::toPercentEncoding(QString::fromUtf8(kPartnerPackage).mid(1)), route);
    openDialog();
    QSignalSpy repaired(m_dialog.data(), &DataRecoveryWidget::sendDataRecovery);
    QTest::mouseClick(startButton(), Qt::LeftButton);
    QVERIFY(repaired.wait(kEventWaitMs));
    QCOMPARE(m_server->requests().size(), 1);
    QCOMPARE(QUrl::fromPercentEncoding(m_server->requests().first().path), QString::fromUtf8(kPartnerPackage));
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQue where queId in (125, 126)").toInt(), 2);
}

void TestDataRepair::failureChangesNothing_data()
{
    QTest::addColumn<QString>("setup");
    // A setup string names the fault arranged before the run. "link:" and "package:" prefixes
    // carry a reply body or a package name.
    QTest::addColumn<QString>("status"); // how the status line begins; empty: not checked
    const QString failedPackage = QStringLiteral("数据包无效:");
    QTest::newRow("settings cannot be read") << "no goods"
                                             << "读取题库设置失败.";
    QTest::newRow("web service unreachable") << "unreachable"
                                             << "网络连接错误:连接不上服务器,请检查网络.";
    QTest::newRow("package larger than the disk's room") << "no room"
                                                         << "下载失败:磁盘空间不足.";
    QTest::newRow("empty reply") << "link:"
                                 << "没有获取到Json文件信息.";
    QTest::newRow("reply is no JSON") << "link:<html>busy</html>"
                                      << "数据包地址读取失败:服务器的回复不是可用的JSON.";
    QTest::newRow("downlink is no text") << R"(link:{"downlink":5})"
                                         << "数据包地址读取失败:服务器的回复不是可用的JSON.";
    // Only the prefix is checked for these two network failures.
    QTest::newRow("package not found") << "package:404"
                                       << "网络连接错误:";
    QTest::newRow("connection drops midway") << "package:drop"
                                             << "网络连接错误:";
    QTest::newRow("a file where the working folder goes")
        << "work folder is a file"
        << "[error]:pDownLoadQThread->removeDirWithContent(DataRecovery):";
    QTest::newRow("hostile zip") << "package:hostile" << failedPackage;
    QTest::newRow("truncated zip") << "package:truncated" << failedPackage;
    QTest::newRow("no MedicalDB.db") << "package:nobank" << failedPackage;
    QTest::newRow("bank of another key") << "package:wrongkey" << failedPackage;
    QTest::newRow("reference without a needed table") << "package:broken" << failedPackage;
    QTest::newRow("a picture cannot be copied") << "picture folder"
                                                << "[error]:拷贝【";
    // The partner settings with a different subject code end in the refusal of a non-http or
    // non-https address.
    QTest::newRow("partner edition, another subject") << "partner"
                                                      << "[Error]只能访问http或https地址.";
}

void TestDataRepair::failureChangesNothing()
{
    QFETCH(QString, setup);
    QFETCH(QString, status);
    if (setup == "no goods") {
        QVERIFY(SmallBankCopy::exec({"delete from sysConfig where key='sysTypeGoods'"}));
        // The bank changed above, so its bytes are taken again.
        m_bankBytes = fileBytes(bank());
    } else if (setup == "unreachable") {
        // The closed server listens only long enough to yield an address, then is destroyed at the
        // end of this branch, so its address refuses connections.
        LoopbackHttpServer closed;
        QVERIFY(closed.listen());
        PublicData::writeConfig("WebService/ApiHost", closed.baseUrl());
    } else if (setup.startsWith("link:")) {
        m_server->setRoute(kLinkPath, answer(200, setup.mid(5).toUtf8()));
    } else if (setup == "no room") {
        servePackage(package("v2"));
        // The assumed free space equals exactly the unpacker's keep-free margin, which leaves no
        // room for the package.
        DownLoadQThread::setAssumedFreeBytes(PackageUnpacker::Limits().keepFreeBytes);
    } else if (setup == "package:404") {
        m_server->setRoute(kPackagePath, answer(404, "not here"));
    } else if (setup == "package:drop") {
        LoopbackHttpServer::Route route;
        route.file = package("v2");
        // The server sends only the first half of the package and then closes the connection.
        route.sendOnly = fileBytes(package("v2")).size() / 2;
        m_server->setRoute(kPackagePath, route);
    } else if (setup.startsWith("package:")) {
        // For example, "package:hostile" serves hostile.zip.
        servePackage(package(qPrintable(setup.mid(8))));
    } else if (setup == "work folder is a file") {
        // A plain file named DataRecovery sits where the working folder goes.
        QVERIFY(writeBytes("DataRecovery", "in the way"));
    } else if (setup == "partner") {
        PublicData::getPublicData()->LogoType = 1125;
        PublicData::getPublicData()->subjectCode = QStringLiteral("[LC_Y]");
    } else if (setup == "picture folder") {
        // A folder named tu4.png stops the new picture from being copied. The picture snapshot is
        // taken again so that it includes this folder.
        QVERIFY(writeBytes(subject() + "/images/tu4.png/inside.png", "in the way"));
        m_pictures = contentOf(subject() + "/images");
    }
    openDialog();
    QSignalSpy repaired(m_dialog.data(), &DataRecoveryWidget::sendDataRecovery);
    QTest::mouseClick(startButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(startButton()->text(), QStringLiteral("重新尝试"), kEventWaitMs);
    // Gives late signals time to arrive before repaired is counted.
    QTest::qWait(50);

    QVERIFY2(this->status().startsWith(status), qPrintable(this->status()));
    // The bar stops where the run ended: a bar without a range would keep moving.
    QVERIFY(m_dialog->findChild<QProgressBar *>()->maximum() > 0);
    QCOMPARE(repaired.count(), 0);
    QVERIFY(fileBytes(bank()) == m_bankBytes);
    QCOMPARE(fileBytes(backup()), kBackupBytes);
    // Pictures may have been added or renewed before a failed merge, but none went missing.
    const QMap<QString, QByteArray> pictures = contentOf(subject() + "/images");
    for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it)
        QVERIFY2(pictures.contains(it.key()), qPrintable(it.key()));
    // The learner's answer A is kept, and neither of the new questions was merged in.
    QCOMPARE(SmallBankCopy::scalar("select userAnswer from tQue where queId=101").toString(), QStringLiteral("A"));
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQue where queId in (125, 126)").toInt(), 0);
}

void TestDataRepair::craftedReferences_data()
{
    // CraftedBank::addRows supplies the kind and refusal columns. An empty refusal means the
    // crafted bank must be accepted.
    CraftedBank::addRows();
}

void TestDataRepair::craftedReferences()
{
    QFETCH(int, kind);
    QFETCH(QString, refusal);
    QTemporaryDir folder;
    const QString newerBank = DemoBankGenerator::newerBankFolder(m_pair.path()) + "/MedicalDB.db";
    // Each crafted reference is built from the newer demo bank and zipped alone.
    QVERIFY(CraftedBank::write(CraftedBank::Kind(kind), newerBank, folder.filePath("MedicalDB.db")));
    QVERIFY(SubjectPackage::writeFrom(folder.path(), folder.filePath("crafted.zip"), {"MedicalDB.db"}));
    servePackage(folder.filePath("crafted.zip"));
    openDialog();
    QSignalSpy repaired(m_dialog.data(), &DataRecoveryWidget::sendDataRecovery);
    QTest::mouseClick(startButton(), Qt::LeftButton);
    if (refusal.isEmpty()) {
        QVERIFY(repaired.wait(kEventWaitMs));
        QCOMPARE(SmallBankCopy::scalar("select count(*) from tQue where queId in (125, 126)").toInt(), 2);
        // After a success, nothing the learner wrote may have been misread.
        QCOMPARE(CraftedBank::learnerWritesMisread(), QString());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(startButton()->text(), QStringLiteral("重新尝试"), kEventWaitMs);
    // A refusal must be reported as an invalid package and name its reason.
    QVERIFY2(status().startsWith("数据包无效:") && status().contains(refusal), qPrintable(status()));
    QCOMPARE(repaired.count(), 0);
    QVERIFY(fileBytes(bank()) == m_bankBytes);
    QCOMPARE(fileBytes(backup()), kBackupBytes);
}

void TestDataRepair::retryAfterAFailureRepairs()
{
    m_server->setRoute(kPackagePath, answer(404, "not here"));
    openDialog();
    QSignalSpy repaired(m_dialog.data(), &DataRecoveryWidget::sendDataRecovery);
    // The first run fails at the download. The same dialog's 重新尝试 then starts a fresh run that
    // succeeds.
    QTest::mouseClick(startButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(startButton()->text(), QStringLiteral("重新尝试"), kEventWaitMs);
    servePackage(package("v2"));
    QTest::mouseClick(startButton(), Qt::LeftButton);
    QVERIFY(repaired.wait(kEventWaitMs));
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQue where queId in (125, 126)").toInt(), 2);
}

void TestDataRepair::mergeOnAFullDiskSaysWhy()
{
    // The disk still takes the package and the bank it brings, but no longer a copy of the
    // learner's bank, which has grown past them.
    const qint64 reference = QFileInfo(DemoBankGenerator::newerBankFolder(m_pair.path()) + "/MedicalDB.db").size();
    // Worked example: with a 200 KB reference and a 150 KB package, the cap is 200 KB + 65536
    // bytes. A zero blob of that size makes the learner's bank larger than the cap, so only
    // copying the bank fails.
    const qint64 largestWritten = qMax(reference, QFileInfo(package("v2")).size()) + kFullDiskMarginBytes;
    QVERIFY(SmallBankCopy::exec(
        {"create table padding(b)", QStringLiteral("insert into padding values(zeroblob(%1))").arg(largestWritten)}));
    m_bankBytes = fileBytes(bank());
    QVERIFY(m_bankBytes.size() > largestWritten);
    openDialog();
    QSignalSpy repaired(m_dialog.data(), &DataRecoveryWidget::sendDataRecovery);
    {
        // The cap holds only within this block, so the checks after it read the files freely.
        FileSizeLimit fullDisk(static_cast<rlim_t>(largestWritten));
        QVERIFY(fullDisk.active());
        QTest::mouseClick(startButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(startButton()->text(), QStringLiteral("重新尝试"), kEventWaitMs);
    }

    QVERIFY2(status().startsWith(QStringLiteral("数据修复失败:写入[")) &&
                 status().endsWith(QStringLiteral("文件失败!(磁盘空间不足)")),
             qPrintable(status()));
    QCOMPARE(repaired.count(), 0);
    QVERIFY(fileBytes(bank()) == m_bankBytes);
    QCOMPARE(fileBytes(backup()), kBackupBytes);
}

void TestDataRepair::heldBankIsToldAsBusy()
{
    openDialog();
    QSignalSpy repaired(m_dialog.data(), &DataRecoveryWidget::sendDataRecovery);
    {
        // Another holder keeps the bank locked for up to ten minutes. The lock ends with this
        // block.
        const BankLockHolder other(bank(), 600000);
        QVERIFY(other.held());
        QTest::mouseClick(startButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(startButton()->text(), QStringLiteral("重新尝试"), kEventWaitMs);
        QCOMPARE(status(), QStringLiteral("数据修复失败:题库正被其他程序占用."));
        QCOMPARE(repaired.count(), 0);
    }
    QVERIFY(fileBytes(bank()) == m_bankBytes);
    QCOMPARE(fileBytes(backup()), kBackupBytes);
    // Once the lock has gone the same repair goes through.
    QTest::mouseClick(startButton(), Qt::LeftButton);
    QVERIFY(repaired.wait(kEventWaitMs));
}

void TestDataRepair::abandonDuringTheMergeChangesNothing()
{
    // Holds the merge at its first table until the run is abandoned.
    QAtomicInt merging(0);
    QAtomicInt stopped(0);
    const QMetaObject::Connection hold = connect(
        SqliteClass::instance(), &SqliteClass::sendCopyTable, this,
        [&merging, &stopped] {
            merging.storeRelease(1);
            QDeadlineTimer deadline(kEventWaitMs);
            while (!QThread::currentThread()->isInterruptionRequested() && !deadline.hasExpired())
                QThread::msleep(5);
            stopped.storeRelease(QThread::currentThread()->isInterruptionRequested() ? 1 : 0);
        },
        Qt::DirectConnection);
    openDialog();
    QSignalSpy repaired(m_dialog.data(), &DataRecoveryWidget::sendDataRecovery);
    QTest::mouseClick(startButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(merging.loadAcquire() == 1, kEventWaitMs);
    QCOMPARE(startButton()->text(), QStringLiteral("放弃修复"));
    // The abandon click returns only after the merge thread has stopped, which is why stopped
    // already reads 1.
    QTest::mouseClick(startButton(), Qt::LeftButton);
    // The close waited for the merge to stop.
    QCOMPARE(stopped.loadAcquire(), 1);
    disconnect(hold);
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kEventWaitMs);
    // Waits for anything late to arrive before the bank is checked.
    QTest::qWait(100);

    QCOMPARE(repaired.count(), 0);
    QVERIFY(fileBytes(bank()) == m_bankBytes);
    QCOMPARE(fileBytes(backup()), kBackupBytes);
    QCOMPARE(SmallBankCopy::scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
}

void TestDataRepair::abandonWhileTheBankIsReplaced_data()
{
    // Whether the dialog has heard that the bank is being replaced when the learner acts.
    QTest::addColumn<bool>("heard");
    QTest::newRow("the abandon comes before the word") << false;
    QTest::newRow("after the word, abandon is not offered") << true;
}

void TestDataRepair::abandonWhileTheBankIsReplaced()
{
    QFETCH(bool, heard);
    // The merge waits at its first step until the test lets it go on, and the replacement
    // at its first part until it is asked to stop or let go.
    QAtomicInt merging(0);
    // goOn 1 lets the merge go on, and goOn 2 lets the replacement finish.
    QAtomicInt goOn(0);
    QAtomicInt replacing(0);
    const QMetaObject::Connection hold = connect(
        SqliteClass::instance(), &SqliteClass::sendCopyTable, this,
        [&merging, &goOn] {
            // Only the first table waits. fetchAndStoreOrdered makes every later call return at
            // once.
            if (merging.fetchAndStoreOrdered(1) == 1)
                return;
            QDeadlineTimer deadline(kEventWaitMs);
            while (goOn.loadAcquire() == 0 && !deadline.hasExpired())
                QThread::msleep(5);
        },
        Qt::DirectConnection);
    BankUpgrade::setHandOverHook([&replacing, &goOn](int copied, int) {
        // The hook waits only at the first part of the replacement.
        if (copied != 0)
            return;
        replacing.storeRelease(1);
        QDeadlineTimer deadline(kEventWaitMs);
        while (goOn.loadAcquire() < 2 && !QThread::currentThread()->isInterruptionRequested() && !deadline.hasExpired())
            QThread::msleep(5);
    });
    // Clears both hooks even when a check fails early.
    const auto unhook = qScopeGuard([&hold] {
        BankUpgrade::setHandOverHook({});
        disconnect(hold);
    });
    openDialog();
    QSignalSpy repaired(m_dialog.data(), &DataRecoveryWidget::sendDataRecovery);
    QTest::mouseClick(startButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(merging.loadAcquire() == 1, kEventWaitMs);
    goOn.storeRelease(1);
    if (heard) {
        // Once the dialog has heard of the replacement, the button is disabled, and neither Esc
        // nor the close button closes the dialog.
        QTRY_COMPARE_WITH_TIMEOUT(startButton()->text(), QStringLiteral("正在替换题库"), kEventWaitMs);
        QVERIFY(!startButton()->isEnabled());
        QTest::keyClick(m_dialog, Qt::Key_Escape);
        QTest::mouseClick(m_dialog->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
        QVERIFY(m_dialog && m_dialog->isVisible());
        QCOMPARE(status(), QStringLiteral("正在替换题库,不能放弃修复,请稍候."));
        goOn.storeRelease(2);
        QVERIFY(repaired.wait(kEventWaitMs));
        QCOMPARE(status(), QStringLiteral("[数据修复完成]正在删除下载的更新文件."));
    } else {
        // The event loop stands still: the word that the bank is being replaced waits in its queue.
        QDeadlineTimer deadline(kEventWaitMs);
        // This busy wait does not run the event loop, so when the click comes the dialog still
        // offers abandon.
        while (replacing.loadAcquire() == 0 && !deadline.hasExpired())
            QThread::msleep(5);
        QCOMPARE(startButton()->text(), QStringLiteral("放弃修复"));
        QTest::mouseClick(startButton(), Qt::LeftButton);
        // By the time the click returns, the replacement has completed and the repair has been
        // reported, so the dialog stays open.
        QCOMPARE(repaired.count(), 1);
        QVERIFY(m_dialog && m_dialog->isVisible());
        QCOMPARE(status(), QStringLiteral("[数据修复完成]题库已替换为修复后的数据,不能再放弃."));
    }
    QCOMPARE(repaired.count(), 1);
    QCOMPARE(startButton()->text(), QStringLiteral("关闭"));
    QVERIFY(startButton()->isEnabled());
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQue where queId in (125, 126)").toInt(), 2);
    QCOMPARE(SmallBankCopy::scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    QCOMPARE(fileBytes(backup()), kBackupBytes);
    // Nothing more arrives, and the dialog now closes.
    QTest::qWait(100);
    QCOMPARE(repaired.count(), 1);
    QTest::mouseClick(startButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kEventWaitMs);
}

void TestDataRepair::downloadShowsItsShareAndStopsOnClose_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("abandon button") << "abandon";
    QTest::newRow("close button") << "close";
    QTest::newRow("Esc") << "escape";
}

// Half the package arrives and the rest never does: the status line shows the stage and
// the share so far, and closing stops the download, whose partial file goes with it.
void TestDataRepair::downloadShowsItsShareAndStopsOnClose()
{
    QFETCH(QString, how);
    LoopbackHttpServer::Route route;
    route.file = package("v2");
    route.sendOnly = fileBytes(package("v2")).size() / 2;
    route.holdOpen = true;
    // The network layer reports progress at most every tenth of a second, counted from the request.
    route.delayMs = 300;
    m_server->setRoute(kPackagePath, route);
    openDialog();
    QTest::mouseClick(startButton(), Qt::LeftButton);
    // Matches a share from 1 to 99 percent, so neither the start nor the end of the download
    // counts.
    const QRegularExpression share(QStringLiteral("^正在下载db数据包\\.([1-9]\\d?)%$"));
    QTRY_VERIFY2_WITH_TIMEOUT(share.match(status()).hasMatch(), qPrintable(status()), kEventWaitMs);
    QCOMPARE(startButton()->text(), QStringLiteral("放弃修复"));
    // The working folder exists while the download runs.
    QVERIFY(QFileInfo("DataRecovery").isDir());

    if (how == "abandon")
        QTest::mouseClick(startButton(), Qt::LeftButton);
    else if (how == "close")
        QTest::mouseClick(m_dialog->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    else
        QTest::keyClick(m_dialog, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kEventWaitMs);
    // The folder must hold nothing afterwards. A folder that is absent also lists as empty.
    QCOMPARE(QDir("DataRecovery").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QVERIFY(fileBytes(bank()) == m_bankBytes);
    QCOMPARE(fileBytes(backup()), kBackupBytes);
}

// The start of another copy of the program, whose clean-up runs here (the system tells two
// holds of one process apart as it tells two processes), leaves the working folder of a
// repair that downloads into it; once the repair is abandoned, the next start removes it.
void TestDataRepair::anotherStartLeavesTheRunningRepairAlone()
{
    LoopbackHttpServer::Route route;
    route.file = package("v2");
    route.sendOnly = fileBytes(package("v2")).size() / 2;
    route.holdOpen = true;
    m_server->setRoute(kPackagePath, route);
    openDialog();
    QTest::mouseClick(startButton(), Qt::LeftButton);
    // Waits until a part file of the package has bytes on disk.
    QTRY_VERIFY_WITH_TIMEOUT(DownloadFileNames::partSize("DataRecovery", "installnew_N11_x.zip") > 0, kEventWaitMs);
    const QString program = QDir::currentPath();
    {
        LogCapture log;
        LeftoverCleanup::startRemoving(program, subject());
        // The clean-up runs in the global pool, so the test waits for it before reading the log.
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(log.count(QStringLiteral("[%1]正在使用中,中断的操作留下的文件夹留待下次删除").arg(program)), 1);
    }
    // The part file of the running download is still there.
    QCOMPARE(DownloadFileNames::partsOf("DataRecovery", "installnew_N11_x.zip").size(), 1);
    QCOMPARE(startButton()->text(), QStringLiteral("放弃修复"));

    QTest::mouseClick(startButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kEventWaitMs);
    LogCapture log;
    // Once the repair has been abandoned, the next clean-up removes the working folder.
    LeftoverCleanup::startRemoving(program, subject());
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(log.count(QStringLiteral("已删除中断的操作留下的[%1/DataRecovery]").arg(program)), 1);
    QVERIFY(!QFileInfo::exists("DataRecovery"));
    QVERIFY(fileBytes(bank()) == m_bankBytes);
}

// Another copy's start holds the program folder while it tidies it: the repair says so at
// once instead of holding the window, changes nothing, and repairs when tried again.
void TestDataRepair::repairBesideAnotherCopysCleanUp()
{
    QVERIFY(writeBytes("DataRecovery/stale/MedicalDB.db", "stale"));
    openDialog();
    QSignalSpy repaired(m_dialog.data(), &DataRecoveryWidget::sendDataRecovery);
    {
        // The other copy holds the program folder for twenty seconds.
        OtherCopysFolderHold other(QDir::currentPath(), 20000);
        QVERIFY(other.isHeld());
        QTest::mouseClick(startButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("另一个运行中的程序正在整理程序文件夹,请稍后重试."),
                                  kEventWaitMs);
        // The status appeared while the hold still stood, so the window did not wait for it.
        QVERIFY2(other.isHeld(), "the window waited for the other copy");
        QCOMPARE(startButton()->text(), QStringLiteral("重新尝试"));
        QCOMPARE(fileBytes("DataRecovery/stale/MedicalDB.db"), QByteArray("stale"));
        // Only one request reached the server, so the package was never fetched.
        QCOMPARE(m_server->requests().size(), 1);
    }
    QTest::mouseClick(startButton(), Qt::LeftButton);
    QVERIFY(repaired.wait(kEventWaitMs));
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQue where queId in (125, 126)").toInt(), 2);
}

// Another copy's repair (a dialog of its own here: the system tells two holds of one process
// apart as it tells two processes) does not take the working folder from under a running
// repair; it says why, and repairs once the first has been given up.
void TestDataRepair::secondRepairLeavesTheRunningOneAlone()
{
    LoopbackHttpServer::Route route;
    route.file = package("v2");
    route.sendOnly = fileBytes(package("v2")).size() / 2;
    route.holdOpen = true;
    m_server->setRoute(kPackagePath, route);
    openDialog();
    QTest::mouseClick(startButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(DownloadFileNames::partSize("DataRecovery", "installnew_N11_x.zip") > 0, kEventWaitMs);

    // The second dialog is tracked outside m_dialog and is deleted at the end.
    QPointer<DataRecoveryWidget> other = new DataRecoveryWidget;
    other->show();
    QSignalSpy repaired(other.data(), &DataRecoveryWidget::sendDataRecovery);
    auto *otherStart = other->findChild<QPushButton *>(QStringLiteral("pushButton_startdatarecovery"));
    auto *otherStatus = other->findChild<QLabel *>(QStringLiteral("label_text"));
    QTest::mouseClick(otherStart, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(otherStatus->text(), QStringLiteral("另一个运行中的程序正在修复数据,请稍后重试."),
                              kEventWaitMs);
    QCOMPARE(otherStart->text(), QStringLiteral("重新尝试"));
    QCOMPARE(DownloadFileNames::partsOf("DataRecovery", "installnew_N11_x.zip").size(), 1);
    QCOMPARE(startButton()->text(), QStringLiteral("放弃修复"));

    QTest::mouseClick(startButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog.isNull(), kEventWaitMs);
    // The package route is reset to a full answer before the second dialog tries again.
    servePackage(package("v2"));
    QTest::mouseClick(otherStart, Qt::LeftButton);
    QVERIFY(repaired.wait(kEventWaitMs));
    QCOMPARE(SmallBankCopy::scalar("select count(*) from tQue where queId in (125, 126)").toInt(), 2);
    delete other;
}

void TestDataRepair::downloadLinks_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("link");
    // A lowercase install_ is rewritten to installnew_, while a name that is already new is kept.
    // An uppercase INSTALL_ is left as it is. A number, an array or a reply that is not JSON gives
    // an empty link.
    QTest::newRow("old package name") << QByteArray(R"({"downlink":"http://h/p/install_N11.zip"})")
                                      << "http://h/p/installnew_N11.zip";
    QTest::newRow("new package name") << QByteArray(R"({"downlink":"http://h/p/installnew_N11.zip"})")
                                      << "http://h/p/installnew_N11.zip";
    QTest::newRow("case kept") << QByteArray(R"({"downlink":"http://h/p/INSTALL_N11.zip"})")
                               << "http://h/p/INSTALL_N11.zip";
    QTest::newRow("a number") << QByteArray(R"({"downlink":11})") << "";
    QTest::newRow("an array") << QByteArray(R"(["http://h/p/install_N11.zip"])") << "";
    QTest::newRow("no JSON") << QByteArray("1125") << "";
}

void TestDataRepair::downloadLinks()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, link);
    QCOMPARE(DataRecoveryWidget::parseDownloadLink(reply), link);
}

QTEST_MAIN(TestDataRepair)
#include "TestDataRepair.moc"
