#ifndef SINGLEQUESTIONMODELFROM_H
#define SINGLEQUESTIONMODELFROM_H

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "core/QuestionRecords.h"
#include "practice/ElapsedClock.h"

namespace Ui
{
class SingleQuestionModelFrom;
}

class DataToUiThreadClass;
class InterpretationForm;
class MyMessageBox;
class QTimer;
class QuestionConfig;
class ReturnQuestionsDialog;

// The page-by-page practice of one section: as many question cells per page as
// the display settings ask for, the section's name and counts, a ring of the
// questions answered, an elapsed-time clock, and previous and next. A section
// reopens where the learner stopped; after its last page the end-of-section
// dialog offers the next section or the return, passed on by
// sendQuestionsFormCloseEvent.
//
// The question-bank page creates one form and reuses it for every section. The
// form owns its clock timer, its message box, its settings dialog and its
// background query thread, which reads one page per start; the groups of a page
// are the form's until their cells are filled.
class SingleQuestionModelFrom : public QWidget
{
    Q_OBJECT
public:
    // More questions per page than this are not worth building cells for at once.
    static constexpr int kMaxPageSize = 50;

    explicit SingleQuestionModelFrom(QWidget *parent = nullptr);
    ~SingleQuestionModelFrom() override;

    void setSkinColor(const QString &colour);
    // Opens the section of the summary record (value1 id, value2 name, value3 questions,
    // value4 right, value5 answered; the caller keeps it). Mode 0 a section, 1 the last
    // section of its sub-chapter, 2 opened from the study home page; the last section of a
    // sub-chapter always gets mode 1. A page still loading for the previous opening is dropped.
    void initData(SqliteData *data, int mode, QString subChapterName);

    // The questions per page that a stored or typed count means: below 1 (also a missing or
    // non-numeric setting) is 1, above kMaxPageSize is kMaxPageSize.
    static int pageSizeFor(int count);

signals:
    // 0 open the section after this one, 1 back to the section list.
    void sendQuestionsFormCloseEvent(int choice);

public slots:
    void receiveTimeOut();
    void receiveState(int id, int state, QString answer);
    void receiveQuestionBycateIdBycount(QList<MainQuestion *> quelist, int index, int count);
    void receiveReturnQuestion(int model);
    void receiveQuestionConfigSlot(QString bkname, QString bkcolor, QString fontsize, int count, bool ischecked);

private slots:
    void on_pushButton_return_clicked();
    void on_pushButton_up_clicked();
    void on_pushButton_down_clicked();
    void on_pushButton_config_clicked();
    // A page read that failed (another program's lock): told, and the shown page stays.
    void receiveTaskError(int task, QString error);
    // A cell's error-report action: a report about that question.
    void receiveChangeError(int titletype, int queid, QString queText);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Starts the page query unless one is running (then the request is dropped).
    void requestPage(int categoryId, int start, int count);
    // Stops a running page query, dropping its result, and starts this one.
    void restartPage(int categoryId, int start, int count);
    void addCell(MainQuestion *group, int number, const QString &label, int typeCode);
    template <typename Cell> Cell *placeCell(void (Cell::*stateSignal)(int, int, QString));
    QString buttonStyle() const;
    void showTypeHint();
    void showPagingTexts();

    Ui::SingleQuestionModelFrom *ui;
    QTimer *clockTimer = nullptr;
    ElapsedClock clock;
    InterpretationForm *hintPopup = nullptr;
    DataToUiThreadClass *worker = nullptr;
    QuestionConfig *configDialog = nullptr;
    QPointer<ReturnQuestionsDialog> endDialog;
    MyMessageBox *messageBox = nullptr;
    QString skinColor;
    int categoryId = 0;
    int totalCount = 0;
    int answeredCount = 0;
    int firstNumber = 0;
    int lastNumber = 0;
    int pageSize = 1;
    QString questionColor;
    QString questionFont;
    QString questionBackground;
    bool autoShowAnswer = true;
    int mode = 0;
    QString subChapterName;
    // The running page query failed: its empty result must not clear the shown page.
    bool pageFailed = false;
};

#endif // SINGLEQUESTIONMODELFROM_H
