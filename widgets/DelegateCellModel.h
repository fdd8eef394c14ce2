#ifndef DELEGATECELLMODEL_H
#define DELEGATECELLMODEL_H

#include <QAbstractListModel>
#include <QList>

struct SqliteData;

// The sections of one sub-chapter, one SqliteData category row each (value1
// id, value2 name, value3 questions, value4 right, value5 answered, time the
// last answer). A row has no text: its only item data is the address of its
// record, which QuestionCellDelegate paints from. The model owns the records;
// one handed out stays valid until the model reloads, re-reads that row or is
// destroyed.
class DelegateCellModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit DelegateCellModel(QObject *parent = nullptr);
    ~DelegateCellModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int count() const { return m_records.size(); }
    // Qt::UserRole: the address of the row's record (ItemPointer); nothing else.
    QVariant data(const QModelIndex &index, int role) const override;

    // The record of the row; null for a row outside the list.
    SqliteData *getData(int row) const;
    // Replaces the list by the sections of the category. False when the query
    // failed (SqliteClass::lastError() says why): the list is then empty.
    bool loadData(int faId);
    // Re-reads the figures of one row; a row outside the list, or a failing read, changes nothing.
    void updateRow(int row);

private:
    // Frees every record without telling the views; callers reset them around it.
    void clearRecords();

    QList<SqliteData *> m_records;
};

#endif // DELEGATECELLMODEL_H
