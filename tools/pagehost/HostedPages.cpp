#include "HostedPages.h"

#include "exam/LearnReportWidget.h"
#include "exam/SimulatedExaminatinWidget.h"
#include "exam/TalkWidget.h"

namespace
{
// The dialogue-exam entry: a switch only shows it, its own button starts the exam.
HostedPage talkPage()
{
    return {QStringLiteral("talk"),
            [] { return new TalkWidget(nullptr); },
            [](QWidget *page, const QString &colour) { static_cast<TalkWidget *>(page)->setSkinColor(colour); },
            {}};
}

// Made once; its tree loads from construction on, and a switch only shows it.
HostedPage simulatedPage()
{
    return {QStringLiteral("simulated"),
            [] { return new SimulatedExaminatinWidget(nullptr); },
            [](QWidget *page, const QString &colour) {
                static_cast<SimulatedExaminatinWidget *>(page)->setSkinColor(colour);
            },
            {}};
}

// The saved reports, opened on the dialogue exams at every switch, so a report
// handed in since shows up.
HostedPage reportsPage()
{
    return {QStringLiteral("reports"), [] { return new LearnReportWidget(nullptr); },
            [](QWidget *page, const QString &colour) { static_cast<LearnReportWidget *>(page)->setSkinColor(colour); },
            [](QWidget *page) { static_cast<LearnReportWidget *>(page)->setReportType(0); }};
}
} // namespace

QList<HostedPage> hostedPages()
{
    return {talkPage(), simulatedPage(), reportsPage()};
}
