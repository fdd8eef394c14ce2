#ifndef TALKWIDGET_H
#define TALKWIDGET_H

#include <QScopedPointer>
#include <QString>
#include <QWidget>

class MyMessageBox;
class TalkLoginDialog;
class TalkWelcomeDialog;

namespace Ui
{
class TalkWidget;
}

// The entry page of the man-machine dialogue exam (人机对话). Its button leads
// through the imitated exam terminal (welcome, log-in, for some editions the title
// chooser) into a new exam window; so does a request of the video-lesson page, whose
// exam draws from the video-lesson bank. One exam window at a time: the page checks
// when the road starts and again when the paper kind is known.
//
// The page owns the welcome and log-in dialogs and its message box (top-level, made
// on first need, reused, deleted with the page); the exam windows delete themselves.
// GUI thread only.
class TalkWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TalkWidget(QWidget *parent = nullptr);
    ~TalkWidget() override;

    void setSkinColor(const QString &color);
    // The bank the next exam draws from: 0 the question bank, 4 the video-lesson bank.
    void setExamSource(int source);
    // Shows the welcome screen, or the message when an exam window is open.
    void startTalkExam();

public slots:
    void receiveWelcome();
    void receiveTalkLogin();
    // Opens the exam window on paper kind `index` (0, 1 or 2); any other kind does nothing.
    void receiveExam(int index);

private slots:
    void on_btn_machine_clicked();

private:
    bool refuseSecondExamWindow();

    const QScopedPointer<Ui::TalkWidget> ui;
    QScopedPointer<TalkLoginDialog> loginDialog;
    QScopedPointer<TalkWelcomeDialog> welcomeDialog;
    QScopedPointer<MyMessageBox> messageBox;
    QString skinColor;
    int examSource = 0;
};

#endif // TALKWIDGET_H
