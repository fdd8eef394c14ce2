#ifndef SQLITECLASS_H
#define SQLITECLASS_H

#include "core/QuestionRecords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QThreadStorage>
#include <QVariantList>

#include <atomic>
#include <functional>

class BankConnection;
class LoginBaseClass;
class QSqlQuery;
struct sqlite3;

// The process-wide owner of the one connection to the open question bank
// (MedicalDB.db); every SQL statement of the program is one of its methods.
// The GUI thread and the background query threads all use it: the engine runs
// serialized, and the few fields written by several threads are guarded here.
//
// The core (SqliteClass.cpp) opens and closes the bank and keeps the last error;
// each query family keeps its methods in a source file of its own
// (SqliteClass<Family>.cpp) and runs every statement through runStatement(),
// which binds the values and records a failure.
class SqliteClass : public QObject
{
    Q_OBJECT
public:
    // Results of openDatabase and openDatabaseFile.
    enum OpenCode {
        ForeignShape = -7,          // code, a constraint or a header of its own that the open could not remove
        Busy = -6,                  // another program holds a lock on the bank: the same open works once it goes
        Damaged = -5,               // a file with the bank's key whose pages are cut short or broken
        PlainDatabase = -4,         // an ordinary, unencrypted SQLite file: no question bank
        NotABankFile = -3,          // a folder or an unreadable file stands where the bank should be
        OpenFailedWithContent = -2, // the open failed although the file has content
        OpenFailedEmpty = -1,       // the open failed and the file was missing or empty
        WrongKey = 0,               // the file has content but its schema cannot be read with this password
        CreatedEmpty = 1,           // the file was missing or empty: there is no bank to open
        Opened = 2,
    };

    // Created with no parent on the first call, which happens on the GUI thread at start-up.
    static SqliteClass *instance();
    ~SqliteClass() override;

    // Mode 1 opens the file `path`; any other mode opens path + "/MedicalDB.db" and
    // remembers `path` as the database directory. Stores the message of every code but 2.
    int openDatabase(const QString &path, const QString &password, int mode);
    // The open itself, without messages but for ForeignShape, whose words name what the bank
    // holds (removeForeignShapes, foreignHeaderCode) and are stored as the last error. A file
    // that this open created and that does not become an open bank is removed again, so no
    // empty MedicalDB.db stays behind.
    int openDatabaseFile(const QString &path, const QString &password);
    // What the file at `path` is before any open: NotABankFile, PlainDatabase, Damaged
    // (not whole pages), or Opened when it may be an encrypted bank. Whatever takes a file
    // as a bank checks it so first: the start, the restore, a package's install.
    static int classifyBankFile(const QString &path, qint64 size);
    // The learner's words for a bank file that is cut short or broken.
    static QString damagedBankText(const QString &bankFile);
    // The learner's words for a bank file that another program holds.
    static QString busyBankText(const QString &bankFile);
    // The engine's result code (primary or extended) is another connection's lock.
    static bool isLockCode(int code);
    // The learner's words for what classifyBankFile found, or for Busy; empty for Opened.
    static QString bankFileText(int fileCode, const QString &bankFile);
    // True when the schema can be read: a wrong password shows only here.
    bool checkKey();
    void closeDatabase();
    // Closes the connection and removes it from Qt's registry; nothing can be opened afterwards.
    void closeAndRemoveDatabase();
    // Another program renamed a file over the open bank: the connection still holds the file
    // that was there, which the engine will not write, and every write is refused as into a
    // replaced bank. Opens the file now at the bank's place instead, once it is a whole bank
    // of this program (db/BankFileCheck) and no thread is reading rows. 0 when nothing was
    // replaced or the file now there is open; -1 with the last error, the connection then
    // staying on the file it had. Any thread; the check reads every page of the file, so the
    // window runs it on a worker (BankFileTask).
    int openReplacingBankFile();

    // Why the open bank cannot take the learner's saves, in the learner's words: the file or
    // its folder cannot be written. Empty when the bank can be written or none is open.
    QString unwritableReason();

    // "[Error:]" followed by the text of the last failure on the calling thread; a success never
    // clears it. Each thread reads its own: the threads share the connection, and one thread's
    // failure must never become the cause of another's.
    QString lastError() const;
    // Makes `error`, as lastError() gave it on the thread that did the work, the calling
    // thread's last error: for work done on a worker whose failure the window tells.
    void takeLastError(const QString &error);

