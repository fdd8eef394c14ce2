#include "core/Platform.h"
#include "core/PublicData.h"
#include "dialogs/MyMessageBox.h"
#include "online/LeftoverCleanup.h"
#include "online/ui/SelectSubjectCell.h"
#include "online/ui/SelectSubjectsDialog.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/OtherCopysFolderHold.h"
#include "support/SubjectPackage.h"
#include "support/TempWorkDir.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <cstdio>

// Two copies of the program side by side in one program folder, each in a process of its own:
// they download one subject at once and both end with it installed; one removes a subject while
// the other's start holds the folder, and its window goes on answering meanwhile; the start's
// clean-up holds the folder only while it moves a large leftover aside, not while it goes.
class TestTwoCopiesSideBySide : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void bothDownloadOneSubject();
    void removalWhileTheOtherCopyHoldsTheFolder();
    void cleanUpLetsGoBeforeALargeLeftoverGoes();

private:
    // A copy of this test program in the role named, working in the program folder.
    static bool startCopy(QProcess &copy, const QString &role);
    // What the copy wrote to its standard output once it wrote `line`, or ended.
    static QByteArray outputUpTo(QProcess &copy, QByteArray &output, const char *line);
    // Takes in what the copy wrote; true once it wrote `line` or has ended. It does not wait.
    static bool saidOrEnded(QProcess &copy, QByteArray &output, const char *line);

    // The package the server hands out, in a folder of this run's own.
    QTemporaryDir m_packageFolder;
    QString m_package;
    QScopedPointer<TempWorkDir> m_program;
    QScopedPointer<LoopbackHttpServer> m_server;
};

namespace
{
const char kCopyRole[] = "TWO_COPIES_ROLE";
const char kHoldingRole[] = "hold";
const char kDownloadingRole[] = "download";
const char kCopyReady[] = "READY";
const char kCopyInstalled[] = "INSTALLED ";
const char kCopyNotice[] = "NOTICE ";
const char kCopyEnded[] = "ENDED";
const char kSubjectName[] = "口腔执业医师";
const char kSubjectFolder[] = "data/installnew_N11_x";
// Long enough for any machine to show a window's thread that waits for the other copy.
const unsigned long kOtherCopyHoldsMs = kEventWaitMs;

void tellTheOtherCopy(const QByteArray &line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

bool waitForTheOtherCopy()
{
    char line[64];
    return std::fgets(line, sizeof line, stdin) != nullptr;
}

// The other copy's start tidying the program folder: it holds it until told to let go.
int runHoldingCopy()
{
    OtherCopysFolderHold hold(QDir::currentPath(), kOtherCopyHoldsMs);
    if (!hold.isHeld())
        return 2;
    tellTheOtherCopy(kCopyReady);
    waitForTheOtherCopy();
    hold.letGo();
    tellTheOtherCopy(kCopyEnded);
    return 0;
}

QPushButton *downloadButtonOf(const SelectSubjectsDialog *dialog, const QString &subject)
{
    const QList<SelectSubjectCell *> rows = dialog->findChildren<SelectSubjectCell *>();
    for (SelectSubjectCell *row : rows) {
        auto *button = row->findChild<QPushButton *>(QStringLiteral("pushButton_save"));
        if (row->subjectName() == subject && row->isVisible() && button->width() > 0)
            return button;
    }
    return nullptr;
}

QString shownNotice()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<MyMessageBox *>(widget);
        if (box && box->isVisible())
            return box->findChild<QLabel *>(QStringLiteral("label_message"))->text();
    }
    return QString();
}

// A learner who opens the catalogue, and once told to, downloads the subject; it tells what came.
int runDownloadingCopy(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QPointer<SelectSubjectsDialog> dialog = new SelectSubjectsDialog;
    QObject::connect(dialog, &SelectSubjectsDialog::sendCurrentDBPath, &application, [](const QString &folder) {
        tellTheOtherCopy(kCopyInstalled + folder.toUtf8());
        QCoreApplication::exit(0);
    });
    dialog->show();
    dialog->start(QString(), SelectSubjectsDialog::CatalogueMode);
    auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    if (!QTest::qWaitFor([tree] { return tree->topLevelItemCount() > 0; }, kEventWaitMs))
        return 2;
    for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::HasChildren); *it; ++it)
        (*it)->setExpanded(true);
    const QString subject = QString::fromUtf8(kSubjectName);
    if (!QTest::qWaitFor([&dialog, &subject] { return downloadButtonOf(dialog, subject) != nullptr; }, kEventWaitMs))
        return 3;
    tellTheOtherCopy(kCopyReady);
    if (!waitForTheOtherCopy())
        return 4;
    QTest::mouseClick(downloadButtonOf(dialog, subject), Qt::LeftButton);
    QTimer notices;
    QObject::connect(&notices, &QTimer::timeout, [] {
        const QString notice = shownNotice();
        if (notice.isEmpty())
            return;
        tellTheOtherCopy(kCopyNotice + notice.toUtf8());
        QCoreApplication::exit(0);
    });
    notices.start(20);
    const int result = application.exec();
    delete dialog;
    QThreadPool::globalInstance()->waitForDone();
    tellTheOtherCopy(kCopyEnded);
    return result;
}

