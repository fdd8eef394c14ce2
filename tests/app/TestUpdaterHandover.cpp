/*
 * Tests what MainWidget does with the updater and with its own restart: on receiveStaredOK a
 * waiting NewUpdateVelmar.exe is moved over UpdateVelmar.exe only when it is a regular file; the
 * restart slots start the program again, detached, through a starter that Platform lets a test
 * replace; a failed start is logged; and the end's wait names exit or restart. Each test runs in a
 * TempWorkDir. The replacement starter is set before the window acts and cleared with an empty
 * function afterwards, so later tests are not left with it.
 */
#include "app/MainWidget.h"
#include "core/Platform.h"
#include "core/PublicData.h"
#include "db/LessonStatesWaiting.h"
#include "support/ButtonTextFit.h"
#include "support/EndWatcher.h"
#include "support/TempWorkDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// The updater swap fifteen seconds into a run, and the self-restart.
class TestUpdaterHandover : public QObject
{
    Q_OBJECT
private slots:
    void swap_data();
    void swap();
    void restart_data();
    void restart();
    void failedRestartIsLogged();
    void endWaitNamesWhatFollows_data();
    void endWaitNamesWhatFollows();

private:
    // QVERIFY on failure returns from this helper only, so the calling test goes on and fails
    // later at its comparisons; Truncate drops any earlier content.
    static void write(const QString &path, const QByteArray &bytes);
    static QByteArray describe(const QString &path);
};

void TestUpdaterHandover::write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The file's content, "<folder>", "<link>" or "<none>".
QByteArray TestUpdaterHandover::describe(const QString &path)
{
    // The link check must come before isDir, because QFileInfo follows links, so a link to a
    // folder would read "<folder>" and a link to a file would read its target's bytes.
    const QFileInfo info(path);
    if (info.isSymLink())
        return "<link>";
    if (info.isDir())
        return "<folder>";
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// fresh and old are "file", "folder", "link" or "" for absent. The two After columns are
// describe() results, and an empty logLine means no message is expected. In the last row the old
// updater is a folder holding a file, so its deletion fails, "new" stays put and the updater still
// reads "<folder>".
void TestUpdaterHandover::swap_data()
{
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("old");
    QTest::addColumn<QByteArray>("updaterAfter");
    QTest::addColumn<QByteArray>("freshAfter");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("nothing waiting") << ""
                                     << "file" << QByteArray("old") << QByteArray("<none>") << "";
    QTest::newRow("a new file replaces the old one")
        << "file"
        << "file" << QByteArray("new") << QByteArray("<none>") << "NewUpdateVelmar.exe改名[UpdateVelmar.exe]成功";
    QTest::newRow("a new file without an old one")
        << "file"
        << "" << QByteArray("new") << QByteArray("<none>") << "NewUpdateVelmar.exe改名[UpdateVelmar.exe]成功";
    QTest::newRow("a symbolic link is never moved in")
        << "link"
        << "file" << QByteArray("old") << QByteArray("<link>") << "NewUpdateVelmar.exe不是普通文件,未替换";
    QTest::newRow("a folder is never moved in")
        << "folder"
        << "file" << QByteArray("old") << QByteArray("<folder>") << "NewUpdateVelmar.exe不是普通文件,未替换";
    QTest::newRow("an old updater that cannot be deleted waits")
        << "file"
        << "folder" << QByteArray("<folder>") << QByteArray("new") << "删除[UpdateVelmar.exe]失败";
}

void TestUpdaterHandover::swap()
{
    QFETCH(QString, fresh);
    QFETCH(QString, old);
    QFETCH(QByteArray, updaterAfter);
    QFETCH(QByteArray, freshAfter);
    QFETCH(QString, logLine);

    TempWorkDir folder;
    // The link's target lies in its own temporary folder, outside the program folder.
    QTemporaryDir elsewhere;
    const QString updater = folder.filePath("UpdateVelmar.exe");
    const QString newUpdater = folder.filePath("NewUpdateVelmar.exe");
    if (old == "file")
        write(updater, "old");
    if (old == "folder") {
        QVERIFY(QDir().mkpath(updater));
        // The file inside makes the folder non-empty, so it cannot be removed as an empty one.
        write(updater + "/keep", "x");
    }
    if (fresh == "file")
        write(newUpdater, "new");
    if (fresh == "folder")
        QVERIFY(QDir().mkpath(newUpdater));
    if (fresh == "link") {
        write(elsewhere.filePath("outside"), "outside");
        QVERIFY(QFile::link(elsewhere.filePath("outside"), newUpdater));
    }

    MainWidget window;
    // ignoreMessage also makes the test fail if this debug line is never printed, so each expected
    // outcome must be logged.
    if (!logLine.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, logLine.toUtf8());
    window.receiveStaredOK();

    QCOMPARE(describe(updater), updaterAfter);
    QCOMPARE(describe(newUpdater), freshAfter);
}

void TestUpdaterHandover::restart_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("dataFolder");
    QTest::newRow("question-bank page asks") << "receiveMainWidget"
                                             << "./data";
    QTest::newRow("a subject was installed") << "receiveCurrentDBPath"
                                             << "./subject2";
    QTest::newRow("the data was repaired") << "receiveDataRecovery"
                                           << "./data";
}

