#ifndef LEARNERRECORDSFIXTURE_H
#define LEARNERRECORDSFIXTURE_H

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QStringList>
#include <QTableWidget>
#include <QTest>

#include "db/SqliteClass.h"
#include "practice/QuestionAnswerCellForm.h"
#include "practice/QuestionCellForm.h"
#include "practice/ScrollAreaCellForm.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

// What the learner's-records page tests share: a program folder of their own, a private
// copy of the small demo bank opened with its type table as at start-up, the learner's
// state written behind the pages' backs, and readings of the question view.
// Header only: it serves the tests of this folder alone.
class LearnerRecordsFixture
{
public:
    LearnerRecordsFixture() { m_open = m_bank.isOpen() && SqliteClass::instance()->loadQuestionTypes() == 0; }
    LearnerRecordsFixture(const LearnerRecordsFixture &) = delete;
    LearnerRecordsFixture &operator=(const LearnerRecordsFixture &) = delete;

    bool isOpen() const { return m_open; }

    // No question answered, marked or annotated.
    static bool forgetLearner()
    {
        return SmallBankCopy::exec(
            {QStringLiteral("update tQue set userStatus = '0', userAnswer = '', userTime = NULL, "
                            "userFav = '0', userNote = ''")});
    }
    // Noon of the day `daysAgo` days before today (negative: after today), as stored.
    static QString noonDaysAgo(int daysAgo)
    {
        return QDate::currentDate().addDays(-daysAgo).toString(QStringLiteral("yyyy-MM-dd")) +
               QStringLiteral(" 12:00:00");
    }
    // Stores a column of one question; a null time text stores NULL.
    static bool set(int queId, const QString &column, const QString &value)
    {
        QSqlQuery query(SmallBankCopy::connection());
        query.prepare(QStringLiteral("update tQue set %1 = ? where queId = ?").arg(column));
        query.addBindValue(value.isNull() ? QVariant() : QVariant(value));
        query.addBindValue(queId);
        return query.exec() && query.numRowsAffected() == 1;
    }
    static QString text(int queId)
    {
        return SmallBankCopy::scalar(QStringLiteral("select queText from tQue where queId = %1").arg(queId)).toString();
    }
    static QString column(int queId, const QString &column)
    {
        return SmallBankCopy::scalar(QStringLiteral("select %1 from tQue where queId = %2").arg(column).arg(queId))
            .toString();
    }

    // A cell the view took down is hidden at once; a new one shows from the event loop on.
    static bool takenDown(const QWidget *cell)
    {
        return cell->isHidden() && cell->testAttribute(Qt::WA_WState_ExplicitShowHide);
    }
    // The choice cell the view shows, or null.
    static QuestionCellForm *choiceCell(ScrollAreaCellForm *view)
    {
        for (QuestionCellForm *cell : view->findChildren<QuestionCellForm *>()) {
            if (!takenDown(cell))
                return cell;
        }
        return nullptr;
    }
    // The visible cells of any kind the view holds.
    static int shownCells(ScrollAreaCellForm *view)
    {
        auto *contents = view->findChild<QWidget *>(QStringLiteral("scrollAreaWidgetContents"));
        int shown = 0;
        for (QObject *child : contents->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            if (widget && !takenDown(widget))
                ++shown;
        }
        return shown;
    }
    static QuestionAnswerCellForm *optionRow(QuestionCellForm *cell, int row)
    {
        auto *table = cell->findChild<QTableWidget *>(QStringLiteral("tableWidget_questions"));
        return qobject_cast<QuestionAnswerCellForm *>(table->cellWidget(row, 0));
    }
    static QString optionText(QuestionCellForm *cell, int row)
    {
        QuestionAnswerCellForm *option = cell ? optionRow(cell, row) : nullptr;
        return option ? option->findChild<QLabel *>(QStringLiteral("label_text"))->text() : QString();
    }
    static void clickOption(QuestionCellForm *cell, int row)
    {
        QTest::mouseClick(optionRow(cell, row)->findChild<QLabel *>(QStringLiteral("label_text")), Qt::LeftButton);
    }
    // The centre of a row of a table as the learner sees it.
    static QPoint rowCentre(QAbstractItemView *view, const QModelIndex &index)
    {
        return view->visualRect(index).center();
    }

private:
    TempWorkDir m_folder;
    SmallBankCopy m_bank;
    bool m_open = false;
};

#endif // LEARNERRECORDSFIXTURE_H
