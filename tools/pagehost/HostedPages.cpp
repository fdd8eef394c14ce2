/*
 * Builds the host's page table, here just the syllabus outline, whose colour and open hooks cast
 * the widget back because the host hands each hook the one its own maker made.
 */
#include "HostedPages.h"

#include "records/ExamOutlineWidget.h"

namespace
{
// The syllabus outline, read afresh at every opening.
HostedPage outlinePage()
{
    return {QStringLiteral("outline"), [] { return new ExamOutlineWidget(nullptr); },
            [](QWidget *page, const QString &colour) { static_cast<ExamOutlineWidget *>(page)->setSkinColor(colour); },
            [](QWidget *page) { static_cast<ExamOutlineWidget *>(page)->initData(); }};
}
} // namespace

QList<HostedPage> hostedPages()
{
    return {outlinePage()};
}