    // Reads the `sysConfig` row of the key; with several rows the last one wins, with none
    // value and memo keep what they held. 0, or -1 when the statement fails.
    int getSysConfig(const QString &key, QString &value, QString &memo);
    // Stores the value under the key: every existing row of the key is updated, a missing
    // key gets one new row; look-up and write are one transaction, so no other thread's
    // write comes between them. 0, or -1 when a statement fails.
    int setSysConfig(const QString &key, const QString &value);

    QString getDatabaseDir() const;
    bool isExamWindowOpen() const;
    void setExamWindowOpen(bool open);
    // Pixel height of the last picture measured while question text was turned into HTML.
    int getImageHeight() const;

    // Question types drawn and shown as whole groups: A3, A4 and B1.
    static bool isGroupType(int queTypeId);
    // The text in GBK, each byte XOR the scrambler key's byte (index mod key length), in Base64.
    static QString scrambleText(const QString &text);

    // Start-up repair: a live answered question whose answer equals the learner's, spaces
    // ignored, is marked right. One statement: all rows or none. 0, or -1 when it fails.
    int rebuildRightStatus();

    // The web-service client that sends the outbox; the singleton owns it from now on and
    // deletes the one it held before.
    void setWebClient(LoginBaseClass *client);

    // --- Category tree and progress statistics (SqliteClassStatistics.cpp) ---
    // A question counts while IsDel is not '1'; answered means userStatus is not '0', right
    // means '1'. A category's questions are those of its own groups, never its sub-categories'.
    // Counts return -1 when the statement fails.
    struct StudyCounts
    {
        int questions = -1;
        int answered = -1;
        int right = -1;
    };
    // The bank's questions, answered and right ones, read together.
    StudyCounts getStudyCounts();
    int getQuestionCount();
    int getAnsweredCount();
    int getRightCount();
    int getCategoryQuestionCount(int cateId);
    int getCategoryTypeQuestionCount(int cateId, int queTypeId);
    int getCategoryAnsweredCount(int cateId);
    int getCategoryRightCount(int cateId);
    int getChildCategoryCount(const QString &faId);
    // Lookups leave the out-argument unchanged when there is no row; 0, or -1 on failure.
    int getCategoryName(QString &name, int cateId);
    int getQuestionText(QString &text, int queId);
    int getQuestionTypeMemo(QString &memo, int queTypeId);
    // The latest answer time of the category; null when it has no answers.
    int getCategoryLastAnswerTime(QDateTime &time, int cateId);
    // The last category, by ord, under the same parent (possibly cateId itself).
    int getLastSiblingCategoryId(int cateId);

    // --- Question groups, the type map and the category test (SqliteClassQuestionGroups.cpp) ---
    // Fills the type map from tQueType. A reload updates the records in place, so the groups
    // that point to them stay valid. 0, or -1 when the statement fails.
    int loadQuestionTypes();
    // The type record of the code (owned by the singleton), or null; always 0.
    int getQuestionType(QuestionTypeData *&out, int queTypeId);
    // Options in storage order, from tQueOpt and its twins.
    int getOptions(QList<QuestionOption *> &list, int queId);
    int getYtOptions(QList<QuestionOption *> &list, int queId);
    int getMjOptions(QList<QuestionOption *> &list, int queId);
    int getVtOptions(QList<QuestionOption *> &list, int queId);
    // The live questions of one group with their options, in ord order.
    int getSubQuestions(QList<SubQuestion *> &list, int cateListId);
    // Every group of the category in ord order with its live questions.
    int getQuestionGroupsByCategory(QList<MainQuestion *> &list, int cateId);
    // One record per live question of the group: questions with an analysis go to the front
    // of `list` (the last read first), the others to its end.
    int splitGroupForTest(MainQuestion *group, int cateListId, QList<MainQuestion *> &list);
    // Emits sendQuestionTest with the category test; nothing is emitted when a read fails.
    int loadQuestionTest(int cateId);
    // The type codes that groups use and tQueType knows, ascending, with the first 3 or 4 moved last.
    int getBankQuestionTypes(QList<int> &types);
    // The category's live questions per type of getBankQuestionTypes, in that order.
    int getCategoryCountsPerType(QList<int> &counts, int cateId);
    // A new record with the question's answer state and options; empty for a deleted or unknown question,
    // `out` unchanged when a read fails.
    int getQuestionState(SubQuestion *&out, int queId);

