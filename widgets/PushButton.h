#ifndef PUSHBUTTON_H
#define PUSHBUTTON_H

#include <QIcon>
#include <QPushButton>
#include <QScopedPointer>
#include <QString>

// A push button with an id and two looks built from image files named after two
// base names: normal (transparent, border image on hover only) and selected
// (coloured background under a border image). Until its first state change it is
// a plain QPushButton styled by its form.
class PushButton : public QPushButton
{
    Q_OBJECT
public:
    enum State { Normal = 0, Selected = 2 };

    explicit PushButton(QWidget *parent = nullptr);
    ~PushButton() override;

    void setId(int id) { m_id = id; }
    int getId() const { return m_id; }

    // Takes effect at the next setState or setImages.
    void setColor(const QString &color) { m_color = color; }
    void setImages(const QString &image, const QString &icon, const QString &color);
    // Any state other than Normal and Selected removes the button's own look.
    void setState(int state);
    int getState() const { return m_state; }

private:
    int m_id = -1;
    QString m_imageName;
    int m_state = Normal;
    QString m_color;
    QString m_iconName;
    QScopedPointer<QIcon> m_icon;
};

#endif // PUSHBUTTON_H
