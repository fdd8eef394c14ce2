#include "HostedPages.h"

#include "core/PublicData.h"
#include "exam/LearnReportWidget.h"
#include "exam/SimulatedExaminatinWidget.h"
#include "exam/TalkWidget.h"
#include "records/CollectionWidget.h"
#include "records/ErrorQuestionWidget.h"
#include "records/FindQuestionWidget.h"
#include "records/HomePageWidget.h"
#include "records/NewKnowWidget.h"
#include "records/QuickBackQuestions.h"
#include "records/UserTextWidget.h"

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

// A page of the learner's records, emptied and reloaded at every switch to it.
template <typename Page> HostedPage recordsPage(const QString &name)
{
    return {name, [] { return new Page(nullptr); },
            [](QWidget *page, const QString &colour) { static_cast<Page *>(page)->setSkinColor(colour); },
            [](QWidget *page) {
                static_cast<Page *>(page)->clearData();
                static_cast<Page *>(page)->initData();
            }};
}

// Emptied at every switch and then only shown: the learner starts a search.
HostedPage searchPage()
{
    return {QStringLiteral("search"), [] { return new FindQuestionWidget(nullptr); },
            [](QWidget *page, const QString &colour) { static_cast<FindQuestionWidget *>(page)->setSkinColor(colour); },
            [](QWidget *page) { static_cast<FindQuestionWidget *>(page)->clearData(); }};
}

// The study home page: counts and recent categories are read again at every opening.
HostedPage homePage()
{
    return {QStringLiteral("home"), [] { return new HomePageWidget(nullptr); },
            [](QWidget *page, const QString &colour) { static_cast<HomePageWidget *>(page)->setSkinColor(colour); },
            [](QWidget *page) { static_cast<HomePageWidget *>(page)->initData(); }};
}

// Quick review: the chapter list is built at the first opening and coloured right after.
HostedPage quickReviewPage()
{
    return {QStringLiteral("quick"), [] { return new QuickBackQuestions(nullptr); },
            [](QWidget *page, const QString &colour) { static_cast<QuickBackQuestions *>(page)->setSkinColor(colour); },
            [](QWidget *page) {
                auto *quick = static_cast<QuickBackQuestions *>(page);
                if (quick->initData() == 1)
                    quick->setSkinColor(PublicData::getPublicData()->skinColor);
            }};
}
} // namespace

QList<HostedPage> hostedPages()
{
    return {talkPage(),
            simulatedPage(),
            reportsPage(),
            recordsPage<ErrorQuestionWidget>(QStringLiteral("wrong")),
            recordsPage<CollectionWidget>(QStringLiteral("favourites")),
            recordsPage<UserTextWidget>(QStringLiteral("notes")),
            searchPage(),
            recordsPage<NewKnowWidget>(QStringLiteral("review")),
            homePage(),
            quickReviewPage()};
}
