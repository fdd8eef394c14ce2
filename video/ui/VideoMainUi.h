#ifndef VIDEOMAINUI_H
#define VIDEOMAINUI_H

#include <QList>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

class PushButton;
class VideoFilesUi;
class VideoHomePageUi;

namespace Ui
{
class VideoMainUi;
}

// The video section of the main window: four buttons on the left show the home
// page, the lesson list, start the dialogue exam on the video-lesson questions
// (sendVideoTalk, carried out by the question-bank page) and list that exam's
// saved reports.
//
// Owns the home page and the lesson list, each made the first time its button
// is pressed and then moved in and out of the content area. GUI thread only.
class VideoMainUi : public QWidget
{
    Q_OBJECT
public:
    explicit VideoMainUi(QWidget *parent = nullptr);
    ~VideoMainUi() override;

    // Sets up the four buttons in the skin's "r,g,b,a" colour and shows the home page.
    void initButtons(const QString &color);
    // Recolours the buttons, the button bar and the report list; the home page
    // and the lesson list take the colour the next time they are shown.
    void setSkinColor(const QString &color);
    // Stores the played time of a lesson open in the player and closes the player.
    void closePlayer();

signals:
    // Always 4: the question source of the video lessons.
    void sendVideoTalk(int kind);

public slots:
    void receiveButtonSlot();
    void receiveReturn(int type);

private:
    void showInContentArea(QWidget *page);

    const QScopedPointer<Ui::VideoMainUi> ui;
    QList<PushButton *> buttons;
    int currentId = -1;
    QString skinColor;
    QScopedPointer<VideoFilesUi> filesPage;
    QScopedPointer<VideoHomePageUi> homePage;
    bool isInit = false;
};

#endif // VIDEOMAINUI_H
