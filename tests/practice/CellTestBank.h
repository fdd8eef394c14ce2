#ifndef CELLTESTBANK_H
#define CELLTESTBANK_H

#include <QApplication>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QWidget>

#include "app/QuestionRecords.h"
#include "app/SecretSettings.h"
#include "db/SqliteClass.h"
#include "practice/NoteDialog.h"
#include "support/DemoBankFixture.h"

// A private copy of the small demo bank, opened as the program's bank for the
// lifetime of the object, with what the cell tests need around it: the groups
// as the database layer loads them (so the cells are filled from what is stored)
// and the learner's columns and answer log read back after a cell wrote.
// Header only: it is shared by the cell tests of this folder alone.
class CellTestBank
{
public:
    // The learner's columns of one tQue row.
    struct Row
    {
        int status = -1;
        QString answer;
        QString time;
        bool timeIsNull = true;
        int fav = -1;
        QString note;
        bool noteIsNull = true;
    };

    // The newest tQueLog row of one question.
    struct LogRow
    {
        QString type;
        int status = -1;
        QString answer;
        QString time;
    };

    CellTestBank()
    {
        opened = m_dir.isValid() && DemoBankFixture::copySmallBankTo(m_dir.path()) &&
                 SqliteClass::instance()->openDatabase(m_dir.path(), SecretSettings::databasePassphrase(), 0) ==
                     SqliteClass::Opened;
    }
    ~CellTestBank()
    {
        qDeleteAll(m_groups);
        SqliteClass::instance()->closeDatabase();
    }
    CellTestBank(const CellTestBank &) = delete;
    CellTestBank &operator=(const CellTestBank &) = delete;

    bool isOpen() const { return opened; }
    QString folder() const { return m_dir.path(); }

    // The group as the database layer loads it for practice (its category's groups
    // with their live questions and options), read now. The bank object keeps ownership.
    MainQuestion *group(qint64 cateListId)
    {
        QSqlQuery query(QSqlDatabase::database());
        query.prepare(QStringLiteral("select cateId from tCateList where cateListId = ?"));
        query.addBindValue(cateListId);
        if (!query.exec() || !query.next())
            return nullptr;
        SqliteClass *db = SqliteClass::instance();
        QList<MainQuestion *> groups;
        if (db->loadQuestionTypes() != 0 || db->getQuestionGroupsByCategory(groups, query.value(0).toInt()) != 0) {
            qDeleteAll(groups);
            return nullptr;
        }
        MainQuestion *result = nullptr;
        for (MainQuestion *each : qAsConst(groups)) {
            if (each->cateListId == cateListId && !result)
                result = each;
            else
                delete each;
        }
        if (result)
            m_groups.append(result);
        return result;
    }

    Row row(int queId) const
    {
        QSqlQuery query(QSqlDatabase::database());
        query.prepare(
            QStringLiteral("select userStatus, userAnswer, userTime, userFav, userNote from tQue where queId = ?"));
        query.addBindValue(queId);
        Row result;
        if (query.exec() && query.next()) {
            result.status = query.value(0).toInt();
            result.answer = query.value(1).toString();
            result.time = query.value(2).toString();
            result.timeIsNull = query.value(2).isNull();
            result.fav = query.value(3).toInt();
            result.note = query.value(4).toString();
            result.noteIsNull = query.value(4).isNull();
        }
        return result;
    }

    int logCount(int queId) const
    {
        QSqlQuery query(QSqlDatabase::database());
        query.prepare(QStringLiteral("select count(*) from tQueLog where queId = ?"));
        query.addBindValue(queId);
        return query.exec() && query.next() ? query.value(0).toInt() : -1;
    }

    LogRow lastLog(int queId) const
    {
        QSqlQuery query(QSqlDatabase::database());
        query.prepare(QStringLiteral(
            "select type, userStatus, userAnswer, userTime from tQueLog where queId = ? order by logId desc limit 1"));
        query.addBindValue(queId);
        LogRow result;
        if (query.exec() && query.next()) {
            result.type = query.value(0).toString();
            result.status = query.value(1).toInt();
            result.answer = query.value(2).toString();
            result.time = query.value(3).toString();
        }
        return result;
    }

    // Makes the next writes fail, as a bank that went away would.
    void breakWrites() { SqliteClass::instance()->closeDatabase(); }

    // The one note editor that is open, if any.
    static NoteDialog *openNoteEditor()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *editor = qobject_cast<NoteDialog *>(widget);
            if (editor && editor->isVisible())
                return editor;
        }
        return nullptr;
    }

    // True when a stored time is a valid "yyyy-MM-dd hh:mm:ss" text.
    static bool isAnswerTime(const QString &text)
    {
        return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid();
    }

private:
    QTemporaryDir m_dir;
    bool opened = false;
    QList<MainQuestion *> m_groups;
};

#endif // CELLTESTBANK_H
