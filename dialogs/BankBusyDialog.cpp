/*
 * Keeps the learner waiting while another program holds the bank. waitWhileHeld builds the dialog
 * on the stack, ties its retry timer to the caller's stillHeld check and runs it modally. Each
 * timeout calls the check, and the first false accepts the dialog. The quit button rejects it, so
 * the return value tells which of the two ended the wait.
 */
#include "BankBusyDialog.h"
#include "ui_BankBusyDialog.h"

#include "core/PublicData.h"
#include "db/VSQLiteCipherDriver.h"
#include "dialogs/FramelessDrag.h"
#include "dialogs/TranslucentLook.h"
#include "dialogs/WindowPlacement.h"

#include <QPushButton>
#include <QTimer>

BankBusyDialog::BankBusyDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::BankBusyDialog)
    , m_retry(new QTimer(this))
{
    ui->setupUi(this);
    FramelessDrag::attach(this);
    TranslucentLook::applyTo(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    // Without a skin yet the button keeps the form's colour.
    const QString skin = PublicData::getPublicData()->skinColor;
    if (!skin.isEmpty())
        ui->pushButton_quit->setStyleSheet(PublicData::getConfirmButtonStyle(skin));
    m_retry->setInterval(kRetryMs);
}

BankBusyDialog::~BankBusyDialog() = default;

bool BankBusyDialog::waitWhileHeld(QWidget *window, const std::function<bool()> &stillHeld)
{
    BankBusyDialog dialog;
    connect(dialog.m_retry, &QTimer::timeout, &dialog, [&dialog, &stillHeld] {
        // Scoped to this one try, so it covers the check and nothing that runs after it.
        const VSQLiteCipherDriver::NoLockWait noWaitInsideTheEngine;
        if (!stillHeld())
            dialog.accept();
    });
    WindowPlacement::centreOn(&dialog, window);
    // The first try comes one interval after the start, 250 ms later, not at once.
    dialog.m_retry->start();
    return dialog.exec() == QDialog::Accepted;
}

void BankBusyDialog::on_pushButton_quit_clicked()
{
    reject();
}
