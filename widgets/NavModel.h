#ifndef NAVMODEL_H
#define NAVMODEL_H

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVector>

// One category of the chapter tree: a chapter (level 1) or one of its
// sub-chapters (level 2). A chapter owns its sub-chapters.
struct NavNode
{
    NavNode() = default;
    NavNode(const NavNode &) = delete;
    NavNode &operator=(const NavNode &) = delete;
    ~NavNode() { qDeleteAll(children); }

    QString name;
    int level = 1;
    // A chapter's sub-chapters are hidden.
    bool collapsed = false;
    // A sub-chapter row that closes its chapter's group and draws a separator.
    bool lastChild = false;
    // The category's own child categories (for a sub-chapter: its sections).
    int childCount = 0;
    int cateId = 0;
    QList<NavNode *> children;
};

// One visible row of the folded list.
struct NavRow
{
    QString label;
    NavNode *node = nullptr;
};

// The top two levels of the category tree as one flat list that can be
// folded: every chapter, followed by its sub-chapters while it is expanded.
// Clicking a chapter row folds or unfolds it; clicking a sub-chapter row emits
// sendChildrenSignals, to which the owning page answers by listing its
// sections. The tree is read once, again only after a failed read; the model owns
// its nodes.
class NavModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit NavModel(QObject *parent = nullptr);
    ~NavModel() override;

    // Reads chapters and sub-chapters from the database and publishes the rows. False when
    // a query failed (SqliteClass::lastError() says why): the tree is then empty.
    bool loadData();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // DisplayRole: the row's label; Qt::UserRole: the address of its NavNode (ItemPointer).
    QVariant data(const QModelIndex &index, int role) const override;

    // The click action of a row; a row that is not visible does nothing.
    void expandCollapseRow(int row);
    void expandCollapse(const QModelIndex &index);
    int currentRow() const { return m_currentRow; }
    // The row shows a sub-chapter, whose click lists its sections (a chapter's click folds it).
    static bool isSubChapter(const QModelIndex &index);

signals:
    void sendChildrenSignals(int cateId, QString name);

private:
    void rebuildRows();

    QList<NavNode *> m_chapters;
    QVector<NavRow> m_rows;
    int m_currentRow = 0;
};

#endif // NAVMODEL_H
