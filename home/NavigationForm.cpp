/*
 * Drives the left bar's page buttons and its slide animation. The first setSkin adds the form's
 * buttons through addButton, which gives each the next id, and then clicks the home button. From
 * then on receiveButtonSlot keeps one button Selected and reports its id. startHoverIn remakes
 * both time lines, and each frame moves the bar a third of m_slideWidth until the last frame snaps
 * it to kInX or kOutX. m_animating blocks any new slide until that last frame. Pointer events on
 * the tab (pushButton_hover) show or hide it and, through m_armed and the event filter, start a
 * slide-in.
 */
#include "NavigationForm.h"
#include "ui_NavigationForm.h"

#include <QDebug>
#include <QEasingCurve>
#include <QEvent>
#include <QTimeLine>

#include "core/PublicData.h"
#include "widgets/PushButton.h"

namespace
{
constexpr int kFrameCount = 3;
constexpr int kSlideMs = 300;
// The edition whose bar offers the skills-practice web pages.
constexpr int kPartnerLogoType = 1125;
const char kButtonMask[] = ":/QuestionsUI/images/QuestionsUI/ButtonMask";
} // namespace

NavigationForm::NavigationForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::NavigationForm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::WindowStaysOnTopHint);
    ui->pushButton_hover->installEventFilter(this);
    // The ReadHtml button is still added at the first skin, so ReadHtmlId stays 11 in every
    // edition; the button only stays hidden.
    if (PublicData::getPublicData()->LogoType != kPartnerLogoType)
        ui->pushButton_ReadHtml->hide();
}

NavigationForm::~NavigationForm() = default;

void NavigationForm::updateSlideWidth()
{
    m_slideWidth = width();
}

void NavigationForm::setSkinColor(const QString &color)
{
    m_color = color;
}

void NavigationForm::setSkin(const QString &imageDir, const QString &skinName, const QString &color)
{
    // On the first call, buttons are set up in the given colour only when none were added yet;
    // buttons a caller already added keep their colour until the next call.
    if (!m_skinApplied) {
        m_skinApplied = true;
        if (m_buttons.isEmpty())
            initButtons(color);
    } else {
        for (int id = 0; id < m_buttons.size(); ++id) {
            m_buttons.at(id)->setColor(color);
            // Each button is set back to Normal or Selected from m_currentId, so while m_currentId
            // is -1 none shows as selected.
            m_buttons.at(id)->setState(id == m_currentId ? PushButton::Selected : PushButton::Normal);
        }
    }
    setStyleSheet(QStringLiteral("QWidget{border:0px;border-image: none;background-color: none;}"));
    ui->widget_left->setStyleSheet(QStringLiteral("QWidget{border-image: none;\tbackground-color:rgb(%1);}")
                                       .arg(PublicData::getPublicData()->skinLightColor));
    m_imageDir = imageDir;
    // A name outside the skin map would name tab images that do not exist.
    m_skinName = PublicData::getPublicData()->skinMap.contains(skinName) ? skinName : QStringLiteral("blue");
    setTabImage();
}

void NavigationForm::initButtons(const QString &color)
{
    // The order of this list sets the ids and must match ButtonId: the twelfth pair, ReadHtml,
    // gets id 11 because eleven buttons come before it.
    const QList<QPair<PushButton *, QString>> buttons = {
        {ui->pushButton_HomePage, QStringLiteral(":/QuestionsUI/images/QuestionsUI/homepage")},
        {ui->pushButton_ExamQuestions, QStringLiteral(":/QuestionsUI/images/QuestionsUI/examquestions")},
        {ui->pushButton_ErrorQuestion, QStringLiteral(":/QuestionsUI/images/QuestionsUI/errorquestions")},
        {ui->pushButton_Collection, QStringLiteral(":/QuestionsUI/images/QuestionsUI/collection")},
        {ui->pushButton_UserText, QStringLiteral(":/QuestionsUI/images/QuestionsUI/usertext")},
        {ui->pushButton_SimulatedExamination, QStringLiteral(":/QuestionsUI/images/QuestionsUI/simulatedexaminatin")},
        {ui->pushButton_Talk, QStringLiteral(":/QuestionsUI/images/QuestionsUI/talk")},
        {ui->pushButton_FindQuestion, QStringLiteral(":/QuestionsUI/images/QuestionsUI/findquestions")},
        {ui->pushButton_wenguzhixin, QStringLiteral(":/QuestionsUI/images/QuestionsUI/newknow")},
        {ui->pushButton_kuaisubeiti, QStringLiteral(":/QuestionsUI/images/QuestionsUI/quickbackquestions")},
        {ui->pushButton_xuexibaogao, QStringLiteral(":/QuestionsUI/images/QuestionsUI/learnreport")},
        {ui->pushButton_ReadHtml, QStringLiteral(":/Soru/images/Soru/jineng")},
    };
    for (const auto &button : buttons)
        addButton(button.first, button.second, color);
    setButtonsReachable(true);
    ui->pushButton_HomePage->click();
}

void NavigationForm::addButton(PushButton *button, const QString &icon, const QString &color)
{
    button->setImages(QString::fromLatin1(kButtonMask), icon, color);
    // The id is the count before appending, so ids run 0, 1, 2… and equal the index in m_buttons,
    // which m_buttons.at(m_currentId) relies on.
    button->setId(m_buttons.size());
    connect(button, &QPushButton::clicked, this, &NavigationForm::receiveButtonSlot);
    m_buttons.append(button);
}

