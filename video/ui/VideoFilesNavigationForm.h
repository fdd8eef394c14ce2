#ifndef VIDEOFILESNAVIGATIONFORM_H
#define VIDEOFILESNAVIGATIONFORM_H

#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QScopedPointer>
#include <QWidget>

#include "ReadAndWriteXml.h"

class FFmpegWidget;
class FilesThread;
class QMenu;
class QModelIndex;
class QTimeLine;
class QTreeWidgetItem;
class TreeCell;

namespace Ui
{
class VideoFilesNavigationForm;
}

// The player window's playlist of local video folders: a two-level tree of
// folders and their media files, stored in "config.xml" after every change.
// A double-click on a file row slides the panel out and then asks the player
// to play the file (sendPlayVideo); the button "视频加密" opens the
// scrambling tool.
//
// The host makes the panel its child, connects sendPlayVideo to its player,
// calls initData, places the panel at collapsedX() between its title bar and
// its control bar, then setHoverMax and hoverIn; after each resize it places
// it again at collapsedX() or, expanded, expandedX(). Both follow the host's
// width, so a maximized host needs nothing more.
//
// GUI thread. The panel owns its folder records, its scan thread (waited for
// at destruction) and its time lines. Folder row and record are tied by the
// record pointer the row carries, so a folder row without a record (its scan
// failed) never shifts the others.
class VideoFilesNavigationForm : public QWidget
{
    Q_OBJECT
public:
    explicit VideoFilesNavigationForm(QWidget *parent = nullptr);
    ~VideoFilesNavigationForm() override;

    // Lists "config.xml"; -1 (logged) when it cannot be read, the list then starts empty.
    int initData();
    // Slide distance: the panel's width less the 15 pixels that stay in view.
    void setHoverMax();
    void hoverIn();
    void hoverOut();
    bool isHoverIn() const { return m_expanded; }
    // The position sent with each play request.
    void setPlayPos(int pos) { m_startPos = pos; }
    int collapsedX() const;
    int expandedX() const;

    // What "添加视频" does with the chosen folder: a row for it, filled by a
    // scan, then stored. Refused while a scan runs.
    void addFolder(const QString &folder);
    // What "添加文件" does with the chosen files: each under the row of its
    // folder, made when missing, then stored.
    void addFiles(const QStringList &files);

signals:
    void sendPlayVideo(QFileInfo fileinfo, int pos);
    // At the end of every slide: false after sliding in, true after sliding out.
    void sendButtonHover(bool shown);

public slots:
    void SLOTTimerHoverIn(int value);
    void SLOTTimerHoverOut(int value);

private slots:
    void on_pushButton_hover_clicked();
    void on_pushButton_openvideofiles_clicked();
    void receiveFiles(const QFileInfo &fileinfo, int index);
    void receiveThread(int ret, const QString &debug);
    void on_treeWidget_clicked(const QModelIndex &index);
    void on_treeWidget_doubleClicked(const QModelIndex &index);
    void receiveDeleteCell(QTreeWidgetItem *currentItem);
    void on_pushButton_deletevideofile_clicked();
    void on_treeWidget_customContextMenuRequested(const QPoint &pos);
    void receiveTreeMenuAction();
    void on_pushButton_VideoEncrypt_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void initTimeLine();
    QTreeWidgetItem *addDirItem(const QString &name, DirAndFiles *record);
    TreeCell *addFileItem(QTreeWidgetItem *dirItem, const QFileInfo &info, int index);
    static DirAndFiles *recordOf(const QTreeWidgetItem *dirItem);
    void save();
    void openFolderOf(QTreeWidgetItem *item);
    // Moves the panel by whole steps until `frame` steps are made.
    void stepTo(int frame, int direction);
    void endSlide(int x, const char *what);

    const QScopedPointer<Ui::VideoFilesNavigationForm> m_ui;
    QTimeLine *m_timeLineIn = nullptr;
    QTimeLine *m_timeLineOut = nullptr;
    int m_hoverMax = 0;
    int m_frameCount = 3;
    int m_stepsDone = 0;
    bool m_expanded = false;
    bool m_hoverExpand = true;
    bool m_animating = false;
    QString m_chosenFolder;
    FilesThread *m_filesThread = nullptr;
    // From a scan's start until its end was received.
    bool m_scanning = false;
    ReadAndWriteXml m_xml;
    QList<DirAndFiles *> m_dirs;
    DirAndFiles *m_pendingRecord = nullptr;
    QTreeWidgetItem *m_pendingRow = nullptr;
    QPointer<TreeCell> m_currentCell;
    bool m_playPending = false;
    QPointer<QMenu> m_menu;
    QPointer<FFmpegWidget> m_tool;
    int m_startPos = 0;
};

#endif // VIDEOFILESNAVIGATIONFORM_H
