/*
 * Keeps its own copy of the last picture under a mutex and stretches it over the whole widget on
 * each repaint, ignoring the aspect ratio. Until a picture arrives, nothing is drawn.
 */
#include "EncryVideoDrawWidget.h"

#include <QMutexLocker>
#include <QPainter>
#include <QVBoxLayout>

EncryVideoDrawWidget::EncryVideoDrawWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("EncryVideoDrawWidget"));
    resize(400, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    setWindowTitle(QStringLiteral("Form"));
}

void EncryVideoDrawWidget::setImage(const QImage &image)
{
    {
        QMutexLocker locker(&m_mutex);
        // copy() gives the widget its own pixels, so later changes to the caller's image do not
        // reach the stored one.
        m_image = image.copy();
    }
    update();
}

void EncryVideoDrawWidget::paintEvent(QPaintEvent *)
{
    QMutexLocker locker(&m_mutex);
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), m_image.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}
