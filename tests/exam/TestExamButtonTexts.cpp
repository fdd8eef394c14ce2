#include "ExamWindowFixture.h"
#include "PaperPagesFixture.h"
#include "SimulatedSetUpFixture.h"

#include <QtTest>

#include <functional>
#include <memory>

#include "exam/LearnReportWidget.h"
#include "exam/TalkWidget.h"
#include "exam/ViewReport.h"
#include "support/ButtonTextFit.h"
#include "support/ScreenResolutionRun.h"

namespace
{
// The pages' size in the main window at its default size, the windows' own default size.
const QSize kPage(856, 560);
const QSize kWindow(1024, 700);
} // namespace

// The texts of the exam screens' toolbars and buttons fit their buttons at the usual
// screen resolutions: the report window's toolbar, alone and in the report list, the
// report list's kind buttons, the dialogue-exam page, the simulated-exam set-up, the
// paper pages with their papers and the exam window with its paper description.
class TestExamButtonTexts : public QObject
{
    Q_OBJECT
private slots:
    void textsFitTheirButtons_data();
    void textsFitTheirButtons();

private:
    // The misfits of the screen `make` builds and shows, each headed by the screen's name.
    static QStringList misfitsOf(const QString &screen, const std::function<QWidget *()> &make);
};

void TestExamButtonTexts::textsFitTheirButtons_data()
{
    ScreenResolutionRun::addUsualResolutions();
}

QStringList TestExamButtonTexts::misfitsOf(const QString &screen, const std::function<QWidget *()> &make)
{
    QWidget *shown = make();
    if (!shown)
        return {screen + QStringLiteral(": not shown")};
    return ButtonTextFit::misfits(screen, shown);
}

void TestExamButtonTexts::textsFitTheirButtons()
{
    QFETCH(int, dpi);
    if (ScreenResolutionRun::doneElsewhere(dpi))
        return;
    QStringList misfits;

    ViewReport report;
    misfits += misfitsOf(QStringLiteral("report window"), [&report] {
        report.setSkinColor(QStringLiteral("41,157,216,255"));
        report.resize(kWindow);
        report.show();
        return &report;
    });

    {
        ExamWindowFixture exam;
        QVERIFY(exam.isOpen());
        for (int kind : {0, 2, 3, 4}) {
            LearnReportWidget list;
            misfits += misfitsOf(QStringLiteral("report list of kind %1").arg(kind), [&list, kind] {
                list.setSkinColor(QStringLiteral("41,157,216,255"));
                list.resize(kPage);
                list.show();
                list.setReportType(kind);
                return &list;
            });
        }
        TalkWidget talk;
        misfits += misfitsOf(QStringLiteral("dialogue-exam page"), [&talk] {
            talk.setSkinColor(QStringLiteral("41,157,216,255"));
            talk.resize(kPage);
            talk.show();
            return &talk;
        });
        misfits += misfitsOf(QStringLiteral("exam window"), [&exam] {
            NewTalkExamForm *window = exam.open([](NewTalkExamForm *form) {
                form->resize(kWindow);
                form->setYaTiExam(1, 2);
            });
            return window;
        });
        misfits += misfitsOf(QStringLiteral("paper description"),
                             [] { return ExamWindowFixture::shown<QuestionTypeTipDialog>().value(0); });
        ExamWindowFixture::closeDialogs();
    }
    {
        SimulatedSetUpFixture setUp;
        QVERIFY(setUp.isOpen());
        misfits += misfitsOf(QStringLiteral("simulated-exam set-up"), [&setUp] {
            SimulatedExaminatinWidget *page = setUp.open();
            if (page)
                page->resize(kPage);
            return page;
        });
    }
    for (const char *kind : {"predicted", "secret"}) {
        PaperPagesFixture papers{QString::fromLatin1(kind)};
        misfits += misfitsOf(QStringLiteral("%1 papers").arg(QLatin1String(kind)), [&papers] {
            papers.page()->resize(kPage);
            papers.openPapers();
            return papers.page();
        });
    }
    for (const QString &misfit : qAsConst(misfits))
        ScreenResolutionRun::report(misfit);
    QVERIFY2(misfits.isEmpty(), qPrintable(QStringLiteral("%1 buttons do not hold their texts").arg(misfits.size())));
}

QTEST_MAIN(TestExamButtonTexts)
#include "TestExamButtonTexts.moc"
