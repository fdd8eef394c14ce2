#ifndef QUESTIONRECORDS_H
#define QUESTIONRECORDS_H

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include "core/StoredTime.h"

// Plain records in which the database layer hands question-bank data to the
// screens. They travel by pointer in signals; the receiver owns and deletes them.

// What a question's row holds of the learner's answers: the answer and its time, each the text
// the engine returned for it (a stored time is "yyyy-MM-dd hh:mm:ss"), empty when there is none.
struct AnswerMark
{
    QString time;
    QString answer;

    bool operator==(const AnswerMark &other) const { return time == other.time && answer == other.answer; }
};

// One choice of a question.
struct QuestionOption
{
    int optId = 0;
    int queId = 0;
    QString optName;
    QString optText;
    bool checked = false;
};

// One question of a group. Owns its options.
struct SubQuestion
{
    SubQuestion() = default;
    ~SubQuestion();
    SubQuestion(const SubQuestion &) = delete;
    SubQuestion &operator=(const SubQuestion &) = delete;

    QString publicQueText;
    int queId = 0;
    int cateListId = 0;
    QString queText;
    QString answer;
    QString prompt;
    bool IsDel = false;
    QList<QuestionOption *> options;
    QString userAnswer;
    bool userFav = false;
    QString userNote;
    StoredTime userTime;
    int userStatus = 0;
    // What the bank's row held of the learner's answers when it was read, whatever a page shows
    // of it (the wrong-answer list offers the question afresh): an answer that has to wait for
    // another program's lock goes in only over this or over what this run stored since.
    AnswerMark heldInBank;
    // Free for the screens that show the question.
    int displayIndex = 0;
    int displayPage = 0;
    int displayRow = 0;
    bool displayFlag = false;
};

// One row of the question-type table.
struct QuestionTypeData
{
    int queTypeId = 0;
    QString queTypeName;
    QString memo;
    int examCount = 0;   // exam_count: questions of this type in a simulated paper
    int spareValue3 = 0; // columns 3 and 4 of the type row, kept as read
    int spareValue4 = 0;
};

// One question group with its questions. Owns the questions, not the type record.
struct MainQuestion
{
    MainQuestion() = default;
    ~MainQuestion();
    MainQuestion(const MainQuestion &) = delete;
    MainQuestion &operator=(const MainQuestion &) = delete;

    void setTypeKind(int queTypeId);

    int cateListId = 0;
    int cateId = 0;
    int queTypeId = 0;
    QString publicQueText;
    QList<SubQuestion *> queList;
    int typeKind = 0;
    QuestionTypeData *queType = nullptr;
};

// One part of an exam paper: the questions of one type.
struct ExamPartData
{
    int count = 0;
    QString title;
    int queTypeId = 0;
    QString memo;
    QList<MainQuestion *> questions;
};

// One syllabus entry; content is empty when the entry has children.
struct ExamOutlineData
{
    QString name;
    QString id;
    QString content;
};

// The generic result row of the database layer, filled in column order.
struct SqliteData
{
    QString value1;
    QString value2;
    QString value3;
    QString value4;
    QString value5;
    QString value6;
    QString value7;
    QString value8;
    QString value9;
    QDateTime time;
};

Q_DECLARE_METATYPE(MainQuestion *)
Q_DECLARE_METATYPE(QList<MainQuestion *>)
Q_DECLARE_METATYPE(SqliteData *)
Q_DECLARE_METATYPE(QList<SqliteData *>)
Q_DECLARE_METATYPE(ExamOutlineData *)

// Registers the record types for queued signals; safe to call more than once.
void registerQuestionRecordTypes();

#endif // QUESTIONRECORDS_H
