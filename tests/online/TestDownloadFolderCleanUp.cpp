#include "online/DownLoadQThread.h"
#include "online/LeftoverCleanup.h"
#include "online/PackageInstallTask.h"
#include "support/DownloadFileNames.h"
#include "support/EventWait.h"
#include "support/InstallGate.h"
#include "support/LoopbackHttpServer.h"
#include "support/SubjectPackage.h"
#include "support/TempWorkDir.h"

#include <QPointer>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <memory>

// The clean-up of the catalogue's download folder takes the packages and partial downloads
// that killed runs left, and nothing else; while a download or an install works in the
// folder it takes nothing at all, and once that has ended the next clean-up takes the rest.
class TestDownloadFolderCleanUp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nothingGoesWhileTheFolderIsInUse_data();
    void nothingGoesWhileTheFolderIsInUse();

private:
    static QStringList entries();

    QScopedPointer<TempWorkDir> m_program;
    QScopedPointer<LoopbackHttpServer> m_server;
};

namespace
{
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

void TestDownloadFolderCleanUp::init()
{
    qRegisterMetaType<QNetworkReply::NetworkError>();
    m_program.reset(new TempWorkDir);
    m_server.reset(new LoopbackHttpServer);
    QVERIFY(m_server->listen());
    QVERIFY(QDir().mkpath("IniFilePath"));
}

void TestDownloadFolderCleanUp::cleanup()
{
    QThreadPool::globalInstance()->waitForDone();
    m_server.reset();
    m_program.reset();
}

QStringList TestDownloadFolderCleanUp::entries()
{
    return QDir("IniFilePath").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

void TestDownloadFolderCleanUp::nothingGoesWhileTheFolderIsInUse_data()
{
    QTest::addColumn<QString>("underWay");
    QTest::newRow("nothing under way") << "";
    QTest::newRow("a download under way") << "download";
    QTest::newRow("an install under way") << "install";
}

void TestDownloadFolderCleanUp::nothingGoesWhileTheFolderIsInUse()
{
    QFETCH(QString, underWay);
    // What killed runs left: a package whose install was cut short and a download cut half way;
    // and what is no download: a note, a folder and a link.
    for (const QString &name : QStringList{"installnew_N11_old.zip", "installnew_N12_old.zip.part", "notes.txt"})
        QVERIFY(writeFile("IniFilePath/" + name, name.toUtf8()));
    QVERIFY(QDir().mkpath("IniFilePath/older.zip"));
    QVERIFY(writeFile("elsewhere.zip", "not ours to remove"));
    QVERIFY(QFile::link(QFileInfo("elsewhere.zip").absoluteFilePath(), "IniFilePath/link.zip"));
    const QStringList others{"link.zip", "notes.txt", "older.zip"};

    std::unique_ptr<DownLoadQThread> download;
    // An install is held at its first step, until the test lets it go.
    InstallGate gate;
    QPointer<PackageInstallTask> install;
    if (underWay == "download") {
        LoopbackHttpServer::Route held;
        held.body = QByteArray(300000, 'p');
        held.sendOnly = 50000;
        held.holdOpen = true;
        m_server->setRoute("/installnew_N13_new.zip", held);
        download.reset(new DownLoadQThread);
        QCOMPARE(download->downloadFile(m_server->baseUrl() + "installnew_N13_new.zip", "IniFilePath"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(DownloadFileNames::partSize("IniFilePath", "installnew_N13_new.zip"), qint64(50000),
                                  kEventWaitMs);
    } else if (underWay == "install") {
        QVERIFY(SubjectPackage::write(QFileInfo("IniFilePath/installnew_N13_new.zip").absoluteFilePath()));
        install = PackageInstallTask::start("IniFilePath/installnew_N13_new.zip", "data/installnew_N13_new");
        QTRY_VERIFY_WITH_TIMEOUT(gate.isHolding(), kEventWaitMs);
    }
    const QStringList before = entries();

    LeftoverCleanup::removeUnusedDownloads("IniFilePath");
    if (underWay.isEmpty()) {
        QCOMPARE(entries(), others);
    } else {
        QCOMPARE(entries(), before);
        // Once it has ended, the next clean-up takes what the killed runs left.
        if (download) {
            download.reset();
        } else {
            QSignalSpy finished(install.data(), &PackageInstallTask::finished);
            gate.release();
            QVERIFY(finished.wait(kEventWaitMs));
            QCOMPARE(finished.first().first().toBool(), true);
        }
        LeftoverCleanup::removeUnusedDownloads("IniFilePath");
        QCOMPARE(entries(), others);
    }
    QFile elsewhere("elsewhere.zip");
    QVERIFY(elsewhere.open(QIODevice::ReadOnly));
    QCOMPARE(elsewhere.readAll(), QByteArray("not ours to remove"));
}

QTEST_GUILESS_MAIN(TestDownloadFolderCleanUp)
#include "TestDownloadFolderCleanUp.moc"
