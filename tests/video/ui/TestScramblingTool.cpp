/*
 * Drives the scrambling tool window against real clips in a fresh working directory, checking the
 * rows it lists, the state text each row ends in, and the files it writes to the output folder.
 * Each test lays out an input folder and stores its absolute path as EncryVideoDir. It then calls
 * openTool, which waits until the table holds the expected row count before any click. Written
 * copies are judged by per-frame digests: a scrambled output must match its source only after
 * LessonToolRun restores it, and a plain copy must match directly. Two tests block the worker
 * thread inside getImage through a direct connection, so that a stop or a close lands while a file
 * is half written.
 */
#include "core/Platform.h"
#include "core/PublicData.h"
#include "support/EventWait.h"
#include "support/TempWorkDir.h"
#include "support/TestMedia.h"
#include "tests/video/LessonToolRun.h"
#include "video/QFFmpeg.h"
#include "video/ui/FFmpegWidget.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QTableWidget>
#include <QtTest>

// The scrambling tool window in a temporary program folder: the rows it lists
// from the stored folder, the copies its buttons write (judged by the pictures
// a player restores from them), a stop, and the output folder button.
class TestScramblingTool : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void batchWritesEveryRow_data();
    void batchWritesEveryRow();
    void cutShortInputFailsAndAWholeOneFillsTheBar();
    void lessonThePlayerCannotRestoreIsRefusedByItsStream();
    void stopLeavesTheRowUnscrambledAndTheFileWhole();
    void closingWhileWritingFinishesTheFile();
    void withoutStoredFolderNothingIsListed();
    void outputButtonOpensOnlyAFolder_data();
    void outputButtonOpensOnlyAFolder();

private:
    // Writes the clips into the input folder and stores it as EncryVideoDir.
    void makeInputFolder();
    // A tool window as the playlist panel opens it, once its rows are listed.
    FFmpegWidget *openTool(int rows);
    // Collects one column's texts in table row order, so list comparisons also check the order the
    // tool listed the files in.
    QStringList column(int column) const;
    void click(const char *button) const;
    // The tool reports both batch and single results through this label's text.
    QString status() const { return m_tool->findChild<QLabel *>(QStringLiteral("label"))->text(); }
    QTableWidget *table() const { return m_tool->findChild<QTableWidget *>(QStringLiteral("tableWidget")); }

    // Supplies the source clips; an empty path means the clip could not be made, and error() says
    // why.
    TestMedia m_media;
    // Created in init and deleted in cleanup, so each test function and each data row starts in
    // its own directory, where kInput and kOutput resolve.
    TempWorkDir *m_work = nullptr;
    // A QPointer so it turns null once the window is destroyed on close;
    // closingWhileWritingFinishesTheFile waits on that, and the delete in cleanup then has nothing
    // to delete.
    QPointer<FFmpegWidget> m_tool;
    // Source of each listed name.
    QMap<QString, QString> m_sources;
};

namespace
{
// Relative folder names resolved against the current directory; kOutput is also the default output
// folder the tool shows as "./" plus this name.
const QString kInput = QStringLiteral("需要加密的视频文件");
const QString kOutput = QStringLiteral("加密后的视频文件");
} // namespace

// Runs before every test function and every data row.
void TestScramblingTool::init()
{
    m_work = new TempWorkDir;
}

// The URL opener is reset because outputButtonOpensOnlyAFolder installs one that captures a local
// list by reference, which must not outlive that test.
void TestScramblingTool::cleanup()
{
    delete m_tool;
    delete m_work;
    Platform::setUrlOpener({});
}

// Lays out one clip at the top level, one in the subfolder "more" and a non-video clip.dat, so the
// listing must recurse and must include a file the tool cannot process (three rows).
void TestScramblingTool::makeInputFolder()
{
    const QString standard = m_media.clip(TestMedia::StandardClip);
    const QString half = m_media.clip(TestMedia::HalfSecond);
    QVERIFY2(!standard.isEmpty() && !half.isEmpty(), qPrintable(m_media.error()));
    QVERIFY(QDir().mkpath(kInput + QStringLiteral("/more")));
    QVERIFY(QFile::copy(standard, kInput + QStringLiteral("/first.mp4")));
    QVERIFY(QFile::copy(half, kInput + QStringLiteral("/more/second.mp4")));
    QFile notMedia(kInput + QStringLiteral("/clip.dat"));
    QVERIFY(notMedia.open(QIODevice::WriteOnly));
    notMedia.write("not a video");
    notMedia.close();
    // Only the two real clips are mapped; clip.dat has no entry because no output is expected for
    // it.
    m_sources = {{QStringLiteral("first.mp4"), standard}, {QStringLiteral("second.mp4"), half}};
    PublicData::writeConfig(QStringLiteral("EncryVideoDir"), QDir::current().absoluteFilePath(kInput));
}

