#include "ClearQuestionsRecord.h"

#include "ui_ClearQuestionsRecord.h"

#include "dialogs/CancelFirst.h"
#include "dialogs/FramelessDrag.h"
#include "dialogs/SaveFailureNotice.h"
#include "dialogs/TranslucentLook.h"

#include <QCloseEvent>

#include "core/FailureLog.h"
#include "core/PublicData.h"
#include "db/DataToUiThreadClass.h"

namespace
{
// The task code of the background query thread that clears a category's records.
constexpr int kClearTask = 20;
} // namespace

ClearQuestionsRecord::ClearQuestionsRecord(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ClearQuestionsRecord)
{
    ui->setupUi(this);
    FramelessDrag::attach(this);
    setAttribute(Qt::WA_DeleteOnClose);
    TranslucentLook::applyTo(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    ui->label_message->setWordWrap(true);
    // Cleared answers, favourites and notes cannot be brought back: a stray Enter must not clear them.
    CancelFirst::applyTo(ui->pushButton_save_2);
    ui->progressBar->hide();
    ui->label_tishi->hide();
}

ClearQuestionsRecord::~ClearQuestionsRecord()
{
    if (m_worker) {
        // The dialog refuses to close while a clear runs; this covers a destruction by other hands.
        m_worker->wait();
        delete m_worker;
    }
    delete ui;
}

void ClearQuestionsRecord::setSkinColor(const QString &colour)
{
    const QString buttonStyle =
        QStringLiteral("QPushButton{border-image: none;border-radius:5px;font: 14pt \"微软雅黑\";color: rgb(255, 255, "
                       "255);background-color: rgb(%1);}QPushButton:hover{background-color: rgb(%2);}")
            .arg(colour, PublicData::getHoverColor(colour));
    ui->pushButton_save->setStyleSheet(buttonStyle);
    ui->pushButton_save_2->setStyleSheet(buttonStyle);
    ui->progressBar->setStyleSheet(
        QStringLiteral("QProgressBar{border:none;border-image: none;background-color: rgb(230, 230, "
                       "230);border-radius:7px;text-align:center;min-height:15px;}QProgressBar::chunk "
                       "{background-color: rgb(%1);border-radius:7px;}")
            .arg(colour));
}

void ClearQuestionsRecord::setTitle(const QString &text)
{
    ui->label_title->setText(text);
}

void ClearQuestionsRecord::setMessage(const QString &text)
{
    ui->label_message->setText(text);
}

void ClearQuestionsRecord::setClearing(bool clearing)
{
    m_clearing = clearing;
    ui->pushButton_save->setEnabled(!clearing);
    ui->pushButton_save_2->setEnabled(!clearing);
    ui->pushButton_exit->setEnabled(!clearing);
}

void ClearQuestionsRecord::on_pushButton_save_clicked()
{
    // A second confirmation while a clear runs would start nothing but a race.
    if (m_clearing)
        return;
    const bool answers = ui->checkBox_question->isChecked();
    const bool favourites = ui->checkBox_fav->isChecked();
    const bool notes = ui->checkBox_note->isChecked();
    if (!answers && !favourites && !notes) {
        ui->label_tishi->setText(QStringLiteral("您未选择要清除的项!"));
        ui->label_tishi->show();
        return;
    }
    ui->label_tishi->hide();
    ui->progressBar->show();

    if (!m_worker) {
        m_worker = new DataToUiThreadClass();
        connect(m_worker, &DataToUiThreadClass::sendSqliteClass, this, &ClearQuestionsRecord::recieveSqliteClass);
        // The worker relays the database's progress of its own clear only, so a clear
        // running elsewhere never moves this bar.
        connect(m_worker, &DataToUiThreadClass::sendClearQuestions, this, &ClearQuestionsRecord::receiveClearQuestions);
    }
    const QString choice = QStringLiteral("%1,%2,%3").arg(int(answers)).arg(int(favourites)).arg(int(notes));
    m_worker->setClearTask(kClearTask, m_cateId, choice);
    setClearing(true);
    m_worker->start(QThread::InheritPriority);
}

void ClearQuestionsRecord::receiveClearQuestions(int max, int value)
{
    ui->progressBar->setRange(0, max);
    ui->progressBar->setValue(value);
}

void ClearQuestionsRecord::recieveSqliteClass(int ret)
{
    m_worker->wait();
    setClearing(false);
    if (ret == -1) {
        // The worker's own failure text: the database's last error may by now be another thread's.
        // The dialog stays open and says it in its own line, which is the notice of this save.
        const QString error = m_worker->lastError();
        FailureLog::write(error);
        ui->label_tishi->setText(SaveFailureNotice::message(SaveFailureNotice::Clearing, error));
        ui->progressBar->hide();
        ui->label_tishi->show();
        return;
    }
    close();
}

void ClearQuestionsRecord::on_pushButton_save_2_clicked()
{
    close();
}

void ClearQuestionsRecord::on_pushButton_exit_clicked()
{
    close();
}

void ClearQuestionsRecord::reject()
{
    close();
}

void ClearQuestionsRecord::closeEvent(QCloseEvent *event)
{
    if (m_clearing) {
        event->ignore();
        return;
    }
    emit sendUpdateClear();
    event->accept();
}