    // --- The learner's answers, notes, favourites and clearing (SqliteClassAnswers.cpp) ---
    // Each of these writes first checks that the bank is still the one this connection opened:
    // another connection that replaced it underneath (an upgrade) has changed its schema
    // version, and a file another program renamed over it (its restore) is no longer written.
    // Such a write is refused with the cause in the last error, and sendBankReplaced tells the
    // screens to read the bank again; the writes after it are taken.
    // Logs the answer in tQueLog and stores it in the question, both with one time text (the
    // moment it was given), in one transaction: a failure leaves neither written.
    int saveAnswer(int queId, const QString &userAnswer, const QString &userStatus, const QString &type,
                   const QDateTime &givenAt = QDateTime::currentDateTime());
    // What saveAnswer leaves on the question for an answer given at `givenAt`.
    static AnswerMark markOf(const QString &userAnswer, const QDateTime &givenAt);
    // What the question holds now, as every read of a question record gives it in
    // SubQuestion::heldInBank; `mark` empty for a question the bank has not. 0, or -1 when the
    // read fails.
    int getAnswerMark(int queId, AnswerMark &mark);
    enum KeptAnswerResult {
        KeptAnswerStored,
        KeptAnswerAlreadyStored,
        KeptAnswerOvertaken,
        KeptAnswerNoQuestion,
        KeptAnswerFailed
    };
    // As saveAnswer, for an answer that waited for the bank (AnswerSaveQueue): stored only while
    // the question holds one of `over`, what it held when the learner gave it or an answer given
    // before it, judged in the transaction that writes. KeptAnswerAlreadyStored when the answer log
    // holds this answer's own row (a run ended between its write and the note of it), whatever
    // the question holds since; otherwise KeptAnswerOvertaken, with what it holds in `held`.
    KeptAnswerResult saveKeptAnswer(int queId, const QString &userAnswer, const QString &userStatus,
                                    const QString &type, const QDateTime &givenAt, const QList<AnswerMark> &over,
                                    AnswerMark *held);
    int setUserNote(int queId, const QString &note);
    // The note, empty for NULL; unchanged when the question has no row.
    int getUserNote(int queId, QString &note);
    int setUserFav(int queId, int fav);
    // `flags` "answers,favourites,notes", a part counting when it reads as 1. Clears the
    // category's own groups in one transaction, emitting sendClearQuestions after each group.
    int clearCategoryRecords(const QString &flags, int cateId);

    // --- Simulated-exam settings (SqliteClassExamSettings.cpp) ---
    // Groups of the type in the whole bank.
    int getGroupCountOfType(int queTypeId);
    int setTypeExamCount(int queTypeId, int count);
    int setCategoryChoose(int cateId, int choose);

    // --- Category rows for the list pages (SqliteClassCategoryRows.cpp) ---
    // Records are new and belong to the caller; lists keep the statement's order.
    // value1 id, value2 name, value3 questions, value4 right, value5 answered, time the
    // latest answer; `out` unchanged when the category has no row.
    int getCategorySummary(SqliteData *&out, int cateId);
    // Fills the caller's record with the sibling after cateId (itself when last): value1 id,
    // value2 name, value6 questions, value7 answered, value8 right, time the latest answer.
    int getNextCategorySummary(int cateId, SqliteData *record);
    // value1 id, value2 name, value3 its number of children, value8 choose.
    int getChildCategoriesWithChoose(QList<SqliteData *> &list, int faId);
    // As getCategorySummary per child, with value6 "0" and value8 choose.
    int getChildCategoriesWithStats(QList<SqliteData *> &list, int faId);
    int getChildCategories(int faId, QList<SqliteData *> &list);
    // The eleven categories answered most recently: value3 the queId answered last, value4 faId.
    int getRecentCategories(QList<SqliteData *> &list);
    // Children of faId in "ytCate" or "mjCate" (no other table), filtered by H_type unless hType is 0.
    int getCategoriesOfTable(QList<SqliteData *> &list, int faId, int hType, const QString &table);

    // --- Question text to HTML (SqliteClassQuestionHtml.cpp), GUI thread ---
    // Picture tags "[name.png]" name a bare file in the images folder beside the bank; a name
    // with a separator or a drive is no picture and stays as text.
    // Escaped line breaks become breaks; with pictures the text becomes HTML and
    // getImageHeight() the height of the last distinct picture.
    QString toQuestionHtml(const QString &text);
    // As toQuestionHtml, but with pictures the line breaks are dropped.
    QString toOptionHtml(const QString &text);
    // Pictures only, for an HTML report; line breaks and the image height stay.
    QString toReportHtml(const QString &text);
    QString removeImageTags(const QString &text);
    // Marks each literal, case-sensitive occurrence of the keyword outside the markup in red,
    // the keyword HTML-escaped; an empty keyword returns the text unchanged.
    QString highlightKeyword(const QString &text, const QString &keyword);

