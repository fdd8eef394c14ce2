#ifndef LESSONLISTFIXTURE_H
#define LESSONLISTFIXTURE_H

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QVariant>

#include "core/ProgramModule.h"
#include "core/PublicData.h"
#include "support/ProgramFolder.h"
#include "support/SmallBankCopy.h"
#include "video/ui/LessonPlayer.h"
#include "video/ui/VideoLessonData.h"
#include "video/ui/VideoTableWidgetCell.h"

// Lesson sizes are stored and shown in mebibytes.
constexpr qint64 kMiB = 1048576;

// What the lesson row, lesson list and video section tests share: a private copy
// of the small demo bank whose folder is also the data folder (lessons go to its
// VideoData), the lesson rows stored the way a row stores them, readings of a
// row, and the answers to the message boxes a row or the list opens.
// Header only: it serves the tests that link the video screens and the demo bank.
class LessonListFixture
{
public:
    static constexpr const char *kSkin = "41,157,216,255";
    static constexpr const char *kLight = "233,244,250,255";

    LessonListFixture()
    {
        // Lessons play in the lesson module of this build.
        ProgramModule::setFolder(ProgramFolder::builtModules());
        PublicData *shared = PublicData::getPublicData();
        shared->dbPath = m_bank.folder();
        shared->skinLightColor = QLatin1String(kLight);
    }
    ~LessonListFixture()
    {
        closePlayers();
        ProgramModule::setFolder(QString());
    }
    LessonListFixture(const LessonListFixture &) = delete;
    LessonListFixture &operator=(const LessonListFixture &) = delete;

    bool isOpen() const { return m_bank.isOpen(); }
    bool reopenReadOnly() { return m_bank.reopenReadOnly(); }
    QString folder() const { return m_bank.folder(); }
    // The folder of every lesson of that name, where earlier versions stored the files.
    QString lessonFolder(const QString &name) const { return m_bank.folder() + "/VideoData/" + name; }
    // The folder of lesson row `id` alone, where its downloads go.
    QString rowFolder(int id, const QString &name) const { return lessonFolder(name) + "/" + QString::number(id); }

    // Puts `bytes` (or a copy of the file `from`) where the lesson's download lands.
    bool placeLessonFile(const QString &name, const QByteArray &bytes, const QString &from = QString()) const
    {
        const QString path = lessonFolder(name) + "/" + name + ".mp4";
        if (!QDir().mkpath(lessonFolder(name)))
            return false;
        QFile::remove(path);
        if (!from.isEmpty())
            return QFile::copy(from, path);
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // Sets the stored state of lesson `id` as an earlier run left it.
    static bool storeLesson(int id, int choose, qint64 size, qint64 progress)
    {
        QSqlQuery query(SmallBankCopy::connection());
        query.prepare(QStringLiteral("update vCateList set choose = ?, VideoSize = ?, PlaybackProgress = ? "
                                     "where cateListId = ?"));
        for (const QVariant &value : QVariantList{choose, QString::number(size), QString::number(progress), id})
            query.addBindValue(value);
        return query.exec() && query.numRowsAffected() == 1;
    }

    // Gives lesson `id` the address its file is downloaded from.
    static bool storeLessonAddress(int id, const QString &url)
    {
        QSqlQuery query(SmallBankCopy::connection());
        query.prepare(QStringLiteral("update vCateList set VideoUrl = ? where cateListId = ?"));
        query.addBindValue(url);
        query.addBindValue(id);
        return query.exec() && query.numRowsAffected() == 1;
    }

    // "choose VideoSize PlaybackProgress" of lesson `id` as stored.
    static QString stored(int id)
    {
        QSqlQuery query(SmallBankCopy::connection());
        query.prepare(QStringLiteral("select choose, VideoSize, PlaybackProgress from vCateList where cateListId = ?"));
        query.addBindValue(id);
        if (!query.exec() || !query.next())
            return QStringLiteral("none");
        return QStringLiteral("%1 %2 %3")
            .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString());
    }
    // Lesson `id` stored as played (state 3) with the standard 3-second clip's duration and at least one second
    // watched.
    static bool storedAsPlayed(int id)
    {
        const QStringList values = stored(id).split(QLatin1Char(' '));
        return values.value(0) == QLatin1String("3") && values.value(1) == QLatin1String("3") &&
               values.value(2).toInt() >= 1;
    }
    static QString storedFolder(int id)
    {
        return SmallBankCopy::scalar(
                   QStringLiteral("select LocalVideoPath from vCateList where cateListId = %1").arg(id))
            .toString();
    }

    // A lesson record as the list page builds it, for lesson `name` served at `url`: from the bank,
    // so its state is stored first (a row takes what another copy stored since it read the bank).
    static VideoLessonData *lesson(int id, const QString &name, const QString &url, int choose = 0, qint64 size = 0,
                                   qint64 progress = 0)
    {
        QTest::qVerify(storeLesson(id, choose, size, progress), "storeLesson(id, choose, size, progress)",
                       "the lesson is in the bank", __FILE__, __LINE__);
        auto *record = new VideoLessonData;
        record->url = url;
        record->folder = name;
        record->title = name + QStringLiteral(".mp4");
        record->cateListId = id;
        record->choose = choose;
        record->videoSize = size;
        record->playbackProgress = progress;
        return record;
    }

    static QString status(const VideoTableWidgetCell *row)
    {
        return row->findChild<QLabel *>(QStringLiteral("label_loadtext"))->text();
    }
    static QPushButton *playButton(const VideoTableWidgetCell *row)
    {
        return row->findChild<QPushButton *>(QStringLiteral("pushButton_download"));
    }
    static QPushButton *againButton(const VideoTableWidgetCell *row)
    {
        return row->findChild<QPushButton *>(QStringLiteral("pushButton_downloadagain"));
    }
    static QProgressBar *bar(const VideoTableWidgetCell *row)
    {
        return row->findChild<QProgressBar *>(QStringLiteral("progressBar"));
    }
    // The image the row's download icon shows ("videodownloadover.png"), "" while it is animated.
    static QString downloadIcon(const VideoTableWidgetCell *row)
    {
        const auto *icon = row->findChild<QLabel *>(QStringLiteral("label_downloadicon"));
        if (icon->movie() != nullptr)
            return QString();
        return icon->styleSheet().section(QLatin1Char(')'), 0, 0).section(QLatin1Char('/'), -1);
    }

    // Answers the next message box that opens (modal, so it is answered from a timer)
    // and keeps its title and text.
    void answerMessageBoxes()
    {
        m_answer.reset(new QTimer);
        QObject::connect(m_answer.data(), &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes << box->windowTitle() + QLatin1Char(':') + box->text();
                box->accept();
            }
        });
        m_answer->start(20);
    }
    QStringList boxes;

    static QList<LessonPlayer *> players()
    {
        QList<LessonPlayer *> found;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *player = qobject_cast<LessonPlayer *>(window))
                found << player;
        }
        return found;
    }
    static void closePlayers()
    {
        for (LessonPlayer *player : players())
            player->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    SmallBankCopy m_bank;
    QScopedPointer<QTimer> m_answer;
};

#endif // LESSONLISTFIXTURE_H
