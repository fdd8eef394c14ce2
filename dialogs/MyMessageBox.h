#ifndef MYMESSAGEBOX_H
#define MYMESSAGEBOX_H

#include <QDialog>
#include <QString>

namespace Ui
{
class MyMessageBox;
}

// The notice every screen shows instead of the platform's message box: a
// message with one confirm button. Frameless, modal, on top, and dragged with
// the left button anywhere on its surface. Closing only hides it.
class MyMessageBox : public QDialog
{
    Q_OBJECT
public:
    explicit MyMessageBox(QWidget *parent = nullptr);
    ~MyMessageBox() override;

    void setSkinColor(const QString &color);
    void setTitle(const QString &title);
    // Shown as plain text.
    void setMessage(const QString &message);

private slots:
    void on_pushButton_exit_clicked();
    void on_pushButton_save_clicked();

private:
    Ui::MyMessageBox *ui;
    int m_formHeight;
};

#endif // MYMESSAGEBOX_H
