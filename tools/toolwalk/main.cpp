// Puts five generated clips into the program folder's "需要加密的视频文件" (one in
// a sub-folder, one with its sound in a single channel, one with MP3 sound, one an
// MPEG transport stream named .mp4), stores
// that folder as EncryVideoDir, opens the scrambling tool as the playlist panel does
// and presses "批量加密" with a mouse click. When the batch has ended the window is
// saved as tool.png (and the screen as tool-screen.png). The walk fails when the
// batch line does not count three lessons made and two not, an AAC row does not end
// "加密完成", the MP3 and the transport stream rows do not say what to change (and
// leave no output), or an
// output does not restore to its source's pictures and sound. The input and output
// folders are copied into the output folder.
//
// Then the player window opens on the first output with its playlist panel,
// the panel (in the pink skin) gets the folder of outputs (panel.png), the player is stopped and
// the first file row double-clicked, and once it shows pictures the screen is
// saved as panel-play.png. Then the lesson is paused and the panel slid out: the band
// it uncovered must show the paused picture again (panel-out.png). The last line says
// what played.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include "core/PublicData.h"
#include "core/SecretSettings.h"
#include "tests/support/TestMedia.h"
#include "tools/lessontool/FrameDigest.h"
#include "tools/walkcommon/WalkLog.h"
#include "video/PlaybackEngine.h"
#include "video/VideoState.h"
#include "video/ui/ConfigVideo.h"
#include "video/ui/FFmpegWidget.h"
#include "video/ui/TreeCell.h"
#include "video/ui/VideoFilesNavigationForm.h"
#include "video/ui/VideoWidget.h"

namespace
{
const QString kInput = QStringLiteral("需要加密的视频文件");
const QString kMp3Name = QStringLiteral("第四讲(MP3声音).mp4");
const QString kTransportStreamName = QStringLiteral("第五讲(录屏).mp4");
const QString kOutput = QStringLiteral("加密后的视频文件");

class Walk : private WalkLog
{
public:
    explicit Walk(const QString &outputFolder)
        : WalkLog(QStringLiteral("toolwalk"), outputFolder)
        , m_outputFolder(outputFolder)
    {
    }

    int run();

private:
    bool makeClips();
    bool scrambleBatch();
    bool checkOutputs();
    bool copyFolders();
    bool playFromPanel();
    bool pausedPictureAfterThePanel();
    // Whether SDL shows anything but black in the player's picture area, or in `columns` of it.
    bool showsPictures(int firstColumn = 0, int lastColumn = -1) const;
    QTableWidget *table() const { return m_tool->findChild<QTableWidget *>(QStringLiteral("tableWidget")); }
    QString status() const { return m_tool->findChild<QLabel *>(QStringLiteral("label"))->text(); }

