#include "FeedBaceDialog.h"
#include "ui_FeedBaceDialog.h"

#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "db/SqliteClass.h"
#include "dialogs/FramelessDrag.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/TranslucentLook.h"
#include "dialogs/WindowPlacement.h"
#include "online/WebServiceClient.h"

#include <QDateTime>
#include <QRegExpValidator>

namespace
{
const char kFeedbackLogType[] = "002";
const char kErrorReportLogType[] = "003";
const char kSubmitted[] = "提交成功";
const char kStoreFailed[] = "提交失败,请稍后重试.";
const char kEmptyMessage[] = "输入的信息不能为空";
const char kEmptyTelephone[] = "联系方式不能为空";
const char kErrorReportTitle[] = "题目纠错";
const char kButtonStyle[] = "QPushButton{border-image: none;border-radius:5px;font: 10pt \"微软雅黑\";color: rgb(255, "
                            "255, 255);background-color: rgb(%1);}QPushButton:hover{background-color: rgb(%2);}";
} // namespace

FeedBaceDialog::FeedBaceDialog(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::FeedBaceDialog)
    , m_messageBox(new MyMessageBox)
{
    m_ui->setupUi(this);
    TranslucentLook::applyTo(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    FramelessDrag::attach(this);

    m_ui->lineEdit_userphonenumber->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^[0-9]*[1-9][0-9]*$"), Qt::CaseSensitive), this));
    // Digits only, as the validator lets through; anything else in the settings file is not a number.
    const QString telephone = PublicData::readConfig(PublicIniData::instance()->userTel);
    int position = 0;
    QString checked = telephone;
    if (m_ui->lineEdit_userphonenumber->validator()->validate(checked, position) == QValidator::Acceptable)
        m_ui->lineEdit_userphonenumber->setText(telephone);

    connect(m_messageBox.data(), &QDialog::finished, this, [this] {
        if (m_closeAfterNotice)
            close();
    });
}

FeedBaceDialog::~FeedBaceDialog() = default;

void FeedBaceDialog::setFeedbackType(int type)
{
    m_kind = type;
    if (type != QuestionError)
        return;
    const QString title = QString::fromUtf8(kErrorReportTitle);
    setWindowTitle(title);
    m_ui->label_title->setText(
        QStringLiteral(
            "<html><head/><body><p><span style=\" font-size:14pt; font-weight:600;\">%1</span></p></body></html>")
            .arg(title));
}

void FeedBaceDialog::setQuestionInfo(int conType, int queId, const QString &queText)
{
    m_conType = conType;
    m_queId = queId;
    m_queText = queText;
}

void FeedBaceDialog::setSkinColor(const QString &color)
{
    m_skinColor = color;
    m_messageBox->setSkinColor(color);
    const QString style = QString::fromUtf8(kButtonStyle).arg(color, PublicData::getHoverColor(color));
    m_ui->pushButton_cancel->setStyleSheet(style);
    m_ui->pushButton_submit->setStyleSheet(style);
    m_ui->pushButton_clear->setStyleSheet(style);
}

void FeedBaceDialog::on_pushButton_clear_clicked()
{
    m_ui->textEdit->clear();
}

void FeedBaceDialog::on_pushButton_cancel_clicked()
{
    close();
}

void FeedBaceDialog::on_pushButton_exit_clicked()
{
    close();
}

void FeedBaceDialog::on_pushButton_submit_clicked()
{
    const QString text = m_ui->textEdit->toPlainText();
    if (text.isEmpty()) {
        notify(QString::fromUtf8(kEmptyMessage), false);
        return;
    }
    const QString telephone = m_ui->lineEdit_userphonenumber->text();
    if (telephone.isEmpty()) {
        notify(QString::fromUtf8(kEmptyTelephone), false);
        return;
    }
    if (m_kind != Feedback && m_kind != QuestionError)
        return;
    if (!m_client) {
        m_client = new WebServiceClient(this);
        connect(m_client, &LoginBaseClass::sendoffline, this, &FeedBaceDialog::receiveOFFLine);
        connect(m_client, &LoginBaseClass::sendUserFinish, this, &FeedBaceDialog::receiveUserFinish);
        // One press, one request: Submit waits for the outcome of the one before.
        connect(m_client, &LoginBaseClass::sendRequestEnded, m_ui->pushButton_submit,
                [button = m_ui->pushButton_submit] { button->setEnabled(true); });
    }
    m_reportText = text;
    m_submitTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The client sends the user's number as the settings hold it.
    PublicData::writeConfig(PublicIniData::instance()->userTel, telephone);
    m_ui->pushButton_submit->setEnabled(false);
    const int started = m_kind == Feedback ? m_client->submitFeedback(m_reportText, m_submitTime)
                                           : m_client->submitQuestionError(m_reportText, m_conType, m_queId, m_queText);
    if (started != 0)
        m_ui->pushButton_submit->setEnabled(true);
}

void FeedBaceDialog::receiveUserFinish(int ret, QString msg, QString)
{
    if (ret == 0)
        notify(QString::fromUtf8(kSubmitted), true);
    else if (ret == 1)
        notify(msg, false);
}

void FeedBaceDialog::receiveOFFLine()
{
    SqliteClass *database = SqliteClass::instance();
    const int stored =
        m_kind == Feedback
            ? database->insertFeedbackLog(m_reportText, QString::fromLatin1(kFeedbackLogType), m_submitTime)
            : database->insertErrorReportLog(m_reportText, QString::fromLatin1(kErrorReportLogType), m_conType, m_queId,
                                             m_queText);
    if (stored != 0) {
        // Nothing was sent and nothing kept: the learner keeps the text for another try.
        notify(QString::fromUtf8(kStoreFailed), false);
        return;
    }
    notify(QString::fromUtf8(kSubmitted), true);
}

void FeedBaceDialog::notify(const QString &text, bool closeAfter)
{
    m_closeAfterNotice = closeAfter;
    m_messageBox->setMessage(text);
    WindowPlacement::centreOn(m_messageBox.data(), this);
    m_messageBox->show();
    m_messageBox->raise();
}
