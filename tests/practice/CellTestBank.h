#ifndef CELLTESTBANK_H
#define CELLTESTBANK_H

#include <QApplication>
#include <QDateTime>
#include <QList>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <QWidget>

#include <memory>

#include "core/QuestionRecords.h"
#include "db/SqliteClass.h"
#include "practice/B1CellForm.h"
#include "practice/BLANKCellForm.h"
#include "practice/NoteDialog.h"
#include "practice/QuestionCellForm.h"
#include "practice/SIMPLE_CASE_EXPLAINECellForm.h"
#include "practice/YNCellForm.h"
#include "support/SmallBankCopy.h"

// A private copy of the small demo bank (SmallBankCopy), opened as the
// program's bank for the lifetime of the object, with what the cell tests need
// around it: the groups as the database layer loads them (so the cells are
// filled from what is stored) and the learner's columns and answer log read
// back after a cell wrote.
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

    CellTestBank() = default;
    ~CellTestBank() { qDeleteAll(m_groups); }
    CellTestBank(const CellTestBank &) = delete;
    CellTestBank &operator=(const CellTestBank &) = delete;

    bool isOpen() const { return m_copy.isOpen(); }
    bool reopenReadOnly() { return m_copy.reopenReadOnly(); }
    QString folder() const { return m_copy.folder(); }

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

    // Every row of the table, each value as SQLite quotes it (so its storage class shows too),
    // in rowid order: equal lists mean nothing in the table was written. By default as the
    // program's connection reads it.
    static QStringList tableRows(const QString &table, const QSqlDatabase &bank = SmallBankCopy::connection())
    {
        QStringList quoted;
        QSqlQuery query(bank);
        if (!query.exec(QStringLiteral("select name from pragma_table_info('%1')").arg(table)))
            return {QStringLiteral("cannot read the columns of ") + table};
        while (query.next())
            quoted.append(QStringLiteral("quote(\"%1\")").arg(query.value(0).toString()));
        if (quoted.isEmpty() ||
            !query.exec(
                QStringLiteral("select %1 from \"%2\" order by rowid").arg(quoted.join(QLatin1Char(',')), table)))
            return {QStringLiteral("cannot read ") + table};
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < quoted.size(); ++i)
                values.append(query.value(i).toString());
            rows.append(values.join(QLatin1Char('|')));
        }
        return rows;
    }

    // Checks the cell's reports while it was answered, one (number, state, answer)
    // per signal, and that tQue now holds the last of them with an answer time.
    // A caller goes on only while QTest::currentTestFailed() is false.
    void compareAnswers(const QSignalSpy &spy, int number, int queId, const QList<int> &states,
                        const QStringList &answers) const
    {
        for (int i = 0; i < spy.count(); ++i) {
            QCOMPARE(spy.at(i).at(0).toInt(), number);
            QCOMPARE(spy.at(i).at(1).toInt(), states.at(i));
            QCOMPARE(spy.at(i).at(2).toString(), answers.at(i));
        }
        const Row stored = row(queId);
        QCOMPARE(stored.status, states.last());
        QCOMPARE(stored.answer, answers.last());
        QVERIFY(isAnswerTime(stored.time));
    }

    // A filled cell of the group's type, as the question cell container makes it,
    // with its answer shown when asked.
    static std::unique_ptr<QWidget> makeCell(MainQuestion *question, bool answerShown = false)
    {
        const QString colour = QStringLiteral("0,170,127,255");
        switch (question->queTypeId) {
        case 7: {
            auto *b1 = new B1CellForm;
            b1->setSkinColor(colour);
            b1->setQuestion(-1, QStringLiteral("1"), 1, question, 0);
            if (answerShown)
                b1->showAnswer();
            return std::unique_ptr<QWidget>(b1);
        }
        case 10:
            return singleQuestionCell<BLANKCellForm>(question, colour, answerShown);
        case 11:
            return singleQuestionCell<YNCellForm>(question, colour, answerShown);
        case 12:
        case 14:
        case 16:
            return singleQuestionCell<SIMPLE_CASE_EXPLAINECellForm>(question, colour, answerShown);
        default: {
            auto *choice = new QuestionCellForm;
            choice->setSkinColor(colour);
            SubQuestion *sub = question->queList.first();
            choice->setQuestion(1, question, sub, sub->options, 0);
            if (answerShown)
                choice->showAnswer();
            return std::unique_ptr<QWidget>(choice);
        }
        }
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
    // The blank, yes/no and free-text cells are filled alike.
    template <typename Cell>
    static std::unique_ptr<QWidget> singleQuestionCell(MainQuestion *question, const QString &colour, bool answerShown)
    {
        auto cell = std::make_unique<Cell>();
        cell->setSkinColor(colour);
        cell->setQuestion(1, question, 0);
        if (answerShown)
            cell->showAnswer();
        return cell;
    }

    SmallBankCopy m_copy;
    QList<MainQuestion *> m_groups;
};

#endif // CELLTESTBANK_H
