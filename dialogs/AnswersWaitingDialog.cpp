#include "AnswersWaitingDialog.h"
#include "ui_AnswersWaitingDialog.h"

#include "core/PublicData.h"
#include "db/AnswerSaveQueue.h"
#include "db/LessonStatesWaiting.h"
#include "dialogs/CancelFirst.h"
#include "dialogs/FramelessDrag.h"
#include "dialogs/PassingNotice.h"
#include "dialogs/SaveFailureNotice.h"
#include "dialogs/TranslucentLook.h"
#include "dialogs/WindowPlacement.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

AnswersWaitingDialog::AnswersWaitingDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AnswersWaitingDialog)
{
    ui->setupUi(this);
    FramelessDrag::attach(this);
    TranslucentLook::applyTo(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    PassingNotice::letNoticesOver(this);
    CancelFirst::applyTo(ui->pushButton_wait);
    // Without a skin yet the buttons keep the form's colour.
    const QString skin = PublicData::getPublicData()->skinColor;
    if (!skin.isEmpty()) {
        const QString style = PublicData::getConfirmButtonStyle(skin);
        ui->pushButton_wait->setStyleSheet(style);
        ui->pushButton_quit->setStyleSheet(style);
    }
    AnswerSaveQueue *queue = AnswerSaveQueue::instance();
    connect(queue, &AnswerSaveQueue::queuedSaveStored, this, &AnswersWaitingDialog::showWaiting);
    connect(queue, &AnswerSaveQueue::queuedSaveFailed, this, &AnswersWaitingDialog::showWaiting);
    connect(queue, &AnswerSaveQueue::queuedSaveLeftOut, this, &AnswersWaitingDialog::showWaiting);
    connect(LessonStatesWaiting::instance(), &LessonStatesWaiting::waitingChanged, this,
            &AnswersWaitingDialog::showWaiting);
}

AnswersWaitingDialog::~AnswersWaitingDialog() = default;

void AnswersWaitingDialog::waitAtEnd(QWidget *window)
{
    static bool waitingNow = false;
    if (waitingNow)
        return;
    AnswerSaveQueue *queue = AnswerSaveQueue::instance();
    LessonStatesWaiting *lessons = LessonStatesWaiting::instance();
    const auto anythingWaits = [queue, lessons] { return queue->waitingCount() > 0 || lessons->waitingCount() > 0; };
    const bool waits = anythingWaits();
    if (!waits) {
        // What the queue's thread reported but the window has not taken yet: an answer given
        // up a moment ago is told now. While answers wait it is told once the dialog shows,
        // over it.
        QCoreApplication::sendPostedEvents(queue, QEvent::MetaCall);
        if (!SaveFailureNotice::isShowing(SaveFailureNotice::Answer) &&
            !SaveFailureNotice::isShowing(SaveFailureNotice::LessonState))
            return;
    }
    waitingNow = true;
    if (window)
        window->setWindowOpacity(1.0);
    if (waits) {
        queue->waitWithoutLimit(true);
        lessons->setEndWaiting(true);
        AnswersWaitingDialog dialog;
        // The message decides the dialog's width, which the placement needs.
        dialog.showWaiting();
        WindowPlacement::centreOn(&dialog, window);
        // The last of them may have gone in since; then its report reached the dialog already.
        if (anythingWaits())
            dialog.waitOnScreen();
        queue->waitWithoutLimit(false);
        lessons->setEndWaiting(false);
        QCoreApplication::sendPostedEvents(queue, QEvent::MetaCall);
    }
    SaveFailureNotice::waitUntilRead(SaveFailureNotice::Answer);
    SaveFailureNotice::waitUntilRead(SaveFailureNotice::LessonState);
    waitingNow = false;
}

void AnswersWaitingDialog::reject()
{
}

void AnswersWaitingDialog::waitOnScreen()
{
    QEventLoop finishedLoop;
    connect(this, &QDialog::finished, &finishedLoop, [this, &finishedLoop] {
        m_waiting = false;
        finishedLoop.quit();
    });
    m_waiting = true;
    qApp->installEventFilter(this);
    // A window that asked just before the end began (an answer given up a moment ago) keeps
    // the screen until it is answered, as one that comes meanwhile does.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && window->isModal())
            m_cameMeanwhile.append(window);
    }
    if (m_cameMeanwhile.isEmpty())
        show();
    finishedLoop.exec(QEventLoop::DialogExec);
    qApp->removeEventFilter(this);
    m_cameMeanwhile.clear();
}

