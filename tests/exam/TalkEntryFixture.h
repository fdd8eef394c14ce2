#ifndef TALKENTRYFIXTURE_H
#define TALKENTRYFIXTURE_H

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include <memory>

#include "db/SqliteClass.h"
#include "dialogs/MyMessageBox.h"
#include "exam/NewTalkExamCell.h"
#include "exam/NewTalkExamForm.h"
#include "exam/QuestionTypeTipDialog.h"
#include "exam/RadioExamForm.h"
#include "exam/TalkLoginDialog.h"
#include "exam/TalkWelcomeDialog.h"
#include "exam/TalkWidget.h"
#include "exam/WaitingForm.h"
#include "support/EventWait.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

// The dialogue-exam entry page on a private copy of the small demo bank, with the
// edition code given, driven as a learner drives it: by the names of what is pressed.
// The screens of the road are found among the top-level widgets. Header only: it
// serves the entry tests of this folder alone.
class TalkEntryFixture
{
public:
    explicit TalkEntryFixture(const QString &edition)
    {
        SqliteClass *sqlite = SqliteClass::instance();
        m_open = m_bank.isOpen() && sqlite->loadQuestionTypes() == 0 &&
                 sqlite->setSysConfig(QStringLiteral("sysTypeGoods"), edition) == 0;
        if (!m_open)
            return;
        m_page.reset(new TalkWidget(nullptr));
        m_page->setSkinColor(QStringLiteral("41,157,216,255"));
        m_page->show();
    }
    ~TalkEntryFixture()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<NewTalkExamForm *>(widget) || qobject_cast<RadioExamForm *>(widget) ||
                qobject_cast<QDialog *>(widget))
                widget->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_page.reset();
        // A window whose close was refused (none should be) must not outlive the bank.
        SqliteClass::instance()->setExamWindowOpen(false);
    }
    TalkEntryFixture(const TalkEntryFixture &) = delete;
    TalkEntryFixture &operator=(const TalkEntryFixture &) = delete;

    bool isOpen() const { return m_open; }
    TalkWidget *page() const { return m_page.get(); }
    // The page goes as the question-bank page takes it down, its road perhaps half walked.
    void deletePage() { m_page.reset(); }

    // One step of the road, named by what the learner (or another page) does; false
    // when the step finds nothing to act on.
    bool act(const QString &step)
    {
        if (step == QStringLiteral("进入人机对话"))
            return click(m_page.get(), "btn_machine");
        if (step == QStringLiteral("视频课人机对话")) {
            // What the question-bank page does for the video-lesson page.
            m_page->setExamSource(4);
            m_page->startTalkExam();
            return true;
        }
        if (step == QStringLiteral("登录"))
            return click(only<TalkWelcomeDialog>(), "btn_login");
        if (step == QStringLiteral("Return")) {
            TalkWelcomeDialog *welcome = only<TalkWelcomeDialog>();
            if (!welcome)
                return false;
            // Shortcuts reach the active window only, as the learner's window is.
            welcome->activateWindow();
            if (!QTest::qWaitForWindowActive(welcome, kEventWaitMs))
                return false;
            QTest::keyClick(welcome->findChild<QLineEdit *>(QStringLiteral("lineEdit")), Qt::Key_Return);
            // A shortcut presses its button the animated way: the click comes a moment later.
            return QTest::qWaitFor([welcome] { return !welcome->isVisible(); }, kEventWaitMs);
        }
        if (step == QStringLiteral("→"))
            return pressShortcut(only<TalkLoginDialog>(), "btn_beginmachine", Qt::Key_Right);
        if (step == QStringLiteral("←"))
            return pressShortcut(only<TalkLoginDialog>(), "btn_relogin", Qt::Key_Left);
        if (step == QStringLiteral("开始考试"))
            return click(only<TalkLoginDialog>(), "btn_beginmachine");
        if (step == QStringLiteral("重新登录"))
            return click(only<TalkLoginDialog>(), "btn_relogin");
        if (step == QStringLiteral("副高级职称"))
            return click(anyShown<RadioExamForm>(), "radioButton_2");
        if (step == QStringLiteral("确定"))
            return click(anyShown<RadioExamForm>(), "pushButton_ok");
        if (step == QStringLiteral("取消"))
            return click(anyShown<RadioExamForm>(), "pushButton_cancel");
        if (step == QStringLiteral("关闭欢迎"))
            return closeShown(only<TalkWelcomeDialog>());
        if (step == QStringLiteral("关闭登录"))
            return closeShown(only<TalkLoginDialog>());
        if (step == QStringLiteral("关闭选择"))
            return closeShown(anyShown<RadioExamForm>());
        if (step == QStringLiteral("确定提示"))
            return click(only<MyMessageBox>(), "pushButton_save");
        if (step == QStringLiteral("另一考试窗口")) {
            // Another page's exam, opened behind the road's back.
            auto *other = new NewTalkExamForm(nullptr);
            other->show();
            m_otherWindows << other;
            return true;
        }
        if (step == QStringLiteral("读完试卷描述")) {
            // The paper has loaded and its description is confirmed page by page, so
            // nothing modal stands in the way of the next step.
            papers();
            for (int page = 0; page < 3 && anyShown<QuestionTypeTipDialog>(); ++page)
                click(anyShown<QuestionTypeTipDialog>(), "btn_confirm");
            return !anyShown<QuestionTypeTipDialog>();
        }
        if (step == QStringLiteral("关闭考试")) {
            const QList<NewTalkExamForm *> windows = shown<NewTalkExamForm>();
            for (NewTalkExamForm *window : windows)
                window->close();
            for (QuestionTypeTipDialog *description : shown<QuestionTypeTipDialog>())
                description->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !windows.isEmpty();
        }
        return false;
    }

    // The screens on show, in the road's order: welcome, login, chooser (once per
    // chooser), exam (windows the page opened), message.
    QString screens() const
    {
        QStringList names;
        names += repeated(QStringLiteral("welcome"), shown<TalkWelcomeDialog>().size());
        names += repeated(QStringLiteral("login"), shown<TalkLoginDialog>().size());
        names += repeated(QStringLiteral("chooser"), shown<RadioExamForm>().size());
        names += repeated(QStringLiteral("exam"), examWindows().size());
        names += repeated(QStringLiteral("message"), shown<MyMessageBox>().size());
        return names.join(QLatin1Char(' '));
    }

    // The exam windows the page opened (not the ones a step opened for another page).
    QList<NewTalkExamForm *> examWindows() const
    {
        QList<NewTalkExamForm *> windows;
        for (NewTalkExamForm *window : shown<NewTalkExamForm>()) {
            if (!m_otherWindows.contains(window))
                windows << window;
        }
        return windows;
    }

    // The part titles of each exam window the page opened, once its paper has loaded:
    // they tell the paper kind, and which bank the questions came from.
    QStringList papers() const
    {
        QStringList papers;
        for (NewTalkExamForm *window : examWindows()) {
            QPointer<NewTalkExamForm> guard(window);
            const bool loaded = QTest::qWaitFor(
                [guard] {
                    auto *veil = guard ? guard->findChild<WaitingForm *>() : nullptr;
                    return !guard || (veil && !veil->isVisible());
                },
                kEventWaitMs);
            if (!loaded) {
                papers << QStringLiteral("still loading");
                continue;
            }
            if (!guard)
                continue;
            QStringList titles;
            for (NewTalkExamCell *section : guard->findChildren<NewTalkExamCell *>()) {
                if (section->isVisibleTo(guard))
                    titles << section->findChild<QLabel *>(QStringLiteral("label_title"))->text();
            }
            papers << titles.join(QLatin1Char('|'));
        }
        return papers;
    }

    template <typename Window> static QList<Window *> shown()
    {
        QList<Window *> windows;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<Window *>(widget);
            if (window && window->isVisible())
                windows << window;
        }
        return windows;
    }

    // The one window of its kind on show; null when there is none or more than one.
    template <typename Window> static Window *only()
    {
        const QList<Window *> windows = shown<Window>();
        return windows.size() == 1 ? windows.first() : nullptr;
    }

    template <typename Window> static Window *anyShown()
    {
        const QList<Window *> windows = shown<Window>();
        return windows.isEmpty() ? nullptr : windows.first();
    }

    static bool click(QWidget *window, const char *button)
    {
        auto *target = window ? window->findChild<QAbstractButton *>(QLatin1String(button)) : nullptr;
        if (!target)
            return false;
        QTest::mouseClick(target, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }

    // The key of a button's shortcut, pressed in its window made active, as the learner's is.
    static bool pressShortcut(QWidget *window, const char *button, Qt::Key key)
    {
        auto *target = window ? window->findChild<QAbstractButton *>(QLatin1String(button)) : nullptr;
        if (!target)
            return false;
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, kEventWaitMs))
            return false;
        QTest::keyClick(window, key);
        // A shortcut presses its button the animated way: the click comes a moment later.
        if (!target->isDown())
            return false;
        const QPointer<QAbstractButton> pressed(target);
        const bool released = QTest::qWaitFor([pressed] { return !pressed || !pressed->isDown(); }, kEventWaitMs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return released;
    }

    static bool closeShown(QWidget *window)
    {
        if (!window)
            return false;
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }

private:
    static QStringList repeated(const QString &name, int times)
    {
        QStringList names;
        for (int i = 0; i < times; ++i)
            names << name;
        return names;
    }

    TempWorkDir m_folder;
    SmallBankCopy m_bank;
    bool m_open = false;
    std::unique_ptr<TalkWidget> m_page;
    QList<QPointer<NewTalkExamForm>> m_otherWindows;
};

#endif // TALKENTRYFIXTURE_H
