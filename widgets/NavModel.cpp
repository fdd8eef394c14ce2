#include "NavModel.h"

#include <QDebug>

#include "db/SqliteClass.h"
#include "widgets/ItemPointer.h"

namespace
{
NavNode *newNode(const SqliteData *record, int level)
{
    auto *node = new NavNode;
    node->cateId = record->value1.toInt();
    node->name = record->value2;
    node->childCount = record->value3.toInt();
    node->level = level;
    return node;
}
} // namespace

NavModel::NavModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

NavModel::~NavModel()
{
    qDeleteAll(m_chapters);
}

void NavModel::loadData()
{
    SqliteClass *database = SqliteClass::instance();
    QList<SqliteData *> chapterRecords;
    if (database->getChildCategoriesWithChoose(chapterRecords, 0) == -1)
        qDebug() << database->lastError();

    QList<NavNode *> chapters;
    for (const SqliteData *chapterRecord : qAsConst(chapterRecords)) {
        NavNode *chapter = newNode(chapterRecord, 1);
        QList<SqliteData *> childRecords;
        if (database->getChildCategoriesWithChoose(childRecords, chapter->cateId) == -1)
            qDebug() << "error:" << database->lastError();
        for (const SqliteData *childRecord : qAsConst(childRecords))
            chapter->children.append(newNode(childRecord, 2));
        qDeleteAll(childRecords);
        chapters.append(chapter);
    }
    qDeleteAll(chapterRecords);

    // A second load replaces the tree rather than appending a copy of it.
    if (!m_rows.isEmpty()) {
        beginRemoveRows(QModelIndex(), 0, m_rows.size() - 1);
        m_rows.clear();
        endRemoveRows();
    }
    qDeleteAll(m_chapters);
    m_chapters = chapters;

    // Every chapter starts expanded: a row for each chapter and each sub-chapter.
    int visible = 0;
    for (const NavNode *chapter : qAsConst(m_chapters))
        visible += 1 + chapter->children.size();
    if (visible == 0)
        return;
    beginInsertRows(QModelIndex(), 0, visible - 1);
    rebuildRows();
    endInsertRows();
}

void NavModel::rebuildRows()
{
    m_rows.clear();
    for (NavNode *chapter : qAsConst(m_chapters)) {
        m_rows.append({chapter->name, chapter});
        if (chapter->collapsed)
            continue;
        for (NavNode *child : qAsConst(chapter->children)) {
            child->lastChild = false;
            m_rows.append({child->name, child});
        }
        m_rows.last().node->lastChild = true;
    }
}

int NavModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant NavModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    const NavRow &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return row.label;
    if (role == Qt::UserRole)
        return ItemPointer::toVariant(row.node);
    return QVariant();
}

bool NavModel::isSubChapter(const QModelIndex &index)
{
    const NavNode *node = ItemPointer::fromVariant<NavNode>(index.data(Qt::UserRole));
    return node && node->level > 1;
}

void NavModel::expandCollapseRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_currentRow = row;
    NavNode *node = m_rows.at(row).node;
    if (node->level >= 2) {
        emit sendChildrenSignals(node->cateId, node->name);
        return;
    }
    const int count = node->children.size();
    if (count == 0)
        return;
    if (node->collapsed) {
        beginInsertRows(QModelIndex(), row + 1, row + count);
        node->collapsed = false;
        rebuildRows();
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), row + 1, row + count);
        node->collapsed = true;
        rebuildRows();
        endRemoveRows();
    }
}

void NavModel::expandCollapse(const QModelIndex &index)
{
    expandCollapseRow(index.row());
}
