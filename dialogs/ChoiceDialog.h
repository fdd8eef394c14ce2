#ifndef CHOICEDIALOG_H
#define CHOICEDIALOG_H

#include <QDialog>
#include <QString>

namespace Ui
{
class ChoiceDialog;
}

// The confirmation dialog every screen uses: a question with a confirm and a
// cancel button. Only confirming reports back, through sendOk. Frameless,
// modal, on top, and dragged with the left button anywhere on its surface.
// Closing only hides it; its owner may show it again with a new message.
class ChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ChoiceDialog(QWidget *parent = nullptr);
    ~ChoiceDialog() override;

    // An empty colour leaves the buttons as they are.
    void setSkinColor(const QString &color);
    void setTitle(const QString &title);
    void setMessage(const QString &message);
    // From the next showing on, Enter and the keyboard start on 取消 instead of 确定: for a
    // question whose confirmation cannot be taken back (CancelFirst).
    void setCancelAsDefault();

signals:
    void sendOk();

private slots:
    void on_pushButton_exit_clicked();
    void on_pushButton_save_clicked();
    void on_pushButton_save_2_clicked();

private:
    Ui::ChoiceDialog *ui;
};

#endif // CHOICEDIALOG_H
