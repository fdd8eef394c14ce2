#ifndef QUESTIONSMAINUI_H
#define QUESTIONSMAINUI_H

#include <QPointer>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CollectionWidget;
class ErrorQuestionWidget;
class ExamQuestionsWidget;
class FindQuestionWidget;
class HomePageWidget;
class LearnReportWidget;
class NavigationForm;
class NewKnowWidget;
class ProxyReadHtmlWidget;
class QuestionsForm;
class QuickBackQuestions;
class SimulatedExaminatinWidget;
class SingleQuestionModelFrom;
class TalkWidget;
class UserTextWidget;
struct SqliteData;

namespace Ui
{
class QuestionsMainUI;
}

// The question-bank page: the sliding navigation bar at its left edge and one
// content area that always shows exactly one sub-page (the study home page, the
// chapter list, the record lists, the exam entries, search, review, the saved
// reports, the skills web pages) or the practice form the chapter list or the
// home page opened. Every switch empties the record lists. A finished practice
// goes on to the next section or category, or back to the chapter list.
//
// GUI thread only. The long-lived sub-pages are made without parent, the study home
// page by receiveOntrial and each other one the first time it shows (a start builds
// only what it shows), and deleted by the destructor; the practice form and the
// question-list dialog live until the next switch or practice opening, the web
// pages until the next switch. The page keeps its own copy of the category that
// started the practice: the home page's records live only while it emits them.
class QuestionsMainUI : public QWidget
{
    Q_OBJECT
public:
    explicit QuestionsMainUI(QWidget *parent = nullptr);
    ~QuestionsMainUI() override;

    // Line breaks become tabs.
    void setContactText(const QString &text);
    // The first call with a skin name gives the bar its buttons, which then opens the
    // study home page; an empty name only passes the colour on.
    void setSkin(const QString &skinName, const QString &color);
    // Marks the question bank as the module shown.
    void setCurrentModule();
    // Closes the search box's word list, if the search page exists.
    void hideSearchPopup();
    // The bank changed under the pages (a restore, another program's replacement): the page
    // the bar has selected shows again, read afresh, and the pages that read the chapter tree
    // only once are made anew; a practice open over it closes.
    void reloadShownPage();
    // Tall enough for every button of the bar, which lies over the page's whole height.
    QSize minimumSizeHint() const override;

signals:
    // Declared for the main window's restart; nothing here emits it.
    void sendMainWidget();

public slots:
    // 0 shows the question-list dialog in the content area, 1 minimises, 2 maximises.
    void receiveShowType(int type);
    void receiveHoverIn(int max, int value);
    void receiveStartlearn();
    // Opens the practice of a category; `data` stays the caller's.
    void receiveSingleQuestionModelFrom(SqliteData *data, int type, QString twoclass);
    void receiveQuestionForm(SqliteData *data);
    // Makes the study home page and the bar; once per page.
    void receiveOntrial();
    // The practice form's answer: 1 back to the chapter list, 0 on to the next.
    void receiveSingReturn(int model);
    // A dialogue exam from the video-lesson bank, without changing the shown page.
    void receiveVideoTalk(int modeltype);
    // The bar's ids, 0 to NavigationForm::kButtonCount - 1; any other changes nothing.
    void receiveButtonSlot(int id);

private slots:
    void receiveHoverOut(int max, int value);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Shown again after the learner left it (another tab, the home view), by whichever way: a
    // page of the bar that said it could not read the bank reads again, as a click on its
    // entry reads it.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Where the running practice came from: it decides what "next" opens.
    enum class PracticeOrigin { ChapterList, Elsewhere };

    void initPages();
    // The page, made and coloured the first time it is asked for.
    template <class Page> Page *madeOnce(Page *&page);
    // Hidden at once and deleted later (it may be the sender of the signal being handled);
    // the next use makes a new one.
    template <class Page> static void deleteLaterAndForget(Page *&page);
    ExamQuestionsWidget *examQuestions();
    void initNavigation();
    void deletePracticeForms();
    // Takes every page out of the content area; they are hidden, not deleted.
    void clearContent();
    void addPage(QWidget *page);
    void openPractice(SqliteData *data, int type, const QString &caption, PracticeOrigin origin);
    // The category after the kept one, practised with the kept type and caption.
    void openNextCategory();
    void keepClearOfBar(int barX);
    // The bar's page shown again as its entry shows it, read afresh.
    void readBarPageAgain();

    const QScopedPointer<Ui::QuestionsMainUI> ui;
    QString m_color;
    const QString m_skinImageDir;
    NavigationForm *m_navigation = nullptr;

    HomePageWidget *m_homePage = nullptr;
    ExamQuestionsWidget *m_examQuestions = nullptr;
    ErrorQuestionWidget *m_errorQuestions = nullptr;
    CollectionWidget *m_collection = nullptr;
    UserTextWidget *m_userText = nullptr;
    TalkWidget *m_talk = nullptr;
    SimulatedExaminatinWidget *m_simulated = nullptr;
    NewKnowWidget *m_newKnow = nullptr;
    LearnReportWidget *m_learnReport = nullptr;
    QuickBackQuestions *m_quickBack = nullptr;
    FindQuestionWidget *m_findQuestion = nullptr;
    // Deleted later, never at once: either may be the sender of the signal being handled.
    QuestionsForm *m_questionsForm = nullptr;
    SingleQuestionModelFrom *m_practiceForm = nullptr;
    ProxyReadHtmlWidget *m_readHtml = nullptr;

    std::unique_ptr<SqliteData> m_practiceRecord;
    int m_practiceType = 0;
    QString m_practiceCaption;
    PracticeOrigin m_practiceOrigin = PracticeOrigin::Elsewhere;
    // Hidden since it was last shown: the next showing is the learner's coming back. The first
    // one follows the reads of the making at once, and reads nothing more.
    bool m_left = false;
};

#endif // QUESTIONSMAINUI_H
