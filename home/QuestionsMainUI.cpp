#include "QuestionsMainUI.h"
#include "ui_QuestionsMainUI.h"

#include <QDebug>
#include <QLayoutItem>
#include <QResizeEvent>
#include <QShowEvent>

#include "core/PublicData.h"
#include "core/QuestionRecords.h"
#include "db/SqliteClass.h"
#include "exam/LearnReportWidget.h"
#include "exam/SimulatedExaminatinWidget.h"
#include "exam/TalkWidget.h"
#include "home/NavigationForm.h"
#include "home/ProxyReadHtmlWidget.h"
#include "practice/ExamQuestionsWidget.h"
#include "practice/QuestionsForm.h"
#include "practice/SingleQuestionModelFrom.h"
#include "records/CollectionWidget.h"
#include "records/ErrorQuestionWidget.h"
#include "records/FindQuestionWidget.h"
#include "records/HomePageWidget.h"
#include "records/NewKnowWidget.h"
#include "records/QuickBackQuestions.h"
#include "records/UserTextWidget.h"
#include "widgets/ListReadFailure.h"

namespace
{
// The module number of the question bank in PublicData::currentModule.
constexpr int kQuestionBankModule = 2;
// The practice form's answers.
constexpr int kNextSection = 0;
constexpr int kBackToList = 1;
// Practice types: a section of the chapter list, the last section of the list, a
// row of the home page's recent-study table.
constexpr int kSectionType = 0;
constexpr int kRecentRowType = 2;
// The bar spans the page's height less this.
constexpr int kBarHeightLeft = 2;
} // namespace

QuestionsMainUI::QuestionsMainUI(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::QuestionsMainUI)
    , m_skinImageDir(QStringLiteral(":/Skin/images/Skin/"))
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->widget_right2->setFixedWidth(0);
    ui->widget_title->hide();
}

QuestionsMainUI::~QuestionsMainUI()
{
    delete m_navigation;
    delete m_homePage;
    delete m_examQuestions;
    delete m_errorQuestions;
    delete m_collection;
    delete m_userText;
    delete m_talk;
    delete m_simulated;
    delete m_newKnow;
    delete m_learnReport;
    delete m_quickBack;
    delete m_findQuestion;
    delete m_questionsForm;
    delete m_practiceForm;
    delete m_readHtml;
}

void QuestionsMainUI::setContactText(const QString &text)
{
    ui->label_Contactus->setText(QString(text).replace(QLatin1Char('\n'), QLatin1Char('\t')));
}

void QuestionsMainUI::receiveOntrial()
{
    initPages();
    initNavigation();
}

void QuestionsMainUI::initPages()
{
    // The study home page shows first; every other page is made the first time it shows.
    m_homePage = new HomePageWidget;
    connect(m_homePage, &HomePageWidget::sendStartlearn, this, &QuestionsMainUI::receiveStartlearn);
    // Direct: the record is deleted as soon as the emission returns.
    connect(m_homePage, &HomePageWidget::sendSqliteData, this, &QuestionsMainUI::receiveSingleQuestionModelFrom,
            Qt::DirectConnection);
    ui->label_title->setText(PublicData::getPublicData()->subjectName);
}

template <class Page> Page *QuestionsMainUI::madeOnce(Page *&page)
{
    if (!page) {
        page = new Page;
        // A page made before the first skin keeps its form's look until then.
        if (!m_color.isEmpty())
            page->setSkinColor(m_color);
    }
    return page;
}

ExamQuestionsWidget *QuestionsMainUI::examQuestions()
{
    if (!m_examQuestions) {
        madeOnce(m_examQuestions);
        connect(m_examQuestions, &ExamQuestionsWidget::sendShowType, this, &QuestionsMainUI::receiveShowType);
        connect(m_examQuestions, &ExamQuestionsWidget::sendDataToQuestionForm, this,
                &QuestionsMainUI::receiveQuestionForm);
        connect(m_examQuestions, &ExamQuestionsWidget::sendDataToSingleQuestionForm, this,
                &QuestionsMainUI::receiveSingleQuestionModelFrom);
    }
    return m_examQuestions;
}

