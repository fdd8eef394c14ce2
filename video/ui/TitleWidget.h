#ifndef TITLEWIDGET_H
#define TITLEWIDGET_H

#include <QScopedPointer>
#include <QWidget>

#include "dialogs/FramelessDrag.h"

class QTimeLine;

namespace Ui
{
class TitleWidget;
}

// A thin title bar with minimize, maximize and exit buttons that it reports
// by number (0, 1, 2; a left double-click also sends 1) to its owner, who
// acts on them. It drags itself with the left button and slides down by its
// height less 5 when the pointer enters it, back up when it leaves, in three
// steps. A slide that starts while the other runs first finishes that one at
// once, so the bar always ends exactly at its shown or hidden place.
class TitleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TitleWidget(QWidget *parent = nullptr);
    ~TitleWidget() override;

    // The owner calls it once the bar has its size; until then it does not move.
    void setHoverMax();
    void hoverIn();
    void hoverOut();
    bool isHoverIn() const { return m_shown; }
    void setHoverIn(bool shown) { m_shown = shown; }

signals:
    void sendTitleWidget(int button);
    void sendHoverIn(int x, int frame);
    void sendHoverOut(int x, int frame);

public slots:
    void SLOTTimerHoverIn(int value);
    void SLOTTimerHoverOut(int value);

private slots:
    void on_pushButton_min_clicked();
    void on_pushButton_max_clicked();
    void on_pushButton_exit_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void initTimeLine();
    // Ends a running slide at once at its end place.
    void finishSlide(QTimeLine *timeLine, int direction);
    void step(int direction);

    const QScopedPointer<Ui::TitleWidget> m_ui;
    FramelessDrag m_drag;
    QTimeLine *m_timeLineIn = nullptr;
    QTimeLine *m_timeLineOut = nullptr;
    int m_hoverMax = 0;
    int m_frameCount = 3;
    // Steps the running slide has made.
    int m_stepsDone = 0;
    bool m_shown = false;
};

#endif // TITLEWIDGET_H
