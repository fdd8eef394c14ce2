#ifndef PRACTICEFORMFIXTURE_H
#define PRACTICEFORMFIXTURE_H

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMap>
#include <QPushButton>
#include <QSettings>
#include <QStringList>

#include <memory>
#include <vector>

#include "dialogs/MyMessageBox.h"
#include "db/SqliteClass.h"
#include "practice/ReturnQuestionsDialog.h"
#include "practice/SingleQuestionModelFrom.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

// What the practice form tests share: a program folder of their own with the
// QuestionCell settings they ask for, a private copy of the small demo bank
// opened as the program's bank, the sections' summary records as the section
// list hands them over, and readings of the form's page and pop-ups.
// Header only: it serves the practice form tests of this folder alone.
class PracticeFormFixture
{
public:
    // Keys of section QuestionCell ("questionCellCount" ...) and their values.
    explicit PracticeFormFixture(const QMap<QString, QString> &questionCell = {})
    {
        QSettings config(m_folder.filePath(QStringLiteral("Config.ini")), QSettings::IniFormat);
        for (auto it = questionCell.begin(); it != questionCell.end(); ++it)
            config.setValue(QStringLiteral("QuestionCell/") + it.key(), it.value());
        // As at start-up: the page query gives each group its type record from this map.
        m_open = m_bank.isOpen() && SqliteClass::instance()->loadQuestionTypes() == 0;
    }
    ~PracticeFormFixture() { closeStrayWindows(); }
    PracticeFormFixture(const PracticeFormFixture &) = delete;
    PracticeFormFixture &operator=(const PracticeFormFixture &) = delete;

    bool isOpen() const { return m_open; }

    // The section's summary record (the fixture keeps it), as the section list reads it now.
    SqliteData *section(int cateId)
    {
        SqliteData *record = nullptr;
        if (SqliteClass::instance()->getCategorySummary(record, cateId) != 0 || !record)
            return nullptr;
        m_records.emplace_back(record);
        return record;
    }

    // Marks the first `count` questions of the section (in page order) answered right.
    static bool answerFirst(int cateId, int count)
    {
        return SmallBankCopy::exec(
            {QStringLiteral(
                 "update tQue set userStatus = '1', userAnswer = answer, userTime = '2024-06-01 08:00:00' "
                 "where queId in (select tQue.queId from tCateList, tQue where tCateList.cateId = %1 and "
                 "tCateList.cateListId = tQue.cateListId and tQue.IsDel != '1' order by tCateList.queTypeId, "
                 "tQue.cateListId, tQue.ord, tQue.queId limit %2)")
                 .arg(cateId)
                 .arg(count)});
    }

    static QLayout *page(SingleQuestionModelFrom &form)
    {
        return form.findChild<QWidget *>(QStringLiteral("scrollAreaWidgetContents"))->layout();
    }

    // The number each cell of the shown page shows, top to bottom.
    static QStringList numbers(SingleQuestionModelFrom &form)
    {
        QStringList shown;
        QLayout *layout = page(form);
        for (int i = 0; i < layout->count(); ++i)
            shown.append(layout->itemAt(i)->widget()->findChild<QLabel *>(QStringLiteral("label_id"))->text());
        return shown;
    }

    static QPushButton *button(SingleQuestionModelFrom &form, const char *name)
    {
        return form.findChild<QPushButton *>(QString::fromLatin1(name));
    }

    static QString text(SingleQuestionModelFrom &form, const char *label)
    {
        return form.findChild<QLabel *>(QString::fromLatin1(label))->text();
    }

    // The window of that class that is shown now, if any.
    template <typename Window> static Window *shownWindow()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<Window *>(widget);
            if (window && window->isVisible())
                return window;
        }
        return nullptr;
    }

    static QString endText()
    {
        ReturnQuestionsDialog *dialog = shownWindow<ReturnQuestionsDialog>();
        return dialog ? dialog->findChild<QLabel *>(QStringLiteral("label_text"))->text() : QString();
    }

    static QString messageText()
    {
        MyMessageBox *box = shownWindow<MyMessageBox>();
        return box ? box->findChild<QLabel *>(QStringLiteral("label_message"))->text() : QString();
    }

    // End-of-section dialogs delete themselves; message boxes only hide.
    static void closeStrayWindows()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<ReturnQuestionsDialog *>(widget) || qobject_cast<MyMessageBox *>(widget))
                widget->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    TempWorkDir m_folder;
    SmallBankCopy m_bank;
    bool m_open = false;
    std::vector<std::unique_ptr<SqliteData>> m_records;
};

#endif // PRACTICEFORMFIXTURE_H
