#include "MainWidget.h"
#include "ui_MainWidget.h"

#include "app/WelcomeWidget.h"
#include "core/FailureLog.h"
#include "core/Platform.h"
#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "db/BankFileTask.h"
#include "db/SqliteClass.h"
#include "dialogs/AnswersWaitingDialog.h"
#include "dialogs/BankBusyDialog.h"
#include "dialogs/ChoiceDialog.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/OutsideLink.h"
#include "dialogs/PassingNotice.h"
#include "dialogs/ReportWaitingNotice.h"
#include "dialogs/SaveFailureNotice.h"
#include "dialogs/WindowPlacement.h"
#include "exam/MiJuanUi.h"
#include "exam/YaTiWidget.h"
#include "home/AboutApp.h"
#include "home/ConfigDialog.h"
#include "home/HomePageDownUi.h"
#include "home/HomePageUpUi.h"
#include "home/MoreFuntionsUi.h"
#include "home/QuestionsMainUI.h"
#include "home/SettingsMenu.h"
#include "home/SkinDialog.h"
#include "online/LeftoverCleanup.h"
#include "online/ui/DataRecoveryWidget.h"
#include "online/ui/FeedBaceDialog.h"
#include "online/ui/SelectSubjectsDialog.h"
#include "records/SetExamTime.h"
#include "video/ui/VideoMainUi.h"
#include "widgets/EditionLogo.h"
#include "widgets/Inherit_QLabel.h"
#include "widgets/TabStop.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScopedPointer>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace
{
const char kBankFileName[] = "/MedicalDB.db";
const char kUpdater[] = "UpdateVelmar.exe";
const char kNewUpdater[] = "NewUpdateVelmar.exe";
const char kDiscEditionFile[] = "subject.ini";
// The updater may still be running right after it handed over; its file is replaced later.
const int kUpdaterSwapDelayMs = 15000;
// A press that wanders less than this is a click, not a drag of the window.
const int kDragDeadZone = 5;
const int kFadeOutMs = 500;
const int kHomeSlideMs = 200;
const char kNavigationGif[] = ":/NavigationLabel/images/NavigationLabel/OneNavigationLabel_%1_%2";
const char kNavigationPng[] = ":/NavigationLabel/images/NavigationLabel/OneNavigationLabel_%1";
const char kMaximisedButtonStyle[] =
    "QPushButton{border-image: url(:/MenuIcon/images/MenuIcon/zuidahua_max_normal.png);}"
    "QPushButton:hover{border-image: url(:/MenuIcon/images/MenuIcon/zuidahua_max_hover.png);}"
    "QToopTip{border-image:none;}";
const char kNormalButtonStyle[] = "QPushButton{border-image: url(:/MenuIcon/images/MenuIcon/zuidahua_normal.png);}"
                                  "QPushButton:hover{border-image: url(:/MenuIcon/images/MenuIcon/zuidahua_hover.png);}"
                                  "QToopTip{border-image:none;}";
const char kTitleStyle[] =
    "#widget_user,#widget_2{border-image:none;}"
    "#widget_title{background-color: rgb(%1);"
    "border-image: url(:/NavigationLabel/images/NavigationLabel/OneNavigation_BK_Normal.png);border:0px;}"
    "QToopTip{border-image:none;color:rgb(255,255,255,255);}";
// Tiles of the more-functions page (receiveCellPress).
enum Tile { CourseTile = 0, InformationTile = 1, DataRepairTile = 3, SubjectTile = 4 };

const char kNotProvided[] = "页面%1尚未提供";
const char kExamDateKey[] = "ExamTime";
const char kExamDateFormat[] = "yyyy-MM-dd";
const char kCountdown[] = "距离考试还有%1天";
const char kExamDatePassed[] = "考试时间已过期,请重新设置.";
// The hosts are ours to choose; the paths and the query are those of the sites.
const char kProductPage[] = "chanpin";
const char kPortal[] = "http://portal.questionbank.example/";
const char kCourseSelection[] = "http://course.questionbank.example/selcourse/selectCourse.shtm?courseEduId=90168";
// The edition whose links lead to its partner portal and course shop.
const int kPortalLogoType = 1;

bool isNavigationId(int id)
{
    return id >= MainWidget::QuestionsPage && id <= MainWidget::MorePage;
}

// The program folder: main makes it the current directory before anything else runs.
QString programFile(const char *name)
{
    return QDir::current().absoluteFilePath(QString::fromLatin1(name));
}

// The exam date kept in the bank; invalid when there is none or the stored text is no date.
QDate storedExamDate()
{
    SqliteData *row = nullptr;
    SqliteClass::instance()->getConfigTableRow(QString::fromLatin1(kExamDateKey), row);
    const QScopedPointer<SqliteData> owned(row);
    return row ? PublicData::parseDate(row->value1) : QDate();
}

bool storeExamDate(const QDate &date)
{
    SqliteData values;
    values.value1 = date.toString(QString::fromLatin1(kExamDateFormat));
    return SqliteClass::instance()->setConfigTableRow(QString::fromLatin1(kExamDateKey), &values) == 0;
}
} // namespace

