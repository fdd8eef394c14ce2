#ifndef NEWTALKEXAMFORM_H
#define NEWTALKEXAMFORM_H

#include <QList>
#include <QPointer>
#include <QScopedPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "core/QuestionRecords.h"
#include "exam/ExamNumbering.h"

class DataToUiThreadClass;
class HelpDialog;
class MyMessageBox;
class NewTalkExamCell;
class QProcess;
class QuestionTypeTipDialog2;
class QuestionTypeTipDialog3;
class QTimer;
class ViewReport;
class WaitingForm;

namespace Ui
{
class NewTalkExamForm;
}

// The timed exam window of every exam kind (dialogue exam, simulated exam, predicted
// and secret papers). A set-up composes the paper as one part per question type, gives
// each part a section of the answer card and lets its own background thread draw the
// questions; when they have arrived the first question and the paper description show.
// The learner then moves through the paper part by part: a part once left cannot be
// entered again, a multiple-choice question cannot be left with exactly one option
// chosen, and a case-analysis part is answered strictly forwards. A countdown runs from
// the description on; at hand-in (asked for, or at zero) the paper is scored on the
// card, every question shows its answer, moves are free, and a hidden report window
// writes the report into the bank.
//
// A paper that another program's lock kept from being read, its parts or its questions,
// closes the window with a word of it. Top-level, deleted on close, one at a time (the
// database singleton's exam-window flag, set while it exists). It owns its parts and every
// question record delivered to it; the answers live in those records only: nothing of an
// exam is written to the bank. GUI thread only.
class NewTalkExamForm : public QWidget
{
    Q_OBJECT
public:
    explicit NewTalkExamForm(QWidget *parent = nullptr);
    ~NewTalkExamForm() override;

    void setSkinColor(const QString &colour);
    // Layout 0, 1 or 2 (the paper of 正高级, 副高级, or of an edition without a title
    // choice); source 0, or 4 to draw from the video-lesson bank.
    void setTalkExam(int kind, int source);
    // The chosen types with their counts; the caller keeps its records.
    void setSimulatedExam(const QList<ExamPartData *> &chosen);
    void setYaTiExam(int cateId, int paperType);
    void setMiJuanExam(int cateId, int paperType);

    // Test seam: the clock of a window made while held moves only by the ticks a test gives
    // (receiveTimeOut); its countdown's timer runs as ever, unheard. No real second then passes
    // between what a test does and what it reads of the clock.
    static void holdClocks(bool held);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void receiveTalkQuestion(int type, QList<MainQuestion *> list);
    void receiveTalkError(int ret);
    void receiveNewTalkExam(int part, int id, QString number);
    void receiveNextSignal(int index);
    void receiveState(int id, int state, QString answer);
    void on_btn_last_clicked();
    void on_btn_next_clicked();
    void receiveTimeOut();
    void on_btn_submit_clicked();
    void receiveDialog3(int);
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();

private:
    // What every set-up does before its parts are composed.
    void beginSetUp(int paperSource);
    // Gives every part of allParts its answer-card section and starts loading.
    void addSections();
    void startWorker(const std::function<void(DataToUiThreadClass *)> &giveTask);
    void showPaperParts(const QString &title, int paperType, int cateId, int task, bool secret);
    void showWaitingForm();
    void prepareClock();
    void showClock();
    void showScore();
    void showAnswerCount();
    void showNoQuestions();
    // Logs a failure to read the paper and keeps it for the end of loading.
    void noteReadFailure(const QString &failure);
    // Tells the learner why no exam starts, waiting for them, and closes the window.
    void closeWithMessage(const QString &text);

    // Puts question `id` of part `part` on screen and moves the orange mark to it.
    void showQuestion(int part, int id, const QString &number);
    void requestPartChange(int part);
    void showNotice(const QString &text);
    SubQuestion *questionOnScreen() const;
    QString currentAnswer() const;
    int currentType() const;
    NewTalkExamCell *currentSection() const;

    const QScopedPointer<Ui::NewTalkExamForm> ui;

    QList<NewTalkExamCell *> sections;
    QList<NewTalkExamCell *> activeSections;
    QList<ExamPartData *> allParts;
    QList<ExamPartData *> parts;
    DataToUiThreadClass *worker = nullptr;
    ExamNumbering numbering;
    int lastLoadedType = -1;
    int indexInPart = 0;
    int partInProgress = 0;
    int currentPart = 0;
    int currentIndex = 0;
    QString currentNumber;
    int shownPart = 0;
    int shownIndex = -1;
    int answeredCount = 0;
    int totalCount = 0;
    bool handedIn = false;
    // The open questions of a part change and of the hand-in, at most one each: the clock
    // at zero asks no second hand-in over the learner's own, and neither outlives the hand-in.
    QPointer<QuestionTypeTipDialog2> partChangeQuestion;
    QPointer<QuestionTypeTipDialog3> handInQuestion;
    int source = 0;
    int talkKind = 0;
    // The failures met while the paper was read, its parts or its questions.
    QStringList readFailures;
    WaitingForm *waitingForm = nullptr;
    MyMessageBox *messageBox = nullptr;

    int remainingSeconds = 0;
    // Runs from the paper description to zero, then goes.
    QTimer *timer = nullptr;
    // holdClocks as the window's construction found it.
    const bool clockHeld;
    int elapsedSeconds = 0;
    int clockHours = 0;
    int clockMinutes = 0;
    int clockSeconds = 0;
    ViewReport *reportWindow = nullptr;
    HelpDialog *helpDialog = nullptr;
    QProcess *calculator = nullptr;
};

#endif // NEWTALKEXAMFORM_H