    // --- Question lists (SqliteClassQuestionLists.cpp), run on background query threads ---
    // The learner's lists over the whole bank: one record per live question (one
    // SubQuestion, the group's stem and type code), in answer-time order, each emitted with
    // a running index. 0, or -1 when the statement fails.
    int loadErrorQuestions();
    int loadNewKnowQuestions();
    int loadCollectionQuestions();
    int loadNoteQuestions();
    // Quick review: emits sendQuickQuestion per group of the category with its live questions.
    int loadQuickQuestions(int cateId);
    // One page of the page-by-page practice: at most `count` live questions of the category
    // from position `offset` (by type, group, order), emitted as one list; nothing is emitted
    // when a read fails.
    int loadCategoryQuestionPage(int cateId, int offset, int count);
    // A stored "yyyy-MM-dd hh:mm:ss" time; null for NULL, an empty text or no time.
    static StoredTime parseStoredTime(const QVariant &value);
    // The row's userTime and userAnswer as the engine returned them, for SubQuestion::heldInBank.
    static AnswerMark heldMark(const QVariant &userTime, const QVariant &userAnswer);

    // --- Exam papers (SqliteClassExamPapers.cpp), run on background query threads ---
    // The four families of question tables that share one layout.
    enum class QuestionFamily { Bank, LessonBank, PredictedPapers, SecretPapers };
    // Dialogue exams: up to `count` random groups (group types, one signal per group) or
    // single questions (one signal per question) of the type; never a deleted question.
    int loadRandomGroups(int count, int queTypeId);
    int loadRandomQuestions(int count, int queTypeId);
    int loadRandomVtGroups(int count, int queTypeId);
    int loadRandomVtQuestions(int count, int queTypeId);
    // Simulated exam: one part drawn from the chosen chapters, emitted as one list.
    int loadRandomChosenQuestions(int count, int queTypeId);
    // Every group of the type in a predicted or secret paper, one signal per group.
    int loadYtGroups(int cateId, int queTypeId);
    int loadMjGroups(int cateId, int queTypeId);
    // The parts of a predicted (ytCateList) or secret (mjCateList) paper, one per type in
    // ascending code; a type without a tQueType row is titled with its code.
    int getYtExamParts(QList<ExamPartData *> &list, int cateId);
    int getMjExamParts(QList<ExamPartData *> &list, int cateId);

    // --- Keyword search and syllabus (SqliteClassSearch.cpp) ---
    // Live questions whose own text contains the keyword literally (ASCII case ignored).
    int searchQuestions(const QString &keyword, QList<SqliteData *> &list);
    // Whether some group has this non-zero type; true also when the statement fails.
    bool hasQuestionType(int queTypeId);
    int getExamOutlineCount();
    // The content of the entry with exactly this id; unchanged when there is none.
    int getExamOutlineContent(QString &content, const QString &id);
    // Entries whose id matches the LIKE pattern ("00_" for the top level, "<id>%_" below an
    // entry) and that have no shorter match as their prefix: one level at a time.
    int getExamOutlineRecords(QList<ExamOutlineData *> &list, const QString &idPattern);

    // --- Exam date and saved reports in ConfigTable (SqliteClassReports.cpp) ---
    // Updates the key's row or inserts it; look-up and write are one transaction.
    int setConfigTableRow(const QString &key, const SqliteData *values);
    // A new record with V1..V5 of the key's last row in value1..value5; `out` unchanged without a row.
    int getConfigTableRow(const QString &key, SqliteData *&out);
    // The report kinds run from 0 to this.
    static constexpr int LastReportKind = 4;
    // Stores report->value3 (kind), value4 (text, unchanged) and value5 (counts) under the next
    // number, with report->time (the hand-in, to the second; now when null) as its time; reading
    // the largest number and inserting are one transaction, so no two reports share one. With
    // `unlessHeld` a report that the bank holds already, the same in time, kind, text and counts,
    // is not stored again: a report that waited for the bank may have gone in just before a kill
    // ended its run. 0 when the bank holds the report.
    int insertExamReport(const SqliteData *report, bool unlessHeld = false);
    // The reports of one kind, newest first: value1 the number, value3 the kind, time the saving time.
    int getExamReports(QList<SqliteData *> &list, int kind);
    int getExamReportContent(int reportId, QString &text, QString &counts);
    int deleteExamReport(int reportId);

