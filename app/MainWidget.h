#ifndef MAINWIDGET_H
#define MAINWIDGET_H

#include "db/AnswerSaveQueue.h"
#include "db/ReportSaveQueue.h"
#include "dialogs/FramelessDrag.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class BankFileTask;
class ChoiceDialog;
class Inherit_QLabel;
class MyMessageBox;
class QParallelAnimationGroup;
class QTimer;
class SelectSubjectsDialog;
class SettingsMenu;
class WelcomeWidget;

namespace Ui
{
class MainWidget;
}

// The program's one top-level window: a frameless frame with the navigation
// strip, the page area and the home page that slides over it. It finds and
// opens the subject's question bank at start-up (through the hidden
// WelcomeWidget), hands over to the external updater, restarts the program
// after a subject change, switches pages and opens the dialogs by id, keeps the
// exam date and applies the skin to every page it has made.
//
// Owns the pages, the home page halves, the kept about dialog, the last dialog
// of each kind that is still open, the exit dialog, the notice box, the settings
// menu, the skin chooser, the start-up window and the updater swap timer.
class MainWidget : public QWidget
{
    Q_OBJECT
public:
    // Ids of receiveButtonSlot. 0 to 5 are also the navigation labels, in the
    // order of the navigation bar's list.
    enum NavigationId { QuestionsPage = 0, YaTiPage = 1, VideoPage = 2, MiJuanPage = 3, HomePage = 4, MorePage = 5 };
    enum DialogId {
        FeedbackDialog = 8,
        SubjectDialog = 9,
        ExamDateDialog = 10,
        AboutDialog = 11,
        BackupDialog = 12,
        WebSiteLink = 13,
        DataRepairDialog = 14
    };
    explicit MainWidget(QWidget *parent = nullptr);
    ~MainWidget() override;

    // Results of start().
    enum StartResult {
        EndAtOnce = -1, // the updater took over, or the learner quit before the window came
        Started = 0,    // the event loop must run
    };
    int start();
    // 0 when the question bank is open and the window prepared, -2 when opening failed
    // (the learner was told why), kQuitWhileBankHeld when the learner quit while another
    // program held the bank.
    int initUi();
    static const int kQuitWhileBankHeld = -3;
    // Logs the reason a start failed and shows it to the learner, modal.
    void reportStartFailure(const QString &message);
    // Starts a new instance with the same arguments and ends this one.
    void restartProgram();
    // The id of the selected navigation entry; dialogs never change it.
    int currentPage() const { return m_currentPage; }

signals:
    // The subject catalogue of a start without a usable bank closed without a subject.
    void subjectSelectionClosed();

public slots:
    void receiveButtonSlot(int id);
    void receiveCellPress(int id);
    void receiveMoveFunctionOutOutline(int index);
    // An action of a settings menu: acts on the SettingsMenu::Action its data holds.
    void receiveConfigAction(bool checked);
    void recieveFeedbace();
    void receiveBkData();
    void receiveDataRecoveryWidget();
    void receiveAboutApp();
    void receiveDateTime(QDate date);
    void receiveSkinDialogColor(QString skinimage, QString color, QString hovercolor);
    void receiveMainWidget();
    void receiveCurrentDBPath(QString dbpath);
    void receiveDataRecovery();
    void receiveDeleteWelcomeWidget();
    void receiveStaredOK();
    void receiveChoiceDialogOk();
    void closeWidget();
    void on_pushButton_skin_clicked();
    void on_pushButton_min_clicked();
    void on_pushButton_max_clicked();
    void on_pushButton_exit_clicked();

protected:
    // A page of the page area and what the window asks of it; empty functions are skipped.
    struct Page
    {
        QWidget *widget = nullptr;
        // Recolours the page: right after it is made and on every skin change.
        std::function<void(const QString &skinName, const QString &colour)> setSkin;
        // After every showing (some pages load their data only once they are seen).
        std::function<void()> shown;
        // On every mouse release over the window (a page closes its pop-ups).
        std::function<void()> windowMouseReleased;
        // When the window closes, before the program ends (a page stores what it must and
        // closes its own top-level windows).
        std::function<void()> windowClosing;
    };
    // A dialog made for an id; it deletes itself when closed, except the about
    // dialog, which the window keeps and shows again.
    struct Dialog
    {
        QPointer<QWidget> widget;
        // Before every showing.
        std::function<void()> prepare;
        // The exam-date dialog shows the stored date, when there is a valid one.
        std::function<void(const QDate &date)> setExamDate;
    };
    // The two halves of the home page, children of the window.
    struct HomeHalves
    {
        QWidget *upper = nullptr;
        QWidget *lower = nullptr;
        // The upper half's background and menu; on every skin change and every slide-in.
        std::function<void(const QString &colour)> setSkinColor;
        // The upper half's exam countdown.
        std::function<void(const QString &text)> setExamTimeText;
    };

    // The screens of the later subsystems are made here and only here, each
    // fully wired to the window; an empty result while this build has no such
    // screen. Virtual so that tests can put stand-ins into the window.
    // Page `id` (0, 1, 2, 3, 5): made on first use, without parent unless the id
    // says otherwise, and kept.
    virtual Page createPage(int id);
    // Dialog `id` (8, 9, 10, 11, 12, 14), without parent.
    virtual Dialog createDialog(int id);
    // The home page halves, made once.
    virtual HomeHalves createHomeHalves();
    // The skin chooser, a child of the window made for each request.
    virtual QWidget *createSkinChooser();

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Esc that nothing inside the window took (an open word list, the skin chooser) asks to quit.
    void keyPressEvent(QKeyEvent *event) override;
    // Tab stays on what can be seen: the home view while it is showing, the title strip and
    // the page area otherwise.
    bool focusNextPrevChild(bool next) override;
    // The title strip's buttons take the keyboard from Tab alone (see keepKeyboardOffStrip).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class OnlineLink { Information, Curriculum };

