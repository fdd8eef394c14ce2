#include "ConfigDialog.h"
#include "ui_ConfigDialog.h"

#include "core/FailureLog.h"
#include "core/PublicData.h"
#include "db/BankFileTask.h"
#include "db/SaveFailureCause.h"
#include "db/SqliteClass.h"
#include "dialogs/ChoiceDialog.h"
#include "dialogs/FramelessDrag.h"
#include "dialogs/TranslucentLook.h"
#include "dialogs/WindowPlacement.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QTimer>

namespace
{
const char kBackupFileName[] = "BKMedicalDB.db";
const int kRestoreProgressSteps = 1000;
// While the restore waits for another program the bar moves a step a second, round and round:
// enough to show that the wait goes on, where an endless animation would keep the window's
// thread busy for minutes.
const int kWaitingBarSteps = 10;
const int kWaitingBarStepMs = 1000;

// When the backup was written. Many file systems keep no creation time; the last
// change is the same moment for a file that is only ever replaced whole.
QString backupTimeText(const QFileInfo &backup)
{
    const QDateTime born = backup.birthTime();
    return (born.isValid() ? born : backup.lastModified()).toString(Qt::TextDate);
}
} // namespace

ConfigDialog::ConfigDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::ConfigDialog)
    , m_waitingBar(new QTimer(this))
{
    m_ui->setupUi(this);
    FramelessDrag::attach(this);
    TranslucentLook::applyTo(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    setModal(true);

    m_ui->progressBar_restore->hide();
    m_ui->pushButton_stopWaiting->hide();
    m_waitingBar->setObjectName(QStringLiteral("waitingBarTimer"));
    m_waitingBar->setInterval(kWaitingBarStepMs);
    connect(m_waitingBar, &QTimer::timeout, this, [this] {
        QProgressBar *bar = m_ui->progressBar_restore;
        bar->setValue((bar->value() + 1) % (kWaitingBarSteps + 1));
    });
    const QFileInfo backup(backupPath());
    m_ui->label_text->setText(backup.exists() ? backup.lastModified().toString(Qt::TextDate)
                                              : QStringLiteral("您还未备份数据库"));
}

ConfigDialog::~ConfigDialog()
{
    // Only the program's end takes the dialog away during a restore: it ends unheard.
    if (m_restore)
        m_restore->stop();
}

void ConfigDialog::setSkinColor(const QString &color)
{
    m_skinColor = color;
    m_ui->progressBar_restore->setStyleSheet(PublicData::getProgressBarStyle(color));
    m_ui->pushButton_stopWaiting->setStyleSheet(PublicData::getConfirmButtonStyle(color));
}

void ConfigDialog::reject()
{
    // Nothing is changed yet while the restore waits: leaving means not waiting any more.
    if (m_waitingForBank) {
        stopWaitingForBank();
        return;
    }
    if (restoreRunning()) {
        m_ui->label_text->setText(QStringLiteral("正在还原题库,还原完成后才能关闭."));
        return;
    }
    QDialog::reject();
}

QString ConfigDialog::backupPath()
{
    return QDir(SqliteClass::instance()->getDatabaseDir()).filePath(QLatin1String(kBackupFileName));
}

void ConfigDialog::on_pushButton_databk_clicked()
{
    if (restoreRunning())
        return;
    SqliteClass *sqlite = SqliteClass::instance();
    if (sqlite->backupDatabase(backupPath()) != 0) {
        showFailure(QStringLiteral("备份失败!"), QStringLiteral("备份失败"));
        return;
    }
    m_ui->label_text->setText(
        QStringLiteral("%1 %2").arg(QStringLiteral("您已备份成功!"), backupTimeText(QFileInfo(backupPath()))));
}

void ConfigDialog::on_pushButton_Reduction_clicked()
{
    if (restoreRunning())
        return;
    const QFileInfo backup(backupPath());
    if (!backup.exists()) {
        m_ui->label_text->setText(QStringLiteral("您还没有备份文件"));
        return;
    }
    m_backupTime = backup.lastModified().toString(Qt::TextDate);
    if (!m_confirm) {
        m_confirm.reset(new ChoiceDialog);
        m_confirm->setObjectName(QStringLiteral("restoreConfirmDialog"));
        connect(m_confirm.data(), &ChoiceDialog::sendOk, this, &ConfigDialog::receiveChoiceDialog);
        // A restore replaces what was learnt since the backup: a stray Enter must not do it.
        m_confirm->setCancelAsDefault();
    }
    m_confirm->setSkinColor(m_skinColor);
    m_confirm->setTitle(QStringLiteral("提示"));
    m_confirm->setMessage(QStringLiteral("您确定要把备份还原吗？"));
    WindowPlacement::centreOn(m_confirm.data(), this);
    m_confirm->show();
    m_confirm->raise();
}

void ConfigDialog::receiveChoiceDialog()
{
    if (restoreRunning())
        return;
    m_restore = BankFileTask::restore(backupPath());
    connect(m_restore, &BankFileTask::progress, this, &ConfigDialog::showRestoreStep);
    connect(m_restore, &BankFileTask::finished, this, &ConfigDialog::restoreEnded);
    showRestoreStep(int(SqliteClass::RestoreStep::CopyingBackup), 0, 0);
    m_ui->progressBar_restore->show();
}

void ConfigDialog::showRestoreStep(int step, qint64 doneBytes, qint64 totalBytes)
{
    QProgressBar *bar = m_ui->progressBar_restore;
    const auto at = SqliteClass::RestoreStep(step);
    showWaitingForBank(at == SqliteClass::RestoreStep::WaitingForBank);
    switch (at) {
    case SqliteClass::RestoreStep::WaitingForBank:
        // Nothing is copied until the other program lets go, and nobody knows when it will:
        // the restore waits for as long as it takes, unless the learner stops it.
        bar->setRange(0, kWaitingBarSteps);
        bar->setValue(0);
        m_waitingBar->start();
        m_ui->label_text->setText(QStringLiteral("题库正被其他程序占用,等它放开后开始还原."));
        break;
    case SqliteClass::RestoreStep::CopyingBackup:
        // Scaled, so that a bank beyond the range of int still shows its share.
        bar->setRange(0, kRestoreProgressSteps);
        bar->setValue(totalBytes > 0 ? int(doneBytes * kRestoreProgressSteps / totalBytes) : 0);
        m_ui->label_text->setText(QStringLiteral("正在复制备份文件.%1").arg(bar->text()));
        break;
    case SqliteClass::RestoreStep::CheckingCopy:
        // The engine's check says nothing of how far it got: the bar keeps moving instead.
        bar->setRange(0, 0);
        m_ui->label_text->setText(QStringLiteral("正在检查备份文件,请稍候."));
        break;
    case SqliteClass::RestoreStep::ReplacingBank:
        bar->setRange(0, 0);
        m_ui->label_text->setText(QStringLiteral("正在替换题库,请稍候."));
        break;
    }
}

void ConfigDialog::showWaitingForBank(bool waiting)
{
    m_waitingForBank = waiting;
    if (!waiting)
        m_waitingBar->stop();
    m_ui->pushButton_stopWaiting->setVisible(waiting);
    m_ui->pushButton_stopWaiting->setEnabled(waiting);
    blockOtherWindows(!waiting);
}

void ConfigDialog::blockOtherWindows(bool block)
{
    // Nothing is changed while the restore only waits, and the wait may last minutes: the main
    // window stays usable meanwhile, above all its close, which ends the wait with the program.
    // Once the restore changes the bank the dialog holds every other window again. Qt takes a
    // window's modality only as it is shown.
    const Qt::WindowModality wanted = block ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() == wanted)
        return;
    const bool shown = isVisible();
    if (shown)
        hide();
    setWindowModality(wanted);
    if (shown) {
        show();
        raise();
        // The learner's keys (Esc stops the wait) still go to the dialog.
        activateWindow();
    }
}

