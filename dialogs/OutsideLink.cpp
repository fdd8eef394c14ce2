#include "OutsideLink.h"

#include <QPointer>
#include <QWidget>

#include "core/FailureLog.h"
#include "core/Platform.h"
#include "dialogs/PassingNotice.h"

void OutsideLink::open(const QUrl &address, const QWidget *opener)
{
    const QString shown = address.isLocalFile() ? address.toLocalFile() : address.toDisplayString();
    // The answer may come after the window that asked has gone; the notice then shows over
    // the active window.
    const QPointer<const QWidget> window(opener);
    Platform::openUrl(address, [shown, window](const QString &reason) {
        const QString message = QStringLiteral("无法打开链接:%1").arg(shown);
        const QString why = reason.isEmpty() ? QStringLiteral("系统没有可以打开它的程序")
                                             : QStringLiteral("系统没有可以打开它的程序: %1").arg(reason);
        FailureLog::write(QStringLiteral("%1 (%2)").arg(message, why));
        PassingNotice::show(QStringLiteral("linkFailureMessageBox"), message, window.data());
    });
}
