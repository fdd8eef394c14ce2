#ifndef INHERIT_QLABEL_H
#define INHERIT_QLABEL_H

#include <QLabel>
#include <QPoint>
#include <QString>

class QMovie;

// An image button: a normal picture, a hover picture that also marks the
// selected entry, and an animation played once when the pointer enters.
// A press and release on the label that moves at most 4 pixels is a click: the
// label selects itself and emits sendClicked with its id. Leaving the label
// does not stop the animation: it plays to its end.
class Inherit_QLabel : public QLabel
{
    Q_OBJECT
public:
    explicit Inherit_QLabel(QWidget *parent = nullptr);
    ~Inherit_QLabel() override;

    // gifName + "_Normal.gif" is the animation; pngName + "_Normal.png" / "_Hover.png" the pictures.
    void setImageNames(const QString &gifName, const QString &pngName);
    void setId(int id) { m_id = id; }
    int getId() const { return m_id; }
    // Changes no picture by itself.
    void setSelected(bool selected) { m_selected = selected; }
    bool isSelected() const { return m_selected; }
    // Stops any animation and shows the hover or the normal picture.
    void showHoverImage(bool hover);

signals:
    void sendClicked(int id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;

private slots:
    void receivefinished();

private:
    void showPicture(const QString &suffix);

    bool m_selected = false;
    bool m_pressed = false;
    bool m_animating = false;
    int m_id = 0;
    QMovie *m_movie;
    QString m_gifName;
    const QString m_gifSuffix = QStringLiteral("_Normal.gif");
    QString m_pngName;
    QPoint m_pressPoint;
};

#endif // INHERIT_QLABEL_H
