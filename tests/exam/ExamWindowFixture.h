#ifndef EXAMWINDOWFIXTURE_H
#define EXAMWINDOWFIXTURE_H

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

#include <functional>

#include "db/SqliteClass.h"
#include "dialogs/MyMessageBox.h"
#include "exam/LabelForm.h"
#include "exam/NewTalkExamCell.h"
#include "exam/NewTalkExamForm.h"
#include "exam/QuestionTypeTipDialog.h"
#include "exam/QuestionTypeTipDialog2.h"
#include "exam/QuestionTypeTipDialog5.h"
#include "exam/WaitingForm.h"
#include "support/EventWait.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

// A set-up of an exam window, as a test table's column.
using SetUp = std::function<void(NewTalkExamForm *)>;
Q_DECLARE_METATYPE(SetUp)

// What the exam window tests share: a program folder and a private copy of the small
// demo bank with its type map loaded, an exam window opened the way the exam entries
// open it, and readings of its answer card and of the tip dialogs it shows over itself.
// The clock of every exam window made while the fixture lives is held: only the ticks a
// test gives move it (NewTalkExamForm::holdClocks).
// Header only: it serves the exam window tests of this folder alone.
class ExamWindowFixture
{
public:
    ExamWindowFixture()
    {
        m_open = m_bank.isOpen() && SqliteClass::instance()->loadQuestionTypes() == 0;
        NewTalkExamForm::holdClocks(true);
    }
    ~ExamWindowFixture()
    {
        if (m_window)
            m_window->close();
        closeDialogs();
        NewTalkExamForm::holdClocks(false);
    }
    ExamWindowFixture(const ExamWindowFixture &) = delete;
    ExamWindowFixture &operator=(const ExamWindowFixture &) = delete;

    bool isOpen() const { return m_open; }

    // Opens a window, runs the set-up and waits until the paper has loaded (the veil gone).
    NewTalkExamForm *open(const std::function<void(NewTalkExamForm *)> &setUp)
    {
        m_window = new NewTalkExamForm(nullptr);
        m_window->setSkinColor(QStringLiteral("41,157,216,255"));
        setUp(m_window);
        m_window->show();
        const bool loaded = QTest::qWaitFor(
            [this] {
                auto *veil = m_window ? m_window->findChild<WaitingForm *>() : nullptr;
                return !m_window || (veil && !veil->isVisible());
            },
            kEventWaitMs);
        return loaded ? m_window.data() : nullptr;
    }

    // For a set-up that finds no question: the text of the message it runs modally, after
    // which the window is expected to close itself.
    QString openWithoutQuestions(const std::function<void(NewTalkExamForm *)> &setUp)
    {
        QString message;
        QTimer closer;
        m_busyBarsBehindNotice.clear();
        m_clockBehindNotice.clear();
        QObject::connect(&closer, &QTimer::timeout, [this, &message] {
            for (MyMessageBox *box : shown<MyMessageBox>()) {
                message = box->findChild<QLabel *>(QStringLiteral("label_message"))->text();
                noteWhatIsBehind();
                box->close();
            }
        });
        closer.start(20);
        m_window = new NewTalkExamForm(nullptr);
        setUp(m_window);
        m_window->show();
        const bool closed = QTest::qWaitFor([this] { return !m_window; }, kEventWaitMs);
        return closed ? message : QStringLiteral("the window stayed open");
    }

    NewTalkExamForm *window() const { return m_window; }
    // The window's bars that moved to and fro (no range) while the notice of the last
    // openWithoutQuestions was up.
    QStringList busyBarsBehindNotice() const { return m_busyBarsBehindNotice; }
    // The window's clock line while that notice was up.
    QString clockBehindNotice() const { return m_clockBehindNotice; }
    // The program folder, where Config.ini is read.
    QString folder() const { return m_folder.path(); }

