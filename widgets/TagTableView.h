#ifndef TAGTABLEVIEW_H
#define TAGTABLEVIEW_H

#include <QTableView>

// A table view that ignores pointer moves and leave events: moving the mouse
// neither drags a selection nor tracks hover.
class TagTableView : public QTableView
{
    Q_OBJECT
public:
    explicit TagTableView(QWidget *parent = nullptr);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

#endif // TAGTABLEVIEW_H
