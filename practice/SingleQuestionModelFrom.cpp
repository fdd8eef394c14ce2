/*
 * Pages through one section's question groups for practice. initData reads the section's counts
 * and creates the background reader and the one-second clock, then asks for the first page. Pages
 * arrive in receiveQuestionBycateIdBycount, which replaces every cell in verticalLayout_add with
 * one cell per group and records the first and last numbers shown. The up and down buttons page
 * from those numbers, and the down button at the end opens a summary dialog instead. Each answer a
 * cell reports makes the page recount the section's answered questions from the database for the
 * progress bar. The stored settings and the configuration dialog share receiveQuestionConfigSlot,
 * which sets the page size, the colour and whether answers show at once.
 */
#include "SingleQuestionModelFrom.h"

#include "ui_SingleQuestionModelFrom.h"

#include <QDebug>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "db/DataToUiThreadClass.h"
#include "db/SqliteClass.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/ReadFailureNotice.h"
#include "dialogs/WindowPlacement.h"
#include "practice/B1CellForm.h"
#include "practice/BLANKCellForm.h"
#include "practice/InterpretationForm.h"
#include "practice/QuestionCellForm.h"
#include "practice/QuestionCells.h"
#include "practice/QuestionConfig.h"
#include "practice/ReturnQuestionsDialog.h"
#include "practice/SIMPLE_CASE_EXPLAINECellForm.h"
#include "practice/YNCellForm.h"

namespace
{
// The task code every page read passes to the worker's setPageTask.
const int kPageTask = 13;
// "IsChecked" holds 1 when the learner switched the answer hint off.
const int kHintOff = 1;
} // namespace

SingleQuestionModelFrom::SingleQuestionModelFrom(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SingleQuestionModelFrom)
{
    ui->setupUi(this);
    // The message box has no parent; the destructor deletes it.
    messageBox = new MyMessageBox(nullptr);
    messageBox->setTitle(QStringLiteral("提示"));
    // Hovering over the type label shows the hint popup (see eventFilter).
    ui->label_typetext->installEventFilter(this);

    const PublicIniData *keys = PublicIniData::instance();
    QString font = PublicData::readConfigGb2312(keys->questionCellQuestionfont);
    questionColor = PublicData::readConfigGb2312(keys->questionCellQuestioncolor);
    questionBackground = PublicData::readConfigGb2312(keys->questionCellQuestionbutton);
    // A missing or non-numeric count reads as 0, which pageSizeFor raises to 1.
    pageSize = pageSizeFor(PublicData::readConfigGb2312(keys->questionCellQuestionCellCount).toInt());
    // A missing key means on.
    autoShowAnswer = PublicData::readConfigGb2312(keys->questionCellIsChecked).toInt() != kHintOff;

    if (questionColor.isEmpty())
        questionColor = QStringLiteral("255,255,255,255");
    questionFont = font.isEmpty() ? QStringLiteral("12") : font;
    if (questionBackground.isEmpty())
        questionBackground = QStringLiteral("bg2.png");
    // No worker exists yet, so the requestPage inside this call does nothing; only the area's
    // style, the page size and the paging texts take effect.
    receiveQuestionConfigSlot(questionBackground, questionColor, questionFont, pageSize, autoShowAnswer);
}

SingleQuestionModelFrom::~SingleQuestionModelFrom()
{
    // The timer, worker and dialogs are made without parents, so they are deleted here by hand;
    // the end dialog is only closed.
    delete clockTimer;
    delete messageBox;
    // Never terminated: the query ends by itself, and what it read is dropped with it.
    delete worker;
    delete configDialog;
    if (endDialog)
        endDialog->close();
    // The cells are removed while the layout still exists, before ui is deleted.
    QuestionCells::removeAll(ui->verticalLayout_add);
    delete hintPopup;
    delete ui;
}

int SingleQuestionModelFrom::pageSizeFor(int count)
{
    // For example, 0 becomes 1, and any count above kMaxPageSize becomes kMaxPageSize.
    return qBound(1, count, kMaxPageSize);
}

void SingleQuestionModelFrom::setSkinColor(const QString &colour)
{
    messageBox->setSkinColor(colour);
    ui->progressBar_count->setColor(colour);
    skinColor = colour;
    // buttonStyle reads skinColor, so the colour must be stored first.
    const QString style = buttonStyle();
    ui->pushButton_return->setStyleSheet(style);
    ui->pushButton_up->setStyleSheet(style);
    ui->pushButton_down->setStyleSheet(style);
    ui->label_typetext->setStyleSheet(QStringLiteral("border-radius:5px;font: 75 12pt \"微软雅黑\";"
                                                     "background-color: rgba(%1);max-height:22px;"
                                                     "color:rgba(255,255,255,255)")
                                          .arg(colour));
}

