#include "ExamOutlineWidget.h"

#include "ui_ExamOutlineWidget.h"

#include "db/SqliteClass.h"
#include "widgets/ListReadFailure.h"

#include <QDebug>
#include <QTreeWidgetItem>

#include <memory>

namespace
{
const char kTopLevelPattern[] = "00_";
const int kTitleColumn = 0;
const int kIdColumn = 1;
// Below the top level: the second level and, under entries without a text, the third.
const int kLevelsBelowTop = 2;

// The entries of the pattern, freed when the list goes.
struct OutlineEntries
{
    OutlineEntries() = default;
    OutlineEntries(const OutlineEntries &) = delete;
    OutlineEntries &operator=(const OutlineEntries &) = delete;
    ~OutlineEntries() { qDeleteAll(list); }

    QList<ExamOutlineData *> list;
};

bool readEntries(OutlineEntries &entries, const QString &pattern)
{
    return SqliteClass::instance()->getExamOutlineRecords(entries.list, pattern) == 0;
}

// The item of a tree index; the id column is not part of the one-column model.
QTreeWidgetItem *itemAt(const QTreeWidget *tree, const QModelIndex &index)
{
    if (!index.parent().isValid())
        return tree->topLevelItem(index.row());
    QTreeWidgetItem *parent = itemAt(tree, index.parent());
    return parent ? parent->child(index.row()) : nullptr;
}

// The entries below `id` as a LIKE pattern. A "%" in the id becomes "_": left as it is, it
// could match nothing and so let the id match its own pattern, which would hide every
// child behind it. The pattern may still match other ids; the caller keeps only those that
// begin with the id itself.
QString childPattern(QString id)
{
    return id.replace('%', '_') + QStringLiteral("%_");
}

QTreeWidgetItem *newItem(const ExamOutlineData *entry)
{
    auto *item = new QTreeWidgetItem;
    item->setText(kTitleColumn, entry->name);
    item->setText(kIdColumn, entry->id);
    return item;
}
} // namespace

ExamOutlineWidget::ExamOutlineWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ExamOutlineWidget)
{
    ui->setupUi(this);
    ui->widget_view->hideTitleBar();
}

ExamOutlineWidget::~ExamOutlineWidget() = default;

void ExamOutlineWidget::setSkinColor(const QString &colour)
{
    ui->widget_view->setSkinColor(colour);
}

void ExamOutlineWidget::initData()
{
    QTreeWidget *tree = ui->treeWidget;
    tree->clear();
    tree->setColumnCount(1);

    OutlineEntries tops;
    bool read = readEntries(tops, QString::fromLatin1(kTopLevelPattern));
    for (int i = 0; read && i < tops.list.size(); ++i) {
        const ExamOutlineData *top = tops.list.at(i);
        QTreeWidgetItem *item = newItem(top);
        tree->addTopLevelItem(item);
        read = addChildren(item, top->id, kLevelsBelowTop);
    }
    // An outline read in part would pass for the whole one; an unread one says why.
    treeRead = ListReadFailure::afterRead(tree, read);
    if (!treeRead)
        tree->clear();
    tree->collapseAll();
}

void ExamOutlineWidget::readAgainIfUnread()
{
    if (!treeRead)
        initData();
}

bool ExamOutlineWidget::addChildren(QTreeWidgetItem *parent, const QString &parentId, int depth)
{
    OutlineEntries children;
    if (!readEntries(children, childPattern(parentId)))
        return false;
    for (const ExamOutlineData *child : qAsConst(children.list)) {
        if (!child->id.startsWith(parentId) || child->id.size() == parentId.size())
            continue;
        QTreeWidgetItem *item = newItem(child);
        parent->addChild(item);
        if (depth > 1 && child->content.isEmpty() && !addChildren(item, child->id, depth - 1))
            return false;
    }
    return true;
}

void ExamOutlineWidget::on_treeWidget_clicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    QTreeWidgetItem *item = itemAt(ui->treeWidget, index);
    if (!item)
        return;
    if (!index.parent().isValid()) {
        item->setExpanded(!item->isExpanded());
        return;
    }
    const QString id = item->text(kIdColumn);
    QString content;
    if (SqliteClass::instance()->getExamOutlineContent(content, id) == -1) {
        qDebug().noquote() << SqliteClass::instance()->lastError();
        return;
    }
    ui->widget_view->setReportHtml(content);
}

void ExamOutlineWidget::on_pushButton_return_clicked()
{
    emit sendReturnId(0, -1);
}
