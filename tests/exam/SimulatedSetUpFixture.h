#ifndef SIMULATEDSETUPFIXTURE_H
#define SIMULATEDSETUPFIXTURE_H

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QIntValidator>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

#include "db/SqliteClass.h"
#include "exam/SimulatedExaminatinWidget.h"
#include "exam/WaitingForm.h"
#include "support/EventWait.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

// The simulated-exam set-up page on a private copy of the small demo bank with its type
// map loaded, shown and loaded (the veil gone), with the learner's ways of working it:
// clicking a tree row, typing into a count box, pressing "开始考试". The bank may be
// prepared before `open`. Header only: it serves the set-up tests of this folder alone.
class SimulatedSetUpFixture
{
public:
    SimulatedSetUpFixture() { m_open = m_bank.isOpen() && SqliteClass::instance()->loadQuestionTypes() == 0; }
    ~SimulatedSetUpFixture()
    {
        m_page.reset();
        for (QWidget *widget : QApplication::topLevelWidgets())
            widget->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    SimulatedSetUpFixture(const SimulatedSetUpFixture &) = delete;
    SimulatedSetUpFixture &operator=(const SimulatedSetUpFixture &) = delete;

    bool isOpen() const { return m_open; }
    // The bank opened again for reading alone, as for a learner who may not write it.
    bool reopenReadOnly() { return m_bank.reopenReadOnly() && SqliteClass::instance()->loadQuestionTypes() == 0; }

    // Builds the page and waits until its tree has loaded; null when the veil stays.
    SimulatedExaminatinWidget *open()
    {
        m_page.reset(new SimulatedExaminatinWidget(nullptr));
        m_page->setSkinColor(QStringLiteral("41,157,216,255"));
        // Tall enough for every row of the small bank's tree.
        m_page->resize(1000, 900);
        m_page->show();
        const bool loaded =
            QTest::qWaitFor([this] { return !m_page->findChild<WaitingForm *>()->isVisible(); }, kEventWaitMs);
        return loaded ? m_page.get() : nullptr;
    }

    SimulatedExaminatinWidget *page() const { return m_page.get(); }
    QTreeWidget *tree() const { return m_page->findChild<QTreeWidget *>(QStringLiteral("treeWidget")); }
    QTableWidget *table() const { return m_page->findChild<QTableWidget *>(QStringLiteral("tableWidget")); }

    QTreeWidgetItem *row(const QString &name) const
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            if ((*it)->text(0) == name)
                return *it;
        }
        return nullptr;
    }

    // A left click on the row, as the learner gives it.
    void click(const QString &name) const
    {
        QTreeWidgetItem *item = row(name);
        QVERIFY2(item, qPrintable(name));
        tree()->scrollToItem(item);
        const QRect rect = tree()->visualItemRect(item);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    // Column `column` of every count row, "," between rows.
    QString tableColumn(int column) const
    {
        QStringList texts;
        for (int r = 0; r < table()->rowCount(); ++r) {
            if (column == 1) {
                auto *box = qobject_cast<QLineEdit *>(table()->cellWidget(r, 1));
                texts << (box ? box->text() : QStringLiteral("(no box)"));
            } else {
                texts << (table()->item(r, column) ? table()->item(r, column)->text() : QStringLiteral("(no item)"));
            }
        }
        return texts.join(QLatin1Char(','));
    }

    QLineEdit *box(int r) const { return qobject_cast<QLineEdit *>(table()->cellWidget(r, 1)); }

    // Empties the box and types `text` key by key; what the box then holds.
    QString type(int r, const QString &text) const
    {
        QLineEdit *edit = box(r);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        return edit->text();
    }

    // The top of every box's number limit, "none" where only digits are checked.
    QString limits() const
    {
        QStringList tops;
        for (int r = 0; r < table()->rowCount(); ++r) {
            const auto *limit = qobject_cast<const QIntValidator *>(box(r)->validator());
            tops << (limit ? QString::number(limit->top()) : QStringLiteral("none"));
        }
        return tops.join(QLatin1Char(','));
    }

    // What the row's image shows: "ticked", "unticked" or "none".
    QString image(const QString &name) const
    {
        const QIcon icon = row(name)->icon(0);
        if (icon.isNull())
            return QStringLiteral("none");
        const QImage shown = icon.pixmap(16, 16).toImage();
        if (shown ==
            QIcon(QStringLiteral(":/QuestionCell/images/QuestionCell/checkboxon.png")).pixmap(16, 16).toImage())
            return QStringLiteral("ticked");
        if (shown == QIcon(QStringLiteral(":/QuestionCell/images/QuestionCell/checkbox.png")).pixmap(16, 16).toImage())
            return QStringLiteral("unticked");
        return QStringLiteral("another image");
    }

    static QString storedChoose(int cateId)
    {
        return SmallBankCopy::scalar(QStringLiteral("select choose from tCate where cateId=%1").arg(cateId)).toString();
    }

    // exam_count of the count rows' types, in row order (A1, A2, A4, X, B1, A3).
    static QString storedCounts()
    {
        QStringList counts;
        for (int type : {1, 2, 4, 6, 7, 3}) {
            counts << SmallBankCopy::scalar(
                          QStringLiteral("select exam_count from tQueType where queTypeId=%1").arg(type))
                          .toString();
        }
        return counts.join(QLatin1Char(','));
    }

private:
    TempWorkDir m_folder;
    SmallBankCopy m_bank;
    bool m_open = false;
    std::unique_ptr<SimulatedExaminatinWidget> m_page;
};

#endif // SIMULATEDSETUPFIXTURE_H