void TestUpdaterHandover::restart()
{
    QFETCH(QString, slot);
    QFETCH(QString, dataFolder);

    TempWorkDir folder;
    QStringList started;
    QStringList arguments;
    QString workingDirectory;
    // The starter records the program, arguments and folder and returns true, which reports a
    // successful start while launching nothing.
    Platform::setDetachedStarter([&](const QString &program, const QStringList &args, const QString &directory) {
        started << program;
        arguments = args;
        workingDirectory = directory;
        return true;
    });
    MainWidget window;
    window.show();
    if (slot == "receiveCurrentDBPath")
        window.receiveCurrentDBPath(dataFolder);
    else if (slot == "receiveDataRecovery")
        window.receiveDataRecovery();
    else
        window.receiveMainWidget();
    // The starter is cleared before the comparisons, since a failing QCOMPARE returns at once and
    // would otherwise leave the fake starter set.
    Platform::setDetachedStarter({});

    // started is a list, so a second start would show up as a second entry.
    QCOMPARE(started, QStringList{QCoreApplication::applicationFilePath()});
    // The same arguments again, never one more copy of the program path.
    QCOMPARE(arguments, QCoreApplication::arguments().mid(1));
    QCOMPARE(workingDirectory, folder.path());
    QCOMPARE(PublicData::getPublicData()->dbPath, dataFolder);
    // Only the installed-subject row passes a new folder, "./subject2": it must reach both the
    // shared dbPath and Data/DBPath, with Remove/Type set to "0".
    if (slot == "receiveCurrentDBPath") {
        QCOMPARE(PublicData::readConfig("Data/DBPath"), dataFolder);
        QCOMPARE(PublicData::readConfig("Remove/Type"), QString("0"));
    }
    // Only receiveMainWidget leaves the window shown.
    QCOMPARE(window.isVisible(), slot == "receiveMainWidget");
}

void TestUpdaterHandover::failedRestartIsLogged()
{
    TempWorkDir folder;
    // The starter reports failure, and the ignored critical message below must then appear, or the
    // test fails.
    Platform::setDetachedStarter([](const QString &, const QStringList &, const QString &) { return false; });
    MainWidget window;
    QTest::ignoreMessage(QtCriticalMsg, "重新启动程序失败");
    window.receiveMainWidget();
    Platform::setDetachedStarter({});
}

// then is the word the wait dialog uses: closing the window gives 退出, and each of the three
// restart slots gives 重新启动.
void TestUpdaterHandover::endWaitNamesWhatFollows_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("then");
    QTest::newRow("the window closes") << "close"
                                       << "退出";
    QTest::newRow("question-bank page asks") << "receiveMainWidget"
                                             << "重新启动";
    QTest::newRow("a subject was installed") << "receiveCurrentDBPath"
                                             << "重新启动";
    QTest::newRow("the data was repaired") << "receiveDataRecovery"
                                           << "重新启动";
}

// The end's wait for what waits for another program's lock says what comes once it is over,
// whichever way the end came: the program exits, or starts again on a subject.
void TestUpdaterHandover::endWaitNamesWhatFollows()
{
    QFETCH(QString, slot);
    QFETCH(QString, then);
    TempWorkDir folder;
    // A successful starter keeps the restart rows from launching anything.
    Platform::setDetachedStarter([](const QString &, const QStringList &, const QString &) { return true; });
    // A lesson's state waits, as a row keeps one while another program holds the bank.
    const QObject lessonRow;
    // The registered callback removes the row's state again, so once the wait ends nothing of it
    // stays.
    LessonStatesWaiting::instance()->add(&lessonRow,
                                         [&lessonRow] { LessonStatesWaiting::instance()->remove(&lessonRow); });
    MainWidget window;
    window.show();
    QString quitButton;
    QStringList misfits;
    // Read as it shows, then left by its button.
    EndWatcher end(&window, false, [&quitButton, &misfits] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("AnswersWaitingDialog") && widget->isVisible()) {
                auto *quit = widget->findChild<QPushButton *>(QStringLiteral("pushButton_quit"));
                quitButton = quit->text();
                misfits = ButtonTextFit::misfits(QStringLiteral("the end's wait"), widget);
                QTest::mouseClick(quit, Qt::LeftButton);
            }
        }
    });
    // Within the event loop, as the program has it, which each of them ends.
    QTimer::singleShot(0, &window, [&window, slot] {
        if (slot == "receiveCurrentDBPath")
            window.receiveCurrentDBPath(QStringLiteral("./subject2"));
        else if (slot == "receiveDataRecovery")
            window.receiveDataRecovery();
        else if (slot == "receiveMainWidget")
            window.receiveMainWidget();
        else
            window.close();
    });
    QCoreApplication::exec();
    QVERIFY(!end.timedOut);
    Platform::setDetachedStarter({});
    // The removal is repeated here so the row does not stay registered for later tests.
    LessonStatesWaiting::instance()->remove(&lessonRow);

    // The one waiting text counts a single lesson and puts then into both sentences.
    QCOMPARE(end.waitingTexts, QStringList{QStringLiteral("题库正被其他程序占用,还有1个课程的下载和播放进度\n"
                                                          "等它放开后存入,存好后程序就会%1.\n"
                                                          "现在%1的话,这1个课程的进度不会保存.")
                                               .arg(then)});
    // The quit button reads 不保存, followed by the same word as the text.
    QCOMPARE(quitButton, QStringLiteral("不保存,") + then);
    // An empty list means every button's text fitted.
    QCOMPARE(misfits, QStringList());
}

QTEST_MAIN(TestUpdaterHandover)
#include "TestUpdaterHandover.moc"
