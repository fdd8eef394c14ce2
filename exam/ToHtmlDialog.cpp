/*
 * Builds the dialog from its form and puts the given HTML into its text box as plain, unrendered
 * text.
 */
#include "ToHtmlDialog.h"

#include "ui_ToHtmlDialog.h"

ToHtmlDialog::ToHtmlDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ToHtmlDialog)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
}

ToHtmlDialog::~ToHtmlDialog() = default;

void ToHtmlDialog::setHtmlSource(const QString &html)
{
    ui->plainTextEdit->setPlainText(html);
}
