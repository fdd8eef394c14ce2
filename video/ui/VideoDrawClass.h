#ifndef VIDEODRAWCLASS_H
#define VIDEODRAWCLASS_H

#include <QScopedPointer>
#include <QWidget>

namespace Ui
{
class VideoDrawClass;
}

// The player's picture area: a native window that SDL draws into. Qt paints
// nothing over it while a lesson plays, and it stays enabled so that its mouse
// reaches the player. Without a lesson a black native cover lies over it, so
// that a window moved across the stopped player leaves no image behind.
class VideoDrawClass : public QWidget
{
    Q_OBJECT
public:
    explicit VideoDrawClass(QWidget *parent = nullptr);
    ~VideoDrawClass() override;

    QPaintEngine *paintEngine() const override;
    // Whether SDL draws the picture (true) or the black cover shows (false, the start).
    void setPictureShown(bool shown);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    const QScopedPointer<Ui::VideoDrawClass> m_ui;
    QWidget *const m_blackCover;
};

#endif // VIDEODRAWCLASS_H