QStringList hiddenEntriesOf(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".*")}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}
} // namespace

void TestTwoCopiesSideBySide::initTestCase()
{
    QVERIFY(m_packageFolder.isValid());
    m_package = m_packageFolder.filePath(QStringLiteral("two-copies-package.zip"));
    QVERIFY2(SubjectPackage::write(m_package), "the demo bank and the zip tool are needed");
}

void TestTwoCopiesSideBySide::init()
{
    m_program.reset(new TempWorkDir);
    m_server.reset(new LoopbackHttpServer);
    QVERIFY(m_server->listen());
    PublicData::writeConfig("WebService/ApiHost", m_server->baseUrl());
}

void TestTwoCopiesSideBySide::cleanup()
{
    QThreadPool::globalInstance()->waitForDone();
    m_server.reset();
    m_program.reset();
}

bool TestTwoCopiesSideBySide::startCopy(QProcess &copy, const QString &role)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kCopyRole), role);
    copy.setProcessEnvironment(environment);
    copy.setWorkingDirectory(QDir::currentPath());
    copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy.start(QCoreApplication::applicationFilePath(), QStringList());
    return copy.waitForStarted(kEventWaitMs);
}

QByteArray TestTwoCopiesSideBySide::outputUpTo(QProcess &copy, QByteArray &output, const char *line)
{
    while (!output.contains(line) && copy.state() == QProcess::Running && copy.waitForReadyRead(kEventWaitMs))
        output += copy.readAllStandardOutput();
    output += copy.readAllStandardOutput();
    return output;
}

// Each copy downloads into a file of its own; the first install puts the subject in place, and
// the other copy, whose install finds it there, opens it as well. Nothing of either is left.
bool TestTwoCopiesSideBySide::saidOrEnded(QProcess &copy, QByteArray &output, const char *line)
{
    output += copy.readAllStandardOutput();
    return output.contains(line) || copy.state() == QProcess::NotRunning;
}

