#ifndef LESSONPLAYER_H
#define LESSONPLAYER_H

#include <QString>
#include <QWidget>

// The window in which one lesson plays, as the lesson list drives it. The window and
// its engine (FFmpeg, SDL) live in the lesson module, loaded the first time a lesson
// plays (create), so that showing the lesson list maps none of their libraries.
// GUI thread only.
class LessonPlayer : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // A new top-level player window; null, with the reason in `error`, when the lesson
    // module is missing or cannot be loaded.
    static LessonPlayer *create(QString &error);

    virtual void setFilePath(const QString &path) = 0;
    // Lets the engine draw into the picture area's native window (X11 only).
    virtual void setSdlWindowId() = 0;
    // Makes the control bar and starts the file at `startSeconds`.
    virtual void initControlBar(int startSeconds) = 0;
    // Read-outs of the position reached, also after the window closed.
    virtual int getDurationSeconds() const = 0;
    virtual int getLastPerMille() const = 0;
    virtual int getCurrentSeconds() const = 0;
    // The window's own lesson could not be played: it was missing, or unreadable (a notice
    // was shown and the window closed itself). Still answers after the close.
    virtual bool openFailed() const = 0;
    // Stops the playback and frees the control bar and the form; may run twice.
    virtual void releasePlayer() = 0;

signals:
    // The window is closing itself.
    void sendVideoWidgetClose(int value);
};

#endif // LESSONPLAYER_H
