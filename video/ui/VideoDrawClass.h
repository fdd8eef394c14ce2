#ifndef VIDEODRAWCLASS_H
#define VIDEODRAWCLASS_H

#include <QScopedPointer>
#include <QWidget>

namespace Ui
{
class VideoDrawClass;
}

// The player's picture area: a native window that SDL draws into. Qt paints
// nothing over it, and it stays enabled so that its mouse reaches the player.
class VideoDrawClass : public QWidget
{
    Q_OBJECT
public:
    explicit VideoDrawClass(QWidget *parent = nullptr);
    ~VideoDrawClass() override;

    QPaintEngine *paintEngine() const override;

private:
    const QScopedPointer<Ui::VideoDrawClass> m_ui;
};

#endif // VIDEODRAWCLASS_H
