#ifndef FEEDBACEDIALOG_H
#define FEEDBACEDIALOG_H

#include <QDialog>
#include <QScopedPointer>
#include <QString>

class MyMessageBox;
class WebServiceClient;

namespace Ui
{
class FeedBaceDialog;
}

// The learner's message to the maker: plain feedback (kind 0) or a report of an error in
// one question (kind 1). Each submission has exactly one outcome: accepted ("提交成功",
// then the dialog closes), refused (the service's text, the dialog stays), or, when the
// service cannot be reached or answers nothing readable, kept in the bank's outbox for a
// later start and reported as submitted. A report the outbox cannot keep is reported as
// failed and the text stays for another try. Submit waits while a request is pending; a
// request that stalls ends by the client's time limit. A refusal's text is shown cut to a
// readable length.
//
// Modal, frameless, deleted on close. Owns its web-service client (made at the first
// submission; a pending request goes with the dialog, its report into the outbox) and its
// message box, which has no parent. The telephone number the learner types is saved as the user's number and never
// logged. GUI thread only.
class FeedBaceDialog : public QDialog
{
    Q_OBJECT
public:
    enum Kind { Feedback = 0, QuestionError = 1 };

    explicit FeedBaceDialog(QWidget *parent = nullptr);
    ~FeedBaceDialog() override;

    void setFeedbackType(int type);
    // What a question error report is about: conType 1 for a question of a predicted paper.
    void setQuestionInfo(int conType, int queId, const QString &queText);
    void setSkinColor(const QString &color);

private slots:
    void on_pushButton_clear_clicked();
    void on_pushButton_cancel_clicked();
    void on_pushButton_submit_clicked();
    void on_pushButton_exit_clicked();
    void receiveUserFinish(int ret, QString msg, QString type);
    void receiveOFFLine();

private:
    // Stores the last submission as an outbox line; false when the outbox cannot keep it.
    bool keepInOutbox();
    // Shows the text as it is; with closeAfter the dialog closes once the learner dismisses it.
    void notify(const QString &text, bool closeAfter);

    const QScopedPointer<Ui::FeedBaceDialog> m_ui;
    const QScopedPointer<MyMessageBox> m_messageBox;
    WebServiceClient *m_client = nullptr;
    QString m_skinColor;
    int m_kind = Feedback;
    QString m_submitTime;
    QString m_reportText;
    int m_conType = 0;
    int m_queId = 0;
    QString m_queText;
    bool m_closeAfterNotice = false;
    // From a submission until its request has ended.
    bool m_requestPending = false;
};

#endif // FEEDBACEDIALOG_H