    // --- Outbox of feedback and question-error reports (SqliteClassOutbox.cpp) ---
    int insertFeedbackLog(const QString &text, const QString &type, const QString &time);
    int insertErrorReportLog(const QString &text, const QString &type, int conType, int queId, const QString &queText);
    // Starts sending the stored rows through the web client, one request at a time, on the
    // GUI thread while the event loop runs; a row is deleted when the service accepted it,
    // the others stay for a later call. 0 when started, already under way or nothing to
    // send; -1 when the rows cannot be read or there is no client.
    int submitFeedbackLog();

    // --- Video lessons (SqliteClassVideoLessons.cpp), GUI thread ---
    int getVideoCategories(QList<SqliteData *> &list);
    int getVideoLessons(int cateId, QList<SqliteData *> &list);
    int setVideoChoose(int cateListId, int choose);
    int setVideoProgress(int cateListId, const QString &videoSize, const QString &playbackProgress,
                         const QString &localVideoPath);
    // A lesson's state as its row keeps it in vCateList (choose, VideoSize, PlaybackProgress),
    // each read as the lesson list reads it: a text that is no number as 0.
    struct LessonMark
    {
        int choose = 0;
        qint64 videoSize = 0;
        qint64 playbackProgress = 0;

        bool operator==(const LessonMark &other) const
        {
            return choose == other.choose && videoSize == other.videoSize && playbackProgress == other.playbackProgress;
        }
    };
    // What the lesson's row holds now: 0, 1 when the bank has no such lesson, -1 when the read
    // fails; `mark` is changed only by 0.
    int getVideoState(int cateListId, LessonMark &mark);
    enum LessonStateResult { LessonStateStored, LessonStateKept, LessonStateFailed };
    // Writes `mark` and the folder as setVideoChoose and setVideoProgress do, both or neither,
    // only while `mayReplace` accepts what the row holds, judged in the transaction that
    // writes: what another copy of the program stored since is kept (LessonStateKept, with what
    // the row holds in `held`). A lesson the bank has not is LessonStateStored, as those writes are.
    LessonStateResult setVideoState(int cateListId, const LessonMark &mark, const QString &localVideoPath,
                                    const std::function<bool(const LessonMark &)> &mayReplace, LessonMark *held);

    // --- The learner's backup copy of the bank (SqliteClassBackup.cpp) ---
    // Copies the open bank byte for byte to `backupPath`. The copy is written as
    // backupPath + ".tmp", pushed to the disk and only then renamed over `backupPath`, so a
    // failure leaves an earlier backup whole. It is read under the connection lock within a
    // read transaction: no thread of the program and no other connection writes the bank
    // meanwhile. 0, or -1 with the last error.
    int backupDatabase(const QString &backupPath);
    // Puts the backup at `backupPath` back in place of the open bank. One restore of a bank runs
    // at a time, in this copy of the program and in every other (BankRestoreHold): a second one
    // is refused while it runs. From its start to its end the restore holds the bank's write
    // lock, so that no other program's write goes into a bank about to be replaced, and every
    // write of this program's own is refused at once in the words of SaveFailureCause::
    // restoreRunning, never waited for nor taken silently. The backup's bytes are copied, under
    // its read lock, into a file of the restore's own beside the bank, which must then pass
    // BankFileCheck whole (the passphrase opens it, its header, tables and shapes are the
    // program's, the engine's integrity check finds nothing wrong); only then, once no thread is
    // reading rows, is it renamed over the bank in one step, and the shared connection opens it.
    // Until that step the bank stays byte for byte as it was, whatever fails and wherever the
    // process ends; another program's connection stays on the file replaced and has its writes
    // refused as into a replaced bank. `progress`, if set, hears on the restoring thread which
    // step it is at and, while the backup is copied, how many of its bytes are.
    // 0 once the restored bank is open; else -1 with the last error, and when the restore was
    // refused (a backup that is no whole bank of this program, another restore running, no open
    // bank, rows still being read) `refusal` also gets why in the learner's words. Any thread;
    // it reads whole files, so the window runs it on a worker (BankFileTask). WaitingForBank is
    // told only when another connection's lock keeps the restore from starting: the restore then
    // waits for it outside the engine, a try at a time, for as long as `keepWaiting` says, asked
    // at each try with the time waited so far; without it, as long as a statement waits for a
    // lock. A wait that `keepWaiting` ends returns RestoreWaitStopped, nothing changed.
    enum class RestoreStep { WaitingForBank, CopyingBackup, CheckingCopy, ReplacingBank };
    using RestoreProgress = std::function<void(RestoreStep step, qint64 doneBytes, qint64 totalBytes)>;
    using RestoreWait = std::function<bool(int waitedMs)>;
    static constexpr int RestoreWaitStopped = 1;
    int restoreDatabase(const QString &backupPath, QString *refusal = nullptr,
                        const RestoreProgress &progress = RestoreProgress(),
                        const RestoreWait &keepWaiting = RestoreWait());
    // Test seam: called on the restoring thread while the backup is copied beside the bank,
    // before each part of the copy, with the bytes copied so far and the bytes to copy in all.
    // Unset in the program.
    using RestoreHook = std::function<void(qint64 copiedBytes, qint64 totalBytes)>;
    static void setRestoreHook(RestoreHook hook);

