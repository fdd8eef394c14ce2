#ifndef SQLITECLASS_H
#define SQLITECLASS_H

#include "app/QuestionRecords.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <functional>

class LoginBaseClass;
class QSqlQuery;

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
    // The open itself, without messages. A file that this open created and that does
    // not become an open bank is removed again, so no empty MedicalDB.db stays behind.
    int openDatabaseFile(const QString &path, const QString &password);
    // True when the schema can be read: a wrong password shows only here.
    bool checkKey();
    void closeDatabase();
    // Closes the connection and removes it from Qt's registry; nothing can be opened afterwards.
    void closeAndRemoveDatabase();

    // "[Error:]" followed by the last failure text; a success never clears it.
    QString lastError() const;

    // Reads the `sysConfig` row of the key; with several rows the last one wins, with none
    // value and memo keep what they held. 0, or -1 when the statement fails.
    int getSysConfig(const QString &key, QString &value, QString &memo);
    // Stores the value under the key: every existing row of the key is updated, a missing
    // key gets one new row. 0, or -1 when a statement fails.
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
    // ignored, is marked right. Runs as one transaction. 0, or -1 when a statement fails.
    int rebuildRightStatus();

    // The web-service client that sends the outbox; the singleton owns it from now on and
    // deletes the one it held before.
    void setWebClient(LoginBaseClass *client);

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

private:
    explicit SqliteClass(QObject *parent = nullptr);

    // Prepares `sql` on the connection, binds `values` in order to its "?" placeholders
    // and executes it, forward only. A null text is bound as an empty text, as the
    // statement would hold ''. On failure stores "statement:error text" as the last error
    // (the statement with its placeholders, never the values) and returns false.
    bool runStatement(QSqlQuery &query, const QString &sql, const QVariantList &values = QVariantList());
    // Runs `work` between BEGIN and COMMIT. When work or the commit fails it rolls back
    // and returns false; the last error is then the failing statement's.
    bool runTransaction(const std::function<bool()> &work);
    void setLastErrorText(const QString &text);

    QSqlDatabase db;
    // Written by whichever thread fails; read by the pages.
    mutable QMutex stateMutex;
    QString lastErrorText;
    QString dbDir;
    LoginBaseClass *webClient = nullptr;
    std::atomic_int imageHeight{0};
    // GUI thread only.
    bool examWindowOpen = false;
};

#endif // SQLITECLASS_H