MainWidget::MainWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MainWidget)
    , m_drag(kDragDeadZone)
{
    ui->setupUi(this);
    ui->pushButton_skin->setToolTip(QStringLiteral("换肤"));
    ui->pushButton_min->setToolTip(QStringLiteral("最小化"));
    ui->pushButton_max->setToolTip(QStringLiteral("最大化"));
    ui->pushButton_exit->setToolTip(QStringLiteral("退出"));
    ui->pushButton_config->setToolTip(QStringLiteral("菜单"));
    // The strip's buttons are reached by Tab; a click on them leaves the keyboard on the page.
    for (QPushButton *button :
         {ui->pushButton_skin, ui->pushButton_config, ui->pushButton_min, ui->pushButton_max, ui->pushButton_exit})
        keepKeyboardOffStrip(button);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);

    const PublicIniData *keys = PublicIniData::instance();
    PublicData *shared = PublicData::getPublicData();
    shared->applySkin(PublicData::readConfigGb2312(keys->questionCellSkinImage));
    m_skinName = shared->skinName;
    m_skinColor = shared->skinColor;
    shared->LogoType = PublicData::readConfigGb2312(keys->logoType).toInt();
    setDataFolder(PublicData::readConfigGb2312(keys->dataDBPath));

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize area = screen->geometry().size();
        move(pos() + QPoint((area.width() - width()) / 2, (area.height() - height()) / 2));
    }
    readDiscEdition();
    // Queued: the write that noticed it runs inside a page that the reload replaces.
    connect(SqliteClass::instance(), &SqliteClass::sendBankReplaced, this, &MainWidget::reloadChangedBank,
            Qt::QueuedConnection);
    // Every way the program ends, also one that does not close this window, waits for the answers.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &MainWidget::keepWorkAtEnd);
}

MainWidget::~MainWidget()
{
    if (m_bankReopening)
        m_bankReopening->stop();
    for (const Page &page : qAsConst(m_pages))
        delete page.widget;
    // The about dialog is kept; a dialog still open at the end goes with the window,
    // without telling it anything more.
    for (const Dialog &dialog : qAsConst(m_dialogs)) {
        if (dialog.widget)
            dialog.widget->disconnect(this);
        delete dialog.widget;
    }
    delete m_exitDialog;
    delete m_notice;
    delete m_welcome;
    delete ui;
}

// The screens of the ids, made here and nowhere else. A subsystem adds its screen
// as a case, fully wired: its signals connected to this window's slots, the skin
// colour given to a dialog, the feedback dialog set to plain feedback, the subject
// catalogue started in catalogue mode, the about dialog's texts set in `prepare`.
// Pages: 0 question bank, 1 predicted papers, 2 video lessons, 3 secret papers,
// 5 more functions (made with this window as parent). Dialogs: 8 feedback, 9 subject
// catalogue, 10 exam date, 11 about, 12 backup and restore, 14 data repair.

MainWidget::Page MainWidget::createPage(int id)
{
    switch (id) {
    case QuestionsPage: {
        auto *page = new QuestionsMainUI;
        connect(page, &QuestionsMainUI::sendMainWidget, this, &MainWidget::receiveMainWidget);
        page->setContactText(PublicData::readConfigGb2312(PublicIniData::instance()->contactUsContact1));
        page->receiveOntrial();
        if (auto *video = qobject_cast<VideoMainUi *>(m_pages.value(VideoPage).widget))
            connect(video, &VideoMainUi::sendVideoTalk, page, &QuestionsMainUI::receiveVideoTalk);
        return {page, [page](const QString &skinName, const QString &colour) { page->setSkin(skinName, colour); },
                [page] { page->setCurrentModule(); }, [page] { page->hideSearchPopup(); }, nullptr};
    }
    case YaTiPage: {
        auto *page = new YaTiWidget;
        page->initNavigation(m_skinColor);
        return {page, [page](const QString &, const QString &colour) { page->setSkinColor(colour); }, nullptr, nullptr,
                nullptr};
    }
    case VideoPage: {
        // The question-bank page runs the section's dialogue exam, whichever of the two is made first.
        auto *page = new VideoMainUi;
        if (auto *questions = qobject_cast<QuestionsMainUI *>(m_pages.value(QuestionsPage).widget))
            connect(page, &VideoMainUi::sendVideoTalk, questions, &QuestionsMainUI::receiveVideoTalk);
        page->initButtons(m_skinColor);
        return {page, [page](const QString &, const QString &colour) { page->setSkinColor(colour); }, nullptr, nullptr,
                [page] { page->closePlayer(); }};
    }
    case MiJuanPage: {
        // Its paper list is read once the page is seen, and again at each showing while it is empty.
        auto *page = new MiJuanUi;
        return {page, [page](const QString &, const QString &colour) { page->setSkinColor(colour); },
                [page] { page->initData(); }, nullptr, nullptr};
    }
    case MorePage: {
        // What another program's lock kept from it is read at each showing (and a press on
        // its tab shows it again).
        auto *page = new MoreFuntionsUi(this);
        connect(page, &MoreFuntionsUi::sendCellPress, this, &MainWidget::receiveCellPress);
        return {page, [page](const QString &, const QString &colour) { page->setSkinColor(colour); },
                [page] { page->readAgainIfUnread(); }, nullptr, nullptr};
    }
    default:
        return {};
    }
}

MainWidget::Dialog MainWidget::createDialog(int id)
{
    switch (id) {
    case ExamDateDialog: {
        auto *dialog = new SetExamTime(nullptr);
        dialog->setSkinColor(m_skinColor);
        connect(dialog, &SetExamTime::sendDateTime, this, &MainWidget::receiveDateTime);
        return {dialog, nullptr, [dialog](const QDate &date) { dialog->setDate(date); }};
    }
    case SubjectDialog: {
        SelectSubjectsDialog *dialog = newSubjectDialog();
        dialog->start(QString(), SelectSubjectsDialog::CatalogueMode);
        return {dialog, nullptr, nullptr};
    }
    case AboutDialog: {
        auto *dialog = new AboutApp;
        return {dialog,
                [dialog] {
                    const PublicIniData *keys = PublicIniData::instance();
                    const int logoType = PublicData::getPublicData()->LogoType;
                    dialog->setContactText(PublicData::readConfigGb2312(keys->contactUsContact1));
                    dialog->setVersion(PublicData::readConfig(keys->versionPROGRAM), QString::number(logoType));
                    dialog->setWebsiteButtonImage(logoType, PublicData::getPublicData()->bigLogoPath);
                },
                nullptr};
    }
    case BackupDialog: {
        auto *dialog = new ConfigDialog;
        dialog->setSkinColor(m_skinColor);
        connect(dialog, &ConfigDialog::restored, this, &MainWidget::reloadChangedBank);
        return {dialog, nullptr, nullptr};
    }
    case DataRepairDialog: {
        auto *dialog = new DataRecoveryWidget;
        connect(dialog, &DataRecoveryWidget::sendDataRecovery, this, &MainWidget::receiveDataRecovery);
        dialog->setSkinColor(m_skinColor);
        return {dialog, nullptr, nullptr};
    }
    case FeedbackDialog: {
        auto *dialog = new FeedBaceDialog(nullptr);
        dialog->setFeedbackType(FeedBaceDialog::Feedback);
        dialog->setSkinColor(m_skinColor);
        return {dialog, nullptr, nullptr};
    }
    default:
        return {};
    }
}

