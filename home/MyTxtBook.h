#ifndef MYTXTBOOK_H
#define MYTXTBOOK_H

#include <QDialog>
#include <QScopedPointer>
#include <QString>

namespace Ui
{
class MyTxtBook;
}

// A table beside a text editor, titled like the backup dialog. No screen opens it
// and nothing fills it; its one working control is the close button. Frameless,
// modal, on top; deletes itself when closed.
class MyTxtBook : public QDialog
{
    Q_OBJECT
public:
    explicit MyTxtBook(QWidget *parent = nullptr);
    ~MyTxtBook() override;

    // Colours the edit button; an empty colour leaves it as it is.
    void setSkinColor(const QString &color);

private slots:
    void on_pushButton_clicked();

private:
    const QScopedPointer<Ui::MyTxtBook> m_ui;
};

#endif // MYTXTBOOK_H
