#ifndef SKINDIALOG_H
#define SKINDIALOG_H

#include <QDialog>
#include <QScopedPointer>
#include <QString>

#include "dialogs/FramelessDrag.h"

namespace Ui
{
class SkinDialog;
}

// The skin chooser: six swatches, one per skin of PublicData's skin map. A click
// sends the skin's name and colours; the panel closes as soon as the pointer
// leaves it and can be dragged with the left button. A frameless child laid over
// the main window, which makes a new one for every opening and deletes the last.
class SkinDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SkinDialog(QWidget *parent = nullptr);
    ~SkinDialog() override;

signals:
    void sendSkinDialogColor(QString name, QString mainColor, QString lightColor);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private slots:
    void on_pushButton_1_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_4_clicked();
    void on_pushButton_5_clicked();
    void on_pushButton_6_clicked();

private:
    void choose(const QString &skinName);

    const QScopedPointer<Ui::SkinDialog> ui;
    FramelessDrag m_drag;
};

#endif // SKINDIALOG_H
