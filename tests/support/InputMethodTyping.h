#ifndef INPUTMETHODTYPING_H
#define INPUTMETHODTYPING_H

#include <QApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QWidget>

// Types text into a widget as an input method commits it. QTest::keyClicks
// cannot type Chinese text (it aborts), and the learner types it this way too.
// Header only: just the tests that link the widgets use it.
class InputMethodTyping
{
public:
    static void type(QWidget *widget, const QString &text)
    {
        widget->setFocus();
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(widget, &event);
    }
};

#endif // INPUTMETHODTYPING_H
