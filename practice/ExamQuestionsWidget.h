#ifndef EXAMQUESTIONSWIDGET_H
#define EXAMQUESTIONSWIDGET_H

#include <QModelIndex>
#include <QString>
#include <QWidget>

class DelegateCellModel;
class NavDelegate;
class NavModel;
class QuestionCellDelegate;
struct SqliteData;

namespace Ui
{
class ExamQuestionsWidget;
}

// The chapter-practice page: on the left the chapter tree (chapters and their
// sub-chapters), on the right the sections of the chosen sub-chapter with their
// counts, rings and the start and clear buttons. Starting a section hands it to
// the host page, which opens the practice form; clearing opens the
// record-clearing dialog and re-reads the section when that closes.
//
// Owns the models and delegates; the section records belong to the section
// model and travel by pointer in sendDataToSingleQuestionForm.
class ExamQuestionsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ExamQuestionsWidget(QWidget *parent = nullptr);
    ~ExamQuestionsWidget() override;

    // Called by the host each time it shows the page: the first time it selects the
    // first sub-chapter of the tree, later it re-reads the sections practised last. A tree
    // or a list of sections whose read failed says so in its place and is read again here.
    void initData();
    // `colour` and the skin's light colour are "r,g,b,a" texts.
    void setSkinColor(const QString &colour);
    // The section row opened for practice last.
    int getCurrentRow() const { return openedRow; }
    // Opens the section of that row for practice; a row outside the list is only logged.
    void openSection(int row);

signals:
    // `section` stays the section model's; isLast is 1 for the last row of the list.
    void sendDataToSingleQuestionForm(SqliteData *section, int isLast, QString subChapterName);
    // For the host, which connects them to its question-list and show-type slots.
    void sendShowType(int type);
    void sendDataToQuestionForm(SqliteData *section);

public slots:
    void indexTreeWidget(int cateId, QString name);
    void receiveModelCollapse(const QModelIndex &index);
    void receiveStartLearn(const QModelIndex &index);
    void receivedeleteData(const QModelIndex &index);
    void receiveUpdateClear();

private slots:
    void on_listView_cell_doubleClicked(const QModelIndex &index);

private:
    void startSection(const QModelIndex &index);
    void emitSection(SqliteData *section, int row);
    void refreshSection(int row);

    Ui::ExamQuestionsWidget *ui;
    NavModel *chapterModel;
    NavDelegate *chapterDelegate;
    DelegateCellModel *sectionModel;
    QuestionCellDelegate *sectionDelegate;
    bool shownOnce = false;
    bool chaptersRead = false;
    // The sections of the sub-chapter sectionsCateId were read, or none was asked for yet.
    bool sectionsRead = true;
    int sectionsCateId = 0;
    int chapterRow = -1;
    int openedRow = 0;
    int actionRow = 0;
    QString subChapterName;
    QString skinColor;
};

#endif // EXAMQUESTIONSWIDGET_H
