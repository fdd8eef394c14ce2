#ifndef ENCRYVIDEODRAWWIDGET_H
#define ENCRYVIDEODRAWWIDGET_H

#include <QImage>
#include <QMutex>
#include <QWidget>

// The scrambling tool's preview: the last picture it was given, stretched
// over the whole surface. GUI thread; the stored picture is a copy of its own.
class EncryVideoDrawWidget : public QWidget
{
    Q_OBJECT
public:
    explicit EncryVideoDrawWidget(QWidget *parent = nullptr);

    void setImage(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QMutex m_mutex;
};

#endif // ENCRYVIDEODRAWWIDGET_H
