#ifndef RECORDLISTPAGE_H
#define RECORDLISTPAGE_H

#include <QList>
#include <QModelIndex>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

#include "core/QuestionRecords.h"

class DataToUiThreadClass;

namespace Ui
{
class RecordListPage;
}

// One of the learner's own lists (favourites, wrong answers, notes): numbered question
// texts on the left, the chosen question on the right in the question view, where it is
// answered, marked and annotated as in practice. Every opening reloads the list on the
// page's own background query thread; the rows come in batches from that thread only,
// and the first row shows with the first batch. The subclasses give the task, the empty
// message and the names of their slots; a list the bank did not give says why instead.
//
// The page owns the records it received. They and the option lists a click replaces are
// freed only after the view's cell that may point to them was taken down (RecordDisposal).
// GUI thread only.
class RecordListPage : public QWidget
{
    Q_OBJECT
public:
    ~RecordListPage() override;

    void setSkinColor(const QString &colour);
    // Reloads the list; a load still running is cancelled first.
    void initData();
    // Empties the list and takes the shown question down.
    void clearData();
    bool isLoading() const { return m_loading; }

protected:
    RecordListPage(int task, const QString &emptyMessage, QWidget *parent);

    DataToUiThreadClass *thread() const { return m_thread; }
    // One row of the running load.
    void takeRow(MainQuestion *record);
    // The end of the load; `result` is the loader's, 0 or -1.
    void endLoad(int result);
    void addQuestionRow(int row, const MainQuestion *record);

private slots:
    void on_tableWidget_clicked(const QModelIndex &index);

private:
    void showListing();
    // The message in place of the list: that it is empty, or why it was not read.
    void showMessage(const QString &text);
    void dropRecords();

    const QScopedPointer<Ui::RecordListPage> ui;
    DataToUiThreadClass *m_thread;
    const int m_task;
    const QString m_emptyMessage;
    QList<MainQuestion *> m_records;
    bool m_loading = false;
};

#endif // RECORDLISTPAGE_H
