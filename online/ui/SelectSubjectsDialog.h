#ifndef SELECTSUBJECTSDIALOG_H
#define SELECTSUBJECTSDIALOG_H

#include "dialogs/FramelessDrag.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QNetworkReply>
#include <QString>

class ChoiceDialog;
class DownLoadQThread;
class MyMessageBox;
class SelectSubjectCell;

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
// package is installed only through PackageUnpacker, so a bad one leaves every folder as
// it was and the current subject stays.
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
    DownLoadQThread *network();
    void buildTree(const QByteArray &body);
    SelectSubjectCell *makeRow();
    // The row's local state: 0 not installed, 1 installed, 2 the current subject.
    static int localStateOf(const QString &folder);
    void install(const QString &packagePath);
    // Back from a download that did not install: the flag cleared, the rows as they were.
    void endDownload();
    void setRowButtonText(int cellid, const QString &text);
    void showNotice(const QString &message);

    Ui::SelectSubjectsDialog *ui;
    FramelessDrag m_drag;
    QString m_skinColor;
    DownLoadQThread *m_network = nullptr;
    int m_mode = CatalogueMode;
    // The catalogue row whose package downloads; -1 in mode 1.
    int m_downloadingCell = -1;
    bool m_downloading = false;
    QList<SelectSubjectCell *> m_rows;
    QList<SelectSubjectCell *> m_searchRows;
    ChoiceDialog *m_exitDialog = nullptr;
    MyMessageBox *m_notice = nullptr;
};

#endif // SELECTSUBJECTSDIALOG_H