    // --- Database upgrade (SqliteClassUpgrade.cpp) and orphan clean-up (SqliteClassOrphans.cpp) ---
    // Brings the bank file at bankPath up to the newly downloaded reference bank, keeping the
    // learner's answers, notes, favourites, answer log and reports (db/BankUpgrade.h). It works
    // on connections and a working copy of its own and changes the bank only by its final,
    // atomic replacement: after -1 the bank is exactly as it was. Progress: sendCopyTable.
    // 0, or -1 with the last error. Runs as task 21 of a DataToUiThreadClass.
    int upgradeDatabase(const QString &bankPath, const QString &referencePath);
    // The engine's data version on the shared connection: it changes only when another
    // connection, such as the upgrade's replacement, has written the bank. -1 when unread.
    int dataVersion();
    // Deletes the categories the tree no longer reaches: upper-level categories with neither
    // sub-categories nor question groups, and categories whose ancestors are missing or that
    // sit below the third level. A valid three-level tree loses nothing. 0, or -1.
    int removeExtraCategories();
    // Step 1 deletes groups without a category, step 2 the options and step 3 the questions
    // of questions without a group. Any other step does nothing and returns -1.
    int removeExtraData(int step);

signals:
    void sendQuestionTest(QList<MainQuestion *>);
    void sendTalkQuesion(int radiomul, QList<MainQuestion *> manquestion);
    void sendQuickQuestion(MainQuestion *);
    void sendQuestionBycateIdBycount(QList<MainQuestion *>, int, int);
    void sendNewKnowQuestion(int, MainQuestion *);
    void sendCollectoQuestion(int, MainQuestion *);
    void sendErrorQuestion(int, MainQuestion *);
    void sendNoteQuestion(int, MainQuestion *);
    void sendClearQuestions(int, int);
    void sendCopyTable(int, int, QString);
    // A write was refused because the bank was replaced underneath: by another connection's
    // upgrade, or by a file renamed over it, such as another program's restore (once per
    // file); emitted on the writing thread.
    void sendBankReplaced();

private:
    explicit SqliteClass(QObject *parent = nullptr);

