/*
 * Frees what the question records own and maps type codes to display kinds. It also registers the
 * record pointer types for queued signals.
 */
#include "QuestionRecords.h"

SubQuestion::~SubQuestion()
{
    // A SubQuestion owns its options, so they are freed with it.
    qDeleteAll(options);
}

MainQuestion::~MainQuestion()
{
    qDeleteAll(queList);
}

void MainQuestion::setTypeKind(int code)
{
    // Codes 3, 4 and 6 give kind 1, codes 10 and 15 give kind 3, and every other code gives kind
    // 0.
    switch (code) {
    case 3:
    case 4:
    case 6:
        typeKind = 1;
        break;
    case 10:
    case 15:
        typeKind = 3;
        break;
    default:
        // Every other code, the free-text types above 15 included, is shown like a single choice.
        typeKind = 0;
        break;
    }
}

void registerQuestionRecordTypes()
{
    // Each type is registered under the exact text used in signal signatures, so queued
    // connections can carry these pointers across threads.
    qRegisterMetaType<MainQuestion *>("MainQuestion*");
    qRegisterMetaType<QList<MainQuestion *>>("QList<MainQuestion*>");
    qRegisterMetaType<SqliteData *>("SqliteData*");
    qRegisterMetaType<QList<SqliteData *>>("QList<SqliteData*>");
    qRegisterMetaType<ExamOutlineData *>("ExamOutlineData*");
}
