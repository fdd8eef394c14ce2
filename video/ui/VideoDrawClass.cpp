/*
 * Gives SDL a native area to draw in, with Qt painting nothing there. A black native child covers
 * all of it, and setPictureShown hides that cover while the picture plays.
 */
#include "VideoDrawClass.h"
#include "ui_VideoDrawClass.h"

VideoDrawClass::VideoDrawClass(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::VideoDrawClass)
    , m_blackCover(new QWidget(this))
{
    m_ui->setupUi(this);
    // Together with paintEngine returning null, this keeps Qt from painting the area itself.
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    m_blackCover->setObjectName(QStringLiteral("blackCoverWidget"));
    // A window of its own: Qt repaints it on every expose, which the area SDL draws into never gets.
    m_blackCover->setAttribute(Qt::WA_NativeWindow);
    m_blackCover->setAutoFillBackground(true);
    QPalette black = m_blackCover->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_blackCover->setPalette(black);
    // Clicks pass through the cover to the area beneath it.
    m_blackCover->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_blackCover->setGeometry(rect());
}

VideoDrawClass::~VideoDrawClass() = default;

QPaintEngine *VideoDrawClass::paintEngine() const
{
    return nullptr;
}

void VideoDrawClass::setPictureShown(bool shown)
{
    m_blackCover->setVisible(!shown);
}

void VideoDrawClass::resizeEvent(QResizeEvent *event)
{
    m_blackCover->setGeometry(rect());
    QWidget::resizeEvent(event);
}