QString SingleQuestionModelFrom::buttonStyle() const
{
    return QStringLiteral("QPushButton{border-radius:3px;border:1px solid rgb(120,120,120);color:rgb(120,120,120);"
                          "font: 75 11pt \"微软雅黑\";}QPushButton:hover{ color:rgb(255,255,255);"
                          "background-color: rgb(%1);border:1px solid rgb(%1);}")
        .arg(skinColor);
}

void SingleQuestionModelFrom::initData(SqliteData *data, int mode, QString subChapterName)
{
    // A null record leaves the page as it was.
    if (!data)
        return;
    SqliteClass *db = SqliteClass::instance();
    this->mode = mode;
    categoryId = data->value1.toInt();
    // The last section of its parent always gets kLastSection. Otherwise, a page opened from the
    // study home keeps that mode and any other becomes kNextSection. The mode picks the summary
    // text and is handed to the end dialog.
    const int last = db->getLastSiblingCategoryId(categoryId);
    if (last == categoryId)
        this->mode = ReturnQuestionsDialog::kLastSection;
    else if (this->mode != ReturnQuestionsDialog::kFromStudyHome)
        this->mode = ReturnQuestionsDialog::kNextSection;
    qDebug() << "pType:" << this->mode << "pCateId:" << categoryId << "lastcateId:" << last;
    this->subChapterName = subChapterName;

    totalCount = data->value3.toInt();
    ui->label_title->setText(data->value2);
    ui->label_tatol->setText(QStringLiteral("总题数:<font color=\"#00aaff\">%1</font>").arg(data->value3));
    answeredCount = data->value5.toInt();
    ui->progressBar_count->setMaxValue(data->value3.toFloat());
    ui->progressBar_count->setValueText(data->value5);
    // A section the learner worked on reopens at the question numbered like its answered count.
    const int startIndex = qMax(answeredCount - 1, 0);

    // The worker and clock are made once, so reopening the page adds no second connection.
    if (!worker) {
        worker = new DataToUiThreadClass;
        connect(worker, &DataToUiThreadClass::sendQuestionBycateIdBycount, this,
                &SingleQuestionModelFrom::receiveQuestionBycateIdBycount);
        connect(worker, &DataToUiThreadClass::sendTaskError, this, &SingleQuestionModelFrom::receiveTaskError);
        clockTimer = new QTimer;
        connect(clockTimer, &QTimer::timeout, this, &SingleQuestionModelFrom::receiveTimeOut);
    }
    clockTimer->start(1000);
    restartPage(categoryId, startIndex, pageSize);
}

void SingleQuestionModelFrom::requestPage(int categoryId, int start, int count)
{
    // A request made while a page is still being read is dropped, so paging clicks during a load
    // do nothing.
    if (!worker || worker->isRunning())
        return;
    // Cleared so that an earlier failure cannot discard this page.
    pageFailed = false;
    // Paging back from near the start must not ask for a position before the first question.
    worker->setPageTask(kPageTask, categoryId, qMax(start, 0), count);
    worker->start(QThread::InheritPriority);
}

void SingleQuestionModelFrom::restartPage(int categoryId, int start, int count)
{
    // The page of an earlier opening must never reach the new section's page.
    worker->cancel();
    requestPage(categoryId, start, count);
}

void SingleQuestionModelFrom::receiveTaskError(int, QString error)
{
    // The page signal that follows finds this flag and drops its list.
    pageFailed = true;
    // The shown page stays; the learner learns why the asked-for one did not come.
    ReadFailureNotice::failed(error, this);
}

void SingleQuestionModelFrom::receiveQuestionBycateIdBycount(QList<MainQuestion *> quelist, int index, int count)
{
    Q_UNUSED(count);
    // Waiting for the thread to end means isRunning is false again, so the next requestPage is not
    // refused.
    worker->wait();
    if (pageFailed) {
        // A failed read keeps the shown page.
        pageFailed = false;
        qDeleteAll(quelist);
        return;
    }
    QuestionCells::removeAll(ui->verticalLayout_add);
    // The numbers are 1-based; index 20 shows questions 21 onward.
    firstNumber = index + 1;
    for (int i = 0; i < quelist.size(); ++i) {
        MainQuestion *group = quelist.at(i);
        const int number = index + 1 + i;
        lastNumber = number;
        // A null group is passed on with type code 0.
        addCell(group, number, QString::number(number), group ? group->queTypeId : 0);
        // The cells took what they need during their fill.
        delete group;
    }
    // Each new page starts scrolled to the top.
    ui->scrollArea->verticalScrollBar()->setValue(0);
}