    void readDiscEdition();
    void setDataFolder(const QString &folder);
    bool findQuestionBank();
    // After kBankBusy: waits, with the learner told, until the bank opens or the learner quits
    // (false); `opened` is the last open's result.
    bool waitForHeldBank(int &opened);
    void startUpdaterSwapTimer();
    bool startUpdater();
    // The subject catalogue as the only window of a start without a usable bank, kept as
    // m_dialogs[SubjectDialog] like the one of id 9 so that receiveCurrentDBPath closes it.
    // Closing it without a subject emits subjectSelectionClosed.
    void openSubjectSelection();
    // A subject catalogue that switches this window over to the subject it installs or chooses.
    SelectSubjectsDialog *newSubjectDialog();
    // Tells the learner of the answers the last run left that did not go in.
    void reportLeftAnswers(const AnswerSaveQueue::LeftAnswers &left);
    // What became of the exam reports that the last run left waiting, told in one notice.
    void reportLeftReports(const ReportSaveQueue::LeftReports &left);
    // A bank that opened but cannot take the learner's saves is told once, and the program goes on reading it.
    void reportUnwritableBank();
    // The bank changed under the pages (a restore, or a replacement by another program): a
    // file renamed over the bank is opened in its place, off the window's thread, and then the
    // question types and the question-bank page shown are read again.
    void reloadChangedBank();
    // The program ends: each page stores what it must (a lesson still playing its played time),
    // then the end waits for what waits for another program's lock (AnswersWaitingDialog).
    void keepWorkAtEnd();
    void showLogoArea();
    void initNavigation();
    // A click on a navigation label: the page switch, after which only the
    // current page's label stays selected.
    void receiveNavigationClick(int id);
    void dropConfigButtonHover();
    void setNavigationImages(const QString &skinName);
    void selectNavigationLabel(int id);
    void showNavigationPage(int id);
    // The kept page, or a new one made, skinned and kept; no widget when the build has none.
    Page pageFor(int id);
    void showPage(const Page &page);
    // The kept about dialog, the open dialog of the id, or a new one; no widget when the build has none.
    Dialog dialogFor(int id);
    void showDialog(const Dialog &dialog);
    void openDialog(int id);
    void openExamDateDialog();
    void openOnlineLink(OnlineLink which);
    // A page of the maker's web site, by its path below the configured site host.
    void openSitePage(const QString &path);
    void showNotice(const QString &message);
    void setExamCountdown(qint64 days);
    bool createHomeHalvesOnce();
    // The start's home view, once the window's first picture is out, unless the learner
    // went to a page before it.
    void showHomeAfterFirstPicture();
    void showHomePage();
    void hideHomePage(int id);
    bool isInHomeView(const QWidget *widget) const;
    // The keyboard goes to the view now shown, back to where it was in it, unless it is in it already.
    void giveKeyboardTo(QWidget *view);
    // The home view while it shows, else the page in the page area; null before either.
    QWidget *shownView() const;
    // Qt gives a window the keyboard back on the first control of its chain, the title strip's,
    // when the control that had it is gone (a question page rebuilt, a dialog closed over it):
    // the keyboard goes to the view the learner looks at instead.
    void keepKeyboardOffStrip(QWidget *strip);
    void buildHomeAnimations();
    void setMaximised(bool maximised);
    void swapInNewUpdater();

    Ui::MainWidget *ui;
    QString m_dataFolder;
    QString m_skinName;
    QString m_skinColor;

    int m_currentPage = HomePage;
    // The navigation labels by id. A label selects itself when clicked; the
    // window keeps exactly the current page's label selected.
    QList<Inherit_QLabel *> m_labels;
    SettingsMenu *m_configMenu = nullptr;
    QHash<int, Page> m_pages;
    // The last dialog of each id; the about dialog is reused while it exists.
    QHash<int, Dialog> m_dialogs;
    QPointer<QWidget> m_skinChooser;
    bool m_switching = false;
    // A subject was installed or chosen: the program restarts on it.
    bool m_subjectChosen = false;
    // The window closes for a restart (a subject chosen, a data repair done): the end's wait says so.
    bool m_restarting = false;

    HomeHalves m_home;
    bool m_homeHidden = true;
    // Set by start: the home view slides in from nothing, so the first picture does not
    // wait for it.
    bool m_homeAfterFirstPicture = false;
    QParallelAnimationGroup *m_slideIn = nullptr;
    QParallelAnimationGroup *m_slideOut = nullptr;

    FramelessDrag m_drag;
    ChoiceDialog *m_exitDialog = nullptr;
    MyMessageBox *m_notice = nullptr;
    WelcomeWidget *m_welcome = nullptr;
    QTimer *m_swapTimer = nullptr;
    // The opening of a file renamed over the bank, while it runs (reloadChangedBank).
    QPointer<BankFileTask> m_bankReopening;
    bool m_bankChangedAgain = false;
};

#endif // MAINWIDGET_H
