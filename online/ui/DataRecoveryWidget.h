#ifndef DATARECOVERYWIDGET_H
#define DATARECOVERYWIDGET_H

#include <QDialog>
#include <QNetworkReply>
#include <QPointer>
#include <QScopedPointer>
#include <QString>

#include <memory>

class DataToUiThreadClass;
class DownLoadQThread;
class PackageInstallTask;
namespace Platform
{
class FolderLock;
}

namespace Ui
{
class DataRecoveryWidget;
}

// Repairs the current subject's bank from a fresh copy of its package while keeping the
// learner's records: asks the web service for the package link (the partner edition has
// fixed packages), downloads the package into "DataRecovery", unpacks it there, brings in
// its new and changed pictures, and has a background task merge its bank into the open
// one. A finished repair ends in sendDataRecovery, on which the main window restarts.
//
// The bank changes only by the merge's last, atomic step, and the learner's backup
// BKMedicalDB.db is never touched: every failure and every abandoned run leaves both as
// they were, and ends in state 0 with "重新尝试" and the reason in the status line.
// Closing the dialog (its close button, the start button while a run goes on, Esc)
// abandons the run: a download stops and a merge is cancelled and waited for. Once the
// merge says it replaces the bank, the run is no longer offered for abandoning and the
// dialog stays until it ends; a stop that came just too late ends as a finished repair
// and says so.
//
// Frameless, modal, on top; deletes itself when closed. Owns its network helper and its
// merge worker. GUI thread only.
class DataRecoveryWidget : public QDialog
{
    Q_OBJECT
public:
    enum State { Idle = 0, Running = 1, Finishing = 2 };

    explicit DataRecoveryWidget(QWidget *parent = nullptr);
    ~DataRecoveryWidget() override;

    void setSkinColor(const QString &color);

    // The package link of the web service's reply: its "downlink" text with "install_"
    // turned into "installnew_"; empty when the reply is no object with such a text.
    static QString parseDownloadLink(const QByteArray &json);

signals:
    void sendDataRecovery();

public slots:
    // Esc and every close end here: the run in progress is abandoned first.
    void reject() override;

private slots:
    void on_pushButton_clicked();
    void on_pushButton_startdatarecovery_clicked();
    void receiveUpdateDataProgress(qlonglong current, qlonglong total);
    void receiveGetJsonFinish(QByteArray json);
    void receiveDownFileFinish(QString path);
    void receiveNetworkError(QNetworkReply::NetworkError code);
    void receiveCopyTable(int max, int value, QString text);
    void receiveSqliteClass(int result);

private:
    // Starts the link request; -1 when the bank's product settings cannot be read.
    int requestPackageLink();
    DownLoadQThread *network();
    // The fixed package of the partner edition for the current subject; empty for another subject.
    static QString partnerPackageUrl();
    // Empties and makes the working folder; false with the status shown.
    bool prepareWorkingFolder();
    // The package is unpacked in `unpacked`: its pictures come in, then its bank is merged.
    void mergeUnpacked(const QString &unpacked);
    void startMerge(const QString &referencePath);
    // Back to state 0 with "重新尝试"; the status line shows `status` unless it is null.
    void fail(const QString &status);
    // The bank is repaired: state 2 with "关闭", the working folder removed, sendDataRecovery.
    void finish(const QString &status);
    void setStatus(const QString &text);
    void setState(State state, const QString &buttonText);
    // Stops a running download and a running merge, which then report nothing. True when
    // the merge had already replaced the bank when it stopped.
    bool abandon();

    const QScopedPointer<Ui::DataRecoveryWidget> m_ui;
    DownLoadQThread *m_network = nullptr;
    // The unpacking under way, if any; it deletes itself when it ends.
    QPointer<PackageInstallTask> m_install;
    DataToUiThreadClass *m_worker = nullptr;
    State m_state = Idle;
    QString m_skinColor;
    const QString m_workFolder;
    QString m_databaseDir;
    // SqliteClass::dataVersion when the merge started.
    int m_versionBeforeMerge = -1;
    // From the merge's word that it replaces the bank until its end arrives.
    bool m_replacing = false;
    // The program folder, held from the first making of the working folder until the repair
    // hands that to its removal or the dialog goes: another copy's start then leaves it alone.
    std::unique_ptr<Platform::FolderLock> m_programHold;
    // The working folder, held shared from its making until the repair ends or fails, so that
    // another copy's repair, which would start by removing it, leaves it alone.
    std::unique_ptr<Platform::FolderLock> m_workHold;
};

#endif // DATARECOVERYWIDGET_H
