#include "AnswersWaitingDialog.h"
#include "ui_AnswersWaitingDialog.h"

#include "core/PublicData.h"
#include "db/AnswerSaveQueue.h"
#include "db/LessonStatesWaiting.h"
#include "db/ReportSaveQueue.h"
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

AnswersWaitingDialog::AnswersWaitingDialog(AfterEnd after, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AnswersWaitingDialog)
    , m_after(after)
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
    connect(ReportSaveQueue::instance(), &ReportSaveQueue::waitingChanged, this, &AnswersWaitingDialog::showWaiting);
    connect(LessonStatesWaiting::instance(), &LessonStatesWaiting::waitingChanged, this,
            &AnswersWaitingDialog::showWaiting);
}

AnswersWaitingDialog::~AnswersWaitingDialog() = default;

void AnswersWaitingDialog::waitAtEnd(QWidget *window, AfterEnd after)
{
    static bool waitingNow = false;
    if (waitingNow)
        return;
    AnswerSaveQueue *queue = AnswerSaveQueue::instance();
    ReportSaveQueue *reports = ReportSaveQueue::instance();
    LessonStatesWaiting *lessons = LessonStatesWaiting::instance();
    const auto anythingWaits = [queue, reports, lessons] {
        return queue->waitingCount() > 0 || reports->waitingCount() > 0 || lessons->waitingCount() > 0;
    };
    const bool waits = anythingWaits();
    if (!waits) {
        // What the queue's thread reported but the window has not taken yet: an answer given
        // up a moment ago is told now. While answers wait it is told once the dialog shows,
        // over it.
        QCoreApplication::sendPostedEvents(queue, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(reports, QEvent::MetaCall);
        if (!SaveFailureNotice::isShowing(SaveFailureNotice::Answer) &&
            !SaveFailureNotice::isShowing(SaveFailureNotice::Report) &&
            !SaveFailureNotice::isShowing(SaveFailureNotice::LessonState))
            return;
    }
    waitingNow = true;
    if (window)
        window->setWindowOpacity(1.0);
    if (waits) {
        queue->waitWithoutLimit(true);
        lessons->setEndWaiting(true);
        AnswersWaitingDialog dialog(after);
        // The message decides the dialog's width, which the placement needs.
        dialog.showWaiting();
        WindowPlacement::centreOn(&dialog, window);
        // The last of them may have gone in since; then its report reached the dialog already.
        if (anythingWaits())
            dialog.waitOnScreen();
        queue->waitWithoutLimit(false);
        lessons->setEndWaiting(false);
        QCoreApplication::sendPostedEvents(queue, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(reports, QEvent::MetaCall);
    }
    SaveFailureNotice::waitUntilRead(SaveFailureNotice::Answer);
    SaveFailureNotice::waitUntilRead(SaveFailureNotice::Report);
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
    ReportSaveQueue::instance()->giveUpAll();
    LessonStatesWaiting::instance()->giveUpAll();
    accept();
}

void AnswersWaitingDialog::showWaiting()
{
    const int answers = AnswerSaveQueue::instance()->waitingCount();
    const int reports = ReportSaveQueue::instance()->waitingCount();
    const int lessons = LessonStatesWaiting::instance()->waitingCount();
    if (answers == 0 && reports == 0 && lessons == 0) {
        accept();
        return;
    }
    const Words words = wordsFor(answers, reports, lessons, m_after);
    ui->label_title->setText(
        QStringLiteral("<html><head/><body><p><span style=\" font-weight:600;\">%1</span></p></body></html>")
            .arg(words.title));
    ui->label_message->setText(words.message);
    ui->pushButton_quit->setText(words.quit);
    widenForEachLine();
}

AnswersWaitingDialog::Words AnswersWaitingDialog::wordsFor(int answers, int reports, int lessons, AfterEnd after)
{
    // "A和B", "A、B和C".
    const auto joined = [](const QStringList &parts) {
        return parts.size() < 2
                   ? parts.join(QString())
                   : parts.mid(0, parts.size() - 1).join(QStringLiteral("、")) + QStringLiteral("和") + parts.last();
    };
    QStringList names;
    QStringList counted;
    if (answers > 0) {
        names << QStringLiteral("答案");
        counted << QStringLiteral("%1个答案").arg(answers);
    }
    if (reports > 0) {
        names << QStringLiteral("考试报告");
        counted << QStringLiteral("%1份考试报告").arg(reports);
    }
    QStringList countedFirst = counted;
    if (lessons > 0) {
        names << QStringLiteral("课程进度");
        counted << QStringLiteral("%1个课程的进度").arg(lessons);
        // Alone, the first line says what a lesson's progress is.
        countedFirst << (answers == 0 && reports == 0 ? QStringLiteral("%1个课程的下载和播放进度").arg(lessons)
                                                      : counted.last());
    }
    const QString then = after == Restart ? QStringLiteral("重新启动") : QStringLiteral("退出");
    Words words;
    words.title = QStringLiteral("正在保存") + joined(names);
    words.quit = QStringLiteral("不保存,") + then;
    // One kind of a few words fits one line; more are told over three.
    const QString lineBreak = counted.size() == 1 && lessons == 0 ? QString() : QStringLiteral("\n");
    words.message =
        QStringLiteral("题库正被其他程序占用,还有%1%2等它放开后存入,存好后程序就会%3.\n现在%3的话,这%4不会保存.")
            .arg(joined(countedFirst), lineBreak, then, joined(counted));
    return words;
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
