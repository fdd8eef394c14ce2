#ifndef HOMEPAGEUPUI_H
#define HOMEPAGEUPUI_H

#include <QDate>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

#include <functional>

class SettingsMenu;

namespace Ui
{
class HomePageUpUi;
}

// The upper half of the home view: window buttons, logo, the subject with its
// chooser, the exam countdown and the picture tiles. It switches nothing itself:
// tiles and text buttons report one id each by sendButtonClieckId, and the window
// buttons and the settings menu go straight to the parent's slots of those names
// (on_pushButton_skin_clicked, on_pushButton_min_clicked, on_pushButton_max_clicked,
// on_pushButton_exit_clicked, receiveConfigAction(bool)). A parent without one of them
// gets a log line for it, and the rest of the bar works.
//
// Owns its settings menu. GUI thread only; the constructor reads the exam date from
// the open question bank.
class HomePageUpUi : public QWidget
{
    Q_OBJECT
public:
    // The countdown's "today"; tests pin it.
    using Clock = std::function<QDate()>;
    static void setClock(Clock clock);

    explicit HomePageUpUi(QWidget *parent);
    ~HomePageUpUi() override;

    void setSkinColor(const QString &color);
    void setExamTimeText(const QString &text);

signals:
    void sendButtonClieckId(int id);

protected:
    // Taken here, so a double click on the bar never resizes the window.
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private slots:
    void on_pushButton_yijianfankui_clicked();
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void on_pushButton_4_clicked();
    void on_pushButton_5_clicked();
    void on_pushButton_setExamTime_clicked();
    void on_pushButton_choosesubect_1_clicked();
    void on_pushButton_choosesubject_2_clicked();
    void on_pushButton_about_clicked();
    void on_pushButton_beifen_clicked();
    void on_pushButton_website_clicked();

private:
    // Connects the signal to the parent's slot of that signature; false (logged) without it.
    bool connectToParent(QObject *sender, const char *signal, const char *slot);
    void initConfigMenu();
    void showExamCountdown();

    const QScopedPointer<Ui::HomePageUpUi> m_ui;
    SettingsMenu *m_configMenu = nullptr;
};

#endif // HOMEPAGEUPUI_H