template <typename Cell> Cell *SingleQuestionModelFrom::placeCell(void (Cell::*stateSignal)(int, int, QString))
{
    // The cell starts without a parent; adding it to the layout gives it the scroll area's
    // contents as its parent.
    auto *cell = new Cell(nullptr);
    connect(cell, stateSignal, this, &SingleQuestionModelFrom::receiveState);
    ui->verticalLayout_add->addWidget(cell);
    return cell;
}

void SingleQuestionModelFrom::addCell(MainQuestion *group, int number, const QString &label, int typeCode)
{
    // A code with no cell adds nothing, but the loop still deletes the group.
    switch (QuestionCells::kindOf(typeCode)) {
    case QuestionCells::Choice: {
        auto *cell = placeCell<QuestionCellForm>(&QuestionCellForm::sendState);
        connect(cell, &QuestionCellForm::sendChangeError, this, &SingleQuestionModelFrom::receiveChangeError);
        cell->setSkinColor(skinColor);
        cell->setAutoShowAnswer(autoShowAnswer);
        cell->setQuestion(number, group, QuestionCells::firstQuestion(group), QuestionCells::firstOptions(group), 0);
        break;
    }
    case QuestionCells::Matching: {
        auto *cell = placeCell<B1CellForm>(&B1CellForm::sendB1State);
        connect(cell, &B1CellForm::sendChangeError, this, &SingleQuestionModelFrom::receiveChangeError);
        cell->setSkinColor(skinColor);
        cell->setAutoShowAnswer(autoShowAnswer);
        cell->setQuestion(-1, label, number, group, 0);
        break;
    }
    case QuestionCells::Blank: {
        auto *cell = placeCell<BLANKCellForm>(&BLANKCellForm::sendAnswerState);
        cell->setSkinColor(skinColor);
        cell->setQuestion(number, group, 0);
        break;
    }
    case QuestionCells::YesNo: {
        auto *cell = placeCell<YNCellForm>(&YNCellForm::sendAnswerState);
        cell->setAutoShowAnswer(autoShowAnswer);
        cell->setSkinColor(skinColor);
        cell->setQuestion(number, group, 0);
        break;
    }
    case QuestionCells::FreeText: {
        auto *cell = placeCell<SIMPLE_CASE_EXPLAINECellForm>(&SIMPLE_CASE_EXPLAINECellForm::sendAnswerState);
        cell->setSkinColor(skinColor);
        cell->setQuestion(number, group, 0);
        break;
    }
    case QuestionCells::NoCell:
        break;
    }
}

void SingleQuestionModelFrom::receiveChangeError(int, int queid, QString queText)
{
    QuestionCells::openErrorReport(this, skinColor, 0, queid, queText);
}

void SingleQuestionModelFrom::receiveTimeOut()
{
    clock.tick();
    ui->label_time->setText(QStringLiteral("计时:%1").arg(clock.text()));
}

void SingleQuestionModelFrom::receiveState(int, int, QString)
{
    // The count is read from the database rather than worked out from the state, because the cells
    // store answers themselves. On a failed read (-1) the old count stays.
    const int answered = SqliteClass::instance()->getCategoryAnsweredCount(categoryId);
    if (answered == -1) {
        qDebug() << SqliteClass::instance()->lastError();
        return;
    }
    answeredCount = answered;
    ui->progressBar_count->setValueText(QString::number(answered));
}

void SingleQuestionModelFrom::on_pushButton_return_clicked()
{
    emit sendQuestionsFormCloseEvent(1);
}

void SingleQuestionModelFrom::on_pushButton_up_clicked()
{
    // A value of 1 or less means the first page is shown or nothing has loaded. Zero makes a
    // reload from the configuration start at the first question.
    if (firstNumber <= 1) {
        firstNumber = 0;
        messageBox->setMessage(QStringLiteral("已经是第一页了."));
        WindowPlacement::centreOn(messageBox, this);
        messageBox->show();
        return;
    }
    // With less than a full page before the shown one, the previous page starts at the first question.
    requestPage(categoryId, firstNumber - 1 - pageSize, pageSize);
}