void QuestionsMainUI::initNavigation()
{
    if (!m_navigation) {
        m_navigation = new NavigationForm(this);
        connect(m_navigation, &NavigationForm::sendClickedButtonId, this, &QuestionsMainUI::receiveButtonSlot);
        connect(m_navigation, &NavigationForm::sendHoverIn, this, &QuestionsMainUI::receiveHoverIn);
        connect(m_navigation, &NavigationForm::sendHoverOut, this, &QuestionsMainUI::receiveHoverOut);
    }
    m_navigation->show();
    m_navigation->setGeometry(-m_navigation->width(), 0, m_navigation->width(), height() - kBarHeightLeft);
    // The window may now have to grow so that the bar's buttons stand apart.
    updateGeometry();
    m_navigation->updateSlideWidth();
    m_navigation->setSkinColor(m_color);
    m_navigation->startHoverIn();
    m_navigation->clickHomePage();
}

void QuestionsMainUI::setSkin(const QString &skinName, const QString &color)
{
    m_color = color;
    if (m_navigation) {
        if (skinName.isEmpty())
            m_navigation->setSkinColor(color);
        else
            m_navigation->setSkin(m_skinImageDir, skinName, color);
    }
    ui->widget_right2->setStyleSheet(QStringLiteral("border:0px;border-image: none;background-color: transparent;"));
    if (m_homePage)
        m_homePage->setSkinColor(color);
    if (m_examQuestions)
        m_examQuestions->setSkinColor(color);
    if (m_errorQuestions)
        m_errorQuestions->setSkinColor(color);
    if (m_collection)
        m_collection->setSkinColor(color);
    if (m_userText)
        m_userText->setSkinColor(color);
    if (m_findQuestion)
        m_findQuestion->setSkinColor(color);
    if (m_learnReport)
        m_learnReport->setSkinColor(color);
    if (m_quickBack)
        m_quickBack->setSkinColor(color);
    if (m_newKnow)
        m_newKnow->setSkinColor(color);
    if (m_simulated)
        m_simulated->setSkinColor(color);
    if (m_talk)
        m_talk->setSkinColor(color);
}

void QuestionsMainUI::setCurrentModule()
{
    PublicData::getPublicData()->currentModule = kQuestionBankModule;
}

void QuestionsMainUI::hideSearchPopup()
{
    if (m_findQuestion)
        m_findQuestion->hideSearchPopup();
}

void QuestionsMainUI::reloadShownPage()
{
    // These pages read the chapter tree once: kept, they would go on showing the chapters
    // of the bank that was replaced beside what they read of the new one.
    deleteLaterAndForget(m_examQuestions);
    deleteLaterAndForget(m_quickBack);
    deleteLaterAndForget(m_simulated);
    readBarPageAgain();
}

void QuestionsMainUI::readBarPageAgain()
{
    if (m_navigation && m_navigation->currentId() != -1)
        receiveButtonSlot(m_navigation->currentId());
}

void QuestionsMainUI::clearContent()
{
    while (QLayoutItem *item = ui->verticalLayout_main->takeAt(0)) {
        if (QWidget *shown = item->widget())
            shown->close();
        delete item;
    }
}

void QuestionsMainUI::addPage(QWidget *page)
{
    if (!page)
        return;
    ui->verticalLayout_main->addWidget(page);
    page->show();
    // The keyboard goes to the page the learner reads, not on to the next button of the
    // window (Space would press it); a page that took it itself (a search box) keeps it.
    const QWidget *current = window()->focusWidget();
    if (!current || !page->isAncestorOf(current))
        page->setFocus(Qt::OtherFocusReason);
    // Pages made after the bar would otherwise cover its tab.
    if (m_navigation)
        m_navigation->raise();
}

