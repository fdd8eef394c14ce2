/*
 * Tests the Platform helpers against files in temporary folders. They cover restoring normal file
 * attributes and starting a detached program, which is allowed only from an absolute path to an
 * existing file. They also cover swapping the function openUrl uses, and replacing one file by
 * another. The detached start is checked through a script that records its arguments, polled until
 * they appear.
 */
#include "core/Platform.h"
#include "support/EventWait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void normalAttributes();
    void startDetachedRefuses_data();
    void startDetachedRefuses();
    void startDetachedRunsAnAbsoluteProgram();
    void urlOpenerCanBeReplaced();
    void replaceFileTakesThePlaceOfAnOldOne();
    void replaceFileRefusesAFolder();
};

void TestPlatform::normalAttributes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("MedicalDB.db");
    // The file does not exist yet, so setting its attributes must report failure.
    QVERIFY(!Platform::setNormalAttributes(path));

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Read-only for the owner counts as not normal, and setNormalAttributes must undo it.
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner));
    QVERIFY(!Platform::hasNormalAttributes(path));
    QVERIFY(Platform::setNormalAttributes(path));
    QVERIFY(Platform::hasNormalAttributes(path));
}

void TestPlatform::startDetachedRefuses_data()
{
    QTest::addColumn<QString>("program");
    // Each row must be refused: a bare name found through PATH, a relative path, a missing file
    // and a folder.
    QTest::newRow("relative name from PATH") << "sh";
    QTest::newRow("relative path") << "./UpdateVelmar.exe";
    QTest::newRow("missing absolute") << "/nonexistent/UpdateVelmar.exe";
    QTest::newRow("a folder") << "/tmp";
}

void TestPlatform::startDetachedRefuses()
{
    QFETCH(QString, program);
    QVERIFY(!Platform::startDetached(program, {"0"}, QDir::tempPath()));
}

void TestPlatform::startDetachedRunsAnAbsoluteProgram()
{
    QTemporaryDir dir;
    const QString script = dir.filePath("UpdateVelmar.exe");
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The script writes its arguments into args.txt beside itself, which shows both that it ran
    // and what it was given.
    file.write("#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));

    QVERIFY(Platform::startDetached(script, {"0"}, dir.path()));
    const auto recordedArguments = [&dir] {
        QFile args(dir.filePath("args.txt"));
        return args.open(QIODevice::ReadOnly) ? args.readAll() : QByteArray();
    };
    // The program runs on its own, so the file is polled until it holds "0\n" or kEventWaitMs
    // pass.
    QTRY_COMPARE_WITH_TIMEOUT(recordedArguments(), QByteArray("0\n"), kEventWaitMs);
}

void TestPlatform::urlOpenerCanBeReplaced()
{
    QList<QUrl> opened;
    // While set, openUrl hands the URL to this function, and returning true means it was opened,
    // so the failure callback must not run.
    Platform::setUrlOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    bool failed = false;
    Platform::openUrl(QUrl("http://127.0.0.1/help"), [&failed](const QString &) { failed = true; });
    // The opener is cleared before the checks, so a failing check does not leave this lambda in
    // place.
    Platform::setUrlOpener({});
    QCOMPARE(opened, QList<QUrl>{QUrl("http://127.0.0.1/help")});
    QVERIFY(!failed);
}

namespace
{
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Fails if the open, the full write or syncToDisk fails, checked in that order.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && Platform::syncToDisk(file);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // "(missing)" tells an absent file apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}
} // namespace

void TestPlatform::replaceFileTakesThePlaceOfAnOldOne()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("BKMedicalDB.db");
    const QString fresh = dir.filePath("BKMedicalDB.db.tmp");
    QVERIFY(writeFile(target, "old"));
    QVERIFY(writeFile(fresh, "new"));
    // The fresh file takes the target's place: the target now reads "new" and the fresh path no
    // longer exists.
    QVERIFY(Platform::replaceFile(fresh, target));
    QCOMPARE(contentOf(target), QByteArray("new"));
    QVERIFY(!QFile::exists(fresh));
}

void TestPlatform::replaceFileRefusesAFolder()
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath("BKMedicalDB.db.tmp");
    QVERIFY(QDir(dir.path()).mkdir("BKMedicalDB.db"));
    QVERIFY(writeFile(fresh, "new"));
    // A folder at the target makes the call fail, and the fresh file is left with its content.
    QVERIFY(!Platform::replaceFile(fresh, dir.filePath("BKMedicalDB.db")));
    QCOMPARE(contentOf(fresh), QByteArray("new"));
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "TestPlatform.moc"