void ConfigDialog::stopWaitingForBank()
{
    // The restore may take the bank before it hears this; what it does then is told as it ends.
    if (m_restore)
        m_restore->stopWaiting();
    m_ui->pushButton_stopWaiting->setEnabled(false);
}

void ConfigDialog::on_pushButton_stopWaiting_clicked()
{
    stopWaitingForBank();
}

void ConfigDialog::restoreEnded(int result, const QString &refusal)
{
    // The task goes by itself; the dialog takes requests again from now on.
    m_restore = nullptr;
    m_ui->progressBar_restore->hide();
    showWaitingForBank(false);
    if (result == SqliteClass::RestoreWaitStopped) {
        m_ui->label_text->setText(QStringLiteral("还原没有进行:已停止等待,题库没有改动."));
        return;
    }
    if (result != 0) {
        showFailure(QStringLiteral("还原失败"), QStringLiteral("还原失败"), refusal);
        return;
    }
    m_ui->label_text->setText(QStringLiteral("还原:%1文件成功.").arg(m_backupTime));
    emit restored();
}

void ConfigDialog::showFailure(const QString &plainText, const QString &failed, const QString &refusal)
{
    const QString error = SqliteClass::instance()->lastError();
    FailureLog::write(error);
    if (!refusal.isEmpty()) {
        m_ui->label_text->setText(QStringLiteral("%1:%2").arg(failed, refusal));
        return;
    }
    const QString cause = SaveFailureCause::namedIn(error);
    m_ui->label_text->setText(cause.isEmpty() ? plainText : QStringLiteral("%1:%2.").arg(failed, cause));
}

void ConfigDialog::on_pushButton_clicked()
{
    close();
}
