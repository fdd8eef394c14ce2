#ifndef ABOUTAPP_H
#define ABOUTAPP_H

#include <QDialog>
#include <QScopedPointer>
#include <QString>

namespace Ui
{
class AboutApp;
}

// The about box: the product logo, a paragraph on the product series and the
// version line. Frameless, modal, on top and dragged with the left button from
// anywhere on it. The main window makes one, keeps it and sets its texts before
// every showing; closing only hides it.
class AboutApp : public QDialog
{
    Q_OBJECT
public:
    explicit AboutApp(QWidget *parent = nullptr);
    ~AboutApp() override;

    // The box shows no contact text; accepted so that every caller passes it alike.
    void setContactText(const QString &text);
    // "版本号: <version>-<type>", as plain text.
    void setVersion(const QString &version, const QString &type);
    // Logo type 1 shows the site logo; any other the image at imagePath when that
    // file exists, else the logo stays as it was.
    void setWebsiteButtonImage(int logoType, const QString &imagePath);

private slots:
    void on_pushButton_exit_clicked();

private:
    const QScopedPointer<Ui::AboutApp> ui;
};

#endif // ABOUTAPP_H
