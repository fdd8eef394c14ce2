#ifndef FAILURELOG_H
#define FAILURELOG_H

#include <QString>

// The one way a failure reaches logs.txt: the log handler keeps no warnings, so a
// failure the learner is told about, and the engine's or the system's text behind it,
// is written at the critical level. Any thread.
namespace FailureLog
{
void write(const QString &text);
} // namespace FailureLog

#endif // FAILURELOG_H
