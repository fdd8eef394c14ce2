#ifndef CHAPTERPRACTICEPAGE_H
#define CHAPTERPRACTICEPAGE_H

#include <QString>
#include <QWidget>

class ExamQuestionsWidget;
class QStackedLayout;
class SingleQuestionModelFrom;
struct SqliteData;

// The road from the chapter list into practice and back, on one page: the
// chapter list, and in its place the page-by-page practice form for the
// section the learner started. The form's return shows the list again with the
// practised rows re-read; its "next section" opens the following row. The
// question-bank page with its navigation bar takes this road over once it
// hosts the chapter list itself.
//
// Owns the chapter list and the practice form (made on the first start and
// reused for every section) as children.
class ChapterPracticePage : public QWidget
{
    Q_OBJECT
public:
    explicit ChapterPracticePage(QWidget *parent = nullptr);

    void setSkinColor(const QString &colour);
    // The host calls it after every showing of the page.
    void pageShown();

    ExamQuestionsWidget *chapterList() const { return chapters; }
    // Null until the first section was started.
    SingleQuestionModelFrom *practiceForm() const { return practice; }

public slots:
    void receiveSingleQuestionModelFrom(SqliteData *data, int type, QString twoclass);
    void receiveSingReturn(int model);

private:
    QStackedLayout *stack;
    ExamQuestionsWidget *chapters;
    SingleQuestionModelFrom *practice = nullptr;
    QString skinColor;
    // The mode the practice was opened with: 0 a section, 1 the last of its sub-chapter.
    int practiceType = 0;
};

#endif // CHAPTERPRACTICEPAGE_H
