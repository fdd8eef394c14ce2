/*
 * Fills the favourites list from the background query: each question it sends becomes a row
 * through takeRow, and the int-only mark signal ends the load through endLoad with its result
 * code.
 */
#include "CollectionWidget.h"

#include "db/DataToUiThreadClass.h"

CollectionWidget::CollectionWidget(QWidget *parent)
    : RecordListPage(4, QStringLiteral("您还没收藏，无收藏记录！"), parent)
{
    // QOverload picks the per-question signal.
    connect(thread(), QOverload<int, MainQuestion *>::of(&DataToUiThreadClass::sendCollectoQuestion), this,
            &CollectionWidget::receiveMarkQuestion);
    connect(thread(), QOverload<int>::of(&DataToUiThreadClass::sendMarkQuestion), this,
            &CollectionWidget::receiveThreadMarkQuestion);
}

void CollectionWidget::receiveMarkQuestion(int, MainQuestion *mainquestion)
{
    takeRow(mainquestion);
}

void CollectionWidget::receiveThreadMarkQuestion(int ret)
{
    endLoad(ret);
}
