/*
 * A flat list model over heap SqliteData records read from SqliteClass: loadData replaces the
 * whole list inside a model reset, updateRow swaps one record for a freshly read one and signals
 * the change, and data hands views the record's address rather than text.
 */
#include "DelegateCellModel.h"

#include <QDebug>

#include "db/SqliteClass.h"
#include "widgets/ItemPointer.h"

DelegateCellModel::DelegateCellModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

DelegateCellModel::~DelegateCellModel()
{
    clearRecords();
}

int DelegateCellModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_records.size();
}

QVariant DelegateCellModel::data(const QModelIndex &index, int role) const
{
    // A view asking for display text gets nothing; only Qt::UserRole yields the record.
    if (!index.isValid() || role != Qt::UserRole)
        return QVariant();
    const SqliteData *record = getData(index.row());
    return record ? ItemPointer::toVariant(record) : QVariant();
}

SqliteData *DelegateCellModel::getData(int row) const
{
    return row >= 0 && row < m_records.size() ? m_records.at(row) : nullptr;
}

bool DelegateCellModel::loadData(int faId)
{
    beginResetModel();
    clearRecords();
    // A return of 0 counts as success.
    const bool read = SqliteClass::instance()->getChildCategoriesWithStats(m_records, faId) == 0;
    // Sections read in part would pass for all of them.
    if (!read)
        clearRecords();
    endResetModel();
    return read;
}

void DelegateCellModel::updateRow(int row)
{
    SqliteData *old = getData(row);
    if (!old)
        return;
    SqliteClass *database = SqliteClass::instance();
    SqliteData *fresh = nullptr;
    if (database->getCategorySummary(fresh, old->value1.toInt()) == -1)
        qDebug() << database->lastError();
    if (!fresh)
        return;
    // The new record goes in before the old one is freed, so the list never holds a freed address.
    m_records[row] = fresh;
    delete old;
    // Without this the row would keep showing the old figures until something else repainted it.
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed, {Qt::UserRole});
}

void DelegateCellModel::clearRecords()
{
    qDeleteAll(m_records);
    m_records.clear();
}
