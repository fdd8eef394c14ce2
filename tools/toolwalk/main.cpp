// Puts two generated clips into the program folder's "需要加密的视频文件" (one in
// a sub-folder), stores that folder as EncryVideoDir, opens the scrambling tool
// as the playlist panel does and presses "批量加密" with a mouse click. When the
// batch has ended the window is saved as tool.png (and the screen as
// tool-screen.png). The walk fails when a row does not end "加密完成" or an
// output does not restore to its source's pictures. The input and output
// folders are copied into the output folder.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "core/PublicData.h"
#include "core/SecretSettings.h"
#include "tests/support/TestMedia.h"
#include "tools/lessontool/FrameDigest.h"
#include "tools/walkcommon/WalkLog.h"
#include "video/ui/FFmpegWidget.h"

namespace
{
const QString kInput = QStringLiteral("需要加密的视频文件");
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
    QTableWidget *table() const { return m_tool->findChild<QTableWidget *>(QStringLiteral("tableWidget")); }
    QString status() const { return m_tool->findChild<QLabel *>(QStringLiteral("label"))->text(); }

    QString m_outputFolder;
    TestMedia m_media;
    // Source clip of each output name.
    QMap<QString, QString> m_sources;
    FFmpegWidget *m_tool = nullptr;
};

bool Walk::makeClips()
{
    const QString first = m_media.clip(TestMedia::StandardClip);
    const QString second = m_media.clip(TestMedia::SolidRed);
    if (first.isEmpty() || second.isEmpty())
        return fail(QStringLiteral("ffmpeg could not make the clips: %1").arg(m_media.error()));
    QDir().mkpath(kInput + QStringLiteral("/第二章"));
    const QString firstCopy = kInput + QStringLiteral("/第一讲.mp4");
    const QString secondCopy = kInput + QStringLiteral("/第二章/第二讲.mp4");
    if (!QFile::copy(first, firstCopy) || !QFile::copy(second, secondCopy))
        return fail(QStringLiteral("the clips could not be copied into %1").arg(kInput));
    m_sources = {{QStringLiteral("第一讲.mp4"), firstCopy}, {QStringLiteral("第二讲.mp4"), secondCopy}};
    PublicData::writeConfig(QStringLiteral("EncryVideoDir"), QDir::current().absoluteFilePath(kInput));
    say(QStringLiteral("clips in %1, one in a sub-folder").arg(kInput));
    return true;
}

bool Walk::scrambleBatch()
{
    m_tool = new FFmpegWidget;
    m_tool->show();
    m_tool->initData();
    if (!waitFor([this] { return table()->rowCount() == 2; }))
        return fail(QStringLiteral("the tool lists %1 rows instead of 2").arg(table()->rowCount()));
    say(QStringLiteral("press 批量加密"));
    QTest::mouseClick(m_tool->findChild<QPushButton *>(QStringLiteral("pushButton_allencry")), Qt::LeftButton);
    if (!QTest::qWaitFor([this] { return status() == QStringLiteral("批量加密完成."); }, 60000))
        return fail(QStringLiteral("the batch did not end; the status line shows %1").arg(status()));
    save(m_tool, QStringLiteral("tool.png"));
    saveScreen(QStringLiteral("tool-screen.png"));
    for (int row = 0; row < table()->rowCount(); ++row) {
        if (table()->item(row, 1)->text() != QStringLiteral("加密完成"))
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
        QStringList expected;
        QStringList restored;
        QString error;
        if (!frameDigests(source.value(), false, amount, &expected, &error) ||
            !frameDigests(output, true, amount, &restored, &error))
            return fail(error);
        if (restored != expected)
            return fail(QStringLiteral("%1 does not restore to the pictures of %2").arg(output, source.value()));
        say(QStringLiteral("%1 restores to its %2 pictures").arg(output).arg(expected.size()));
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

int Walk::run()
{
    const bool walked = makeClips() && scrambleBatch() && checkOutputs() && copyFolders();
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
    return Walk(outputFolder).run();
}
