#ifndef ENDWATCHER_H
#define ENDWATCHER_H

#include "LoopBound.h"
#include "SaveFailureBoxes.h"
#include "dialogs/MyMessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>

#include <functional>
#include <utility>

// What the learner sees of the program's end: the waiting dialog's titles and texts and the
// notices, each closed once read, up to the moment the main window goes; on request 不保存,退出
// is pressed, and `onceWaiting` runs the first time the waiting dialog shows (another program
// lets go of the bank). The loop the test runs meanwhile ends at the latest after kEventWaitMs
// (`timedOut`). Header only: just the tests that link the dialogs use it.
class EndWatcher : public QObject, public LoopBound
{
public:
    EndWatcher(QWidget *window, bool quitWithout, std::function<void()> onceWaiting = {})
        : m_window(window)
        , m_quitWithout(quitWithout)
        , m_onceWaiting(std::move(onceWaiting))
    {
        window->installEventFilter(this);
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &EndWatcher::look);
        m_timer.start();
    }

    QStringList waitingTitles;
    QStringList waitingTexts;
    QStringList noticesRead;
    QStringList linesBroken;
    QStringList keysOnTheDialog;
    bool windowWent = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Hide)
            windowWent = true;
        return false;
    }

private:
    void look()
    {
        if (windowWent)
            return;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *waiting = qobject_cast<QDialog *>(widget);
            if (waiting && waiting->isVisible() && waiting->objectName() == QLatin1String("AnswersWaitingDialog")) {
                const auto *title = waiting->findChild<QLabel *>(QStringLiteral("label_title"));
                const QString titleText = QTextDocumentFragment::fromHtml(title->text()).toPlainText();
                if (!waitingTitles.contains(titleText))
                    waitingTitles << titleText;
                // The title shows whole.
                if (title->sizeHint().width() > title->width() && !linesBroken.contains(titleText))
                    linesBroken << titleText;
                const auto *message = waiting->findChild<QLabel *>(QStringLiteral("label_message"));
                const QString text = message->text();
                if (!waitingTexts.contains(text))
                    waitingTexts << text;
                // Each line of the message shows whole, not broken mid-phrase: the label's
                // wrapping needs no line more than the text has.
                const int lines = text.count(QLatin1Char('\n')) + 1;
                const bool broken =
                    message->heightForWidth(message->width()) >= (lines + 1) * message->fontMetrics().lineSpacing();
                if (broken && !linesBroken.contains(text))
                    linesBroken << text;
                if (m_quitWithout && keysOnTheDialog.isEmpty())
                    tryTheKeys(waiting);
                if (m_quitWithout)
                    QTest::mouseClick(waiting->findChild<QPushButton *>(QStringLiteral("pushButton_quit")),
                                      Qt::LeftButton);
                if (m_onceWaiting) {
                    const std::function<void()> once = std::move(m_onceWaiting);
                    m_onceWaiting = nullptr;
                    once();
                }
            }
        }
        const QList<MyMessageBox *> notices = SaveFailureBoxes::visible(QStringLiteral("saveFailureMessageBox"));
        noticesRead << SaveFailureBoxes::textsOf(notices);
        for (MyMessageBox *notice : notices)
            notice->close();
    }

    // With the lock held to the end: Esc and Enter keep the dialog waiting, and Tab walks its
    // two buttons round, starting on 继续等待. What holds the keyboard after each key.
    void tryTheKeys(QDialog *waiting)
    {
        const auto onNow = [waiting] {
            return waiting->focusWidget() ? waiting->focusWidget()->objectName() : QStringLiteral("nothing");
        };
        keysOnTheDialog << onNow();
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Tab}) {
            QTest::keyClick(waiting->focusWidget() ? waiting->focusWidget() : waiting, key);
            keysOnTheDialog << (waiting->isVisible() ? onNow() : QStringLiteral("closed"));
        }
    }

    QWidget *const m_window;
    const bool m_quitWithout;
    std::function<void()> m_onceWaiting;
    QTimer m_timer;
};

#endif // ENDWATCHER_H
