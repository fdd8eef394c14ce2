#ifndef VIDEOFILESUI_H
#define VIDEOFILESUI_H

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

class LessonPlayer;
class VideoTableWidgetCell;

namespace Ui
{
class VideoFilesUi;
}

// The rows made for one category of the lesson tree, in lesson order.
struct VideoCategoryCells
{
    QList<VideoTableWidgetCell *> cells;
    int categoryRow = 0;
};

// The lesson list of the video section: the top-level lesson categories on the
// left, the lessons of the chosen category on the right, one row each. Rows are
// made the first time their category is shown and kept (their downloads go on
// while another category is shown). One lesson plays at a time, in a player
// window of its own; when the player closes, its played time goes back to the
// row that started it, whatever category is shown by then.
//
// Owns the rows of every category shown so far and the player window (a
// top-level window, deleted once its read-outs are taken), which comes from the lesson
// module the first time a lesson plays. GUI thread only.
class VideoFilesUi : public QWidget
{
    Q_OBJECT
public:
    explicit VideoFilesUi(QWidget *parent = nullptr);
    ~VideoFilesUi() override;

    // Reads the category tree and shows the lessons of the first category. A tree or lessons
    // the bank did not give say why in their place, and are read again when the list is
    // shown next or readAgainIfUnread is called.
    void initData();
    // Reads again the tree or the shown category's lessons that the bank did not give.
    void readAgainIfUnread();
    void setSkinColor(const QString &color);
    // Stores the played time of a lesson open in the player and closes the
    // player; nothing when no lesson plays.
    void closePlayer();

public slots:
    void on_treeWidget_clicked(const QModelIndex &index);
    // type 0 plays `fileName` for row `index` of the shown category, 1 stops the lesson that plays.
    void receivePlayVideo(int index, int type, QString fileName);
    void receiveVideoWidgetClose(int tag);
    void on_pushButton_batchdownload_clicked();
    void on_checkBox_all_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showLessons(int row);
    // Hands the player's read-outs to the row that played and lets the player go;
    // a window that is closing itself is deleted once its close is over.
    void closeVideoWidget(bool windowClosing);
    void clearData();
    QList<VideoTableWidgetCell *> shownCells() const;

    const QScopedPointer<Ui::VideoFilesUi> ui;
    QPointer<LessonPlayer> videoWidget;
    QList<VideoCategoryCells> cellCache;
    bool isPlaying = false;
    int playRow = 0;
    // The entry shown now, and the one that was shown when the lesson that plays was started.
    int cacheIndex = 0;
    int playCacheIndex = 0;
    bool isClosed = false;
    QString skinColor;
    bool categoriesRead = false;
    // The category row whose lessons the bank did not give when last chosen, or -1.
    int unreadLessonsRow = -1;
    // The list was hidden while it said that it was not read.
    bool readAgainAtShow = false;
};

#endif // VIDEOFILESUI_H
