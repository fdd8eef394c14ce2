#ifndef COLLECTIONWIDGET_H
#define COLLECTIONWIDGET_H

#include "records/RecordListPage.h"

// The learner's favourites: the questions whose favourite flag is set, oldest answer first.
class CollectionWidget : public RecordListPage
{
    Q_OBJECT
public:
    explicit CollectionWidget(QWidget *parent = nullptr);

public slots:
    void receiveMarkQuestion(int queindex, MainQuestion *mainquestion);

private slots:
    void receiveThreadMarkQuestion(int ret);
};

#endif // COLLECTIONWIDGET_H
