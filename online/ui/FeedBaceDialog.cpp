#include "FeedBaceDialog.h"
#include "ui_FeedBaceDialog.h"

#include "core/FailureLog.h"
#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "db/SaveFailureCause.h"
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
// With a cause the learner can act on, such as a full disk.
const char kStoreFailedBecause[] = "提交失败:%1,请稍后重试.";
const char kEmptyMessage[] = "输入的信息不能为空";
const char kEmptyTelephone[] = "联系方式不能为空";
const char kErrorReportTitle[] = "题目纠错";
// A service's text is shown cut to this many characters, broken at least every kLongestRun.
const int kReadableChars = 200;
const int kLongestRun = 30;
// A disabled button (Submit while its request waits) is grey, not drawn as one to press.
const char kButtonStyle[] = "QPushButton{border-image: none;border-radius:5px;font: 10pt \"微软雅黑\";color: rgb(255, "
                            "255, 255);background-color: rgb(%1);}QPushButton:hover{background-color: rgb(%2);}"
                            "QPushButton:disabled{color: rgb(245, 245, 245);background-color: rgb(190, 190, 190);}";

// The service's text as a learner reads it in a box of normal size: its beginning, with a
// break opportunity (an invisible zero-width space) in every long run without one, which the
// box's word wrap would otherwise lay out on one line however wide.
QString readable(const QString &text)
{
    QString shown = text.left(kReadableChars);
    if (!shown.isEmpty() && shown.at(shown.size() - 1).isHighSurrogate())
        shown.chop(1);
    if (shown.size() < text.size())
        shown += QChar(0x2026);
    QString wrapped;
    int run = 0;
    for (const QChar c : qAsConst(shown)) {
        wrapped += c;
        run = c.isSpace() ? 0 : run + 1;
        if (run >= kLongestRun && !c.isHighSurrogate()) {
            wrapped += QChar(0x200B);
            run = 0;
        }
    }
    return wrapped;
}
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

    // Typed digits in black through the palette: a style-sheet colour would paint the
    // placeholder in the same black, as if a number had been typed.
    QPalette telephonePalette = m_ui->lineEdit_userphonenumber->palette();
    telephonePalette.setColor(QPalette::Text, Qt::black);
    m_ui->lineEdit_userphonenumber->setPalette(telephonePalette);
    // The learner starts on the message, not on the window's close button.
    m_ui->pushButton_exit->setFocusPolicy(Qt::NoFocus);
    m_ui->textEdit->setFocus(Qt::OtherFocusReason);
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

FeedBaceDialog::~FeedBaceDialog()
{
    // Closing abandons a pending request with the client; what the learner wrote is kept for
    // a later start, as when the service cannot be reached.
    if (m_requestPending)
        keepInOutbox();
}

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
        connect(m_client, &LoginBaseClass::sendRequestEnded, this, [this] {
            m_requestPending = false;
            m_ui->pushButton_submit->setEnabled(true);
        });
    }
    m_reportText = text;
    m_submitTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The client sends the user's number as the settings hold it.
    PublicData::writeConfig(PublicIniData::instance()->userTel, telephone);
    m_ui->pushButton_submit->setEnabled(false);
    m_requestPending = true;
    const int started = m_kind == Feedback ? m_client->submitFeedback(m_reportText, m_submitTime)
                                           : m_client->submitQuestionError(m_reportText, m_conType, m_queId, m_queText);
    if (started != 0) {
        m_requestPending = false;
        m_ui->pushButton_submit->setEnabled(true);
    }
}

void FeedBaceDialog::receiveUserFinish(int ret, QString msg, QString)
{
    if (ret == 0)
        notify(QString::fromUtf8(kSubmitted), true);
    else if (ret == 1)
        notify(readable(msg), false);
}

bool FeedBaceDialog::keepInOutbox()
{
    SqliteClass *database = SqliteClass::instance();
    const int stored =
        m_kind == Feedback
            ? database->insertFeedbackLog(m_reportText, QString::fromLatin1(kFeedbackLogType), m_submitTime)
            : database->insertErrorReportLog(m_reportText, QString::fromLatin1(kErrorReportLogType), m_conType, m_queId,
                                             m_queText);
    if (stored != 0)
        FailureLog::write(database->lastError());
    return stored == 0;
}

void FeedBaceDialog::receiveOFFLine()
{
    if (!keepInOutbox()) {
        // Nothing was sent and nothing kept: the learner keeps the text for another try.
        const QString cause = SaveFailureCause::ofEngineTextIfKnown(SqliteClass::instance()->lastError());
        notify(cause.isEmpty() ? QString::fromUtf8(kStoreFailed) : QString::fromUtf8(kStoreFailedBecause).arg(cause),
               false);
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
