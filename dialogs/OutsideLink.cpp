#include "OutsideLink.h"

#include "core/FailureLog.h"
#include "core/Platform.h"
#include "dialogs/PassingNotice.h"

bool OutsideLink::open(const QUrl &address, const QWidget *opener)
{
    if (Platform::openUrl(address))
        return true;
    const QString shown = address.isLocalFile() ? address.toLocalFile() : address.toDisplayString();
    const QString message = QStringLiteral("无法打开链接:%1").arg(shown);
    FailureLog::write(QStringLiteral("%1 (系统没有可以打开它的程序)").arg(message));
    PassingNotice::show(QStringLiteral("linkFailureMessageBox"), message, opener);
    return false;
}
