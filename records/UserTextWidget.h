#ifndef USERTEXTWIDGET_H
#define USERTEXTWIDGET_H

#include "records/RecordListPage.h"

// The learner's notes: the questions whose note is not empty, oldest answer first.
class UserTextWidget : public RecordListPage
{
    Q_OBJECT
public:
    explicit UserTextWidget(QWidget *parent = nullptr);

public slots:
    void receiveNoteQuestion(int queindex, MainQuestion *mainquestion);

private slots:
    void receiveThreadNoteQuestion(int ret);
};

#endif // USERTEXTWIDGET_H
