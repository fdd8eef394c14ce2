#include "PushButton.h"

#include <QPixmap>

PushButton::PushButton(QWidget *parent)
    : QPushButton(parent)
{
}

PushButton::~PushButton() = default;

void PushButton::setImages(const QString &image, const QString &icon, const QString &color)
{
    m_imageName = image;
    m_iconName = icon;
    m_color = color;
    setState(m_state);
}

void PushButton::setState(int state)
{
    QString style;
    QString iconPath;
    if (state == Normal) {
        iconPath = QStringLiteral("%1_off.png").arg(m_iconName);
        style = QStringLiteral("QPushButton{background-color: transparent;border-image: none;border:0px;"
                               "font: 75 11pt \"微软雅黑\";}"
                               "QPushButton:hover{background-color:none;border-image:url(%1);}")
                    .arg(m_imageName + QStringLiteral("_hover.png"));
    } else if (state == Selected) {
        style = QStringLiteral("QPushButton{background-color:rgb(%1);border-image: url(%2);border:0px;"
                               "color:rgb(255,255,255);font: 75 11pt \"微软雅黑\";border:0px;}")
                    .arg(m_color, m_imageName + QStringLiteral("_normal.png"));
        iconPath = QStringLiteral("%1_on.png").arg(m_iconName);
    }
    // The icon object is replaced, never accumulated, however often the state changes. Its
    // picture comes through the pixmap cache: a bar of buttons switching states decodes each
    // picture once.
    m_icon.reset(new QIcon(QPixmap(iconPath)));
    setIcon(*m_icon);
    setStyleSheet(style);
    m_state = state;
}
