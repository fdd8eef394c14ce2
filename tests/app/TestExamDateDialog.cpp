#include "app/MainWidget.h"
#include "records/SetExamTime.h"
#include "support/EventWait.h"
#include "support/MainWidgetWithStandIns.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace
{
// The main window with its real exam-date dialog and stand-ins for everything else.
class WindowWithExamDateDialog : public MainWidgetWithStandIns
{
protected:
    Dialog createDialog(int id) override
    {
        // Only ExamDateDialog takes the real factory.
        if (id == ExamDateDialog)
            return MainWidget::createDialog(id);
        return MainWidgetWithStandIns::createDialog(id);
    }
};

// Returns the first visible SetExamTime among the top-level widgets, or nullptr when none shows.
SetExamTime *shownExamDateDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<SetExamTime *>(widget)) {
            if (dialog->isVisible())
                return dialog;
        }
    }
    return nullptr;
}
} // namespace

// Dialog 10 of the main window: the exam-date dialog it makes, the date it opens with,
// and the date it stores.
class TestExamDateDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(!DemoBankFixture::smallBankFolder().isEmpty()); }
    void init();
    void cleanup();
    void tomorrowIsStored();
    void opensOnTheStoredDate();
    void exitKeepsTheStoredDate();

private:
    // Reset in cleanup in the reverse order of creation.
    std::unique_ptr<TempWorkDir> m_folder;
    std::unique_ptr<SmallBankCopy> m_bank;
    std::unique_ptr<WindowWithExamDateDialog> m_window;
};

void TestExamDateDialog::init()
{
    m_folder = std::make_unique<TempWorkDir>();
    m_bank = std::make_unique<SmallBankCopy>();
    QVERIFY(m_bank->isOpen());
    m_window = std::make_unique<WindowWithExamDateDialog>();
    m_window->receiveSkinDialogColor("blue", "95,182,2,255", "239,245,233,255");
    m_window->show();
    m_window->receiveButtonSlot(MainWidget::HomePage);
}

void TestExamDateDialog::cleanup()
{
    m_window.reset();
    m_bank.reset();
    m_folder.reset();
}

void TestExamDateDialog::tomorrowIsStored()
{
    m_window->receiveButtonSlot(MainWidget::ExamDateDialog);
    // The QPointer turns null once the dialog is deleted, which the end of the test waits for.
    QPointer<SetExamTime> dialog = shownExamDateDialog();
    QVERIFY(dialog);
    // The save button's style sheet carries the skin colour passed in init.
    QVERIFY(dialog->findChild<QPushButton *>("pushButton_save")->styleSheet().contains("95,182,2,255"));
    QDateEdit *field = dialog->findChild<QDateEdit *>("dateEdit");
    QCOMPARE(field->date(), QDate::currentDate());
    const QDate tomorrow = field->date().addDays(1);
    field->setFocus();
    // Focus and the day section are set first so that the Up key steps the day rather than another
    // section.
    field->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(field->date(), tomorrow);
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_save"), Qt::LeftButton);

    // Stored as yyyy-MM-dd text, and the countdown shows one day.
    QCOMPARE(SmallBankCopy::storedExamDate().toString(), tomorrow.toString("yyyy-MM-dd"));
    QCOMPARE(m_window->examTimeTexts.last(), QString("距离考试还有1天"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog, kEventWaitMs);
}

void TestExamDateDialog::opensOnTheStoredDate()
{
    const QDate stored = QDate::currentDate().addDays(40);
    // A row inserted straight into ConfigTable 40 days ahead stands for a date saved earlier.
    QVERIFY(SmallBankCopy::exec(
        {QString("insert into ConfigTable (Key, V1) values ('ExamTime', '%1')").arg(stored.toString("yyyy-MM-dd"))}));
    m_window->receiveButtonSlot(MainWidget::ExamDateDialog);
    SetExamTime *dialog = shownExamDateDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QDateEdit *>("dateEdit")->date(), stored);
}

void TestExamDateDialog::exitKeepsTheStoredDate()
{
    QVERIFY(SmallBankCopy::exec({"insert into ConfigTable (Key, V1) values ('ExamTime', '2031-01-02')"}));
    m_window->receiveButtonSlot(MainWidget::ExamDateDialog);
    QPointer<SetExamTime> dialog = shownExamDateDialog();
    QVERIFY(dialog);
    // The date is changed in the field but never saved, so exit must leave 2031-01-02 in place.
    dialog->findChild<QDateEdit *>("dateEdit")->setDate(QDate(2032, 5, 6));
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_exit"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog, kEventWaitMs);
    QCOMPARE(SmallBankCopy::storedExamDate().toString(), QString("2031-01-02"));
}

QTEST_MAIN(TestExamDateDialog)
#include "TestExamDateDialog.moc"
