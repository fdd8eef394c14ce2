#ifndef LEARNREPORTWIDGET_H
#define LEARNREPORTWIDGET_H

#include <QModelIndex>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

class ChoiceDialog;
class LearnReportCell;
class QPushButton;

namespace Ui
{
class LearnReportWidget;
}

// The saved-report list: the stored exam reports of one kind, newest first, one
// row per report; a clicked row's report is shown in the embedded report view
// with its time and counts as header, for as long as it is a row of the list
// shown; a row's delete button removes the report after a confirmation. The
// hosting page chooses the kind with setReportType each time it shows the list.
// A listing that cannot read the bank says so in place of the rows (another program
// holds it, or it could not be read), and is read again when the list is shown again; the
// hosts whose panel the list hides add which way leads back to its entry. Other database
// failures are logged, not shown.
// Rows and kinds that do not exist are ignored.
// The confirmation dialog is a window of its own, owned by the page.
// GUI thread only.
class LearnReportWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LearnReportWidget(QWidget *parent = nullptr);
    ~LearnReportWidget() override;

    // The skin's "r,g,b,a" colour: the table and the view's boxes take it at once,
    // the kind buttons at the next listing.
    void setSkinColor(const QString &colour);
    // The hosting page's kind: 0 or 1 for the question-bank page (lists kind 0), 2
    // predicted papers, 3 secret papers, 4 video-lesson dialogue exams. Hides the
    // buttons the host does not offer (they stay hidden) and lists the kind.
    void setReportType(int kind);
    // Lists the saved reports of one kind, 0 to 4.
    void initData(int kind);

signals:
    // A return button was pressed; carries the kind listed last.
    void sendReturn(int kind);

public slots:
    // State 0 shows the report of table row `row`, state 1 asks to delete it; the
    // report number is always the row's own, so reportNumber is not used.
    void receiveCellState(int state, int reportNumber, int row);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void on_pushButton_talk_clicked();
    void on_pushButton_noni_clicked();
    void on_tableWidget_clicked(const QModelIndex &index);
    void receiveOK();
    void on_pushButton_YaTi_clicked();
    void on_pushButton_MiJuan_clicked();
    void on_pushButton_videoreport_clicked();

private:
    QString getButtonStyle(bool selected) const;
    void selectOnly(QPushButton *button);
    LearnReportCell *cellAt(int row) const;
    void showReport(int row);
    void askToDelete(int row);
    bool isListed(int reportNumber) const;
    // The view and its header as before any report was shown.
    void emptyView();

    const QScopedPointer<Ui::LearnReportWidget> ui;
    QString skinColor;
    QScopedPointer<ChoiceDialog> confirmDialog;
    // The report whose deletion awaits confirmation; its rows are found by number,
    // which stays right whatever the table went through meanwhile.
    int pendingReportNumber = 0;
    // The report that heads the view (shown there, or said to be gone), so deleting it
    // empties the view even after a relisting.
    int shownReportNumber = 0;
    int currentKind = 0;
    // The header's text while no report is shown.
    QString emptyTitle;
    // The last listing could not read the bank.
    bool listUnread = false;
    // The list went out of view saying so: showing it again, by whichever way, reads it again.
    bool readAgainAtShow = false;
};

#endif // LEARNREPORTWIDGET_H