MainWidget::HomeHalves MainWidget::createHomeHalves()
{
    // The upper half wires its window buttons and menu to this window's slots by name.
    auto *upper = new HomePageUpUi(this);
    connect(upper, &HomePageUpUi::sendButtonClieckId, this, &MainWidget::receiveButtonSlot);
    auto *lower = new HomePageDownUi(this);
    lower->setContactText(PublicData::getPublicData()->contactText);
    return {upper, lower, [upper](const QString &colour) { upper->setSkinColor(colour); },
            [upper](const QString &text) { upper->setExamTimeText(text); }};
}

QWidget *MainWidget::createSkinChooser()
{
    auto *chooser = new SkinDialog(this);
    connect(chooser, &SkinDialog::sendSkinDialogColor, this, &MainWidget::receiveSkinDialogColor);
    return chooser;
}

void MainWidget::setDataFolder(const QString &folder)
{
    PublicData *shared = PublicData::getPublicData();
    shared->setDataFolder(folder);
    m_dataFolder = shared->dbPath;
}

void MainWidget::readDiscEdition()
{
    const QString discFile = QStringLiteral("./%1").arg(QString::fromLatin1(kDiscEditionFile));
    if (!QFileInfo::exists(discFile)) {
        qDebug() << "您安装的是网络安装版";
        return;
    }
    qDebug() << "您安装的是光盘版";
    QSettings disc(discFile, QSettings::IniFormat);
    disc.setIniCodec("GB2312");
    if (!disc.value(QStringLiteral("pname/IsSave")).toString().isEmpty())
        return;
    // First start of a disc installation: its subject folder becomes the configured one.
    disc.setValue(QStringLiteral("pname/IsSave"), QStringLiteral("1"));
    const QString folder = disc.value(QStringLiteral("pname/name")).toString();
    setDataFolder(folder);
    qDebug() << "DBPath:" << folder;
    PublicData::writeConfig(PublicIniData::instance()->dataDBPath, folder);
}

int MainWidget::start()
{
    const PublicIniData *keys = PublicIniData::instance();
    // What a run that was killed during an install, a removal or a repair left behind.
    LeftoverCleanup::startRemoving(QDir::currentPath(), m_dataFolder);
    if (!findQuestionBank()) {
        PublicData::writeConfig(keys->appModelModel, QStringLiteral("0"));
        openSubjectSelection();
        return Started;
    }
    // Any value but "1" is an ordinary start by the learner: the updater goes first.
    if (PublicData::readConfig(keys->appModelModel).toInt() != 1 && startUpdater())
        return EndAtOnce;

    PublicData::writeConfig(keys->appModelModel, QStringLiteral("0"));
    const int ready = initUi();
    if (ready == kQuitWhileBankHeld)
        return EndAtOnce;
    // Only now: the swap's install report reads the open bank and ends the hidden start-up
    // window, which a wait for a held bank still uses.
    startUpdaterSwapTimer();
    if (ready != 0) {
        openSubjectSelection();
        return Started;
    }
    show();
    receiveButtonSlot(QuestionsPage);
    m_homeAfterFirstPicture = true;
    qDebug().noquote() << QStringLiteral("主窗口已启动,题库目录[%1]").arg(m_dataFolder);
    return Started;
}

bool MainWidget::findQuestionBank()
{
    // Whatever stands under the bank's name counts as found: a folder or an unreadable
    // file there is reported by the open, not taken for a missing subject.
    if (QFileInfo::exists(m_dataFolder + QString::fromLatin1(kBankFileName)))
        return true;
    setDataFolder(PublicData::effectiveDataFolder(QString()));
    if (!QFileInfo::exists(m_dataFolder + QString::fromLatin1(kBankFileName)))
        return false;
    PublicData::writeConfig(PublicIniData::instance()->dataDBPath, m_dataFolder);
    return true;
}

void MainWidget::startUpdaterSwapTimer()
{
    if (m_swapTimer)
        return;
    m_swapTimer = new QTimer(this);
    connect(m_swapTimer, &QTimer::timeout, this, &MainWidget::receiveStaredOK);
    m_swapTimer->start(kUpdaterSwapDelayMs);
}

bool MainWidget::startUpdater()
{
    // By its absolute path in our folder, detached so that it outlives us; never from PATH.
    if (Platform::startDetached(programFile(kUpdater), {QStringLiteral("0")}, QDir::currentPath())) {
        qDebug() << "启动UpdateVelmar.exe成功";
        return true;
    }
    qDebug() << "启动UpdateVelmar.exe失败.";
    return false;
}

void MainWidget::openSubjectSelection()
{
    // The catalogue is the program's only window: closing it without a subject ends the
    // run (main gives it a failure status), a subject chosen restarts the program on it.
    SelectSubjectsDialog *dialog = newSubjectDialog();
    connect(dialog, &QObject::destroyed, this, [this] {
        if (!m_subjectChosen)
            emit subjectSelectionClosed();
    });
    QGuiApplication::setQuitOnLastWindowClosed(false);
    m_dialogs.insert(SubjectDialog, {dialog, nullptr, nullptr});
    const QString packageUrl = PublicData::readConfigGb2312(PublicIniData::instance()->downLoadUrlUrl);
    // With no window of the program behind it, on the middle of the screen.
    WindowPlacement::centreOn(dialog, nullptr);
    dialog->show();
    qDebug() << "没有可用的题库,打开选择科目窗口";
    dialog->start(packageUrl,
                  packageUrl.isEmpty() ? SelectSubjectsDialog::CatalogueMode : SelectSubjectsDialog::PackageMode);
}

