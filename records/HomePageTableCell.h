#ifndef HOMEPAGETABLECELL_H
#define HOMEPAGETABLECELL_H

#include <QDateTime>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

namespace Ui
{
class HomePageTableCell;
}

// One row of the study home page's recent-study table: where the learner was
// ("parent > category > question") and when, with a button to continue there.
class HomePageTableCell : public QWidget
{
    Q_OBJECT
public:
    explicit HomePageTableCell(QWidget *parent = nullptr);
    ~HomePageTableCell() override;

    // The question text is shown without its picture tags; the time as "yyyy-MM-dd hh-mm-ss".
    void setData(int row, const QString &parentName, const QString &cateName, const QString &questionText,
                 const QDateTime &time);
    void setSkinColor(const QString &color);

signals:
    // The table row this cell shows, when its button is pressed.
    void sendTableCellData(int row);

private slots:
    void on_pushButton_learn_clicked();

private:
    const QScopedPointer<Ui::HomePageTableCell> ui;
    int row = 0;
};

#endif // HOMEPAGETABLECELL_H
