#ifndef QUICKREVIEWFIXTURE_H
#define QUICKREVIEWFIXTURE_H

#include "exam/ViewReport.h"
#include "exam/WaitingForm.h"
#include "records/QuickBackQuestions.h"
#include "support/EventWait.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QStringList>
#include <QTableView>
#include <QTextEdit>
#include <QtTest>

// A program folder and a private copy of the small demo bank for one test of the quick
// review page, with readings of what the page lists and of the report window it opens.
class QuickReviewFixture
{
public:
    bool isOpen() const { return m_bank.isOpen(); }

    static QListView *chapterList(const QuickBackQuestions &page) { return page.findChild<QListView *>("listView"); }
    static QTableView *table(const QuickBackQuestions &page) { return page.findChild<QTableView *>("tableView"); }

    static QStringList labels(const QAbstractItemModel *model)
    {
        QStringList texts;
        for (int row = 0; model && row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
        return texts;
    }
    static QStringList chapters(const QuickBackQuestions &page) { return labels(chapterList(page)->model()); }
    static QStringList listed(const QuickBackQuestions &page) { return labels(table(page)->model()); }

    // The point in the middle of a row's "背题入口" button.
    static QPoint openButton(const QuickBackQuestions &page, int row)
    {
        QTableView *view = table(page);
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        return QPoint(rect.right() - 19 - 42, rect.center().y());
    }

    // The page's report window, when one is open.
    static ViewReport *reportWindow()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == "quickReviewWindow")
                return qobject_cast<ViewReport *>(widget);
        }
        return nullptr;
    }
    static QString title(const ViewReport &window) { return window.findChild<QLabel *>("label_title")->text(); }
    // Waits until the review has loaded and returns its text.
    static QString reviewText(const ViewReport &window)
    {
        const bool loaded = QTest::qWaitFor(
            [&window] {
                const WaitingForm *veil = window.findChild<WaitingForm *>();
                return veil && !veil->isVisibleTo(&window);
            },
            kEventWaitMs);
        return loaded ? window.findChild<QTextEdit *>("textEdit")->toPlainText() : QString("(not loaded)");
    }

private:
    TempWorkDir m_folder;
    SmallBankCopy m_bank;
};

#endif // QUICKREVIEWFIXTURE_H
