#ifndef EXAMWINDOWWALK_H
#define EXAMWINDOWWALK_H

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include "db/SqliteClass.h"
#include "exam/NewTalkExamForm.h"
#include "exam/QuestionTypeTipDialog.h"
#include "exam/QuestionTypeTipDialog3.h"
#include "exam/QuestionTypeTipDialog4.h"
#include "exam/WaitingForm.h"
#include "practice/QuestionAnswerCellForm.h"
#include "practice/QuestionCellForm.h"
#include "tools/walkcommon/WalkLog.h"
#include "widgets/AnswerCell_QLabel.h"

// What the walks do in an exam window, however it was opened, and with a question on a page: read past the paper's
// descriptions, choose an option of the question on screen, press the window's keys on
// the X server's keyboard, hand in with key 4 and close the window. Header only: it
// serves the walk harnesses of tools/ alone.
class ExamWindowWalk : protected WalkLog
{
protected:
    using WalkLog::WalkLog;

    struct HandIn
    {
        QString asked;
        QString score;
    };

    static QString textOf(QWidget *dialog, const char *label)
    {
        return dialog->findChild<QLabel *>(QLatin1String(label))->text();
    }
    static void press(QWidget *dialog, const char *button)
    {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    }

    // The exam window some page opened, once it has finished loading.
    bool takeOpenedWindow()
    {
        if (!waitFor([] { return shown<NewTalkExamForm>() != nullptr; }))
            return fail(QStringLiteral("no exam window opened"));
        m_window = shown<NewTalkExamForm>();
        if (!sizeAsWalked(m_window))
            return false;
        return waitFor([this] { return m_window && !veilUp(); }) ||
               fail(QStringLiteral("the paper did not finish loading"));
    }

    bool veilUp() const
    {
        const QList<WaitingForm *> veils = m_window->findChildren<WaitingForm *>();
        return std::any_of(veils.begin(), veils.end(), [](WaitingForm *veil) { return veil->isVisible(); });
    }

    // A key on the X server's keyboard, as the learner presses it in the exam window, once the
    // window has the keyboard. The caller waits for what the key brings about.
    bool pressKey(const QString &key)
    {
        m_window->activateWindow();
        if (!waitFor([this] { return m_window && m_window->isActiveWindow(); }))
            return fail(QStringLiteral("the exam window did not get the keyboard for key %1").arg(key));
        return pressOnKeyboard(key);
    }

    // The paper's description, then the first part's, each confirmed.
    bool readDescription(const QString &picture)
    {
        if (!waitFor([] { return shown<QuestionTypeTipDialog>() != nullptr; }))
            return fail(QStringLiteral("no paper description after loading"));
        QuestionTypeTipDialog *description = shown<QuestionTypeTipDialog>();
        if (textOf(description, "title") != QStringLiteral("试卷描述"))
            return fail(QStringLiteral("the description opens as %1").arg(textOf(description, "title")));
        say(QStringLiteral("paper description: %1").arg(textOf(description, "content")));
        save(description, picture + QStringLiteral("-paper.png"));
        saveScreen(picture + QStringLiteral("-paper-screen.png"));
        press(description, "btn_confirm");
        if (textOf(description, "title") != QStringLiteral("题型描述"))
            return fail(QStringLiteral("确定 did not turn to the part's description"));
        save(description, picture + QStringLiteral("-type.png"));
        press(description, "btn_confirm");
        return waitFor([] { return shown<QuestionTypeTipDialog>() == nullptr; }) ||
               fail(QStringLiteral("the description did not close at the second 确定"));
    }

    // Clicks the text of option `row` (0 = A) of the choice question on screen, in the
    // exam window or in the given page.
    bool chooseOption(int row, QWidget *page = nullptr)
    {
        QTest::qWait(100);
        auto *cell = (page ? page : m_window.data())->findChild<QuestionCellForm *>();
        QList<QuestionAnswerCellForm *> options =
            cell ? cell->findChildren<QuestionAnswerCellForm *>() : QList<QuestionAnswerCellForm *>();
        std::sort(options.begin(), options.end(), [](QuestionAnswerCellForm *a, QuestionAnswerCellForm *b) {
            return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
        });
        auto *text = row < options.size() ? options.at(row)->findChild<AnswerCell_QLabel *>() : nullptr;
        if (!text)
            return fail(QStringLiteral("the question on screen has no option %1").arg(row + 1));
        QTest::mouseClick(text, Qt::LeftButton);
        QTest::qWait(200);
        return true;
    }

    // Key 4, the question confirmed, the score read and confirmed. Empty texts when a
    // step did not come.
    HandIn handIn(const QString &picture)
    {
        HandIn seen;
        if (!pressKey(QStringLiteral("4")) || !waitFor([] { return shown<QuestionTypeTipDialog3>() != nullptr; })) {
            fail(QStringLiteral("key 4 did not ask to hand in"));
            return seen;
        }
        QuestionTypeTipDialog3 *ask = shown<QuestionTypeTipDialog3>();
        seen.asked = textOf(ask, "content");
        save(ask, picture + QStringLiteral("-asked.png"));
        saveScreen(picture + QStringLiteral("-asked-screen.png"));
        press(ask, "btn_confirm");
        if (!waitFor([] { return shown<QuestionTypeTipDialog4>() != nullptr; })) {
            fail(QStringLiteral("no score after handing in"));
            return seen;
        }
        QuestionTypeTipDialog4 *score = shown<QuestionTypeTipDialog4>();
        seen.score = textOf(score, "content");
        say(QStringLiteral("score: %1").arg(seen.score));
        saveScreen(picture + QStringLiteral("-score-screen.png"));
        press(score, "btn_confirm");
        return seen;
    }

    bool closeWindow()
    {
        m_window->close();
        return waitFor([this] { return !m_window && !SqliteClass::instance()->isExamWindowOpen(); }) ||
               fail(QStringLiteral("the exam window did not go, or left its flag set"));
    }

    QPointer<NewTalkExamForm> m_window;
};

#endif // EXAMWINDOWWALK_H
