#include "core/SmallRegularFile.h"
#include "core/WholeFileWriter.h"
#include "support/FifoRescue.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

// The program's small side files (a lesson's version, the waiting answers, settings written
// whole): read only as the regular file that was opened, whatever was swapped in after a look at
// it, and written as a file of their folder, never through a link to somewhere else.
class TestSideFiles : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void swappedInBeforeTheOpen_data();
    void swappedInBeforeTheOpen();
    void writeReplacesALinkNotWhatItLeadsTo();
};

namespace
{
// What is put in the file's place at the moment before it is opened.
enum SwappedIn { Fifo, LinkToAFile, Folder };

bool writeSideFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

void TestSideFiles::cleanup()
{
    SmallRegularFile::setBeforeOpen({});
}

void TestSideFiles::swappedInBeforeTheOpen_data()
{
    QTest::addColumn<int>("swappedIn");
    QTest::newRow("FIFO") << int(Fifo);
    QTest::newRow("link to a file") << int(LinkToAFile);
    QTest::newRow("folder") << int(Folder);
}

// The swap happens between any look at the path and the open: the read neither waits for a
// writer of the FIFO nor reads through the link.
void TestSideFiles::swappedInBeforeTheOpen()
{
    QFETCH(int, swappedIn);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("lesson.mp4.version"));
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere"));
    QVERIFY(writeSideFile(path, "3"));
    QVERIFY(writeSideFile(elsewhere, "4"));
    std::unique_ptr<FifoRescue> rescue;
    bool swapped = false;
    SmallRegularFile::setBeforeOpen([&](const QString &opened) {
        if (opened != path || swapped)
            return;
        swapped = true;
        QFile::remove(path);
        switch (swappedIn) {
        case Fifo:
            ::mkfifo(QFile::encodeName(path).constData(), 0600);
            rescue = std::make_unique<FifoRescue>(path);
            break;
        case LinkToAFile:
            QFile::link(elsewhere, path);
            break;
        case Folder:
            QDir().mkdir(path);
            break;
        }
    });

    QByteArray contents("untouched");
    QCOMPARE(SmallRegularFile::read(path, 16, &contents), SmallRegularFile::NotSmallRegular);
    QVERIFY(swapped);
    QCOMPARE(contents, QByteArray("untouched"));
}

void TestSideFiles::writeReplacesALinkNotWhatItLeadsTo()
{
    QTemporaryDir folder;
    QTemporaryDir outside;
    QVERIFY(folder.isValid() && outside.isValid());
    const QString path = folder.filePath(QStringLiteral("AddData.xml"));
    const QString elsewhere = outside.filePath(QStringLiteral("not-the-program's"));
    QVERIFY(writeSideFile(elsewhere, "kept"));
    QVERIFY(QFile::link(elsewhere, path));

    QString reason;
    QCOMPARE(WholeFileWriter::write(path, "<new/>", &reason), WholeFileWriter::Written);
    QCOMPARE(fileBytes(elsewhere), QByteArray("kept"));
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(fileBytes(path), QByteArray("<new/>"));
    // Nothing of the write is left beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("AddData.xml")});
}

QTEST_GUILESS_MAIN(TestSideFiles)
#include "TestSideFiles.moc"