SelectSubjectsDialog *MainWidget::newSubjectDialog()
{
    auto *dialog = new SelectSubjectsDialog;
    connect(dialog, &SelectSubjectsDialog::sendCurrentDBPath, this, &MainWidget::receiveCurrentDBPath);
    if (!m_skinColor.isEmpty())
        dialog->setSkinColor(m_skinColor);
    return dialog;
}

int MainWidget::initUi()
{
    if (!m_welcome) {
        m_welcome = new WelcomeWidget;
        connect(m_welcome, &WelcomeWidget::sendDeleteWelcomeWidget, this, &MainWidget::receiveDeleteWelcomeWidget);
    }
    int opened = m_welcome->openQuestionBank(m_dataFolder);
    if (opened == WelcomeWidget::kBankBusy && !waitForHeldBank(opened))
        return kQuitWhileBankHeld;
    if (opened != WelcomeWidget::kBankOpened) {
        reportStartFailure(m_welcome->failureMessage());
        return -2;
    }
    // Before the learner can answer again: the last run's answers go in first, in their order;
    // those that wait again are told as any answer that waited is.
    SaveFailureNotice::followAnswerQueue();
    reportLeftAnswers(AnswerSaveQueue::instance()->takeBackLeftAnswers());
    reportLeftReports(ReportSaveQueue::instance()->takeBackLeftReports());
    const PublicData *shared = PublicData::getPublicData();
    receiveSkinDialogColor(m_skinName, m_skinColor, shared->skinLightColor);
    showLogoArea();
    SqliteClass::instance()->rebuildRightStatus();
    reportUnwritableBank();
    return 0;
}

bool MainWidget::waitForHeldBank(int &opened)
{
    // Never a wrong key nor a broken file: the bank is whole, and opens as it is once the
    // other program lets go of it.
    // Waiting is no failure: the log says what the program does.
    qDebug().noquote() << QStringLiteral("题库文件[%1]正被其他程序占用,等待其他程序放开题库.")
                              .arg(m_dataFolder + QString::fromLatin1(kBankFileName));
    const bool waited = BankBusyDialog::waitWhileHeld(nullptr, [this, &opened] {
        opened = m_welcome->openHeldBankAgain(m_dataFolder);
        return opened == WelcomeWidget::kBankBusy;
    });
    qDebug() << (waited ? "其他程序已放开题库" : "题库仍被其他程序占用,学员退出了程序");
    return waited;
}

void MainWidget::reportStartFailure(const QString &message)
{
    FailureLog::write(message);
    MyMessageBox box;
    box.setTitle(QStringLiteral("提示"));
    box.setSkinColor(m_skinColor);
    box.setMessage(message);
    box.exec();
}

void MainWidget::reportLeftAnswers(const AnswerSaveQueue::LeftAnswers &left)
{
    // Each is in the log with its question or its file already.
    QStringList told;
    if (left.notStored > 0)
        told << QStringLiteral("上次运行等待保存的%1个答案没有存入题库:%2.")
                    .arg(QString::number(left.notStored), left.causes.join(QStringLiteral(",")));
    if (left.unreadFiles > 0)
        told << QStringLiteral("上次运行留下的%1个等待保存的答案文件读不出,其中的答案没有存入题库.")
                    .arg(QString::number(left.unreadFiles));
    if (left.staleFiles > 0)
        told << QStringLiteral(
                    "上次运行留下的%1个等待保存的答案文件没能随答案的保存更新,其中的答案可能已经存入题库,也可能没有.")
                    .arg(QString::number(left.staleFiles));
    if (!told.isEmpty())
        PassingNotice::show(QStringLiteral("leftAnswersMessageBox"), told.join(QLatin1Char('\n')), this);
}

void MainWidget::reportLeftReports(const ReportSaveQueue::LeftReports &left)
{
    // Each is in the log with its report or its file already. An exam is told whatever became of
    // its report: the learner handed it in in a run that did not end as it should.
    QStringList told;
    if (left.stored > 0)
        told << QStringLiteral("上次运行等待保存的%1份考试报告已存入题库,可以在报表里查看.")
                    .arg(QString::number(left.stored));
    if (left.notStored > 0)
        told << QStringLiteral("上次运行等待保存的%1份考试报告没有存入题库:%2.")
                    .arg(QString::number(left.notStored), left.causes.join(QStringLiteral(",")));
    if (left.unreadFiles > 0)
        told << QStringLiteral("上次运行留下的%1个等待保存的考试报告文件读不出,其中的考试报告没有存入题库.")
                    .arg(QString::number(left.unreadFiles));
    if (left.staleFiles > 0)
        told << QStringLiteral(
                    "上次运行留下的%1个等待保存的考试报告文件没能随报告的保存更新,其中的考试报告可能已经存入题库,"
                    "也可能没有.")
                    .arg(QString::number(left.staleFiles));
    if (!told.isEmpty())
        PassingNotice::show(QStringLiteral("leftReportsMessageBox"), told.join(QLatin1Char('\n')), this);
    if (left.waiting > 0)
        ReportWaitingNotice::show(this);
}

void MainWidget::reportUnwritableBank()
{
    const QString reason = SqliteClass::instance()->unwritableReason();
    if (reason.isEmpty())
        return;
    FailureLog::write(reason);
    // The kinds named here are not told again one by one; any other kind is told at its
    // first failure, so a save the learner was not warned of never fails without a word.
    SaveFailureNotice::toldAlready({SaveFailureNotice::Answer, SaveFailureNotice::Note, SaveFailureNotice::Favourite});
    showNotice(QStringLiteral("%1,本次做题的答案、笔记和收藏都不会被保存.").arg(reason));
}

void MainWidget::showLogoArea()
{
    showEditionLogo(ui->label_onlymylogo, ui->label_mylogo, ui->label_proxy);
}

