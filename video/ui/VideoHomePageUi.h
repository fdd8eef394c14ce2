#ifndef VIDEOHOMEPAGEUI_H
#define VIDEOHOMEPAGEUI_H

#include <QScopedPointer>
#include <QString>
#include <QWidget>

namespace Ui
{
class VideoHomePageUi;
}

// The video section's home page: a fixed introduction to the lessons.
class VideoHomePageUi : public QWidget
{
    Q_OBJECT
public:
    explicit VideoHomePageUi(QWidget *parent = nullptr);
    ~VideoHomePageUi() override;

    // The accent bar beside the title takes the skin's colour.
    void setSkinColor(const QString &color);

private:
    const QScopedPointer<Ui::VideoHomePageUi> ui;
};

#endif // VIDEOHOMEPAGEUI_H
