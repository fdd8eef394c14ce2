#include "VideoDrawClass.h"
#include "ui_VideoDrawClass.h"

VideoDrawClass::VideoDrawClass(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::VideoDrawClass)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
}

VideoDrawClass::~VideoDrawClass() = default;

QPaintEngine *VideoDrawClass::paintEngine() const
{
    return nullptr;
}
