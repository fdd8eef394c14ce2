/*
 * Drives the video section's left button bar. The four PushButtons get ids 0 to 3 in initButtons,
 * and all of them go to receiveButtonSlot, which switches on getId. The home page and the lesson
 * list are created on first use, held by QScopedPointer and swapped into verticalLayout_Main on
 * stack page 0. The reports use stack page 1, and the report widget's return signal clicks the
 * home button. The first setSkinColor call builds the buttons; later calls recolour them and the
 * page in view.
 */
#include "VideoMainUi.h"
#include "ui_VideoMainUi.h"

#include "core/PublicData.h"
#include "exam/LearnReportWidget.h"
#include "video/ui/VideoFilesUi.h"
#include "video/ui/VideoHomePageUi.h"
#include "widgets/PushButton.h"

namespace
{
const char kButtonMask[] = ":/QuestionsUI/images/QuestionsUI/ButtonMask";
// Indexed by button id, so the order must match pushButton_1 to pushButton_4 in initButtons.
const char *const kButtonIcons[] = {
    ":/QuestionsUI/images/QuestionsUI/videohomepage", ":/QuestionsUI/images/QuestionsUI/lookvideo",
    ":/QuestionsUI/images/QuestionsUI/allquestion", ":/QuestionsUI/images/QuestionsUI/allreport"};
enum ButtonId { HomeButton = 0, LessonsButton = 1, ExerciseButton = 2, ReportsButton = 3 };
// The report kind and question source of the video-lesson dialogue exam.
constexpr int kVideoLessonKind = 4;
} // namespace

VideoMainUi::VideoMainUi(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::VideoMainUi)
{
    ui->setupUi(this);
    ui->pushButton_1->setText(QStringLiteral("  视频首页"));
    ui->pushButton_2->setText(QStringLiteral("  观看视频"));
    ui->pushButton_3->setText(QStringLiteral("  试题练习"));
    ui->pushButton_4->setText(QStringLiteral("  试题报表"));
    const PublicData *shared = PublicData::getPublicData();
    ui->label_Contactus->setText(shared->contactText);
    ui->label_title->setText(shared->subjectName);
    connect(ui->widget_report, &LearnReportWidget::sendReturn, this, &VideoMainUi::receiveReturn);
    ui->stackedWidget->setCurrentIndex(0);
}

VideoMainUi::~VideoMainUi() = default;

void VideoMainUi::initButtons(const QString &color)
{
    // List order gives the ids 0 to 3 that ButtonId and kButtonIcons expect.
    const QList<PushButton *> made = {ui->pushButton_1, ui->pushButton_2, ui->pushButton_3, ui->pushButton_4};
    for (int id = 0; id < made.size(); ++id) {
        PushButton *button = made.at(id);
        button->setImages(QLatin1String(kButtonMask), QLatin1String(kButtonIcons[id]), color);
        button->setId(id);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &PushButton::clicked, this, &VideoMainUi::receiveButtonSlot);
        buttons.append(button);
    }
    // currentId is still -1 here, so this click takes the full path that builds and shows the home
    // page.
    ui->pushButton_1->click();
}

void VideoMainUi::setSkinColor(const QString &color)
{
    skinColor = color;
    if (!isInit) {
        isInit = true;
        // Buttons are appended on each initButtons call, so it runs only while the list is empty.
        if (buttons.isEmpty())
            initButtons(color);
    } else {
        for (int i = 0; i < buttons.size(); ++i) {
            buttons.at(i)->setColor(color);
            // Recolouring keeps the Selected look on the button for currentId.
            buttons.at(i)->setState(i == currentId ? PushButton::Selected : PushButton::Normal);
        }
    }
    ui->widget->setStyleSheet(
        QStringLiteral("background-color: rgb(%1);").arg(PublicData::getPublicData()->skinLightColor));
    ui->widget_report->setSkinColor(skinColor);
    // The page in view follows at once (the main window shows the home page before it gives the first
    // colour); the other one takes the colour when its button shows it.
    if (currentId == HomeButton && homePage)
        homePage->setSkinColor(skinColor);
    else if (currentId == LessonsButton && filesPage)
        filesPage->setSkinColor(skinColor);
}

void VideoMainUi::closePlayer()
{
    if (filesPage)
        filesPage->closePlayer();
}

void VideoMainUi::receiveButtonSlot()
{
    auto *button = qobject_cast<PushButton *>(sender());
    if (!button)
        return;
    const int id = button->getId();
    switch (id) {
    case HomeButton:
    case LessonsButton:
        if (id == currentId) {
            // The lessons' words for an unread list send the learner to this button.
            if (id == LessonsButton && filesPage)
                filesPage->readAgainIfUnread();
            return;
        }
        for (PushButton *each : qAsConst(buttons))
            each->setState(PushButton::Normal);
        button->setState(PushButton::Selected);
        currentId = id;
        // Home and lessons share stack page 0 and differ only in what showInContentArea puts
        // there.
        ui->stackedWidget->setCurrentIndex(0);
        if (id == HomeButton) {
            if (!homePage)
                homePage.reset(new VideoHomePageUi);
            homePage->setSkinColor(skinColor);
            showInContentArea(homePage.data());
        } else {
            if (!filesPage) {
                filesPage.reset(new VideoFilesUi);
                // initData runs once, on creation; later visits keep the page's cached rows and
                // any running downloads.
                filesPage->initData();
            }
            filesPage->setSkinColor(skinColor);
            showInContentArea(filesPage.data());
        }
        break;
    case ExerciseButton:
        // The stack and the button states stay as they are, but currentId becomes 2. A later press
        // on the lessons button therefore takes the full path and shows the page again.
        currentId = id;
        emit sendVideoTalk(kVideoLessonKind);
        break;
    case ReportsButton:
        currentId = id;
        // The report type is set before page 1 comes into view.
        ui->widget_report->setReportType(kVideoLessonKind);
        ui->stackedWidget->setCurrentIndex(1);
        break;
    default:
        break;
    }
}

void VideoMainUi::showInContentArea(QWidget *page)
{
    // Pages leave the area hidden, not deleted: they are kept for the next visit.
    while (QLayoutItem *item = ui->verticalLayout_Main->takeAt(0)) {
        if (QWidget *shown = item->widget())
            shown->close();
        delete item;
    }
    ui->verticalLayout_Main->addWidget(page);
    page->show();
}

void VideoMainUi::receiveReturn(int type)
{
    Q_UNUSED(type)
    if (!buttons.isEmpty())
        buttons.first()->click();
}