    template <typename Dialog> static QList<Dialog *> shown()
    {
        QList<Dialog *> dialogs;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<Dialog *>(widget);
            if (dialog && dialog->isVisible())
                dialogs << dialog;
        }
        return dialogs;
    }

    static QString contentOf(QWidget *dialog) { return dialog->findChild<QLabel *>(QStringLiteral("content"))->text(); }

    static void press(QWidget *dialog, const char *button)
    {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    }

    // Presses 确定 on every notice shown, as the learner does; the last notice's text.
    static QString takeNotices()
    {
        QString text;
        for (QuestionTypeTipDialog5 *notice : shown<QuestionTypeTipDialog5>()) {
            text = contentOf(notice);
            press(notice, "btn_confirm");
        }
        return text;
    }

    // The answer card's sections, top to bottom.
    QList<NewTalkExamCell *> sections() const
    {
        QList<NewTalkExamCell *> list;
        // The card's layout; sections and buttons have a "verticalLayout" of their own.
        QLayout *card = nullptr;
        auto *cardWidget = m_window->findChild<QWidget *>(QStringLiteral("cardWidget"));
        for (QLayout *layout : cardWidget->findChildren<QLayout *>(QStringLiteral("verticalLayout"))) {
            if (layout->parentWidget()->objectName() == QLatin1String("scrollAreaWidgetContents"))
                card = layout;
        }
        for (int i = 0; card && i < card->count(); ++i) {
            if (auto *section = qobject_cast<NewTalkExamCell *>(card->itemAt(i)->widget()))
                list << section;
        }
        return list;
    }

    // Button `index` of section `part`: the card fills its grid five a row.
    LabelForm *button(int part, int index) const
    {
        const QList<NewTalkExamCell *> list = sections();
        if (part >= list.size())
            return nullptr;
        auto *grid = list.at(part)->findChild<QGridLayout *>(QStringLiteral("gridLayout"));
        QLayoutItem *item = grid ? grid->itemAtPosition(index / 5, index % 5) : nullptr;
        return item ? qobject_cast<LabelForm *>(item->widget()) : nullptr;
    }

    // Every section's button texts, "|" between sections.
    QString cardNumbers() const
    {
        QStringList texts;
        for (int part = 0; part < sections().size(); ++part) {
            QStringList numbers;
            for (int i = 0; button(part, i); ++i)
                numbers << button(part, i)->getText();
            texts << numbers.join(QLatin1Char(','));
        }
        return texts.join(QLatin1Char('|'));
    }

    // The button states of the card, as "0120|00".
    QString cardStates() const
    {
        QStringList states;
        for (int part = 0; part < sections().size(); ++part) {
            QString section;
            for (int i = 0; button(part, i); ++i)
                section += QString::number(button(part, i)->getState());
            states << section;
        }
        return states.join(QLatin1Char('|'));
    }

    // Every row of the tables an exam could touch, so a test can tell nothing was written.
    static QString bankRows()
    {
        QString rows;
        for (const char *table : {"tQue", "tQueLog", "ytQue", "mjQue", "vtQue", "tCate", "tQueType", "ConfigTable"}) {
            QSqlQuery query(SmallBankCopy::connection());
            if (!query.exec(QStringLiteral("select * from %1").arg(QLatin1String(table))))
                return QStringLiteral("unreadable %1").arg(QLatin1String(table));
            while (query.next()) {
                for (int i = 0; i < query.record().count(); ++i)
                    rows += query.value(i).toString() + QLatin1Char('|');
                rows += QLatin1Char('\n');
            }
        }
        return rows;
    }

    static void closeDialogs()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog *>(widget) && widget->isVisible())
                widget->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    void noteWhatIsBehind()
    {
        if (!m_window)
            return;
        m_clockBehindNotice = m_window->findChild<QLabel *>(QStringLiteral("label_time"))->text();
        for (const QProgressBar *bar : m_window->findChildren<QProgressBar *>()) {
            if (bar->isVisible() && bar->minimum() == bar->maximum())
                m_busyBarsBehindNotice << bar->objectName();
        }
    }

    TempWorkDir m_folder;
    SmallBankCopy m_bank;
    bool m_open = false;
    QPointer<NewTalkExamForm> m_window;
    QStringList m_busyBarsBehindNotice;
    QString m_clockBehindNotice;
};

#endif // EXAMWINDOWFIXTURE_H