// Follows the order the playlist panel uses: show, then initData. The listing can finish later, so
// this waits up to kEventWaitMs for exactly `rows` rows and returns nullptr on timeout, which the
// callers' QVERIFY turns into a failure.
FFmpegWidget *TestScramblingTool::openTool(int rows)
{
    m_tool = new FFmpegWidget;
    m_tool->show();
    m_tool->initData();
    if (!QTest::qWaitFor([this, rows] { return table()->rowCount() == rows; }, kEventWaitMs))
        return nullptr;
    // Lets events still queued after the last row run before the test starts clicking.
    QTest::qWait(50);
    return m_tool;
}

QStringList TestScramblingTool::column(int column) const
{
    QStringList texts;
    for (int row = 0; row < table()->rowCount(); ++row)
        texts << table()->item(row, column)->text();
    return texts;
}

void TestScramblingTool::click(const char *button) const
{
    QTest::mouseClick(m_tool->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
}

// The "plain copies" row unchecks the scramble box before the batch, so outputs should be
// byte-level copies of the pictures.
void TestScramblingTool::batchWritesEveryRow_data()
{
    QTest::addColumn<bool>("scramble");
    QTest::newRow("scrambled") << true;
    QTest::newRow("plain copies") << false;
}

void TestScramblingTool::batchWritesEveryRow()
{
    QFETCH(bool, scramble);
    makeInputFolder();
    QVERIFY(openTool(3));
    // The file in the subfolder is listed first and the top-level names follow, so this pins the
    // tool's listing order, not alphabetical order.
    QCOMPARE(column(0), (QStringList{"second.mp4", "clip.dat", "first.mp4"}));
    QCOMPARE(column(1), (QStringList{"未加密", "未加密", "未加密"}));
    if (!scramble)
        QTest::mouseClick(m_tool->findChild<QCheckBox *>(QStringLiteral("checkBox_encry")), Qt::LeftButton, {},
                          QPoint(5, 5));

    click("pushButton_allencry");
    // The summary counts follow from the input folder: both clips are written and clip.dat fails.
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("批量加密结束:2个加密完成,1个未能加密."), kEventWaitMs);
    QCOMPARE(column(1), (QStringList{"加密完成", "加密失败", "加密完成"}));
    // After the batch the start/pause button shows its start caption again.
    QCOMPARE(m_tool->findChild<QPushButton *>(QStringLiteral("pushButton_startorpause"))->text(),
             QStringLiteral("开始加密"));
    // A failed row leaves no output file behind.
    QVERIFY(!QFile::exists(kOutput + QStringLiteral("/clip.dat")));

    for (auto source = m_sources.cbegin(); source != m_sources.cend(); ++source) {
        const QString output = kOutput + QLatin1Char('/') + source.key();
        QVERIFY2(QFile::exists(output), qPrintable(output));
        if (scramble) {
            // Restoring must reproduce the source's frame digests exactly, while the raw output's
            // own digests must differ, which shows the pictures were really changed and not just
            // copied.
            const LessonToolRun restored({QStringLiteral("framemd5"), output, QStringLiteral("--restore")});
            QCOMPARE(restored.exitCode, 0);
            QCOMPARE(restored.lines, TestMedia::frameMd5Digests(source.value()));
            QVERIFY(TestMedia::frameMd5Digests(output) != restored.lines);
        } else {
            // frameMd5Lines compares whole lines, not only digests, so a plain copy must match
            // frame for frame.
            QCOMPARE(TestMedia::frameMd5Lines(output), TestMedia::frameMd5Lines(source.value()));
        }
    }
}

