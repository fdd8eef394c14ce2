#ifndef TALKWELCOMEDIALOG_H
#define TALKWELCOMEDIALOG_H

#include <QDialog>
#include <QScopedPointer>

namespace Ui
{
class TalkWelcomeDialog;
}

// The welcome screen of the exam terminal the dialogue exam imitates: addresses, the
// candidate-number log-in, the seat card and the data check, all for show. The
// candidate number typed is never read. Application-modal while shown, with a normal
// window frame; closing it by the title bar only hides it. GUI thread only.
class TalkWelcomeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TalkWelcomeDialog(QWidget *parent = nullptr);
    ~TalkWelcomeDialog() override;

signals:
    // "登录" (or Return) was pressed; the dialog has closed.
    void sendTalkLogin();

protected:
    // Hiding is all a close does: no rejection is reported.
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_btn_login_clicked();

private:
    const QScopedPointer<Ui::TalkWelcomeDialog> ui;
};

#endif // TALKWELCOMEDIALOG_H
