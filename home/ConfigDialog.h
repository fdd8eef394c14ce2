#ifndef CONFIGDIALOG_H
#define CONFIGDIALOG_H

#include <QDialog>
#include <QPointer>
#include <QScopedPointer>
#include <QString>

class BankFileTask;
class ChoiceDialog;
class QTimer;

namespace Ui
{
class ConfigDialog;
}

// The learner's one backup of the current subject's bank: BKMedicalDB.db beside
// MedicalDB.db. A backup replaces it only once the new copy is whole; a restore,
// after a confirmation, puts it back in place of the open bank once a copy of it
// is checked whole, and the connection opens it without a restart. The restore runs
// off the window's thread (BankFileTask): the progress bar and the status line show
// how far it got, and until it ends neither button starts anything and the dialog does
// not close. While another program holds the bank the restore waits for it, however
// long, with 停止等待 (or Esc, or the close button) to stop waiting: the restore is then
// not done and the status line says that nothing changed. The dialog leaves the other
// windows usable while the restore only waits, so that the main window's close is
// heard. Its success is told once the restored bank is open. Every outcome shows in
// the status line, a refusal with its reason, which is logged. Frameless, on top,
// modal but while the restore waits; deletes itself when closed.
// Owns its confirmation dialog, made on the first restore request. GUI thread only.
class ConfigDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ConfigDialog(QWidget *parent = nullptr);
    ~ConfigDialog() override;

    // While a restore waits for another program, Esc and the close button stop the wait;
    // once it copies, they leave the dialog open and say why.
    void reject() override;

    // Passed on to the confirmation dialog.
    void setSkinColor(const QString &color);

    // The backup's file in the folder of the open bank.
    static QString backupPath();

signals:
    // The backup's content is now the open bank's: what pages show of it is stale.
    void restored();

private slots:
    void receiveChoiceDialog();
    void on_pushButton_databk_clicked();
    void on_pushButton_Reduction_clicked();
    void on_pushButton_clicked();
    void on_pushButton_stopWaiting_clicked();

private:
    // The last error goes to the log; the learner reads `failed` with the words of a refusal,
    // else with the cause the error names, or `plainText` when it names none.
    void showFailure(const QString &plainText, const QString &failed, const QString &refusal = QString());
    void showRestoreStep(int step, qint64 doneBytes, qint64 totalBytes);
    void restoreEnded(int result, const QString &refusal);
    void showWaitingForBank(bool waiting);
    void blockOtherWindows(bool block);
    void stopWaitingForBank();
    bool restoreRunning() const { return !m_restore.isNull(); }

    const QScopedPointer<Ui::ConfigDialog> m_ui;
    QScopedPointer<ChoiceDialog> m_confirm;
    // The backup's time as the restore request found it, for the success text.
    QString m_backupTime;
    QString m_skinColor;
    // The restore under way, if any; it deletes itself when it ends.
    QPointer<BankFileTask> m_restore;
    // The restore waits for another program to let go of the bank; nothing is changed yet.
    bool m_waitingForBank = false;
    // Steps the bar while the restore waits.
    QTimer *const m_waitingBar;
};

#endif // CONFIGDIALOG_H
