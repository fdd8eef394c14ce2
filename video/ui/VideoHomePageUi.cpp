/*
 * Shows the video section's fixed home page; its only runtime change is the accent colour.
 */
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
    ui->label_12->setStyleSheet(QStringLiteral("border:0px;background-color: rgb(%1);").arg(color));
}