void MainWidget::receiveSkinDialogColor(QString skinimage, QString color, QString hovercolor)
{
    PublicData *shared = PublicData::getPublicData();
    m_skinColor = color;
    m_skinName = skinimage;
    shared->skinColor = color;
    shared->skinLightColor = hovercolor;
    shared->skinName = skinimage;
    if (m_labels.isEmpty())
        initNavigation();
    else
        setNavigationImages(m_skinName);

    const PublicIniData *keys = PublicIniData::instance();
    PublicData::writeConfig(keys->questionCellSkinColor, color);
    PublicData::writeConfig(keys->questionCellSkinImage, skinimage);
    ui->widget_title->setStyleSheet(QString::fromLatin1(kTitleStyle).arg(color));
    ui->widget_user->setStyleSheet(QStringLiteral("QWidget{border-image:none;}"));
    if (m_configMenu)
        m_configMenu->setSkinColors(hovercolor, m_skinColor);

    // Open dialogs and the home page's lower half keep the colours they were made with.
    for (const Page &page : qAsConst(m_pages)) {
        if (page.setSkin)
            page.setSkin(m_skinName, m_skinColor);
    }
    if (m_home.setSkinColor)
        m_home.setSkinColor(m_skinColor);
}

void MainWidget::initNavigation()
{
    m_configMenu = new SettingsMenu(this);
    for (QAction *action : m_configMenu->actions())
        connect(action, &QAction::triggered, this, &MainWidget::receiveConfigAction);
    ui->pushButton_config->setMenu(m_configMenu);
    // Queued: the button is judged once the menu is gone.
    connect(m_configMenu, &QMenu::aboutToHide, this, &MainWidget::dropConfigButtonHover, Qt::QueuedConnection);

    m_labels = {ui->label_Questions, ui->label_YaTi,     ui->label_Video,
                ui->label_MiJuan,    ui->label_HomePage, ui->label_movefuntions};
    for (Inherit_QLabel *label : qAsConst(m_labels))
        connect(label, &Inherit_QLabel::sendClicked, this, &MainWidget::receiveNavigationClick);
    setNavigationImages(m_skinName);
}

void MainWidget::dropConfigButtonHover()
{
    // The open menu holds the pointer, so the button never heard it leave and
    // would keep its hover picture until the pointer next crossed it.
    QPushButton *button = ui->pushButton_config;
    if (button->rect().contains(button->mapFromGlobal(QCursor::pos())))
        return;
    button->setAttribute(Qt::WA_UnderMouse, false);
    button->update();
}

void MainWidget::receiveNavigationClick(int id)
{
    receiveButtonSlot(id);
    // A clicked label has selected itself; when the click showed no page of its
    // own (none in this build, a dialog, a switch under way) it is not the current one.
    for (int index = 0; index < m_labels.size(); ++index) {
        Inherit_QLabel *label = m_labels.at(index);
        const bool current = index == m_currentPage;
        if (label->isSelected() != current) {
            label->setSelected(current);
            label->showHoverImage(current);
        }
    }
}

void MainWidget::setNavigationImages(const QString &skinName)
{
    for (int i = 0; i < m_labels.size(); ++i) {
        Inherit_QLabel *label = m_labels.at(i);
        label->setId(i);
        label->setImageNames(QString::fromLatin1(kNavigationGif).arg(skinName).arg(i),
                             QString::fromLatin1(kNavigationPng).arg(i));
        if (label->isSelected())
            label->showHoverImage(true);
    }
}

void MainWidget::receiveConfigAction(bool)
{
    const QAction *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    // An action without a number must not fall back to 0, the subject catalogue.
    bool isNumber = false;
    const int data = action->data().toInt(&isNumber);
    if (!isNumber)
        return;
    switch (data) {
    case SettingsMenu::ChooseSubjectAction:
        receiveCellPress(SubjectTile);
        break;
    case SettingsMenu::BackupAction:
        receiveBkData();
        break;
    case SettingsMenu::FeedbackAction:
        recieveFeedbace();
        break;
    case SettingsMenu::AboutAction:
        receiveAboutApp();
        break;
    case SettingsMenu::QuitAction:
        closeWidget();
        break;
    case SettingsMenu::NormalSizeAction:
        setMaximised(false);
        break;
    default:
        break;
    }
}

void MainWidget::receiveCellPress(int id)
{
    switch (id) {
    case CourseTile:
        receiveMoveFunctionOutOutline(0);
        break;
    case InformationTile:
        receiveMoveFunctionOutOutline(3);
        break;
    case DataRepairTile:
        receiveDataRecoveryWidget();
        break;
    case SubjectTile:
        openDialog(SubjectDialog);
        break;
    default:
        // The more-functions page opens its syllabus tile itself.
        break;
    }
}

void MainWidget::receiveMoveFunctionOutOutline(int index)
{
    switch (index) {
    case 0:
        openOnlineLink(OnlineLink::Curriculum);
        break;
    case 1:
        receiveBkData();
        break;
    case 2:
        recieveFeedbace();
        break;
    case 3:
        openOnlineLink(OnlineLink::Information);
        break;
    case 4:
        receiveAboutApp();
        break;
    case 5:
        receiveDataRecoveryWidget();
        break;
    default:
        break;
    }
}

void MainWidget::recieveFeedbace()
{
    openDialog(FeedbackDialog);
}

void MainWidget::receiveBkData()
{
    openDialog(BackupDialog);
}

void MainWidget::receiveDataRecoveryWidget()
{
    openDialog(DataRepairDialog);
}

void MainWidget::receiveAboutApp()
{
    openDialog(AboutDialog);
}