    QString m_outputFolder;
    TestMedia m_media;
    // Source clip of each output name.
    QMap<QString, QString> m_sources;
    FFmpegWidget *m_tool = nullptr;
    VideoWidget *m_player = nullptr;
};

bool Walk::makeClips()
{
    const QString first = m_media.clip(TestMedia::StandardClip);
    const QString second = m_media.clip(TestMedia::SolidRed);
    const QString mono = m_media.clip(TestMedia::MonoSound);
    const QString mp3 = m_media.clip(TestMedia::Mp3Sound);
    const QString transportStream = m_media.clip(TestMedia::TransportStreamNamedMp4);
    if (first.isEmpty() || second.isEmpty() || mono.isEmpty() || mp3.isEmpty() || transportStream.isEmpty())
        return fail(QStringLiteral("ffmpeg could not make the clips: %1").arg(m_media.error()));
    QDir().mkpath(kInput + QStringLiteral("/第二章"));
    const QString firstCopy = kInput + QStringLiteral("/第一讲.mp4");
    const QString secondCopy = kInput + QStringLiteral("/第二章/第二讲.mp4");
    const QString monoCopy = kInput + QStringLiteral("/第三讲(单声道录音).mp4");
    if (!QFile::copy(first, firstCopy) || !QFile::copy(second, secondCopy) || !QFile::copy(mono, monoCopy) ||
        !QFile::copy(mp3, kInput + QLatin1Char('/') + kMp3Name) ||
        !QFile::copy(transportStream, kInput + QLatin1Char('/') + kTransportStreamName))
        return fail(QStringLiteral("the clips could not be copied into %1").arg(kInput));
    m_sources = {{QStringLiteral("第一讲.mp4"), firstCopy},
                 {QStringLiteral("第二讲.mp4"), secondCopy},
                 {QStringLiteral("第三讲(单声道录音).mp4"), monoCopy}};
    PublicData::writeConfig(QStringLiteral("EncryVideoDir"), QDir::current().absoluteFilePath(kInput));
    say(QStringLiteral("clips in %1, one in a sub-folder").arg(kInput));
    return true;
}

bool Walk::scrambleBatch()
{
    m_tool = new FFmpegWidget;
    m_tool->show();
    m_tool->initData();
    if (!waitFor([this] { return table()->rowCount() == 5; }))
        return fail(QStringLiteral("the tool lists %1 rows instead of 5").arg(table()->rowCount()));
    say(QStringLiteral("press 批量加密"));
    QTest::mouseClick(m_tool->findChild<QPushButton *>(QStringLiteral("pushButton_allencry")), Qt::LeftButton);
    const QString batchLine = QStringLiteral("批量加密结束:3个加密完成,2个未能加密.");
    if (!QTest::qWaitFor([&] { return status() == batchLine; }, 60000))
        return fail(QStringLiteral("the batch did not end as %1; the status line shows %2").arg(batchLine, status()));
    save(m_tool, QStringLiteral("tool.png"));
    saveScreen(QStringLiteral("tool-screen.png"));
    const QMap<QString, QString> refusals = {
        {kMp3Name, QStringLiteral("声音(单声道MP3)无法加密后还原,请转为H.264+AAC的MP4后再加密")},
        {kTransportStreamName, QStringLiteral("名为.mp4、实为MPEG-TS格式的文件加密后无法还原,"
                                              "请将其转封装为MP4(画面和声音无需重新编码)后再加密")}};
    for (int row = 0; row < table()->rowCount(); ++row) {
        const QString name = table()->item(row, 0)->text();
        if (refusals.contains(name) && QFile::exists(kOutput + QLatin1Char('/') + name))
            return fail(QStringLiteral("the refused %1 was written").arg(name));
        const QString expected = refusals.value(name, QStringLiteral("加密完成"));
        if (table()->item(row, 1)->text() != expected)
            return fail(QStringLiteral("row %1 (%2) ends %3")
                            .arg(row)
                            .arg(table()->item(row, 0)->text(), table()->item(row, 1)->text()));
    }
    return true;
}

bool Walk::checkOutputs()
{
    const quint8 amount = SecretSettings::lessonScrambleAmount();
    for (auto source = m_sources.cbegin(); source != m_sources.cend(); ++source) {
        const QString output = kOutput + QLatin1Char('/') + source.key();
        for (const auto digestsOf : {frameDigests, soundDigest}) {
            QStringList expected;
            QStringList restored;
            QString error;
            if (!digestsOf(source.value(), false, amount, &expected, &error) ||
                !digestsOf(output, true, amount, &restored, &error))
                return fail(error);
            if (restored != expected)
                return fail(
                    QStringLiteral("%1 does not restore to the pictures and sound of %2").arg(output, source.value()));
        }
        say(QStringLiteral("%1 restores to its pictures and sound").arg(output));
    }
    return true;
}

bool Walk::copyFolders()
{
    for (const QString &folder : {kInput, kOutput}) {
        const QString target = QDir(m_outputFolder).filePath(folder);
        QDir(target).removeRecursively();
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), folder, target}) != 0)
            return fail(QStringLiteral("%1 could not be copied to %2").arg(folder, target));
    }
    say(QStringLiteral("clips and outputs copied to %1").arg(m_outputFolder));
    return true;
}

bool Walk::showsPictures(int firstColumn, int lastColumn) const
{
    auto *picture = m_player->findChild<QWidget *>(QStringLiteral("widget_draw"));
    const QImage shown = m_player->screen()->grabWindow(picture->winId()).toImage();
    const int last = lastColumn < 0 ? shown.width() - 1 : qMin(lastColumn, shown.width() - 1);
    for (int y = 0; y < shown.height(); y += 8) {
        for (int x = firstColumn; x <= last; x += 8) {
            if (qGray(shown.pixel(x, y)) > 40)
                return true;
        }
    }
    return false;
}

