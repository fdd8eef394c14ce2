/*
 * Builds the learner's words for a bank read that failed and logs every failure with those words.
 * It shows at most one notice at a time, kept in a function-static guarded pointer.
 */
#include "ReadFailureNotice.h"

#include "core/FailureLog.h"
#include "db/SaveFailureCause.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/PassingNotice.h"

#include <QPointer>

QString ReadFailureNotice::message(const QString &engineText)
{
    const QString cause = SaveFailureCause::isInUse(engineText) ? SaveFailureCause::namedIn(engineText)
                                                                : QStringLiteral("读取题库时出错");
    return QStringLiteral("题目没有读全:%1,请稍后再打开.").arg(cause);
}

void ReadFailureNotice::failed(const QString &engineText, const QWidget *opener)
{
    FailureLog::write(QStringLiteral("%1 (%2)").arg(engineText, message(engineText)));
    // Becomes null once the notice is deleted, so the next failure after that shows a new one.
    static QPointer<MyMessageBox> open;
    if (!open)
        open = PassingNotice::show(QStringLiteral("readFailureMessageBox"), message(engineText), opener);
}
