#ifndef TALKLOGINDIALOG_H
#define TALKLOGINDIALOG_H

#include <QDialog>
#include <QScopedPointer>

namespace Ui
{
class TalkLoginDialog;
}

// The candidate-confirmation screen of the exam terminal the dialogue exam imitates:
// seat card, instructions and candidate card (pictures), "重新登录" back to the welcome
// screen and "开始考试" on to the paper. Which paper depends on the bank's edition: some
// editions let the learner choose the title level first. Not modal, normal window
// frame; closing it by the title bar only hides it. GUI thread only.
class TalkLoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TalkLoginDialog(QWidget *parent = nullptr);
    ~TalkLoginDialog() override;

signals:
    // The paper kind to sit: 0 正高级职称, 1 副高级职称, 2 an edition without a title choice.
    void sendExam(int kind);
    void sendTalkWelcome();

public slots:
    // A title chooser's answer: confirmed (0) starts the chosen paper, cancelled (1)
    // ends the road here; either closes this dialog. Any other answer does nothing.
    void receiveRadioExam(int buttontype, int index);

protected:
    // Hiding is all a close does: no rejection is reported.
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_btn_beginmachine_clicked();
    void on_btn_relogin_clicked();

private:
    const QScopedPointer<Ui::TalkLoginDialog> ui;
};

#endif // TALKLOGINDIALOG_H