template <class Page> void QuestionsMainUI::deleteLaterAndForget(Page *&page)
{
    if (!page)
        return;
    page->hide();
    page->deleteLater();
    page = nullptr;
}

void QuestionsMainUI::deletePracticeForms()
{
    deleteLaterAndForget(m_questionsForm);
    deleteLaterAndForget(m_practiceForm);
}

void QuestionsMainUI::receiveButtonSlot(int id)
{
    if (id < 0 || id >= NavigationForm::kButtonCount)
        return;
    ui->widget_title->hide();
    clearContent();
    if (m_homePage)
        m_homePage->clearData();
    if (m_findQuestion)
        m_findQuestion->clearData();
    if (m_newKnow)
        m_newKnow->clearData();
    if (m_errorQuestions)
        m_errorQuestions->clearData();
    if (m_collection)
        m_collection->clearData();
    if (m_userText)
        m_userText->clearData();
    delete m_readHtml;
    m_readHtml = nullptr;
    if (m_navigation)
        m_navigation->setHoverButtonVisible(false);

    switch (id) {
    case NavigationForm::HomePageId:
        ui->widget_title->show();
        addPage(m_homePage);
        if (m_homePage)
            m_homePage->initData();
        break;
    case NavigationForm::ExamQuestionsId:
        addPage(examQuestions());
        m_examQuestions->initData();
        break;
    case NavigationForm::ErrorQuestionId:
        addPage(madeOnce(m_errorQuestions));
        m_errorQuestions->initData();
        break;
    case NavigationForm::CollectionId:
        addPage(madeOnce(m_collection));
        m_collection->initData();
        break;
    case NavigationForm::UserTextId:
        addPage(madeOnce(m_userText));
        m_userText->initData();
        break;
    case NavigationForm::SimulatedExaminationId:
        addPage(madeOnce(m_simulated));
        m_simulated->readAgainIfUnread();
        break;
    case NavigationForm::TalkId:
        addPage(madeOnce(m_talk));
        break;
    case NavigationForm::FindQuestionId:
        addPage(madeOnce(m_findQuestion));
        break;
    case NavigationForm::NewKnowId:
        addPage(madeOnce(m_newKnow));
        m_newKnow->initData();
        break;
    case NavigationForm::QuickBackId:
        // Its list is built at the first opening and only then takes the colour.
        if (madeOnce(m_quickBack)->initData() == 1)
            m_quickBack->setSkinColor(m_color);
        addPage(m_quickBack);
        break;
    case NavigationForm::LearnReportId:
        if (m_navigation) {
            m_navigation->setHoverButtonVisible(true);
            m_navigation->startHoverOut();
        }
        // Listed before it shows: a list that said the bank was busy would otherwise read twice.
        madeOnce(m_learnReport)->setReportType(0);
        addPage(m_learnReport);
        break;
    case NavigationForm::ReadHtmlId:
        m_readHtml = new ProxyReadHtmlWidget;
        m_readHtml->setSkinColor(m_color);
        addPage(m_readHtml);
        break;
    }
    deletePracticeForms();
}

void QuestionsMainUI::receiveSingleQuestionModelFrom(SqliteData *data, int type, QString twoclass)
{
    const PracticeOrigin origin =
        sender() && sender() == m_examQuestions ? PracticeOrigin::ChapterList : PracticeOrigin::Elsewhere;
    openPractice(data, type, twoclass, origin);
}

void QuestionsMainUI::openPractice(SqliteData *data, int type, const QString &caption, PracticeOrigin origin)
{
    if (!data)
        return;
    ui->widget_title->hide();
    if (!m_practiceRecord)
        m_practiceRecord.reset(new SqliteData);
    m_practiceRecord->value1 = data->value1;
    m_practiceType = type;
    m_practiceCaption = caption;
    m_practiceOrigin = origin;
    deletePracticeForms();

    m_practiceForm = new SingleQuestionModelFrom;
    connect(m_practiceForm, &SingleQuestionModelFrom::sendQuestionsFormCloseEvent, this,
            &QuestionsMainUI::receiveSingReturn);
    clearContent();
    m_practiceForm->setSkinColor(m_color);
    addPage(m_practiceForm);
    m_practiceForm->initData(data, type, caption);
}

