#ifndef MAINTAB_H
#define MAINTAB_H

#include <QAbstractAnimation>
#include <QLayout>
#include <QTest>

#include <algorithm>

#include "app/MainWidget.h"
#include "tools/walkcommon/WalkLog.h"
#include "widgets/Inherit_QLabel.h"

// The page the main window's page area shows; null while it shows none. The home view slides
// over the page area and is none of its pages. Header only: it serves the walk harnesses of
// tools/ alone.
inline QWidget *mainWindowPage(const MainWidget &window)
{
    const auto *area = window.findChild<QLayout *>(QStringLiteral("verticalLayout_Main"));
    QWidget *page = area && area->count() == 1 ? area->itemAt(0)->widget() : nullptr;
    return page && page->isVisible() ? page : nullptr;
}

// Clicks the navigation tab `tab` as a learner does and waits until the window shows page
// `pageId` in place: it is the current page, the page area shows a page (but for the home
// view) and the home view has stopped sliding.
inline bool clickMainTab(const WalkLog &walk, MainWidget &window, const char *tab, int pageId)
{
    auto *label = window.findChild<Inherit_QLabel *>(QLatin1String(tab));
    if (!label || !label->isVisible())
        return walk.fail(QStringLiteral("the window shows no tab %1").arg(QLatin1String(tab)));
    QTest::mouseMove(label);
    QTest::mouseClick(label, Qt::LeftButton);
    const auto inPlace = [&window, pageId] {
        const QList<QAbstractAnimation *> slides =
            window.findChildren<QAbstractAnimation *>(QString(), Qt::FindDirectChildrenOnly);
        return window.currentPage() == pageId && (pageId == MainWidget::HomePage || mainWindowPage(window)) &&
               std::none_of(slides.begin(), slides.end(), [](const QAbstractAnimation *slide) {
                   return slide->state() == QAbstractAnimation::Running;
               });
    };
    return WalkLog::waitFor(inPlace) || walk.fail(QStringLiteral("the tab %1 showed page %2, not %3")
                                                      .arg(QLatin1String(tab))
                                                      .arg(window.currentPage())
                                                      .arg(pageId));
}

#endif // MAINTAB_H
