#ifndef ADDNORMALCELL_H
#define ADDNORMALCELL_H

#include <QScopedPointer>
#include <QWidget>

namespace Ui
{
class AddNormalCell;
}

// The "添加" tile of a tile list. The list holds one but places it nowhere yet:
// adding a shortcut has no action.
class AddNormalCell : public QWidget
{
    Q_OBJECT
public:
    explicit AddNormalCell(QWidget *parent = nullptr);
    ~AddNormalCell() override;

private:
    const QScopedPointer<Ui::AddNormalCell> m_ui;
};

#endif // ADDNORMALCELL_H
