#include "VideoHomePageUi.h"
#include "ui_VideoHomePageUi.h"

VideoHomePageUi::VideoHomePageUi(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::VideoHomePageUi)
{
    ui->setupUi(this);
}

VideoHomePageUi::~VideoHomePageUi() = default;

void VideoHomePageUi::setSkinColor(const QString &color)
{
    Q_UNUSED(color)
}