bool Walk::playFromPanel()
{
    const QString outputs = QDir::current().absoluteFilePath(kOutput);
    m_player = new VideoWidget;
    m_player->setFilePath(QDir(outputs).filePath(QStringLiteral("第一讲.mp4")));
    m_player->resize(825, 525);
    m_player->show();
    if (!QTest::qWaitForWindowExposed(m_player))
        return fail(QStringLiteral("the player window was not shown"));
    m_player->setSdlWindowId();
    m_player->initControlBar(0);
    if (!waitFor([this] { return m_player->getCurrentSeconds() >= 1 && showsPictures(); }))
        return fail(QStringLiteral("the player shows no pictures of 第一讲.mp4"));

    m_player->showPlaylistPanel();
    auto *panel = m_player->findChild<VideoFilesNavigationForm *>(QStringLiteral("playlistPanel"));
    if (!waitFor([panel] { return panel->x() == panel->expandedX(); }))
        return fail(QStringLiteral("the playlist panel did not slide in"));
    say(QStringLiteral("add %1 to the playlist panel").arg(kOutput));
    panel->addFolder(outputs);
    auto *tree = panel->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    const auto saved = [] {
        QFile file(QStringLiteral("config.xml"));
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("第二讲.mp4");
    };
    if (!waitFor([&] { return tree->topLevelItemCount() == 1 && tree->topLevelItem(0)->childCount() == 3 && saved(); }))
        return fail(QStringLiteral("the panel did not list and store the three outputs"));
    QTreeWidgetItem *folderRow = tree->topLevelItem(0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(folderRow).center());
    if (!waitFor([folderRow] { return folderRow->isExpanded(); }))
        return fail(QStringLiteral("a click on the folder row did not open it"));
    saveScreen(QStringLiteral("panel.png"));

    // Stopped, the player plays again only what the panel asks for.
    say(QStringLiteral("stop the player, double-click the first file row"));
    QTest::mouseClick(m_player->controlBar()->findChild<QPushButton *>(QStringLiteral("pushButton_stop")),
                      Qt::LeftButton);
    QTest::qWait(500);
    if (!panel->isHoverIn() || panel->x() != panel->expandedX())
        return fail(QStringLiteral("the playlist panel slid out when the player was stopped"));
    QString requested;
    QObject::connect(panel, &VideoFilesNavigationForm::sendPlayVideo,
                     [&requested](const QFileInfo &file, int) { requested = file.fileName(); });
    QTreeWidgetItem *fileRow = folderRow->child(0);
    const QString name = qobject_cast<TreeCell *>(tree->itemWidget(fileRow, 0))->fileInfo().fileName();
    const QPoint rowCentre = tree->visualItemRect(fileRow).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rowCentre);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rowCentre);
    auto *title = m_player->findChild<QLabel *>(QStringLiteral("label_videoname"));
    auto *time = m_player->controlBar()->findChild<QLabel *>(QStringLiteral("label_time"));
    // The stop set the time back to zero; only the new playback shows a first second.
    if (!waitFor([&] {
            return requested == name && title->text() == name && time->text().startsWith(QStringLiteral("00:00:01/")) &&
                   showsPictures();
        }))
        return fail(QStringLiteral("the double-click on %1 did not play it (asked for \"%2\", time %3)")
                        .arg(name, requested, time->text()));
    saveScreen(QStringLiteral("panel-play.png"));
    say(QStringLiteral("played %1 from the playlist panel (%2)").arg(name, time->text()));
    return true;
}

bool Walk::pausedPictureAfterThePanel()
{
    say(QStringLiteral("pause the lesson, slide the playlist panel out"));
    auto *panel = m_player->findChild<VideoFilesNavigationForm *>(QStringLiteral("playlistPanel"));
    m_player->showPlaylistPanel();
    if (!waitFor([panel] { return panel->x() == panel->expandedX(); }))
        return fail(QStringLiteral("the playlist panel did not slide in again"));
    QTest::mouseClick(m_player->controlBar()->findChild<QPushButton *>(QStringLiteral("pushButton_palyorpause")),
                      Qt::LeftButton);
    const auto paused = [] {
        const VideoState *state = PlaybackEngine::instance()->currentVideoState;
        return state != nullptr && state->paused.load() != 0;
    };
    if (!waitFor(paused))
        return fail(QStringLiteral("the lesson did not pause"));
    const int covered = panel->x();
    QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("pushButton_hover")), Qt::LeftButton);
    if (!waitFor([panel] { return panel->x() == panel->collapsedX(); }))
        return fail(QStringLiteral("the playlist panel did not slide out"));
    // Paused, the player draws the picture again only where the panel uncovered it.
    const VideoState *state = PlaybackEngine::instance()->currentVideoState;
    const int pictureEnd = state->lastDisplayX + state->lastDisplayWidth - 1;
    if (covered < pictureEnd && !waitFor([&] { return showsPictures(covered, pictureEnd); }))
        return fail(
            QStringLiteral("the band the panel uncovered stays black (columns %1 to %2)").arg(covered).arg(pictureEnd));
    saveScreen(QStringLiteral("panel-out.png"));
    say(QStringLiteral("the paused picture shows again in columns %1 to %2").arg(covered).arg(pictureEnd));
    return true;
}

int Walk::run()
{
    const bool walked = makeClips() && scrambleBatch() && checkOutputs() && copyFolders() && playFromPanel() &&
                        pausedPictureAfterThePanel();
    if (m_player != nullptr)
        m_player->close();
    if (m_tool != nullptr)
        m_tool->close();
    QApplication::processEvents();
    return walked ? 0 : 1;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString outputFolder = WalkLog::prepareWalk("toolwalk", argc, argv);
    if (outputFolder.isEmpty())
        return 2;
    // The skin the main window would set at start: the pink one, so that the marks in the skin's colour show.
    PublicData::getPublicData()->applySkin(QStringLiteral("pink"));
    // The player's sound goes to a file at about a sound card's pace.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(QDir(outputFolder).filePath(QStringLiteral("sound.raw"))));
    qputenv("SDL_DISKAUDIODELAY", "20");
    return Walk(outputFolder).run();
}
