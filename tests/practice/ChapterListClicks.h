#ifndef CHAPTERLISTCLICKS_H
#define CHAPTERLISTCLICKS_H

#include <QListView>
#include <QPoint>
#include <QRect>
#include <QTest>
#include <QWidget>

#include "widgets/DelegateCellModel.h"
#include "widgets/NavView.h"

// The chapter list's tree and section rows, clicked where the learner clicks
// them. The page holding the list calls findIn once it has shown the list.
// Header only: it is shared by the chapter list tests of this folder alone.
class ChapterListClicks
{
public:
    void findIn(QWidget *root)
    {
        tree = root->findChild<NavView *>(QStringLiteral("listView"));
        sections = root->findChild<QListView *>(QStringLiteral("listView_cell"));
    }
    DelegateCellModel *sectionModel() const { return qobject_cast<DelegateCellModel *>(sections->model()); }
    // A click in the middle of a tree row.
    void clickTreeRow(int row)
    {
        const QRect rect = tree->visualRect(tree->model()->index(row, 0));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    // A click on button 0 (start) or 1 (clear) of a painted section row.
    void clickSectionButton(int row, int button)
    {
        const QRect rect = sections->visualRect(sectionModel()->index(row, 0));
        const QPoint point(rect.x() + rect.width() - 248 + 30 + button * 66, rect.y() + 46);
        QTest::mouseClick(sections->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }

    NavView *tree = nullptr;
    QListView *sections = nullptr;
};

#endif // CHAPTERLISTCLICKS_H
