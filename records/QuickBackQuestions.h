#ifndef QUICKBACKQUESTIONS_H
#define QUICKBACKQUESTIONS_H

#include "core/QuestionRecords.h"

#include <QColor>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

class ButtonCellDelegate;
class NavDelegate;
class NavModel;
class QStandardItemModel;
class ViewReport;

namespace Ui
{
class QuickBackQuestions;
}

// The quick-review page of the question-bank page: the bank's chapters and sub-chapters
// on the left; a sub-chapter lists its categories on the right, each with a button
// "背题入口" that opens the report window on the category's questions and right answers.
//
// GUI thread only. The page owns its models, delegates and rows, and the one report
// window (a top-level window without parent) that every category reuses.
class QuickBackQuestions : public QWidget
{
    Q_OBJECT
public:
    explicit QuickBackQuestions(QWidget *parent = nullptr);
    ~QuickBackQuestions() override;

    // Builds the chapter list on the first call (1) and lists the first sub-chapter's
    // categories; later calls keep the page as the learner left it (0), but read again
    // what the bank did not give before, which said so in its place.
    int initData();
    // Before the chapter list exists only the colour is kept; the host calls it again after
    // an initData that returned 1.
    void setSkinColor(const QString &colour);

public slots:
    // Lists the categories under the sub-chapter; 0, or -1 when the query fails (the table
    // stays empty and says why). The name is not used.
    int indexTreeWidget(int cateId, QString name);
    void receiveViewClicked(const QModelIndex &index);
    void receiveOpen(const QModelIndex &index);

private slots:
    void on_tableView_doubleClicked(const QModelIndex &index);

private:
    // Reads the chapter tree; false, said in its place, when the bank did not give it.
    bool readChapters();
    void selectFirstChapter();
    void openRow(int row);
    void openReview(const QString &name, int cateId);
    void colourDelegates();
    void deleteRows();

    const QScopedPointer<Ui::QuickBackQuestions> ui;
    QString skinColor;
    // Closing the window only hides it; the page deletes it.
    QPointer<ViewReport> reportWindow;
    QString lightColor;
    NavModel *chapterModel = nullptr;
    NavDelegate *chapterDelegate = nullptr;
    QStandardItemModel *rowModel = nullptr;
    ButtonCellDelegate *rowDelegate = nullptr;
    // The listed categories in table order: value1 the id, value2 the name.
    QList<SqliteData *> rows;
    bool chaptersRead = false;
    // The categories of the sub-chapter rowsCateId were read, or none was asked for yet.
    bool rowsRead = true;
    int rowsCateId = 0;
    QColor skinQColor;
    QColor hoverQColor;
};

#endif // QUICKBACKQUESTIONS_H
