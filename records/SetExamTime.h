#ifndef SETEXAMTIME_H
#define SETEXAMTIME_H

#include "dialogs/FramelessDrag.h"

#include <QDate>
#include <QDialog>
#include <QScopedPointer>
#include <QString>

namespace Ui
{
class SetExamTime;
}

// The frameless exam-date dialog: one date field with a Chinese calendar pop-up, opening
// on today or the date given. Saving sends the date and closes; the close button sends
// nothing. It stores nothing itself, deletes itself when closed and is dragged by any
// free point with the left button.
class SetExamTime : public QDialog
{
    Q_OBJECT
public:
    explicit SetExamTime(QWidget *parent = nullptr);
    ~SetExamTime() override;

    void setDate(const QDate &date);
    void setSkinColor(const QString &color);

signals:
    void sendDateTime(QDate date);

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_exit_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const QScopedPointer<Ui::SetExamTime> ui;
    FramelessDrag drag;
};

#endif // SETEXAMTIME_H
