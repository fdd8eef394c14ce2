#ifndef ENDWAITLOOK_H
#define ENDWAITLOOK_H

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTest>

#include <functional>

#include "dialogs/AnswersWaitingDialog.h"
#include "tools/walkcommon/WalkLog.h"

// The limit after which a PopupStep that runs lookAtTheEndsWait closes the dialog: longer than
// the look's own waits together, so that a slow machine lets the look end by itself.
constexpr int kEndsWaitCloseLimitMs = 3 * WalkLog::kWaitLimitMs;

// The program's end waiting over the window for what another program's lock keeps out
// (AnswersWaitingDialog), looked at from inside the dialog's own event loop: its pictures are
// saved as <picture>.png and <picture>-screen.png, its message must count what waits
// (`counted`), 继续等待 keeps it, and once `letGo` has the other program let go of the bank it
// closes by itself. Whatever it shows, `letGo` runs (false when the other program could not let
// go), and a dialog that stays is left by 不保存,退出, so that a failed walk still ends. Header
// only: it serves the walk harnesses of tools/ alone.
inline bool lookAtTheEndsWait(const WalkLog &walk, AnswersWaitingDialog *dialog, const QString &picture,
                              const QString &counted, const std::function<bool()> &letGo)
{
    const QPointer<AnswersWaitingDialog> shown(dialog);
    bool right = QTest::qWaitForWindowExposed(dialog, WalkLog::kWaitLimitMs) ||
                 walk.fail(QStringLiteral("the waiting dialog was not shown"));
    QTest::qWait(300);
    walk.save(dialog, picture + QStringLiteral(".png"));
    walk.saveScreen(picture + QStringLiteral("-screen.png"));
    const QString message = dialog->findChild<QLabel *>(QStringLiteral("label_message"))->text();
    walk.say(QStringLiteral("the end waits: \"%1\"").arg(message));
    if (!message.contains(counted))
        right = walk.fail(QStringLiteral("the waiting dialog does not say \"%1\": \"%2\"").arg(counted, message));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_wait")), Qt::LeftButton);
    if (!shown || !shown->isVisible()) {
        letGo();
        return walk.fail(QStringLiteral("继续等待 ended the wait"));
    }
    walk.say(QStringLiteral("the other program lets go of the bank"));
    if (!letGo())
        right = walk.fail(QStringLiteral("the other program could not let go of the bank"));
    if (!WalkLog::waitFor([&shown] { return !shown || !shown->isVisible(); })) {
        QTest::mouseClick(shown->findChild<QPushButton *>(QStringLiteral("pushButton_quit")), Qt::LeftButton);
        return walk.fail(QStringLiteral("the waiting dialog stayed after the lock went"));
    }
    return right;
}

#endif // ENDWAITLOOK_H
