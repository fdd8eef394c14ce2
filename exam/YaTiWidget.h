#ifndef YATIWIDGET_H
#define YATIWIDGET_H

#include "exam/YaTiMiJuanPage.h"

// The predicted-paper page (押题). The host calls initNavigation and setSkinColor after
// making it; the list is read when the learner opens the papers section.
class YaTiWidget : public YaTiMiJuanPage
{
    Q_OBJECT
public:
    explicit YaTiWidget(QWidget *parent = nullptr);
};

#endif // YATIWIDGET_H
