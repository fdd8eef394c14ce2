#ifndef NAVVIEW_H
#define NAVVIEW_H

#include <QListView>
#include <QString>

// The list widget of the chapter tree, placed in forms as a promoted widget.
class NavView : public QListView
{
    Q_OBJECT
public:
    explicit NavView(QWidget *parent = nullptr);

    // `color` is an "r,g,b,a" text; the owners pass the skin's light colour.
    void setBackgroundColor(const QString &color);
};

#endif // NAVVIEW_H
