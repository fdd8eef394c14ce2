#ifndef FEEDBACKDIALOGDRIVER_H
#define FEEDBACKDIALOGDRIVER_H

#include "dialogs/MyMessageBox.h"
#include "online/ui/FeedBaceDialog.h"
#include "support/EventWait.h"
#include "support/InputMethodTyping.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

// Drives the feedback dialog as the learner does: typing into its fields, pressing its
// buttons and reading or dismissing the message box it shows. Header only: just the
// tests that link the online screens use it.
class FeedbackDialogDriver
{
public:
    // The visible feedback dialog, null when none shows.
    static FeedBaceDialog *shown()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<FeedBaceDialog *>(widget);
            if (dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    static void write(FeedBaceDialog *dialog, const QString &text, const QString &telephone)
    {
        auto *edit = dialog->findChild<QTextEdit *>(QStringLiteral("textEdit"));
        edit->clear();
        if (!text.isEmpty())
            InputMethodTyping::type(edit, text);
        auto *phone = telephoneField(dialog);
        phone->clear();
        QTest::keyClicks(phone, telephone);
    }

    static QLineEdit *telephoneField(FeedBaceDialog *dialog)
    {
        return dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_userphonenumber"));
    }

    static QString text(FeedBaceDialog *dialog)
    {
        return dialog->findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText();
    }

    static QPushButton *button(FeedBaceDialog *dialog, const char *name)
    {
        return dialog->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    static void press(FeedBaceDialog *dialog, const char *name)
    {
        QTest::mouseClick(button(dialog, name), Qt::LeftButton);
    }

    // Every visible message box: a learner sees exactly one at a time.
    static QList<MyMessageBox *> boxes()
    {
        QList<MyMessageBox *> visible;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<MyMessageBox *>(widget);
            if (box && box->isVisible())
                visible << box;
        }
        return visible;
    }

    // The text of the visible message box, empty when none shows.
    static QString notice()
    {
        const QList<MyMessageBox *> visible = boxes();
        return visible.isEmpty() ? QString()
                                 : visible.first()->findChild<QLabel *>(QStringLiteral("label_message"))->text();
    }

    static bool waitForNotice(int timeoutMs = kEventWaitMs)
    {
        return QTest::qWaitFor([] { return !notice().isEmpty(); }, timeoutMs);
    }

    // Presses the confirm button of the visible message box.
    static void dismissNotice()
    {
        const QList<MyMessageBox *> visible = boxes();
        if (!visible.isEmpty())
            QTest::mouseClick(visible.first()->findChild<QPushButton *>(QStringLiteral("pushButton_save")),
                              Qt::LeftButton);
    }
};

#endif // FEEDBACKDIALOGDRIVER_H