    // Prepares `sql` on the connection, binds `values` in order to its "?" placeholders
    // and executes it, forward only. A placeholder stands where the bank's statements hold
    // a quoted literal ('112', '1'), so an integer is bound as its decimal text: in a column
    // without a declared type only a text equals a stored '112', and under any other
    // affinity the text converts exactly as the literal does. An operand that is no column
    // value (LIMIT, rowid) is passed as bareNumber(n). A null text is bound as ''.
    // On failure stores "statement:error text" as the last error (the statement with its
    // placeholders, never the values) and returns false. While a restore runs, a statement
    // that would write fails so without running, its last error naming the restore.
    bool runStatement(QSqlQuery &query, const QString &sql, const QVariantList &values = QVariantList());
    // The prepared statement of `query` writes nothing (a read, or a transaction's own BEGIN,
    // COMMIT or ROLLBACK).
    static bool isReadOnly(const QSqlQuery &query);
    // A value that runStatement binds as a number rather than as its text.
    static QVariant bareNumber(qlonglong value);
    // Runs `work`, which may write, between BEGIN IMMEDIATE and COMMIT: the bank's write lock is
    // taken at the start, so that another program's write is waited for as long as the thread
    // allows (the engine refuses a transaction that read first the wait at once, to avoid a
    // deadlock) and nothing read inside changes before the work writes. When the begin, work or
    // the commit fails it rolls back and returns false; the last error is then the failing
    // statement's.
    bool runTransaction(const std::function<bool()> &work);
    // Runs `work`, which only reads, between BEGIN and COMMIT, as runTransaction does: its
    // statements read one state of the bank, and another program's write lock does not keep
    // it out.
    bool runReadTransaction(const std::function<bool()> &work);
    // `work` between the statement `begin` and COMMIT.
    bool runBetween(const QString &begin, const std::function<bool()> &work);
    void setLastErrorText(const QString &text);
    // Takes the bank as it is now as the one the screens show: after this connection opened it
    // or replaced it itself.
    void rememberShownBank();
    // The name through which the statements read the row numbers of the program's table `table`
    // (RowNumberName): a column the bank gives the table may take any one of the engine's names
    // for them. Learned once per opening, and again after a change of the schema that a learner's
    // write meets. Empty, with the last error, when it cannot be read.
    QString rowNumberOf(const QString &table);
    // Under the connection lock: a file other than the open one stands at the bank's place.
    bool bankFileReplaced();
    // Takes the connection lock once no thread is still reading rows from the connection (the
    // engine neither overwrites nor closes a connection under a statement under way), waiting
    // a short while in all. The engine connection, or null with the lock not held: no bank is
    // open, or `inUse` when the wait ran out.
    sqlite3 *idleConnection(QMutexLocker &locker, bool &inUse);
    // Opens `bankLock` on the bank at `bankPath` and takes the bank's write lock there, for a
    // restore: when another connection's lock keeps it out, `progress` hears WaitingForBank and
    // it tries again while `keepWaiting` lets it (restoreDatabase). False with the last error,
    // and `stopped` when `keepWaiting` ended the wait.
    bool lockBankForRestore(BankConnection &bankLock, const QString &bankPath, const RestoreProgress &progress,
                            const RestoreWait &keepWaiting, bool &stopped);
    // One try of lockBankForRestore, without waiting: false with why in `failure`, and
    // `lockedOut` when another connection's lock failed it.
    bool takeRestoreLock(BankConnection &bankLock, const QString &bankPath, bool &lockedOut, QString &failure);
    // The bytes of the backup at `backupPath`, read under its read lock, into a new file at
    // `copyPath`, `progress` told before each part. False with the failure for the log, and for
    // a backup that does not open with the learner's words in `problem`.
    bool copyBackup(const QString &backupPath, const QString &copyPath, const RestoreProgress &progress,
                    QString &failure, QString &problem);
    // The checked restored bank at `restoredPath` renamed over the bank at `bankPath`, whose
    // write lock `bankLock` holds, and opened on the shared connection; restoreDatabase's result.
    int placeRestoredBank(const QString &restoredPath, const QString &bankPath, BankConnection &bankLock,
                          QString *refusal);
    // Runs `work` as runTransaction does, after checking that the bank is still the one the
    // screens show (see the learner's writes).
    bool runLearnerWrite(const std::function<bool()> &work);
    // What the question holds, with `found` false when the bank has no such question.
    bool readAnswerMark(int queId, AnswerMark *mark, bool *found);
    // The last row of the answer log that writeAnswerRows wrote for `mark`, 0 when there is none.
    bool lastAnswerLogRow(int queId, const QString &type, const AnswerMark &mark, qint64 *row);
    // The log row and the question's answer of saveAnswer, with the time text `now`.
    bool writeAnswerRows(int queId, const QString &userAnswer, const QString &userStatus, const QString &type,
                         const QString &now);
    // Reads the schema: SQLITE_OK, or the engine's primary result code of the failure
    // (SQLITE_NOTADB for a wrong key, SQLITE_CORRUPT for a bank cut short).
    int readSchemaCode();
    // Adds the indexes of BankSchema::indexedColumns() and BankSchema::learnerStateIndexes()
    // that an opened bank lacks (SqliteClassIndexes.cpp); without them listing a chapter
    // scans whole tables, a learner's list sorts the whole question table first, and the
    // start-up reads every page of the question table.
    void createMissingIndexes();
    // Removes from an opened bank the triggers, views and virtual tables it holds, each by its
    // schema row (SqliteClassIndexes.cpp). The program's banks hold nothing of the shapes that
    // BankForeignShapes finds, and nothing brings any in any more; what a bank holds came with
    // it from outside, and a trigger or a constraint there acts on each of the learner's
    // answers. Opened when none is left; Busy when another program's lock kept the schema from
    // being read or changed; else ForeignShape, with the learner's words for a bank that must
    // not be used as the last error: a shape in its tables and indexes cannot go without
    // rebuilding them, so such a bank is left as it is, and what a failed removal leaves stays.
    int removeForeignShapes();
    // For a bank whose schema the key cannot read: ForeignShape, with the learner's words as the
    // last error, when the key decrypts a header that differs from the program's banks' (a WAL
    // journal); else WrongKey.
    int foreignHeaderCode(const QString &path);

    // Statistics: the integer in the first column of the first row, `withoutRow` when there is none.
    int countOf(const QString &sql, const QVariantList &values = QVariantList(), int withoutRow = -1);
    // The text in the first column of the first row into `out`; unchanged without a row.
    int readFirstText(QString &out, const QString &sql, const QVariantList &values);

