/*
 * Holds records and option lists under the page until a posted deferred deletion frees them. Being
 * a child, it also frees them if the page goes first.
 */
#include "RecordDisposal.h"

RecordDisposal::RecordDisposal(QObject *page)
    : QObject(page)
{
}

RecordDisposal::~RecordDisposal()
{
    qDeleteAll(m_records);
    qDeleteAll(m_options);
}

void RecordDisposal::disposeLater(QObject *page, const QList<MainQuestion *> &records,
                                  const QList<QuestionOption *> &options)
{
    // Creates no holder when there is nothing to free.
    if (records.isEmpty() && options.isEmpty())
        return;
    auto *disposal = new RecordDisposal(page);
    disposal->m_records = records;
    disposal->m_options = options;
    disposal->deleteLater();
}
