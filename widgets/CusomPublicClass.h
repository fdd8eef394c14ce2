#ifndef CUSOMPUBLICCLASS_H
#define CUSOMPUBLICCLASS_H

#include <QObject>

// An empty object of the control set, with nothing but its parent.
class CusomPublicClass : public QObject
{
    Q_OBJECT
public:
    explicit CusomPublicClass(QObject *parent = nullptr);
};

#endif // CUSOMPUBLICCLASS_H
