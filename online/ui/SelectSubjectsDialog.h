#ifndef SELECTSUBJECTSDIALOG_H
#define SELECTSUBJECTSDIALOG_H

#include "dialogs/FramelessDrag.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QNetworkReply>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVector>

class ChoiceDialog;
class DownLoadQThread;
class MyMessageBox;
class PackageInstallTask;
class QAbstractItemView;
class QTreeWidgetItem;
class SelectSubjectCell;
class SlicedBuilder;

namespace Ui
{
class SelectSubjectsDialog;
}

// The subject catalogue: loads the maker's catalogue into a tree of groups, sub-groups
// and subjects, searches it, downloads and installs a subject's package into "data",
// makes an installed subject current and deletes installed subjects. Installing or
// choosing a subject ends in sendCurrentDBPath, on which the main window switches over.
//
// Mode 0 waits for the learner; mode 1 (a start without a bank when Config.ini names a
// package) shrinks to a progress window and installs that package into "data" itself.
// One transfer at a time; a failed one ends there, and the next press starts afresh. A
// package is installed only through PackageUnpacker, off the window's thread
// (PackageInstallTask), so a bad one leaves every folder as it was and the current subject
// stays, and a large one leaves the window answering: the bar shows how far it is, and
// closing the dialog (asked first, as during the download) stops it. A download or install
// that ends while that question is open closes it: there is nothing left to give up.
//
// The tree's groups, areas and items are made at once, in time linear in the catalogue.
// The tree and the search table have row widgets only for the subjects in view and a page
// above and below it: they are made as areas open, a search lists its hits and the views
// scroll, and released (their state kept) when the view has moved on, so the number of row
// widgets stays that of a few pages, however many areas are open or subjects match; closing
// and scrolling stay quick. They are made in slices of the event loop (SlicedBuilder), so
// that a catalogue of thousands of subjects never stalls the window. Until its widget is
// made a row is an empty line of a row's height; group and area lines are as tall, so that
// opening an area costs in proportion to its rows, however many are open. The search reads
// the catalogue, not the rows made.
//
// From the keyboard: Esc closes an open word list, else the dialog as × does; Tab passes the
// tabs, the tree (Enter or Space opens a group), the search box and button, the rows' buttons
// and ×, each marked while it holds the keyboard, and a row's button that takes it comes into
// view. A list's rows are walked in the order it shows them, from its first row to its last,
// whatever rows the scrolls before had made.
//
// Modal, frameless, deleted on close. Owns its network helper, the rows of both lists,
// the exit confirmation and its notice box. GUI thread only.
class SelectSubjectsDialog : public QDialog
{
    Q_OBJECT
public:
    enum Mode { CatalogueMode = 0, PackageMode = 1 };

    explicit SelectSubjectsDialog(QWidget *parent = nullptr);
    ~SelectSubjectsDialog() override;

    void setSkinColor(const QString &color);
    // Called once after construction; url is the package of mode 1 and unused in mode 0.
    void start(const QString &url, int mode);

    // The catalogue's file name rule: the folder of a package link, "data/" and the link's
    // last part up to its first "."; empty when that part is no plain folder name.
    static QString subjectFolderOf(const QString &link);

signals:
    void sendCurrentDBPath(QString path);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void downloadFile(QString urlpath);
    void receiveDownFileFinish(QString path);
    void on_pushButton_exit_clicked();
    void updateDataReadProgress(qlonglong current, qlonglong total);
    void on_treeWidget_clicked(QModelIndex index);
    void on_pushButton_searchsubject_clicked();
    void receiveDeleteSubject(QString datapaht);
    void receiveChoiceDialogExitOk();
    void httpJsonFinished(QByteArray body);
    void receiveLocalSubject(int cellid, int LocalStatus, QString str);
    void receiveerror(QNetworkReply::NetworkError error);

private:
    // A subject of the catalogue that has a row; its position in m_subjects is the row's cellid.
    struct Subject
    {
        QString group;
        QString area;
        QString name;
        QString folder;
        QString link;
        // The local state (0 not installed, 1 installed, 2 current) read when its first row
        // is made, and what its last tree row showed once that is released; -1 until then.
        int state;
        QTreeWidgetItem *item;
    };