void SingleQuestionModelFrom::on_pushButton_down_clicked()
{
    if (lastNumber < totalCount) {
        // lastNumber is also the 0-based position of the next question: after 20, the page starts
        // at question 21.
        requestPage(categoryId, lastNumber, pageSize);
        return;
    }
    const int right = SqliteClass::instance()->getCategoryRightCount(categoryId);
    if (right == -1) {
        ReadFailureNotice::failed(SqliteClass::instance()->lastError(), this);
        return;
    }
    // With 40 in total, 30 answered and 22 right, this gives 8 wrong and 10 unanswered.
    const int wrong = answeredCount - right;
    const int unanswered = totalCount - answeredCount;
    QString text;
    if (mode == ReturnQuestionsDialog::kLastSection) {
        text = QStringLiteral("这是【%1】最后一章了，您真棒!\n 总题数:%2 正确:%3 错误:%4 未答:%5")
                   .arg(subChapterName)
                   .arg(totalCount)
                   .arg(right)
                   .arg(wrong)
                   .arg(unanswered);
    } else {
        text = QStringLiteral("小节最后一页了，您真棒!\n 总题数:%1 正确:%2 错误:%3 未答:%4")
                   .arg(totalCount)
                   .arg(right)
                   .arg(wrong)
                   .arg(unanswered);
    }
    // A new dialog is made each time the end is reached. Its choice comes back through
    // receiveReturnQuestion as the close code.
    endDialog = new ReturnQuestionsDialog(nullptr);
    connect(endDialog, &ReturnQuestionsDialog::sendReturnQuestions, this,
            &SingleQuestionModelFrom::receiveReturnQuestion);
    endDialog->setMessage(text, mode);
    endDialog->setSkinColor(skinColor);
    WindowPlacement::centreOn(endDialog, this);
    endDialog->show();
}

void SingleQuestionModelFrom::receiveReturnQuestion(int model)
{
    emit sendQuestionsFormCloseEvent(model);
}

bool SingleQuestionModelFrom::eventFilter(QObject *watched, QEvent *event)
{
    // Enter shows the hint and Leave deletes it. The event is always passed on to the base filter.
    if (watched == ui->label_typetext) {
        if (event->type() == QEvent::Enter) {
            showTypeHint();
        } else if (event->type() == QEvent::Leave) {
            delete hintPopup;
            hintPopup = nullptr;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SingleQuestionModelFrom::showTypeHint()
{
    // Any earlier hint is deleted, so only one is ever shown.
    delete hintPopup;
    hintPopup = new InterpretationForm(nullptr);
    const QWidget *label = ui->label_typetext;
    const QPoint corner = label->mapToGlobal(QPoint(0, 0));
    // The hint's left edge is 80 pixels before the label's right end, and its top 5 pixels below
    // the label.
    hintPopup->move(corner.x() + label->width() - 80, corner.y() + label->height() + 5);
    // Placed below the label before it appears: a window that appears under the
    // pointer takes it from the label, whose Leave would delete the hint again.
    hintPopup->show();
}

void SingleQuestionModelFrom::on_pushButton_config_clicked()
{
    // The dialog is made once and reused; it starts from the page's current settings each time.
    if (!configDialog) {
        configDialog = new QuestionConfig(nullptr);
        connect(configDialog, &QuestionConfig::sendQuestionConfig, this,
                &SingleQuestionModelFrom::receiveQuestionConfigSlot);
    }
    configDialog->setConfig(questionBackground, questionColor, questionFont, pageSize, autoShowAnswer);
    configDialog->setSkinColor(skinColor);
    // A dialog that is already open is not moved again.
    if (!configDialog->isVisible())
        WindowPlacement::centreOn(configDialog, this);
    configDialog->show();
}

void SingleQuestionModelFrom::receiveQuestionConfigSlot(QString bkname, QString bkcolor, QString fontsize, int count,
                                                        bool ischecked)
{
    questionBackground = bkname;
    questionColor = bkcolor;
    questionFont = fontsize;
    pageSize = pageSizeFor(count);
    autoShowAnswer = ischecked;
    QuestionCells::setAreaStyleSheet(ui->scrollArea,
                                     QStringLiteral("border:0px;background-color: rgb(%1);font: 75 %2pt \"微软雅黑\";")
                                         .arg(questionColor, questionFont));
    // A full page of the same size is kept. A shorter page, such as the section's last, is read
    // again.
    if (ui->verticalLayout_add->count() == pageSize)
        return;
    // The reload starts at the first shown question; with firstNumber 0 it starts at the
    // beginning.
    requestPage(categoryId, firstNumber == 0 ? 0 : firstNumber - 1, pageSize);
    showPagingTexts();
}

void SingleQuestionModelFrom::showPagingTexts()
{
    // A page size of 1 turns the buttons into previous- and next-question buttons.
    const bool pages = pageSize > 1;
    ui->pushButton_down->setText(pages ? QStringLiteral("下一页") : QStringLiteral("下一题"));
    ui->pushButton_up->setText(pages ? QStringLiteral("上一页") : QStringLiteral("上一题"));
    // A new text replaces a button's shortcut with the text's mnemonic.
    ui->pushButton_down->setShortcut(QKeySequence(Qt::Key_Right));
    ui->pushButton_up->setShortcut(QKeySequence(Qt::Key_Left));
}
