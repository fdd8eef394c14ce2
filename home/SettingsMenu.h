#ifndef SETTINGSMENU_H
#define SETTINGSMENU_H

#include <QMenu>
#include <QString>

// The settings menu of the main window's title strip and of the home view's top bar, both
// made from the one list of entries in SettingsMenu.cpp. Each entry's action carries the
// number of what it opens as its data, wherever the entry stands in the menu; the owner
// connects the actions' triggered(bool) to MainWidget::receiveConfigAction, which acts on
// that number. GUI thread only.
class SettingsMenu : public QMenu
{
    Q_OBJECT
public:
    // What an action asks of the main window. QuitAction and NormalSizeAction are the
    // window's own and never an entry of this menu: a new entry takes a number after the last.
    enum Action {
        ChooseSubjectAction = 0,
        BackupAction = 1,
        FeedbackAction = 2,
        AboutAction = 3,
        QuitAction = 4,
        NormalSizeAction = 5
    };

    explicit SettingsMenu(QWidget *parent);

    // The skin's light colour behind the entries, its main colour behind the one under the pointer.
    void setSkinColors(const QString &lightColor, const QString &mainColor);
};

#endif // SETTINGSMENU_H
