#ifndef TOHTMLDIALOG_H
#define TOHTMLDIALOG_H

#include <QDialog>
#include <QScopedPointer>
#include <QString>

namespace Ui
{
class ToHtmlDialog;
}

// Shows the HTML source of a report as editable plain text. It is a window of its own,
// not modal, and deletes itself when closed.
class ToHtmlDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ToHtmlDialog(QWidget *parent = nullptr);
    ~ToHtmlDialog() override;

    void setHtmlSource(const QString &html);

private:
    const QScopedPointer<Ui::ToHtmlDialog> ui;
};

#endif // TOHTMLDIALOG_H
