#ifndef RECORDDISPOSAL_H
#define RECORDDISPOSAL_H

#include <QList>
#include <QObject>

#include "core/QuestionRecords.h"

// Frees question records and option lists that a question view may still be showing.
// The page first takes the view's cell down (ScrollAreaCellForm::clearCells or a new
// addQuestion: the cell goes by deferred deletion), then hands the records here: they
// go by a deferred deletion posted after the cell's, so the cell is gone before them,
// whichever event loop runs the deletions. The holder is a child of the page, so what
// is still waiting goes with the page, after the page's widgets. GUI thread only.
class RecordDisposal : public QObject
{
    Q_OBJECT
public:
    static void disposeLater(QObject *page, const QList<MainQuestion *> &records,
                             const QList<QuestionOption *> &options = {});
    ~RecordDisposal() override;

private:
    explicit RecordDisposal(QObject *page);

    QList<MainQuestion *> m_records;
    QList<QuestionOption *> m_options;
};

#endif // RECORDDISPOSAL_H
