#ifndef ERRORQUESTIONWIDGET_H
#define ERRORQUESTIONWIDGET_H

#include "records/RecordListPage.h"

// The learner's wrong answers: the questions whose last answer was wrong, oldest answer first.
class ErrorQuestionWidget : public RecordListPage
{
    Q_OBJECT
public:
    explicit ErrorQuestionWidget(QWidget *parent = nullptr);

public slots:
    void receiveErrorQuestion(int queindex, MainQuestion *mainquestion);

private slots:
    void receiveThreadErrorQuestion(int ret);
};

#endif // ERRORQUESTIONWIDGET_H