void TestTwoCopiesSideBySide::bothDownloadOneSubject()
{
    const QString catalogue = QStringLiteral(R"([{"name":"医学","address":[{"DQname":"全国","subject":[)"
                                             R"({"Subname":"%1","downlink":"%2p/installnew_N11_x.zip"}]}]}])")
                                  .arg(QString::fromUtf8(kSubjectName), m_server->baseUrl());
    LoopbackHttpServer::Route list;
    list.body = catalogue.toUtf8();
    m_server->setRoute("/mobi/verData.php", list);
    // Slow enough that the two downloads run side by side.
    LoopbackHttpServer::Route package;
    package.file = m_package;
    package.trickleBytes = 4096;
    package.trickleMs = 20;
    m_server->setRoute("/p/installnew_N11_x.zip", package);

    QProcess first;
    QProcess second;
    QByteArray firstOutput;
    QByteArray secondOutput;
    QVERIFY(startCopy(first, kDownloadingRole));
    QVERIFY(startCopy(second, kDownloadingRole));
    // The server runs on this thread: the copies' requests are answered while they are awaited.
    // Both have their catalogue before either downloads, so that the downloads run side by side.
    QTRY_VERIFY_WITH_TIMEOUT(saidOrEnded(first, firstOutput, kCopyReady), kEventWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(saidOrEnded(second, secondOutput, kCopyReady), kEventWaitMs);
    QVERIFY2(firstOutput.contains(kCopyReady), firstOutput.constData());
    QVERIFY2(secondOutput.contains(kCopyReady), secondOutput.constData());
    first.write("go\n");
    second.write("go\n");
    const auto packageRequests = [this] {
        const QList<LoopbackHttpServer::Request> &requests = m_server->requests();
        return std::count_if(requests.begin(), requests.end(), [](const LoopbackHttpServer::Request &request) {
            return request.path == "/p/installnew_N11_x.zip";
        });
    };
    QTRY_COMPARE_WITH_TIMEOUT(int(packageRequests()), 2, kEventWaitMs);
    // Both were asked for before either copy came to its end: the downloads run side by side.
    QVERIFY(!saidOrEnded(first, firstOutput, kCopyEnded) && !saidOrEnded(second, secondOutput, kCopyEnded));
    QTRY_VERIFY_WITH_TIMEOUT(
        saidOrEnded(first, firstOutput, kCopyEnded) && saidOrEnded(second, secondOutput, kCopyEnded), kEventWaitMs);

    const QByteArray installed = kCopyInstalled + QByteArray(kSubjectFolder);
    QVERIFY2(firstOutput.contains(installed), firstOutput.constData());
    QVERIFY2(secondOutput.contains(installed), secondOutput.constData());
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(QFileInfo(QString::fromLatin1(kSubjectFolder) + "/MedicalDB.db").isFile());
    for (const QString &picture : SubjectPackage::pictureNames())
        QVERIFY2(QFileInfo::exists(QString::fromLatin1(kSubjectFolder) + "/images/" + picture), qPrintable(picture));
    QCOMPARE(QDir("IniFilePath").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(hiddenEntriesOf("data"), QStringList());
}

// The other copy's start holds the program folder: the subject leaves its place at once, the
// window's thread turns to its next event while the other copy still holds the folder, and the
// subject's files go once it lets go.
void TestTwoCopiesSideBySide::removalWhileTheOtherCopyHoldsTheFolder()
{
    const QString subject = QStringLiteral("data/installnew_N12_x");
    QVERIFY(QDir().mkpath(subject + "/images"));
    QFile bank(subject + "/MedicalDB.db");
    QVERIFY(bank.open(QIODevice::WriteOnly));
    bank.close();
    PublicData::writeConfig("Data/DBPath", "./data/installnew_N13_current");
    QProcess other;
    QByteArray output;
    QVERIFY(startCopy(other, kHoldingRole));
    QVERIFY2(outputUpTo(other, output, kCopyReady).contains(kCopyReady), output.constData());

    auto *dialog = new SelectSubjectsDialog;
    const QScopedPointer<SelectSubjectsDialog> owner(dialog);
    dialog->show();
    // Queued as a click's removal is: the probe behind it runs at the window thread's next turn.
    QVERIFY(QMetaObject::invokeMethod(dialog, "receiveDeleteSubject", Qt::QueuedConnection, Q_ARG(QString, subject)));
    bool turned = false;
    bool otherStillHolds = false;
    QMetaObject::invokeMethod(
        dialog,
        [&] {
            turned = true;
            otherStillHolds = !Platform::FolderLock(QDir::currentPath(), Platform::FolderLock::SharedIfFree).isHeld();
        },
        Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(turned, kEventWaitMs);
    QVERIFY2(otherStillHolds, "the window's thread waited until the other copy let go");
    QVERIFY(!QFileInfo::exists(subject));

    other.write("go\n");
    QVERIFY2(outputUpTo(other, output, kCopyEnded).contains(kCopyEnded), output.constData());
    QVERIFY(other.waitForFinished(kEventWaitMs));
    QTRY_COMPARE_WITH_TIMEOUT(hiddenEntriesOf("data"), QStringList(), kEventWaitMs);
}

// A large leftover goes while the program folder is free for the other copy's work: the start
// holds it alone only while it moves the leftover aside.
void TestTwoCopiesSideBySide::cleanUpLetsGoBeforeALargeLeftoverGoes()
{
    const QString leftover = QStringLiteral("data/.x.staging-AbC123");
    for (int folder = 0; folder < 100; ++folder) {
        const QString path = QStringLiteral("%1/images/%2").arg(leftover).arg(folder);
        QVERIFY(QDir().mkpath(path));
        for (int file = 0; file < 200; ++file) {
            QFile picture(QStringLiteral("%1/%2.png").arg(path).arg(file));
            QVERIFY(picture.open(QIODevice::WriteOnly));
        }
    }
    LogCapture log;
    LeftoverCleanup::startRemoving(QDir::currentPath(), QString());
    // Once the leftover has left its place, the folder is free for another copy's install,
    // removal or repair while the leftover still goes. Looked at only then: before, a probe's
    // hold would keep the start from tidying at all.
    const bool freeWhileItGoes = QTest::qWaitFor(
        [&leftover] {
            if (QFileInfo::exists(leftover))
                return false;
            const Platform::FolderLock probe(QDir::currentPath(), Platform::FolderLock::SharedIfFree);
            return probe.isHeld() && !hiddenEntriesOf("data").isEmpty();
        },
        kEventWaitMs);
    QThreadPool::globalInstance()->waitForDone();
    QVERIFY(freeWhileItGoes);
    QCOMPARE(hiddenEntriesOf("data"), QStringList());
    QCOMPARE(log.count(QStringLiteral("已删除中断的操作留下的[%1]").arg(QDir::current().filePath(leftover))), 1);
}

int main(int argc, char *argv[])
{
    const QByteArray role = qgetenv(kCopyRole);
    if (role == kHoldingRole) {
        QCoreApplication application(argc, argv);
        return runHoldingCopy();
    }
    if (role == kDownloadingRole)
        return runDownloadingCopy(argc, argv);
    QApplication application(argc, argv);
    TestTwoCopiesSideBySide test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "TestTwoCopiesSideBySide.moc"
