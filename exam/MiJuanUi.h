#ifndef MIJUANUI_H
#define MIJUANUI_H

#include "exam/YaTiMiJuanPage.h"

// The secret-paper page (密卷). The host calls setSkinColor after making it, which builds
// the navigation, and initData after every showing of the page.
class MiJuanUi : public YaTiMiJuanPage
{
    Q_OBJECT
public:
    explicit MiJuanUi(QWidget *parent = nullptr);
};

#endif // MIJUANUI_H