    DownLoadQThread *network();
    void buildTree(const QByteArray &body);
    // The state a new row of the subject shows: its tree row's, once that is made.
    int stateOf(int cellid);
    SelectSubjectCell *makeRow(int cellid);
    // Put into its line of the tree or of the search table. A tree row is made only while no
    // layout of the tree is due: right after a look-up of the tree, which runs any that is.
    SelectSubjectCell *makeTreeRow(QTreeWidgetItem *item);
    SelectSubjectCell *makeSearchRow(int hit);
    // Makes the rows that came into view and releases those far from it.
    void followTheView();
    void followTheSearchView();
    // The subject items in view and a page above and below it, top to bottom.
    QList<QTreeWidgetItem *> subjectItemsNearView() const;
    void releaseTreeRowsBesides(const QList<QTreeWidgetItem *> &near);
    // The first and the last row of the search table in view or a page above or below it;
    // last < first when the table is empty.
    QPair<int, int> searchRowsNearView() const;
    // One step of each list: false when nothing is left to make.
    bool makeNextTreeRow();
    bool makeNextSearchRow();
    // Starts the install off the window's thread; installEnded follows.
    void install(const QString &packagePath);
    void installEnded(const QString &folder, bool installed, const QString &errorText);
    // Back from a download that did not install: the flag cleared, the rows as they were.
    void endDownload();
    // The download and its install are over, whatever their outcome: the exit question closes.
    void leaveDownloading();
    // Stops a bar that moves to and fro for a transfer of unknown size, and shows `percent`.
    void stopProgressBar(int percent);
    // A row's button that takes the keyboard, by Tab as the list goes on, comes into view with
    // its mark; the rows after it are then made.
    void showRowWithKeyboard(QWidget *focus);
    // Where Tab (next) or Shift+Tab takes the keyboard; null where Qt's own order holds. The
    // rows of a list come right after the list, in the order it shows them, whichever of them
    // are made and whenever they were: the keyboard reaching a row not made makes it.
    QWidget *tabTarget(bool next);
    // The list (tree or search table) that holds `row` now; null for a row it has let go.
    QAbstractItemView *listOf(SelectSubjectCell *row) const;
    // The row before or after `row` in its list, in view; null at the list's end.
    SelectSubjectCell *rowBeside(SelectSubjectCell *row, bool next);
    // The first or the last row of a shown list, in view; null when it shows none.
    SelectSubjectCell *endRow(QAbstractItemView *list, bool first);
    // The row of a subject line or of a search table row, brought into view and made if need be.
    SelectSubjectCell *treeRowOf(QTreeWidgetItem *item);
    SelectSubjectCell *searchRowOf(int hit);
    // Whether the keyboard is on `row`: such a row is kept when the view moves away from it, so
    // that Tab goes on from where it is.
    bool holdsKeyboard(const SelectSubjectCell *row) const;
    void setRowButtonText(int cellid, const QString &text);
    void showNotice(const QString &message);

    Ui::SelectSubjectsDialog *ui;
    FramelessDrag m_drag;
    QString m_skinColor;
    // The form's title, shown again once the catalogue request has ended.
    QString m_title;
    DownLoadQThread *m_network = nullptr;
    // The install under way, if any; it deletes itself when it ends.
    QPointer<PackageInstallTask> m_install;
    int m_mode = CatalogueMode;
    // The catalogue row whose package downloads; -1 in mode 1.
    int m_downloadingCell = -1;
    bool m_downloading = false;
    QVector<Subject> m_subjects;
    // The Data/DBPath folder when the catalogue was read.
    QString m_currentFolder;
    // The tree's row of each subject, by cellid; null while it has none.
    QVector<SelectSubjectCell *> m_rows;
    // The cellids that have a tree row now.
    QSet<int> m_treeRowCells;
    // The cellid of each row of the search table, and the row widgets it has now by table row.
    QVector<int> m_searchHits;
    QMap<int, SelectSubjectCell *> m_searchRows;
    SlicedBuilder *m_treeRowsBuilder;
    SlicedBuilder *m_searchRowsBuilder;
    ChoiceDialog *m_exitDialog = nullptr;
    MyMessageBox *m_notice = nullptr;
};

#endif // SELECTSUBJECTSDIALOG_H