bool AnswersWaitingDialog::eventFilter(QObject *watched, QEvent *event)
{
    const bool shown = event->type() == QEvent::Show;
    if (!shown && event->type() != QEvent::Hide)
        return QDialog::eventFilter(watched, event);
    auto *window = qobject_cast<QWidget *>(watched);
    // A window that asks holds the others until it is answered; menus and tips ask nothing.
    if (!window || window == this || !window->isWindow() || window->windowModality() == Qt::NonModal)
        return QDialog::eventFilter(watched, event);
    if (shown) {
        if (!m_cameMeanwhile.contains(window))
            m_cameMeanwhile.append(window);
        hide();
    } else if (m_cameMeanwhile.contains(window)) {
        // Looked at once the hide is over: the window is visible until then.
        QTimer::singleShot(0, this, &AnswersWaitingDialog::comeBackWhenAlone);
    }
    return QDialog::eventFilter(watched, event);
}

void AnswersWaitingDialog::comeBackWhenAlone()
{
    m_cameMeanwhile.removeAll(nullptr);
    for (const QPointer<QWidget> &window : qAsConst(m_cameMeanwhile)) {
        if (window->isVisible())
            return;
    }
    m_cameMeanwhile.clear();
    if (m_waiting && !isVisible())
        show();
}

void AnswersWaitingDialog::on_pushButton_quit_clicked()
{
    AnswerSaveQueue::instance()->giveUpAll();
    LessonStatesWaiting::instance()->giveUpAll();
    accept();
}

void AnswersWaitingDialog::showWaiting()
{
    const int answers = AnswerSaveQueue::instance()->waitingCount();
    const int lessons = LessonStatesWaiting::instance()->waitingCount();
    if (answers == 0 && lessons == 0) {
        accept();
        return;
    }
    QString title;
    QString message;
    if (lessons == 0) {
        title = QStringLiteral("正在保存答案");
        message = QStringLiteral("题库正被其他程序占用,还有%1个答案等它放开后存入,存好后程序就会退出.\n"
                                 "现在退出的话,这%1个答案不会保存.")
                      .arg(answers);
    } else if (answers == 0) {
        title = QStringLiteral("正在保存课程进度");
        message = QStringLiteral("题库正被其他程序占用,还有%1个课程的下载和播放进度\n"
                                 "等它放开后存入,存好后程序就会退出.\n"
                                 "现在退出的话,这%1个课程的进度不会保存.")
                      .arg(lessons);
    } else {
        title = QStringLiteral("正在保存答案和课程进度");
        message = QStringLiteral("题库正被其他程序占用,还有%1个答案和%2个课程的进度\n"
                                 "等它放开后存入,存好后程序就会退出.\n"
                                 "现在退出的话,这%1个答案和%2个课程的进度不会保存.")
                      .arg(answers)
                      .arg(lessons);
    }
    ui->label_title->setText(
        QStringLiteral("<html><head/><body><p><span style=\" font-weight:600;\">%1</span></p></body></html>")
            .arg(title));
    ui->label_message->setText(message);
    widenForEachLine();
}

void AnswersWaitingDialog::widenForEachLine()
{
    // The title is shorter than the message's lines; its label takes the width of its words.
    QLabel *title = ui->label_title;
    title->resize(qMax(title->width(), title->sizeHint().width()), title->height());
    QLabel *message = ui->label_message;
    // Unwrapped, the label asks for the width of its widest line as it would lay it out.
    message->setWordWrap(false);
    const int widest = message->sizeHint().width();
    message->setWordWrap(true);
    const int missing = widest - message->width();
    if (missing <= 0)
        return;
    // The form places its parts by hand: the message grows, the buttons keep to the middle.
    resize(width() + missing, height());
    message->resize(widest, message->height());
    for (QPushButton *button : {ui->pushButton_wait, ui->pushButton_quit})
        button->move(button->x() + missing / 2, button->y());
}
