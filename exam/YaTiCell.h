#ifndef YATICELL_H
#define YATICELL_H

#include <QScopedPointer>
#include <QString>
#include <QWidget>

namespace Ui
{
class YaTiCell;
}

// One row of a paper list (predicted or secret papers): the paper's name and its
// "试卷入口" button. The button and a double click anywhere on the row ask for the
// paper through sendYaTiCell. Under the mouse the row takes the skin's light colour.
class YaTiCell : public QWidget
{
    Q_OBJECT
public:
    explicit YaTiCell(QWidget *parent = nullptr);
    ~YaTiCell() override;

    // The row's position in its list and the paper's category id, carried by sendYaTiCell.
    void setData(int index, int cateId, const QString &name);
    // The skin's "r,g,b,a" colour for the start button's outline, text and hover fill.
    void setSkinColor(const QString &colour);
    void setHovered(bool on);

signals:
    void sendYaTiCell(int index, int cateId);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private slots:
    void on_pushButton_startquestion_clicked();

private:
    void applyRowStyle();

    const QScopedPointer<Ui::YaTiCell> ui;
    int index = -1;
    int cateId = 0;
    QString skinColor;
    bool hovered = false;
};

#endif // YATICELL_H
