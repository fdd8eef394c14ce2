#ifndef DEMOBANKCONTENT_H
#define DEMOBANKCONTENT_H

#include "db/BankSchema.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantList>

// What a generated subject holds, before it is written: the schema, the four
// question families, the plain tables as rows in column order, and the pictures.

struct DemoOption
{
    QString name;
    QString text;
};

struct DemoQuestion
{
    qint64 queId = 0;
    QString text;
    QString answer;
    QString prompt;
    int ord = 0;
    // 0 live, 1 deleted, or a null QVariant for a NULL column.
    QVariant isDel = 0;
    int difficulty = 1;
    QString examYear;
    // The learner's state; a null text is written as NULL.
    int userStatus = 0;
    QString userAnswer;
    QString userTime;
    QString userNote;
    int userFav = 0;
    // Values of columns that a newer bank appends, in column order.
    QVariantList extraValues;
    QList<DemoOption> options;
};

struct DemoGroup
{
    qint64 cateListId = 0;
    qint64 cateId = 0;
    int queTypeId = 0;
    QString stem;
    int ord = 0;
    QVariantList extraValues;
    QList<DemoQuestion> questions;
};

struct DemoCategory
{
    qint64 cateId = 0;
    QString name;
    qint64 faId = 0;
    int ord = 0;
    // `choose` in the bank's tree, `H_type` for the paper sets; the video-lesson bank has neither.
    int flag = 0;
    QVariantList extraValues;
};

struct DemoFamily
{
    QList<DemoCategory> categories;
    QList<DemoGroup> groups;
};

struct DemoImage
{
    QString fileName;
    int width = 0;
    int height = 0;
};

struct DemoBankContent
{
    QList<BankSchema::Table> tables = BankSchema::tables();
    // Keyed by table prefix: "t", "vt", "yt", "mj".
    QMap<QString, DemoFamily> families;
    // Rows of the other tables, keyed by table name, each row in column order.
    QMap<QString, QList<QVariantList>> rows;
    QList<DemoImage> images;
};

#endif // DEMOBANKCONTENT_H
