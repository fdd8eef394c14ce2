#ifndef SIMULATEDEXAMINATINWIDGET_H
#define SIMULATEDEXAMINATINWIDGET_H

#include <QList>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

#include "core/QuestionRecords.h"

class DataToUiThreadClass;
class MyMessageBox;
class QLineEdit;
class QTreeWidgetItem;
class WaitingForm;

namespace Ui
{
class SimulatedExaminatinWidget;
}

// The set-up page of the simulated exam ("模拟考场"): the learner ticks the chapters
// the exam draws from in the bank's three-level category tree, and sets per question
// type how many questions it takes beside the number the ticked chapters hold. Every
// tick is stored in the bank at once (the chapter's `choose`), because the exam window
// draws its parts from the stored choice; the counts are stored at every start.
// "开始考试" checks the choice and opens the one exam window; while another program holds
// the bank it says so and starts nothing.
//
// The tree loads in the background, from construction on, under a loading veil.
// The page owns its worker, the veil, the message box, the parts (one per count row)
// and the category rows the worker sent until the load has ended; the exam window it
// opens is top-level and deletes itself. Types or a tree the bank did not give say why
// in their place and are read again at the next showing; other bank failures are logged,
// not shown.
// GUI thread only.
class SimulatedExaminatinWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SimulatedExaminatinWidget(QWidget *parent = nullptr);
    ~SimulatedExaminatinWidget() override;

    // The skin's "r,g,b,a" colour, for the tree, the table, the start button, the
    // message box and the exam window.
    void setSkinColor(const QString &colour);
    // Called by the host each time it shows the page: the types and the tree are read
    // again when the bank did not give them before (the page said so in their place).
    void readAgainIfUnread();

public slots:
    // One level of the category tree (1 tops, 2 their children, 3 chapters, 4 the end);
    // the rows become the page's. Indexes that name no row add nothing.
    void receiveAlltCate(int index, int towindex, int threeindex, QList<SqliteData *> datalist);
    // A row with children opens or closes; any other row is ticked or unticked.
    void receiveItemClicked(QTreeWidgetItem *item, int column);

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_pushButton_startExam_clicked();

private:
    void initTypeTable();
    void initData();
    int getTypeExamCount(int queTypeId) const;

    void addChapter(QTreeWidgetItem *parent, const SqliteData *row);
    // The chapter's live questions per bank type, in the order of bankTypes; shorter after a failed read.
    QList<int> chapterCounts(int cateId) const;
    // Adds `sign` times the chapter's counts to every row's total and limit.
    void changeTotals(int cateId, int sign);
    bool hasTickedChapter() const;
    void showMessage(const QString &text);

    const QScopedPointer<Ui::SimulatedExaminatinWidget> ui;
    QScopedPointer<DataToUiThreadClass> worker;
    WaitingForm *overlay = nullptr;
    QScopedPointer<MyMessageBox> messageBox;
    QString skinColor;
    // One per count row, in row order: the box, its part and its running total.
    QList<QLineEdit *> countBoxes;
    QList<ExamPartData *> parts;
    QList<int> totals;
    // The bank's question types in the order its per-chapter counts come in.
    QList<int> bankTypes;
    QList<SqliteData *> receivedRows;
    bool typesRead = false;
    // The failure text of the tree's last load; empty when it was read whole.
    QString treeFailure;
    const QString tickedImage;
    const QString untickedImage;
};

#endif // SIMULATEDEXAMINATINWIDGET_H