    // Question groups: a group of a category from a "select * from tCateList" row.
    MainQuestion *newGroupRecord(const QSqlQuery &query, int cateId) const;
    // The category's groups in ord order, without their questions.
    bool readCategoryGroups(QList<MainQuestion *> &groups, int cateId);
    struct GroupQuestions;
    // The live questions, with their options, of the groups that `groups` (a FROM and WHERE
    // clause over tQue a with one placeholder for `id`) selects, by group in ord order.
    bool readGroupQuestions(GroupQuestions &questions, const char *groups, int id);
    int readOptions(QList<QuestionOption *> &list, int queId, const QString &sql);
    // Question type code to its record; written at start-up, read by every thread. The
    // records live as long as the singleton, as the groups that point to them may.
    mutable QMutex typeMapMutex;
    QMap<int, QuestionTypeData *> typeMap;
    QList<QuestionTypeData *> retiredTypes;

    // Question lists.
    enum class LearnerList { Wrong, Answered, Favourites, Notes };
    int loadLearnerList(LearnerList which);

    // Exam papers: the header of a drawn group, repeated by each of its questions.
    struct PaperGroup
    {
        int cateListId = 0;
        int cateId = 0;
        int queTypeId = 0;
        QString publicQueText;
    };
    // The group columns of the row under `query`, from `firstColumn` on.
    static PaperGroup paperGroupAt(const QSqlQuery &query, int firstColumn, int queTypeId);
    int readFamilyOptions(QuestionFamily family, QList<QuestionOption *> &options, int queId);
    // A new record for the question row under `query`; null when its options cannot be read.
    MainQuestion *newPaperRecord(QuestionFamily family, const PaperGroup &group, const QSqlQuery &query);
    int selectPaperGroups(const QString &sql, const QVariantList &values, int queTypeId, QList<PaperGroup> &groups);
    int splitGroupQuestions(QuestionFamily family, const PaperGroup &group, QList<MainQuestion *> &list);
    int drawRandomQuestions(QuestionFamily family, int count, int queTypeId, bool chosenOnly,
                            QList<MainQuestion *> &list);
    // One signal per group with the group's questions.
    void emitGroupQuestions(QuestionFamily family, const QList<PaperGroup> &groups, int queTypeId);
    int emitRandomGroups(QuestionFamily family, int count, int queTypeId);
    int emitRandomQuestions(QuestionFamily family, int count, int queTypeId);
    int emitPaperGroups(QuestionFamily family, int cateId, int queTypeId);
    int getPaperParts(QuestionFamily family, QList<ExamPartData *> &list, int cateId);

    // Outbox: the rows of the current sending run, the first one awaiting its reply (GUI thread only).
    struct OutboxRow
    {
        qlonglong rowId = 0;
        QString type;
        QString text;
        QString time;
        int queId = 0;
        QString queText;
        int conType = 0;
    };
    void sendNextOutboxRow();
    void receiveOutboxReply(int status);
    void stopOutboxRun();
    QList<OutboxRow> outboxQueue;
    bool outboxSending = false;
    bool outboxAwaitingReply = false;

    QSqlDatabase db;
    // Held by a transaction from BEGIN to its end and by every statement while it executes.
    // The threads share one connection: without it another thread's statement would join an
    // open transaction (and be undone by its rollback), and its BEGIN would fail.
    QRecursiveMutex connectionMutex;
    // Guards dbDir.
    mutable QMutex stateMutex;
    // Each thread's last failure text.
    QThreadStorage<QString> lastErrorTexts;
    QString dbDir;
    // rowNumberOf's names by table, under connectionMutex.
    QHash<QString, QString> rowNumberNames;
    // The schema version of the bank the screens show; -1 before one is known.
    std::atomic_int shownSchemaVersion{-1};
    // The engine's data version at the same moment: it moves only with another connection's commits.
    std::atomic_int shownDataVersion{-1};
    // BankUpgrade::handOversBegun() at the same moment.
    std::atomic_int shownHandOvers{0};
    // sendBankReplaced went out for a file renamed over the bank the screens show.
    std::atomic_bool replacingFileTold{false};
    // A restore holds the bank's write lock on a connection of its own: runStatement refuses
    // every statement that would write.
    std::atomic_bool restoreRunning{false};
    LoginBaseClass *webClient = nullptr;
    std::atomic_int imageHeight{0};
    // GUI thread only.
    bool examWindowOpen = false;
};

#endif // SQLITECLASS_H