// A truncated clip listed before a whole one: the first fails with no output, and the second is
// written and leaves the shared progress bar full.
void TestScramblingTool::cutShortInputFailsAndAWholeOneFillsTheBar()
{
    const QString whole = m_media.clip(TestMedia::StandardClip);
    const QString cut = m_media.clip(TestMedia::Truncated);
    QVERIFY2(!whole.isEmpty() && !cut.isEmpty(), qPrintable(m_media.error()));
    QVERIFY(QDir().mkpath(kInput));
    QVERIFY(QFile::copy(cut, kInput + QStringLiteral("/cut.mp4")));
    QVERIFY(QFile::copy(whole, kInput + QStringLiteral("/whole.mp4")));
    PublicData::writeConfig(QStringLiteral("EncryVideoDir"), QDir::current().absoluteFilePath(kInput));
    QVERIFY(openTool(2));
    QCOMPARE(column(0), (QStringList{"cut.mp4", "whole.mp4"}));

    click("pushButton_allencry");
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("批量加密结束:1个加密完成,1个未能加密."), kEventWaitMs);
    QCOMPARE(column(1), (QStringList{"加密失败", "加密完成"}));
    QVERIFY(!QFile::exists(kOutput + QStringLiteral("/cut.mp4")));
    QVERIFY(QFile::exists(kOutput + QStringLiteral("/whole.mp4")));
    // The last file was copied whole: its bar is full.
    const auto *bar = m_tool->findChild<QProgressBar *>(QStringLiteral("progressBar"));
    // The bar's maximum is the sum of the declared frame counts of streams 0 and 1 of the clip
    // written last.
    const qint64 frames = TestMedia::declaredFrames(whole, 0) + TestMedia::declaredFrames(whole, 1);
    QCOMPARE(qint64(bar->maximum()), frames);
    QCOMPARE(bar->value(), bar->maximum());
}

// Four inputs whose streams the player cannot all restore: MP3 sound in an .mp4, a video-only MPEG
// program stream, and an AC3 transport stream. Only music.mp4, the standard clip, may be written.
void TestScramblingTool::lessonThePlayerCannotRestoreIsRefusedByItsStream()
{
    const QString mp3 = m_media.clip(TestMedia::Mp3Sound);
    const QString stereo = m_media.clip(TestMedia::StandardClip);
    const QString programStream = m_media.clip(TestMedia::ProgramStreamVideoOnly);
    const QString camcorder = m_media.clip(TestMedia::Ac3TransportStream);
    QVERIFY2(!mp3.isEmpty() && !stereo.isEmpty() && !programStream.isEmpty() && !camcorder.isEmpty(),
             qPrintable(m_media.error()));
    QVERIFY(QDir().mkpath(kInput));
    QVERIFY(QFile::copy(mp3, kInput + QStringLiteral("/lecture.mp4")));
    QVERIFY(QFile::copy(stereo, kInput + QStringLiteral("/music.mp4")));
    QVERIFY(QFile::copy(programStream, kInput + QStringLiteral("/slides.mpg")));
    QVERIFY(QFile::copy(camcorder, kInput + QStringLiteral("/ward-round.mts")));
    PublicData::writeConfig(QStringLiteral("EncryVideoDir"), QDir::current().absoluteFilePath(kInput));
    QVERIFY(openTool(4));

    click("pushButton_allencry");
    // The batch line counts the refused files: it does not read as done when they all were.
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("批量加密结束:1个加密完成,3个未能加密."), kEventWaitMs);
    const QString whatToChange = QStringLiteral(",请转为H.264+AAC的MP4后再加密");
    const QString refusal = QStringLiteral("声音(单声道MP3)无法加密后还原") + whatToChange;
    QMap<QString, QString> states;
    // Rows are keyed by name, so the check does not depend on the order the four files were listed
    // in.
    for (int row = 0; row < table()->rowCount(); ++row)
        states.insert(column(0).at(row), column(1).at(row));
    QCOMPARE(states.value(QStringLiteral("lecture.mp4")), refusal);
    QCOMPARE(states.value(QStringLiteral("music.mp4")), QStringLiteral("加密完成"));
    QCOMPARE(states.value(QStringLiteral("slides.mpg")), QStringLiteral("MPEG-PS格式加密后无法还原") + whatToChange);
    QCOMPARE(states.value(QStringLiteral("ward-round.mts")),
             QStringLiteral("声音(单声道AC3)无法加密后还原") + whatToChange);
    const int lectureRow = column(0).indexOf(QStringLiteral("lecture.mp4"));
    // The tooltip carries the same full refusal text as the cell.
    QCOMPARE(table()->item(lectureRow, 1)->toolTip(), refusal);
    QVERIFY(!QFile::exists(kOutput + QStringLiteral("/lecture.mp4")));
    QVERIFY(!QFile::exists(kOutput + QStringLiteral("/slides.mpg")));
    QVERIFY(!QFile::exists(kOutput + QStringLiteral("/ward-round.mts")));
    QVERIFY(QFile::exists(kOutput + QStringLiteral("/music.mp4")));
    // The state column holds its longest text whole inside the list, in a second line if need be.
    const int needed = table()->fontMetrics().horizontalAdvance(refusal);
    const int width = table()->columnWidth(1);
    QVERIFY2(table()->columnViewportPosition(1) + width <= table()->viewport()->width(),
             qPrintable(QString::number(width)));
    // Ceiling division gives the number of lines. For example, needed 450 and width 200 give (450
    // + 199) / 200 = 3, so the row must be at least three font heights tall.
    QVERIFY(table()->rowHeight(lectureRow) >= (needed + width - 1) / width * table()->fontMetrics().height());
}

