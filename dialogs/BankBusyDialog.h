#ifndef BANKBUSYDIALOG_H
#define BANKBUSYDIALOG_H

#include <QDialog>
#include <QScopedPointer>

#include <functional>

class QTimer;

namespace Ui
{
class BankBusyDialog;
}

// What the program shows while another program holds the question bank it must open: that
// it waits for the bank and opens it once the lock goes, which closes the dialog by itself.
// 退出程序 (and Esc, or closing the dialog) ends the wait without touching the bank.
// Frameless, modal, on top. GUI thread only.
class BankBusyDialog : public QDialog
{
    Q_OBJECT
public:
    // How often the open is tried again while the bank is held.
    static const int kRetryMs = 250;

    explicit BankBusyDialog(QWidget *parent = nullptr);
    ~BankBusyDialog() override;

    // Shows the dialog over `window` (the screen's middle without one) and tries `stillHeld`
    // every kRetryMs; a try meets the lock and fails at once instead of waiting inside the
    // engine, so the window keeps answering. True once a try returns false (the bank is no
    // longer held), false when the learner quits.
    static bool waitWhileHeld(QWidget *window, const std::function<bool()> &stillHeld);

private slots:
    void on_pushButton_quit_clicked();

private:
    const QScopedPointer<Ui::BankBusyDialog> ui;
    QTimer *const m_retry;
};

#endif // BANKBUSYDIALOG_H
