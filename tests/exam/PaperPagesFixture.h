#ifndef PAPERPAGESFIXTURE_H
#define PAPERPAGESFIXTURE_H

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

#include <memory>

#include "core/PublicData.h"
#include "exam/MiJuanUi.h"
#include "exam/NewTalkExamForm.h"
#include "exam/WaitingForm.h"
#include "exam/YaTiCell.h"
#include "exam/YaTiWidget.h"
#include "widgets/PushButton.h"

#include "ExamWindowFixture.h"
#include "support/EventWait.h"

// A predicted-paper or secret-paper page on a private copy of the small demo bank, made
// and skinned the way the main window does it, shown; readings of its sections, its
// paper rows and the exam windows it opened. The two kinds are "predicted" and "secret",
// so one test table covers both pages. Header only: it serves the paper page tests.
class PaperPagesFixture
{
public:
    static constexpr const char *kSkin = "41,157,216,255";
    static constexpr const char *kLight = "233,244,250,255";

    explicit PaperPagesFixture(const QString &kind)
        : m_predicted(kind == QLatin1String("predicted"))
    {
        PublicData::getPublicData()->skinLightColor = QLatin1String(kLight);
        if (m_predicted) {
            auto *page = new YaTiWidget;
            page->initNavigation(QLatin1String(kSkin));
            m_page.reset(page);
        } else {
            m_page.reset(new MiJuanUi);
        }
        m_page->setSkinColor(QLatin1String(kSkin));
        m_page->resize(800, 500);
        m_page->show();
    }
    ~PaperPagesFixture()
    {
        for (NewTalkExamForm *window : examWindows())
            window->close();
        m_page.reset();
        ExamWindowFixture::closeDialogs();
    }
    PaperPagesFixture(const PaperPagesFixture &) = delete;
    PaperPagesFixture &operator=(const PaperPagesFixture &) = delete;

    bool isOpen() const { return m_exam.isOpen(); }
    bool predicted() const { return m_predicted; }
    YaTiMiJuanPage *page() const { return m_page.get(); }
    QString table() const { return m_predicted ? QStringLiteral("ytCate") : QStringLiteral("mjCate"); }
    int paperType() const { return m_predicted ? 2 : 3; }

    // Opens the paper list as the learner and the host do: the secret page is read when
    // the main window shows it, the predicted one by its papers button.
    void openPapers()
    {
        if (!m_predicted)
            m_page->initData();
        clickButton(1);
    }

    PushButton *button(int id) const
    {
        return m_page->findChild<PushButton *>(QStringLiteral("pushButton_%1").arg(id + 1));
    }
    void clickButton(int id) const { QTest::mouseClick(button(id), Qt::LeftButton); }
    // The states of the three navigation buttons, as "200".
    QString buttonStates() const
    {
        QString states;
        for (int id = 0; id < 3; ++id)
            states += QString::number(button(id)->getState());
        return states;
    }

    // "home", "papers" or "reports", from the two stacks.
    QString section() const
    {
        if (stack("stackedWidget_YaTi")->currentIndex() == 1)
            return QStringLiteral("reports");
        return stack("stackedWidget")->currentIndex() == 1 ? QStringLiteral("papers") : QStringLiteral("home");
    }

    QList<YaTiCell *> rows() const
    {
        QList<YaTiCell *> list;
        QLayout *cells = m_page->findChild<QLayout *>(QStringLiteral("verticalLayout_cell"));
        for (int i = 0; i < cells->count(); ++i) {
            if (auto *cell = qobject_cast<YaTiCell *>(cells->itemAt(i)->widget()))
                list << cell;
        }
        return list;
    }
    QStringList rowNames() const
    {
        QStringList names;
        for (YaTiCell *cell : rows())
            names << cell->findChild<QLabel *>(QStringLiteral("label_text"))->text();
        return names;
    }

    static QList<NewTalkExamForm *> examWindows() { return ExamWindowFixture::shown<NewTalkExamForm>(); }

    // Waits until the window's paper has loaded (its veil gone).
    static bool loaded(NewTalkExamForm *window)
    {
        QPointer<NewTalkExamForm> watched(window);
        return QTest::qWaitFor(
            [watched] {
                auto *veil = watched ? watched->findChild<WaitingForm *>() : nullptr;
                return watched && veil && !veil->isVisible();
            },
            kEventWaitMs);
    }

    // Whether any label or text box of the window shows `text`.
    static bool shows(QWidget *window, const QString &text)
    {
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (label->text().contains(text))
                return true;
        }
        for (QTextEdit *edit : window->findChildren<QTextEdit *>()) {
            if (edit->toPlainText().contains(text))
                return true;
        }
        return false;
    }

private:
    QStackedWidget *stack(const char *name) const { return m_page->findChild<QStackedWidget *>(QLatin1String(name)); }

    // The program folder and the bank copy with its type map.
    ExamWindowFixture m_exam;
    const bool m_predicted;
    std::unique_ptr<YaTiMiJuanPage> m_page;
};

#endif // PAPERPAGESFIXTURE_H