// Pressing stop midway must return the row to its unscrambled state at once, and still leave a
// partial output that decodes.
void TestScramblingTool::stopLeavesTheRowUnscrambledAndTheFileWhole()
{
    makeInputFolder();
    QVERIFY(openTool(3));
    // Row 2 is first.mp4 in the listing order, so the single start works on the full-length clip.
    table()->setCurrentCell(2, 0);

    // The worker waits at its first preview until the stop was pressed, so the
    // stop comes while the file is being written.
    QSemaphore previewSeen;
    QSemaphore stopPressed;
    bool first = true;
    click("pushButton_startorpause");
    // The worker is looked up only after the start click, so it exists only once a run has begun.
    auto *worker = m_tool->findChild<QFFmpeg *>(QStringLiteral("scramblingWorker"));
    QVERIFY(worker != nullptr);
    connect(
        worker, &QFFmpeg::getImage, worker,
        [&] {
            if (!first)
                return;
            first = false;
            previewSeen.release();
            stopPressed.acquire();
        },
        Qt::DirectConnection);
    // Once this succeeds, the worker thread is parked inside the lambda in the middle of the file.
    QVERIFY(previewSeen.tryAcquire(1, kEventWaitMs));
    QCOMPARE(column(1).at(2), QStringLiteral("正在加密"));
    // Stop is pressed while the worker is still blocked; only afterwards is it let go, so the stop
    // cannot miss the write.
    click("pushButton_startorpause");
    stopPressed.release();
    // The row shows unscrambled as soon as stop is pressed, before the worker has finished.
    QCOMPARE(column(1).at(2), QStringLiteral("未加密"));
    QTRY_COMPARE_WITH_TIMEOUT(status(), QStringLiteral("单个视频加密完成."), kEventWaitMs);
    QCOMPARE(column(1), (QStringList{"未加密", "未加密", "未加密"}));

    // The part written is a whole file: it opens and shows the source's first pictures.
    const QString output = kOutput + QStringLiteral("/first.mp4");
    // The partial output must restore to fewer frames than the source, starting with the source's
    // first frame.
    const LessonToolRun restored({QStringLiteral("framemd5"), output, QStringLiteral("--restore")});
    QCOMPARE(restored.exitCode, 0);
    const QStringList all = TestMedia::frameMd5Digests(m_sources.value(QStringLiteral("first.mp4")));
    QVERIFY(!restored.lines.isEmpty());
    QVERIFY2(restored.lines.size() < all.size(), qPrintable(QString::number(restored.lines.size())));
    QCOMPARE(restored.lines.first(), all.first());
}