void NavigationForm::setButtonsReachable(bool reachable)
{
    // Tab reaches the buttons while the bar is in view; a click on one leaves the keyboard on the page.
    for (PushButton *button : qAsConst(m_buttons))
        button->setFocusPolicy(reachable ? Qt::TabFocus : Qt::NoFocus);
}

void NavigationForm::receiveButtonSlot()
{
    auto *button = qobject_cast<PushButton *>(sender());
    if (!button)
        return;
    const int id = button->getId();
    // Clicking the selected button again skips the deselect, still marks it Selected and reports
    // its id again.
    if (id != m_currentId && m_currentId != -1)
        m_buttons.at(m_currentId)->setState(PushButton::Normal);
    button->setState(PushButton::Selected);
    m_currentId = id;
    emit sendClickedButtonId(id);
}

void NavigationForm::setTabImage()
{
    // Before the first skin the form's own arrow stays.
    if (m_skinName.isEmpty())
        return;
    const QString suffix = m_expanded ? QStringLiteral("_in.png") : QStringLiteral("_out.png");
    // For example, directory ":/Skin/images/Skin/" with skin "blue" while expanded gives
    // ":/Skin/images/Skin/blue_in.png"; nothing is inserted between the parts, so the directory
    // must end with its separator.
    const QString image = m_imageDir + m_skinName + suffix;
    ui->pushButton_hover->setStyleSheet(QStringLiteral("QPushButton{border-image: url(%1); }").arg(image));
}

void NavigationForm::createTimeLines()
{
    // Later: a frame slot of the old line may still be on the stack.
    for (std::unique_ptr<QTimeLine> *line : {&m_slideIn, &m_slideOut}) {
        if (*line)
            line->release()->deleteLater();
        line->reset(new QTimeLine(kSlideMs));
    }
    for (QTimeLine *line : {m_slideIn.get(), m_slideOut.get()}) {
        line->setEasingCurve(QEasingCurve::Linear);
        line->setFrameRange(0, kFrameCount);
    }
    // The frame slots move the bar by their own step, not by the frame value; the value only tells
    // them when the last frame has come.
    connect(m_slideIn.get(), &QTimeLine::frameChanged, this, &NavigationForm::SLOTTimerHoverIn);
    connect(m_slideOut.get(), &QTimeLine::frameChanged, this, &NavigationForm::SLOTTimerHoverOut);
}

void NavigationForm::startHoverIn()
{
    m_armed = false;
    if (m_expanded || m_animating)
        return;
    // Time lines are made only here, and m_expanded turns true only below, so m_slideOut exists
    // whenever startHoverOut gets past its guard.
    createTimeLines();
    m_expanded = true;
    // Buttons take Tab focus from the start of a slide-in, but they lose it only at the last frame
    // of a slide-out.
    setButtonsReachable(true);
    setTabImage();
    m_animating = true;
    m_slideIn->start();
}

void NavigationForm::startHoverOut()
{
    m_armed = true;
    if (!m_expanded || m_animating)
        return;
    m_expanded = false;
    setTabImage();
    m_animating = true;
    m_slideOut->start();
}

void NavigationForm::on_pushButton_hover_clicked()
{
    if (m_expanded)
        startHoverOut();
    else
        startHoverIn();
}

void NavigationForm::SLOTTimerHoverIn(int value)
{
    // With width 200, each step is 200 / 3 = 66. From x -200, where QuestionsMainUI places the
    // bar, frames 1 and 2 reach -134 and -68, and frame 3 snaps to kInX = 1. With m_slideWidth 0
    // the bar stands still until that snap.
    int x = this->x() + m_slideWidth / kFrameCount;
    if (value >= kFrameCount) {
        x = kInX;
        m_animating = false;
    }
    move(x, 0);
    qDebug() << "hoverIn:" << x << value;
    emit sendHoverIn(x, value);
}

void NavigationForm::SLOTTimerHoverOut(int value)
{
    // This mirrors the slide-in: from 1 with width 200, frames 1 and 2 give -65 and -131, then
    // frame 3 snaps to kOutX = -160 and leaves the tab column in view.
    int x = this->x() - m_slideWidth / kFrameCount;
    if (value >= kFrameCount) {
        x = kOutX;
        m_animating = false;
        setButtonsReachable(false);
    }
    move(x, 0);
    qDebug() << "hoverOut:" << x << value;
    emit sendHoverOut(x, value);
}

void NavigationForm::setHoverButtonVisible(bool visible)
{
    // m_pinned only keeps leaveEvent from hiding the tab; passing false hides the tab at once,
    // even under the pointer.
    m_pinned = visible;
    ui->pushButton_hover->setVisible(visible);
}

void NavigationForm::clickHomePage()
{
    ui->pushButton_HomePage->click();
}

void NavigationForm::clickExamQuestions()
{
    ui->pushButton_ExamQuestions->click();
}

void NavigationForm::enterEvent(QEvent *event)
{
    ui->pushButton_hover->show();
    QWidget::enterEvent(event);
}

void NavigationForm::leaveEvent(QEvent *event)
{
    if (!m_pinned)
        ui->pushButton_hover->hide();
    m_armed = true;
    QWidget::leaveEvent(event);
}

bool NavigationForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only the tab is watched, and entries during a slide are ignored so they cannot restart it.
    if (watched == ui->pushButton_hover && event->type() == QEvent::Enter && m_armed && !m_animating) {
        startHoverIn();
        m_armed = false;
    }
    // The event is never consumed, so the tab still receives its Enter.
    return QWidget::eventFilter(watched, event);
}
