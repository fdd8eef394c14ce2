#ifndef BANKCODEOBJECTS_H
#define BANKCODEOBJECTS_H

#include <QList>
#include <QString>

class QSqlDatabase;

// What a bank's schema may hold that runs on other statements than its own: triggers (on the
// learner's writes), views (on reads) and virtual tables (their module on both). No bank of the
// program holds any, so whichever a file holds came with it from outside. Any thread; the
// connection is the caller's.
namespace BankCodeObjects
{
struct Object
{
    // As sqlite_master names it: "trigger", "view", or "virtual" for a virtual table.
    QString type;
    QString name;
};

// Every such object of the bank's main schema, triggers first. False, with the engine's text in
// `error`, when the schema cannot be read.
bool list(const QSqlDatabase &bank, QList<Object> *objects, QString *error);
// The learner's word for the object's kind: 触发器, 视图 or 虚拟表.
QString kindWords(const Object &object);
// Its kind and its name for the log, the name made harmless (it comes from the file).
QString logged(const Object &object);
} // namespace BankCodeObjects

#endif // BANKCODEOBJECTS_H
