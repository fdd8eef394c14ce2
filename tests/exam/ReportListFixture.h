#ifndef REPORTLISTFIXTURE_H
#define REPORTLISTFIXTURE_H

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopedPointer>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include "dialogs/ChoiceDialog.h"
#include "exam/LearnReportCell.h"
#include "exam/LearnReportWidget.h"
#include "exam/ViewReport.h"
#include "support/EventWait.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

// What the saved-report list tests share: a program folder, a private copy of the
// small demo bank (it holds no report), report rows stored the way the report
// window stores them, and a shown list page driven with the mouse.
// Header only: it serves the report list tests of this folder alone.
class ReportListFixture
{
public:
    ReportListFixture()
    {
        m_page.reset(new LearnReportWidget);
        m_page->setSkinColor(QStringLiteral("41,157,216,255"));
        m_page->resize(910, 466);
        m_page->show();
    }
    ReportListFixture(const ReportListFixture &) = delete;
    ReportListFixture &operator=(const ReportListFixture &) = delete;

    bool isOpen() const { return m_bank.isOpen() && QTest::qWaitForWindowExposed(m_page.data(), kEventWaitMs); }
    LearnReportWidget *page() const { return m_page.data(); }

    // One report row: Key and V5 the number, V1 the save time, V2 the kind, V3 the HTML, V4 the counts.
    static bool store(int number, const QString &savedAt, int kind, const QString &html,
                      const QString &counts = QStringLiteral("4/1/2"))
    {
        QSqlQuery query(SmallBankCopy::connection());
        query.prepare(QStringLiteral("insert into ConfigTable (Key, V1, V2, V3, V4, V5) values(?, ?, ?, ?, ?, ?)"));
        for (const QVariant &value :
             QVariantList{QString::number(number), savedAt, QString::number(kind), html, counts, number})
            query.addBindValue(value);
        return query.exec();
    }

    // The stored report numbers, ascending.
    static QList<int> storedNumbers()
    {
        return SmallBankCopy::column(
            QStringLiteral("select V5 from ConfigTable where CAST(V5 AS INTEGER) > 0 order by CAST(V5 AS INTEGER)"));
    }

    QTableWidget *table() const { return m_page->findChild<QTableWidget *>(QStringLiteral("tableWidget")); }
    LearnReportCell *cell(int row) const { return qobject_cast<LearnReportCell *>(table()->cellWidget(row, 0)); }

    // The report numbers of the rows, top to bottom.
    QList<int> rowNumbers() const
    {
        QList<int> numbers;
        for (int row = 0; row < table()->rowCount(); ++row)
            numbers << (cell(row) ? cell(row)->getReportNumber() : -1);
        return numbers;
    }

    // Clicks the save time of a row, as the learner picks a report.
    void clickTime(int row) const
    {
        QVERIFY(placed(row));
        QTest::mouseClick(cell(row)->findChild<QLabel *>(QStringLiteral("label_text")), Qt::LeftButton);
    }
    void clickDelete(int row) const
    {
        QVERIFY(placed(row));
        QTest::mouseClick(cell(row)->findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    }
    // The table lays its row widgets out from the event loop, before the learner sees them.
    bool placed(int row) const
    {
        return QTest::qWaitFor(
            [this, row] {
                return cell(row) && cell(row)->isVisible() && cell(row)->y() == table()->rowViewportPosition(row);
            },
            kEventWaitMs);
    }
    void clickButton(const char *name) const
    {
        QTest::mouseClick(m_page->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
    }

    QString labelText(const char *name) const { return m_page->findChild<QLabel *>(QLatin1String(name))->text(); }

    // The embedded view's text as the learner reads it.
    QString viewText() const
    {
        return m_page->findChild<ViewReport *>()->findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText();
    }
    // Waits until the view has put in the text it was given.
    bool viewShows(const QString &text) const
    {
        return QTest::qWaitFor([this, &text] { return viewText().contains(text); }, kEventWaitMs);
    }

    // The confirmation dialog the list shows, or null.
    static ChoiceDialog *shownConfirmation()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<ChoiceDialog *>(widget);
            if (dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
    // Answers the shown confirmation with one of its buttons; false when none is shown.
    static bool answerConfirmation(const char *button)
    {
        ChoiceDialog *dialog = shownConfirmation();
        if (!dialog)
            return false;
        QTest::mouseClick(dialog->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
        return true;
    }

private:
    TempWorkDir m_folder;
    SmallBankCopy m_bank;
    QScopedPointer<LearnReportWidget> m_page;
};

#endif // REPORTLISTFIXTURE_H
