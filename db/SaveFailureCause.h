#ifndef SAVEFAILURECAUSE_H
#define SAVEFAILURECAUSE_H

#include <QString>

// Why a write did not happen, in the learner's words, read from what the engine or
// the system reported. The report itself (English, with the statement) belongs in
// the log; only these words are shown.
namespace SaveFailureCause
{
// An SQLite result code, primary or extended.
QString ofEngineCode(int code);
// A failure text that ends with the engine's message, as SqliteClass::lastError() gives it.
QString ofEngineText(const QString &text);
// The same, but empty when the text names none of the causes above (a statement that
// failed for another reason is no write error).
QString ofEngineTextIfKnown(const QString &text);
// The cause a failure text names: an engine message as above, or the words of
// ofSystemError for a full disk or a file that cannot be written that the text holds;
// empty when it names none.
QString namedIn(const QString &text);
// The learner's words for a bank that another connection replaced underneath; a failure
// text that holds them names this cause.
QString bankReplaced();
// The learner's words for a bank that a restore of this program is putting back from the
// backup: nothing is written into it until the restore ends; a failure text that holds them
// names this cause.
QString restoreRunning();
// The learner's words for an answer that waited while the bank took another answer to its
// question, one the learner did not see when giving it; a failure text that holds them names
// this cause.
QString answerOvertaken();
// The learner's words for an answer to a question the bank does not hold; a failure text that
// holds them names this cause.
QString questionMissing();
// The learner's words for a write that the engine refused because a key that counts up by
// itself has no number left (db/KeySequence), which it reports as a full disk; a failure text
// that holds them names this cause.
QString keysUsedUp();
// The text names another connection's lock: the same write may succeed once it goes.
bool isInUse(const QString &text);
// The errno of a failed file write.
QString ofSystemError(int errorNumber);
} // namespace SaveFailureCause

#endif // SAVEFAILURECAUSE_H
