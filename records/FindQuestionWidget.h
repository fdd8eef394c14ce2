#ifndef FINDQUESTIONWIDGET_H
#define FINDQUESTIONWIDGET_H

#include <QList>
#include <QModelIndex>
#include <QScopedPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "core/QuestionRecords.h"

class DataToUiThreadClass;
class MyMessageBox;
class QKeyEvent;
class QShowEvent;
class QStandardItemModel;
class TagDelegate;

namespace Ui
{
class FindQuestionWidget;
}

// The search page: finds the questions whose own text holds a keyword (literally, on the
// page's background query thread), lists each hit's chapter and text with the keyword in
// red, and shows a clicked hit in the question view, where answers are judged but not
// stored; the hit the arrow keys highlight shows there too, the keyboard staying on the
// list. The box offers the keywords of earlier searches that found something, newest
// first; they are kept in the settings table under "FindTextTagList" whenever they change.
//
// The page owns its hits and the record of the shown hit; that record goes by deferred
// deletion after the view's cell that shows it (RecordDisposal). GUI thread only.
class FindQuestionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FindQuestionWidget(QWidget *parent = nullptr);
    ~FindQuestionWidget() override;

    void setSkinColor(const QString &colour);
    void hideSearchPopup();
    // Gives up a running search and empties the results; the box and the history stay.
    void clearData();
    bool isSearching() const { return m_searching; }
    QStringList keywordHistory() const { return m_history; }

signals:
    void sendFindQuestion();

public slots:
    void receiveFindQuestions(int ret);
    void recieveFindQuestion(SqliteData *data);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_btnSearch_clicked();
    void receiveClicked(int row);
    void on_tableView_clicked(const QModelIndex &index);

private:
    void storeHistory();
    void fitChapterColumn(const QModelIndex &chapter);

    const QScopedPointer<Ui::FindQuestionWidget> ui;
    MainQuestion *m_shownQuestion = nullptr;
    DataToUiThreadClass *m_thread;
    const int m_task = 6;
    QList<SqliteData *> m_hits;
    QString m_skinColour;
    int m_nextRow = 0;
    bool m_busy = false;
    QStringList m_history;
    QStandardItemModel *m_model;
    TagDelegate *m_delegate = nullptr;
    bool m_searching = false;
    // The box's text when the running or last search started, and the keyword searched.
    QString m_searchedText;
    QString m_keyword;
    QScopedPointer<MyMessageBox> m_messageBox;
};

#endif // FINDQUESTIONWIDGET_H