// Closing the window in the middle of a write must tear the window down and still leave a
// decodable partial file.
void TestScramblingTool::closingWhileWritingFinishesTheFile()
{
    makeInputFolder();
    QVERIFY(openTool(3));
    table()->setCurrentCell(2, 0);
    click("pushButton_startorpause");
    auto *worker = m_tool->findChild<QFFmpeg *>(QStringLiteral("scramblingWorker"));
    QVERIFY(worker != nullptr);
    // The worker holds its first preview until the closing window asked it to stop.
    QSemaphore previewSeen;
    bool first = true;
    connect(
        worker, &QFFmpeg::getImage, worker,
        [&first, &previewSeen, worker] {
            if (!first)
                return;
            first = false;
            previewSeen.release();
            // Spins in the worker thread until the worker is no longer open, which happens only
            // after the close asked it to stop.
            while (worker->isOpened())
                QThread::msleep(1);
        },
        Qt::DirectConnection);
    QVERIFY(previewSeen.tryAcquire(1, kEventWaitMs));
    m_tool->close();
    // m_tool turns null only when the window object is destroyed, so this waits for the whole
    // teardown, worker included.
    QTRY_VERIFY_WITH_TIMEOUT(m_tool.isNull(), kEventWaitMs);

    const LessonToolRun restored(
        {QStringLiteral("framemd5"), kOutput + QStringLiteral("/first.mp4"), QStringLiteral("--restore")});
    QCOMPARE(restored.exitCode, 0);
    const QStringList all = TestMedia::frameMd5Digests(m_sources.value(QStringLiteral("first.mp4")));
    QVERIFY(!restored.lines.isEmpty());
    QVERIFY2(restored.lines.size() < all.size(), qPrintable(QString::number(restored.lines.size())));
    QCOMPARE(restored.lines.first(), all.first());
}

// This test writes no EncryVideoDir, so the tool lists nothing, and both start buttons only post
// the prompt to choose a file.
void TestScramblingTool::withoutStoredFolderNothingIsListed()
{
    QVERIFY(openTool(0));
    // Extra time so that a listing arriving late would show up in the row count.
    QTest::qWait(200);
    QCOMPARE(table()->rowCount(), 0);
    QCOMPARE(m_tool->findChild<QLineEdit *>(QStringLiteral("lineEdit_in_videofile"))->text(), QString());
    QCOMPARE(m_tool->findChild<QLineEdit *>(QStringLiteral("lineEdit_out_videofile"))->text(), "./" + kOutput);
    // Opening the tool creates both default folders in the current directory.
    QVERIFY(QFileInfo(kInput).isDir());
    QVERIFY(QFileInfo(kOutput).isDir());
    click("pushButton_startorpause");
    QCOMPARE(status(), QStringLiteral("请选择需要加密的视频文件."));
    click("pushButton_allencry");
    QCOMPARE(status(), QStringLiteral("请选择需要加密的视频文件."));
}

// An empty line keeps the output folder the tool shows; an existing folder is opened; a file or a
// missing path opens nothing.
void TestScramblingTool::outputButtonOpensOnlyAFolder_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("opened");

    QTest::newRow("as shown") << QString() << kOutput;
    QTest::newRow("another folder") << kInput << kInput;
    QTest::newRow("a file") << "notes.txt" << QString();
    QTest::newRow("nothing there") << "gone" << QString();
}

void TestScramblingTool::outputButtonOpensOnlyAFolder()
{
    QFETCH(QString, line);
    QFETCH(QString, opened);
    QFile file(QStringLiteral("notes.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QList<QUrl> urls;
    // Replaces the platform's URL opener with a recorder that reports success, so no real folder
    // window opens.
    Platform::setUrlOpener([&urls](const QUrl &url) {
        urls << url;
        return true;
    });
    QVERIFY(openTool(0));
    if (!line.isEmpty())
        m_tool->findChild<QLineEdit *>(QStringLiteral("lineEdit_out_videofile"))->setText(line);
    click("pushButton_openoutdir");
    // An opened folder is expected as one local-file URL of its absolute path; otherwise no URL at
    // all.
    const QList<QUrl> expected =
        opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl::fromLocalFile(QDir::current().absoluteFilePath(opened))};
    QCOMPARE(urls, expected);
}

QTEST_MAIN(TestScramblingTool)
#include "TestScramblingTool.moc"
