#ifndef HELPDIALOG_H
#define HELPDIALOG_H

#include <QDialog>
#include <QScopedPointer>
#include <QString>

namespace Ui
{
class HelpDialog;
}

// The exam's operating help with the current part's type description.
// Frameless and modal; 确定 only hides it: the exam window that opened it
// deletes it.
class HelpDialog : public QDialog
{
    Q_OBJECT
public:
    explicit HelpDialog(QWidget *parent = nullptr);
    ~HelpDialog() override;

    void setTypeDescription(const QString &text);

private slots:
    void on_btn_confirm_clicked();

private:
    const QScopedPointer<Ui::HelpDialog> ui;
};

#endif // HELPDIALOG_H
