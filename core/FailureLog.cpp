/*
 * Writes failure text, unquoted, at critical level through Qt's handler.
 */
#include "FailureLog.h"

#include <QDebug>

void FailureLog::write(const QString &text)
{
    qCritical().noquote() << text;
}