void MainWidget::receiveButtonSlot(int id)
{
    if (m_switching)
        return;
    switch (id) {
    case QuestionsPage:
    case YaTiPage:
    case VideoPage:
    case MiJuanPage:
    case MorePage:
        showNavigationPage(id);
        break;
    case HomePage:
        m_homeAfterFirstPicture = false;
        if (!m_home.upper && !createHomeHalvesOnce())
            return;
        selectNavigationLabel(id);
        m_switching = true;
        showHomePage();
        hideHomePage(id);
        break;
    case FeedbackDialog:
    case SubjectDialog:
    case AboutDialog:
    case BackupDialog:
    case DataRepairDialog:
        m_switching = true;
        openDialog(id);
        hideHomePage(id);
        break;
    case ExamDateDialog:
        m_switching = true;
        openExamDateDialog();
        hideHomePage(id);
        break;
    case WebSiteLink:
        openSitePage(QString());
        break;
    default:
        break;
    }
}

void MainWidget::showNavigationPage(int id)
{
    m_homeAfterFirstPicture = false;
    // Before the home page exists, asking for the page on show changes nothing.
    if (id == m_currentPage && m_currentPage != HomePage && !m_home.lower)
        return;
    const Page page = pageFor(id);
    if (!page.widget)
        return;
    selectNavigationLabel(id);
    m_switching = true;
    showPage(page);
    hideHomePage(id);
}

void MainWidget::selectNavigationLabel(int id)
{
    if (m_currentPage < m_labels.size()) {
        m_labels.at(m_currentPage)->setSelected(false);
        m_labels.at(m_currentPage)->showHoverImage(false);
    }
    if (id < m_labels.size()) {
        m_labels.at(id)->setSelected(true);
        m_labels.at(id)->showHoverImage(true);
    }
    m_currentPage = id;
}

MainWidget::Page MainWidget::pageFor(int id)
{
    if (m_pages.contains(id))
        return m_pages.value(id);
    const Page page = createPage(id);
    if (!page.widget) {
        qDebug().noquote() << QString::fromUtf8(kNotProvided).arg(id);
        return page;
    }
    if (page.setSkin)
        page.setSkin(m_skinName, m_skinColor);
    m_pages.insert(id, page);
    return page;
}

void MainWidget::showPage(const Page &page)
{
    // Pages leave the area hidden, not deleted: they are kept for the next visit.
    while (QLayoutItem *item = ui->verticalLayout_Main->takeAt(0)) {
        if (QWidget *shown = item->widget())
            shown->close();
        delete item;
    }
    ui->verticalLayout_Main->addWidget(page.widget);
    page.widget->show();
    giveKeyboardTo(page.widget);
    if (page.shown)
        page.shown();
}

MainWidget::Dialog MainWidget::dialogFor(int id)
{
    const Dialog last = m_dialogs.value(id);
    if (last.widget) {
        // One dialog of a kind at a time: the subject catalogue is not modal, and a
        // second one would download into the same folder as the first.
        if (id == AboutDialog || last.widget->isVisible())
            return last;
        // Closed but not deleted by itself.
        last.widget->deleteLater();
    }
    const Dialog made = createDialog(id);
    if (!made.widget) {
        m_dialogs.remove(id);
        qDebug().noquote() << QString::fromUtf8(kNotProvided).arg(id);
        return made;
    }
    m_dialogs.insert(id, made);
    return made;
}

void MainWidget::showDialog(const Dialog &dialog)
{
    if (dialog.prepare)
        dialog.prepare();
    WindowPlacement::centreOn(dialog.widget, this);
    dialog.widget->show();
    dialog.widget->raise();
}

void MainWidget::openDialog(int id)
{
    const Dialog dialog = dialogFor(id);
    if (dialog.widget)
        showDialog(dialog);
}

void MainWidget::openExamDateDialog()
{
    const Dialog dialog = dialogFor(ExamDateDialog);
    if (!dialog.widget)
        return;
    const QDate examDate = storedExamDate();
    if (examDate.isValid()) {
        if (dialog.setExamDate)
            dialog.setExamDate(examDate);
        // A date that has come or passed leaves the countdown as it was.
        const qint64 days = QDate::currentDate().daysTo(examDate);
        if (days > 0)
            setExamCountdown(days);
    }
    showDialog(dialog);
}

void MainWidget::receiveDateTime(QDate date)
{
    const qint64 days = QDate::currentDate().daysTo(date);
    if (days <= 0) {
        showNotice(QString::fromUtf8(kExamDatePassed));
        return;
    }
    if (!storeExamDate(date)) {
        SaveFailureNotice::failed(SaveFailureNotice::ExamDate, SqliteClass::instance()->lastError(), this);
        return;
    }
    SaveFailureNotice::succeeded(SaveFailureNotice::ExamDate);
    setExamCountdown(days);
}

void MainWidget::setExamCountdown(qint64 days)
{
    if (m_home.setExamTimeText)
        m_home.setExamTimeText(QString::fromUtf8(kCountdown).arg(days));
}

void MainWidget::showNotice(const QString &message)
{
    delete m_notice;
    m_notice = new MyMessageBox;
    m_notice->setSkinColor(m_skinColor);
    m_notice->setMessage(message);
    WindowPlacement::centreOn(m_notice, this);
    m_notice->show();
}

void MainWidget::openOnlineLink(OnlineLink which)
{
    if (PublicData::getPublicData()->LogoType == kPortalLogoType)
        OutsideLink::open(QUrl(QString::fromLatin1(which == OnlineLink::Information ? kPortal : kCourseSelection)),
                          this);
    else
        openSitePage(QString::fromLatin1(kProductPage));
}

void MainWidget::openSitePage(const QString &path)
{
    const QString site = PublicData::siteHost();
    if (site.isEmpty()) {
        qDebug() << "WebService/SiteHost不是http或https地址,不打开网页";
        return;
    }
    OutsideLink::open(QUrl(site + path), this);
}

void MainWidget::on_pushButton_skin_clicked()
{
    delete m_skinChooser;
    m_skinChooser = createSkinChooser();
    if (!m_skinChooser) {
        qDebug() << "换肤窗口尚未提供";
        return;
    }
    // Right-aligned under the skin button, in the coordinates of the button's own parent.
    const QRect button = ui->pushButton_skin->geometry();
    m_skinChooser->move(button.x() + button.width() - m_skinChooser->width(), button.y() + button.height());
    m_skinChooser->show();
}

