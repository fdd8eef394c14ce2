#ifndef EXAMOUTLINEWIDGET_H
#define EXAMOUTLINEWIDGET_H

#include <QModelIndex>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

class QTreeWidgetItem;

namespace Ui
{
class ExamOutlineWidget;
}

// The syllabus outline of the open subject: the entries of `examOutline` as a tree of
// at most three levels on the left, the chosen entry's text on the right. An entry's
// children are the ids that begin with its own; every opening reads the tree afresh.
//
// GUI thread only. The page keeps no syllabus records. A host that deletes the page in
// answer to sendReturnId does so with deleteLater: the signal is still being emitted.
class ExamOutlineWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ExamOutlineWidget(QWidget *parent = nullptr);
    ~ExamOutlineWidget() override;

    void setSkinColor(const QString &colour);
    // Rebuilds the tree from the question bank, all entries collapsed; a tree the bank did
    // not give whole says why in its place.
    void initData();
    // Rebuilds the tree when the last read did not give it whole.
    void readAgainIfUnread();

signals:
    // The return button: (0, -1), back to the host's own functions.
    void sendReturnId(int type, int id);

private slots:
    void on_treeWidget_clicked(const QModelIndex &index);
    void on_pushButton_return_clicked();

private:
    // Adds the entries below `parentId` to `parent`; with `depth` left, those without a
    // text of their own get theirs in turn. False when a read failed.
    bool addChildren(QTreeWidgetItem *parent, const QString &parentId, int depth);

    const QScopedPointer<Ui::ExamOutlineWidget> ui;
    bool treeRead = false;
};

#endif // EXAMOUTLINEWIDGET_H
