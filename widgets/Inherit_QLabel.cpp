#include "Inherit_QLabel.h"

#include <QMouseEvent>
#include <QMovie>
#include <QPixmap>

namespace
{
// How far a press may wander and still count as a click.
const int kClickSlack = 4;
} // namespace

Inherit_QLabel::Inherit_QLabel(QWidget *parent)
    : QLabel(parent)
    , m_movie(new QMovie)
{
    connect(m_movie, &QMovie::finished, this, &Inherit_QLabel::receivefinished);
}

Inherit_QLabel::~Inherit_QLabel()
{
    m_movie->stop();
    delete m_movie;
}

void Inherit_QLabel::setImageNames(const QString &gifName, const QString &pngName)
{
    m_gifName = gifName;
    m_pngName = pngName;
    showPicture(QStringLiteral("_Normal.png"));
}

void Inherit_QLabel::showHoverImage(bool hover)
{
    m_movie->stop();
    clear();
    m_animating = false;
    showPicture(hover ? QStringLiteral("_Hover.png") : QStringLiteral("_Normal.png"));
}

void Inherit_QLabel::showPicture(const QString &suffix)
{
    setPixmap(QPixmap(m_pngName + suffix));
}

void Inherit_QLabel::enterEvent(QEvent *event)
{
    if (!m_animating) {
        // The flag stays set without an animation name, so such a label never animates.
        m_animating = true;
        if (!m_gifName.isEmpty()) {
            m_movie->setFileName(m_gifName + m_gifSuffix);
            clear();
            setMovie(m_movie);
            m_movie->start();
        }
    }
    QLabel::enterEvent(event);
}

void Inherit_QLabel::receivefinished()
{
    m_movie->stop();
    clear();
    showPicture(m_selected ? QStringLiteral("_Hover.png") : QStringLiteral("_Normal.png"));
    m_animating = false;
}

void Inherit_QLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    m_pressPoint = event->globalPos();
    QLabel::mousePressEvent(event);
}

void Inherit_QLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint moved = event->globalPos() - m_pressPoint;
    const bool click =
        m_pressed && qAbs(moved.x()) <= kClickSlack && qAbs(moved.y()) <= kClickSlack && rect().contains(event->pos());
    if (click) {
        m_selected = true;
        showPicture(QStringLiteral("_Hover.png"));
        m_pressed = false;
        emit sendClicked(m_id);
    }
    releaseMouse();
    QLabel::mouseReleaseEvent(event);
}

void Inherit_QLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // QWidget's handling turns the double click into a press, so a double click is two clicks.
    m_pressed = false;
    QWidget::mouseDoubleClickEvent(event);
}
