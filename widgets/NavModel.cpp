/*
 * Reads a two-level chapter tree from the database and shows it as a flat list model: m_chapters
 * owns the NavNode tree, and m_rows holds one entry per visible row pointing into it. rebuildRows
 * regenerates m_rows from the collapsed flags, and each change to it is wrapped in the matching
 * begin/end insert or remove calls so attached views stay in step. Expanding a chapter folds or
 * unfolds it; a sub-chapter emits sendChildrenSignals instead.
 */
#include "NavModel.h"

#include <utility>

#include "db/SqliteClass.h"
#include "widgets/ItemPointer.h"

namespace
{
// value1 gives the category id, value2 the name and value3 the count the delegate shows in the
// badge.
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

bool NavModel::loadData()
{
    SqliteClass *database = SqliteClass::instance();
    QList<SqliteData *> chapterRecords;
    // A return of 0 means success; one failure, at the top or for any chapter, makes whole false
    // and stops reading further chapters.
    bool whole = database->getChildCategoriesWithChoose(chapterRecords, 0) == 0;

    QList<NavNode *> chapters;
    for (const SqliteData *chapterRecord : qAsConst(chapterRecords)) {
        if (!whole)
            break;
        NavNode *chapter = newNode(chapterRecord, 1);
        QList<SqliteData *> childRecords;
        whole = database->getChildCategoriesWithChoose(childRecords, chapter->cateId) == 0;
        for (const SqliteData *childRecord : qAsConst(childRecords))
            chapter->children.append(newNode(childRecord, 2));
        qDeleteAll(childRecords);
        chapters.append(chapter);
    }
    qDeleteAll(chapterRecords);
    // A tree read in part would pass for the whole one.
    if (!whole)
        qDeleteAll(std::exchange(chapters, {}));

    // A second load replaces the tree rather than appending a copy of it.
    if (!m_rows.isEmpty()) {
        // Rows go before the old tree is freed, since m_rows points into its nodes.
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
        return whole;
    beginInsertRows(QModelIndex(), 0, visible - 1);
    rebuildRows();
    endInsertRows();
    return whole;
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
        // For a chapter without children this marks the chapter itself as lastChild; the delegate
        // draws a separator under chapters regardless.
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
    // Sub-chapters do not fold; they hand their id and name to listeners.
    if (node->level >= 2) {
        emit sendChildrenSignals(node->cateId, node->name);
        return;
    }
    const int count = node->children.size();
    if (count == 0)
        return;
    if (node->collapsed) {
        // The children sit directly below the chapter row: a chapter at row 4 with 3 children
        // inserts or removes rows 5 to 7.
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
