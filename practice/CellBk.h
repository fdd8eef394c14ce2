#ifndef CELLBK_H
#define CELLBK_H

#include <QString>
#include <QWidget>

namespace Ui
{
class CellBk;
}

// The pop-up of eight background swatches for the answering area. A pick is
// sent as the swatch's picture name and its "r,g,b,a" colour; the pop-up stores
// nothing and hides after a pick or when the pointer leaves it.
class CellBk : public QWidget
{
    Q_OBJECT
public:
    explicit CellBk(QWidget *parent = nullptr);
    ~CellBk() override;

signals:
    void sendBkData(QString bkname, QString bk);

private slots:
    void receiveBkButtonSLot();

protected:
    void leaveEvent(QEvent *event) override;

private:
    Ui::CellBk *ui;
};

#endif // CELLBK_H