void QuestionsMainUI::receiveSingReturn(int model)
{
    if (model == kBackToList) {
        receiveButtonSlot(NavigationForm::ExamQuestionsId);
        return;
    }
    if (model != kNextSection)
        return;
    if (m_practiceType == kSectionType && m_practiceOrigin == PracticeOrigin::ChapterList) {
        if (m_examQuestions)
            m_examQuestions->openSection(m_examQuestions->getCurrentRow() + 1);
    } else if (m_practiceType == kRecentRowType || m_practiceType == kSectionType) {
        openNextCategory();
    }
}

void QuestionsMainUI::openNextCategory()
{
    SqliteClass *sqlite = SqliteClass::instance();
    if (sqlite->getNextCategorySummary(m_practiceRecord->value1.toInt(), m_practiceRecord.get()) == -1) {
        qDebug().noquote() << sqlite->lastError();
        return;
    }
    // The practice form reads the counts where the chapter list's records hold them.
    SqliteData *next = m_practiceRecord.get();
    next->value3 = next->value6;
    next->value4 = next->value8;
    next->value5 = next->value7;
    openPractice(m_practiceRecord.get(), m_practiceType, m_practiceCaption, m_practiceOrigin);
}

void QuestionsMainUI::receiveQuestionForm(SqliteData *data)
{
    if (!m_questionsForm)
        m_questionsForm = new QuestionsForm;
    m_questionsForm->setSkinColor(m_color);
    m_questionsForm->initData(data);
}

void QuestionsMainUI::receiveShowType(int type)
{
    switch (type) {
    case 0:
        if (m_questionsForm) {
            clearContent();
            addPage(m_questionsForm);
        }
        break;
    case 1:
        showMinimized();
        break;
    case 2:
        showMaximized();
        break;
    default:
        break;
    }
}

void QuestionsMainUI::receiveStartlearn()
{
    if (m_navigation)
        m_navigation->clickExamQuestions();
}

void QuestionsMainUI::receiveVideoTalk(int modeltype)
{
    madeOnce(m_talk)->setExamSource(modeltype);
    m_talk->startTalkExam();
}

void QuestionsMainUI::keepClearOfBar(int barX)
{
    // The content starts at the bar's right edge, tab column included: the tab shows
    // whenever the pointer is on the bar, and it stays in view when the bar is out.
    const int leftMargin = ui->horizontalLayout->contentsMargins().left();
    ui->widget_right2->setFixedWidth(qMax(0, barX + m_navigation->width() - leftMargin));
}

void QuestionsMainUI::receiveHoverIn(int max, int value)
{
    Q_UNUSED(value)
    keepClearOfBar(max);
}

void QuestionsMainUI::receiveHoverOut(int max, int value)
{
    Q_UNUSED(value)
    keepClearOfBar(max);
}

QSize QuestionsMainUI::minimumSizeHint() const
{
    const QSize content = QWidget::minimumSizeHint();
    if (!m_navigation)
        return content;
    return content.expandedTo(QSize(0, m_navigation->minimumSizeHint().height() + kBarHeightLeft));
}

void QuestionsMainUI::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_navigation)
        m_navigation->setFixedHeight(height() - kBarHeightLeft);
}

void QuestionsMainUI::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || !m_left)
        return;
    m_left = false;
    // A page that read fine is not read again: on a large bank that costs the learner time.
    QLayoutItem *shown = ui->verticalLayout_main->itemAt(0);
    if (shown && shown->widget() && ListReadFailure::isShownIn(shown->widget()))
        readBarPageAgain();
}

void QuestionsMainUI::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_left = true;
}