bool MainWidget::createHomeHalvesOnce()
{
    const HomeHalves halves = createHomeHalves();
    if (!halves.upper || !halves.lower) {
        qDebug().noquote() << QString::fromUtf8(kNotProvided).arg(HomePage);
        return false;
    }
    m_home = halves;
    // Skinned before they show, so they are styled once; a later change of skin reaches
    // them through receiveSkinDialogColor.
    if (m_home.setSkinColor)
        m_home.setSkinColor(m_skinColor);
    m_home.lower->show();
    m_home.upper->show();
    buildHomeAnimations();
    return true;
}

void MainWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Queued, so it runs once this picture has been put on the screen.
    if (m_homeAfterFirstPicture)
        QMetaObject::invokeMethod(this, &MainWidget::showHomeAfterFirstPicture, Qt::QueuedConnection);
}

void MainWidget::showHomeAfterFirstPicture()
{
    if (!m_homeAfterFirstPicture)
        return;
    m_homeAfterFirstPicture = false;
    showHomePage();
}

void MainWidget::showHomePage()
{
    if (!m_home.upper && !createHomeHalvesOnce())
        return;
    m_slideIn->start();
    m_homeHidden = false;
    giveKeyboardTo(m_home.upper);
}

void MainWidget::hideHomePage(int id)
{
    if (id != HomePage && isNavigationId(id) && !m_homeHidden && m_slideOut) {
        m_slideOut->start();
        m_homeHidden = true;
    }
    m_switching = false;
}

bool MainWidget::isInHomeView(const QWidget *widget) const
{
    return m_home.upper && (m_home.upper->isAncestorOf(widget) || m_home.lower->isAncestorOf(widget) ||
                            widget == m_home.upper || widget == m_home.lower);
}

void MainWidget::giveKeyboardTo(QWidget *view)
{
    const QWidget *current = focusWidget();
    if (current && (current == view || view->isAncestorOf(current)) && current->isVisible())
        return;
    // A page that never had the keyboard takes it itself, so Space presses nothing.
    QWidget *last = view->focusWidget();
    if (last && last->isVisibleTo(view))
        last->setFocus(Qt::OtherFocusReason);
    else
        view->setFocus(Qt::OtherFocusReason);
}

QWidget *MainWidget::shownView() const
{
    if (!m_homeHidden && m_home.upper)
        return m_home.upper;
    QLayoutItem *page = ui->verticalLayout_Main->itemAt(0);
    return page ? page->widget() : nullptr;
}

void MainWidget::keepKeyboardOffStrip(QWidget *strip)
{
    strip->setFocusPolicy(Qt::TabFocus);
    strip->installEventFilter(this);
}

bool MainWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        QWidget *view = shownView();
        if (view && reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            giveKeyboardTo(view);
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWidget::focusNextPrevChild(bool next)
{
    // The halves stay in the window while slid out (a zero height above and below it), and
    // while they are in they cover the title strip and the page: neither side may be reached.
    const bool homeShowing = !m_homeHidden;
    QWidget *const start = focusWidget() ? focusWidget() : this;
    // Qt asks for the next control when the one with the keyboard is hidden (a question page
    // rebuilt): the keyboard stays on the part of the page around it.
    if (start != this && !start->isVisible()) {
        QWidget *around = start->parentWidget();
        while (around && around != this && !around->isVisible())
            around = around->parentWidget();
        if (around && around != this && !ui->widget_title->isAncestorOf(around)) {
            around->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    QWidget *candidate = start;
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (TabStop::takes(candidate, this) && isInHomeView(candidate) == homeShowing) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (candidate != start);
    return false;
}

void MainWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (m_skinChooser && m_skinChooser->isVisible())
        m_skinChooser->close();
    else
        on_pushButton_exit_clicked();
}

void MainWidget::buildHomeAnimations()
{
    delete m_slideIn;
    delete m_slideOut;
    const int w = width();
    const int h = height();
    const int split = int(h * 0.7);
    const int lower = int(h * 0.3);
    const auto slide = [](QWidget *half, const QRect &from, const QRect &to) {
        auto *animation = new QPropertyAnimation(half, "geometry");
        animation->setDuration(kHomeSlideMs);
        animation->setStartValue(from);
        animation->setEndValue(to);
        return animation;
    };
    m_slideIn = new QParallelAnimationGroup(this);
    m_slideIn->addAnimation(slide(m_home.upper, QRect(0, 0, w, 0), QRect(0, 0, w, split)));
    m_slideIn->addAnimation(slide(m_home.lower, QRect(1, h, w - 2, 0), QRect(1, split, w - 2, lower)));
    m_slideOut = new QParallelAnimationGroup(this);
    m_slideOut->addAnimation(slide(m_home.upper, QRect(0, 0, w, split), QRect(0, -20, w, 20)));
    m_slideOut->addAnimation(slide(m_home.lower, QRect(1, split, w - 2, lower), QRect(1, h + 20, w - 2, 0)));
}

void MainWidget::resizeEvent(QResizeEvent *event)
{
    if (m_home.upper) {
        buildHomeAnimations();
        // A slide under way ended with its animation: the halves take at once the place
        // the slide ends at for the new size, so a maximised home view fills the window.
        const QParallelAnimationGroup *slide = m_homeHidden ? m_slideOut : m_slideIn;
        for (int i = 0; i < slide->animationCount(); ++i) {
            const auto *half = static_cast<const QPropertyAnimation *>(slide->animationAt(i));
            half->targetObject()->setProperty(half->propertyName().constData(), half->endValue());
        }
    }
    QWidget::resizeEvent(event);
}

void MainWidget::mousePressEvent(QMouseEvent *event)
{
    m_drag.press(this, event);
}

void MainWidget::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
}

void MainWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag.release(event);
    for (const Page &page : qAsConst(m_pages)) {
        if (page.windowMouseReleased)
            page.windowMouseReleased();
    }
}

void MainWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QRect strip(0, 0, ui->widget_title->width(), ui->widget_title->height());
    if (event->button() == Qt::LeftButton && strip.contains(event->pos()))
        on_pushButton_max_clicked();
}

void MainWidget::on_pushButton_min_clicked()
{
    showMinimized();
}

void MainWidget::on_pushButton_max_clicked()
{
    setMaximised(!isMaximized());
}

void MainWidget::setMaximised(bool maximised)
{
    if (maximised) {
        showMaximized();
        ui->pushButton_max->setStyleSheet(QString::fromLatin1(kMaximisedButtonStyle));
    } else {
        showNormal();
        ui->pushButton_max->setStyleSheet(QString::fromLatin1(kNormalButtonStyle));
    }
}

void MainWidget::on_pushButton_exit_clicked()
{
    if (!m_exitDialog) {
        m_exitDialog = new ChoiceDialog;
        connect(m_exitDialog, &ChoiceDialog::sendOk, this, &MainWidget::receiveChoiceDialogOk);
    }
    m_exitDialog->setSkinColor(m_skinColor);
    WindowPlacement::centreOn(m_exitDialog, this);
    m_exitDialog->setMessage(QStringLiteral("确定要退出程序吗？"));
    // A stray Enter after Esc must not end the program.
    m_exitDialog->setCancelAsDefault();
    m_exitDialog->show();
}

void MainWidget::receiveChoiceDialogOk()
{
    closeWidget();
}

void MainWidget::closeWidget()
{
    auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(kFadeOutMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, &QWidget::close);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainWidget::closeEvent(QCloseEvent *event)
{
    // Whatever closes the window ends the program.
    keepWorkAtEnd();
    QCoreApplication::quit();
    QWidget::closeEvent(event);
}

void MainWidget::keepWorkAtEnd()
{
    for (const Page &page : qAsConst(m_pages)) {
        if (page.windowClosing)
            page.windowClosing();
    }
    // Also what the pages stored just now, should another program hold the bank.
    AnswersWaitingDialog::waitAtEnd(this, m_restarting ? AnswersWaitingDialog::Restart : AnswersWaitingDialog::Exit);
}

void MainWidget::reloadChangedBank()
{
    // One opening at a time; a change told meanwhile is looked at once it is over.
    if (m_bankReopening) {
        m_bankChangedAgain = true;
        return;
    }
    // A file renamed over the bank is read from now on, as a bank restored into it would be.
    // Its check reads every page of it, off the window's thread.
    m_bankReopening = BankFileTask::openReplacingFile();
    connect(m_bankReopening, &BankFileTask::finished, this, [this](int result) {
        m_bankReopening = nullptr;
        if (result != 0)
            FailureLog::write(SqliteClass::instance()->lastError());
        if (SqliteClass::instance()->loadQuestionTypes() != 0)
            FailureLog::write(SqliteClass::instance()->lastError());
        if (auto *questions = qobject_cast<QuestionsMainUI *>(m_pages.value(QuestionsPage).widget))
            questions->reloadShownPage();
        if (m_bankChangedAgain) {
            m_bankChangedAgain = false;
            reloadChangedBank();
        }
    });
}

void MainWidget::restartProgram()
{
    // The new instance starts once this one has done with the learner's answers.
    m_restarting = true;
    AnswersWaitingDialog::waitAtEnd(this, AnswersWaitingDialog::Restart);
    // The same arguments once more, without the program path the argument list begins with.
    if (!Platform::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1),
                                 QDir::currentPath()))
        FailureLog::write(QStringLiteral("重新启动程序失败"));
    QCoreApplication::exit(0);
}

void MainWidget::receiveMainWidget()
{
    restartProgram();
}

void MainWidget::receiveCurrentDBPath(QString dbpath)
{
    m_subjectChosen = true;
    m_restarting = true;
    if (QWidget *dialog = m_dialogs.value(SubjectDialog).widget)
        dialog->close();
    setDataFolder(dbpath);
    close();
    const PublicIniData *keys = PublicIniData::instance();
    PublicData::writeConfig(keys->removeType, QStringLiteral("0"));
    PublicData::writeConfig(keys->dataDBPath, dbpath);
    restartProgram();
}

void MainWidget::receiveDataRecovery()
{
    if (QWidget *dialog = m_dialogs.value(DataRepairDialog).widget)
        dialog->close();
    m_restarting = true;
    close();
    restartProgram();
}

void MainWidget::receiveDeleteWelcomeWidget()
{
    if (!m_welcome)
        return;
    m_welcome->disconnect(this);
    m_welcome->deleteLater();
    m_welcome = nullptr;
}

void MainWidget::receiveStaredOK()
{
    if (m_swapTimer) {
        m_swapTimer->stop();
        m_swapTimer->deleteLater();
        m_swapTimer = nullptr;
    }
    swapInNewUpdater();
    if (m_welcome)
        m_welcome->sendInstallStats();
    // Reports kept while the service was unreachable go now; the ones it does not confirm stay.
    if (SqliteClass::instance()->submitFeedbackLog() != 0)
        qDebug().noquote() << SqliteClass::instance()->lastError();
}

void MainWidget::swapInNewUpdater()
{
    const QFileInfo fresh(programFile(kNewUpdater));
    if (!fresh.exists() && !fresh.isSymLink())
        return;
    // Only a plain file of our own folder may become the program we start.
    if (fresh.isSymLink() || !fresh.isFile()) {
        qDebug() << "NewUpdateVelmar.exe不是普通文件,未替换";
        return;
    }
    const QFileInfo old(programFile(kUpdater));
    if ((old.exists() || old.isSymLink()) && !QFile::remove(old.filePath())) {
        qDebug() << "删除[UpdateVelmar.exe]失败";
        return;
    }
    if (QFile::rename(fresh.filePath(), old.filePath()))
        qDebug() << "NewUpdateVelmar.exe改名[UpdateVelmar.exe]成功";
    else
        qDebug() << "NewUpdateVelmar.exe改名[UpdateVelmar.exe]失败";
}
