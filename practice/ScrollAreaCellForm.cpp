/*
 * Holds one question cell at a time in a scroll area. Each add method calls replaceCell, which
 * empties the inner layout, makes the cell that the group's type code calls for and connects its
 * state signal to receiveScrollState, which relays it as sendScrollState. Choice and matching
 * cells also open error reports through receiveChangeError. The add method then fills the cell
 * through the interface of its class, found by qobject_cast. showAnswer and getAnswerState act on
 * whatever cell sits first in the layout, and answerShown, once set, makes the exam adds show the
 * answer of later cells.
 */
#include "ScrollAreaCellForm.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "practice/B1CellForm.h"
#include "practice/BLANKCellForm.h"
#include "practice/QuestionCellForm.h"
#include "practice/QuestionCells.h"
#include "practice/SIMPLE_CASE_EXPLAINECellForm.h"
#include "practice/SingleQuestionCell.h"
#include "practice/YNCellForm.h"

namespace
{
// The form's own sheet: white, borderless widgets and slim grey scroll bars without arrow buttons,
// since the add-line and sub-line parts have zero size.
const char kStyle[] = "QWidget{border-image:none;background-color: rgb(255, 255, 255);border:none;}"
                      "QScrollBar:vertical{width:10px;background:rgb(255, 255, 255);margin:0px;}"
                      "QScrollBar::handle:vertical{background:rgb(195, 195, 195);min-height:20px;"
                      "margin:0px 1px 0px 2px;border-radius:3px;border:none;}"
                      "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;}"
                      "QScrollBar:horizontal{height:9px;background:rgb(255, 255, 255);margin:0px;}"
                      "QScrollBar::handle:horizontal{background:rgb(195, 195, 195);min-width:20px;"
                      "margin:2px 0px 1px 0px;border-radius:3px;border:none;}"
                      "QScrollBar::add-line:horizontal,QScrollBar::sub-line:horizontal{width:0px;}"
                      "QScrollBar::add-page,QScrollBar::sub-page{background:none;}";
// The mode of addQuestion that gives a matching cell kMatchingSearchMode; any other mode gives it
// 0.
const int kSearchPage = 1;
const int kMatchingSearchMode = 2;
// The mode that every exam add hands a matching cell.
const int kMatchingExamMode = 1;
// Reports about a predicted paper's questions say so.
const int kPredictedPaper = 2;

} // namespace

ScrollAreaCellForm::ScrollAreaCellForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ScrollAreaCellForm"));
    resize(678, 458);
    setWindowTitle(QCoreApplication::translate("ScrollAreaCellForm", "Form"));
    setStyleSheet(QString::fromUtf8(kStyle));

    // Outer layout without margins or spacing, so the scroll area fills the form.
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setMinimumSize(500, 0);
    scrollArea->setStyleSheet(QString());
    // The vertical bar stays visible, so the cell's width does not change when the cell grows
    // taller than the view.
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The contents widget follows the view's size, so the geometry set on it below lasts only
    // until the first layout.
    scrollArea->setWidgetResizable(true);

    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    scrollAreaWidgetContents->setGeometry(0, 0, 667, 457);
    // The cells go into this inner layout. It holds at most one, because replaceCell empties it
    // before adding.
    verticalLayout_add = new QVBoxLayout(scrollAreaWidgetContents);
    verticalLayout_add->setObjectName(QStringLiteral("verticalLayout_add"));
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout->addWidget(scrollArea);
}

ScrollAreaCellForm::~ScrollAreaCellForm()
{
    // Takes the shown cell out; removeAll leaves its deletion to the event loop.
    clearCells();
}

void ScrollAreaCellForm::setMinimumViewWidth(int width)
{
    scrollArea->setMinimumWidth(width);
}

void ScrollAreaCellForm::setSkinColor(const QString &color, int style)
{
    skinColor = color;
    const PublicIniData *keys = PublicIniData::instance();
    // Font and colour are read from Config.ini on every call, with 12 pt and the colour
    // 255,255,255,255 when a key is empty.
    const QString font = PublicData::readConfig(keys->questionCellQuestionfont);
    questionColor = PublicData::readConfig(keys->questionCellQuestioncolor);
    if (questionColor.isEmpty())
        questionColor = QStringLiteral("255,255,255,255");
    questionFont = font.isEmpty() ? QStringLiteral("12") : font;

    // Style 0 with a saved font of "14" and no saved colour gives the sheet background-color
    // rgb(255,255,255,255) and font 75 14pt. A style other than 0 or 1 sets no sheet but still
    // stores the settings.
    if (style == 0) {
        QuestionCells::setAreaStyleSheet(
            scrollArea,
            QStringLiteral("background-color: rgb(%1);font: 75 %2pt \"微软雅黑\";").arg(questionColor, questionFont));
    } else if (style == 1) {
        // Only the area and its two inner layers are see-through; the question cells keep the
        // view's white even when the page's own sheet replaces the view's and makes every widget
        // transparent: the circles of their radio buttons are drawn in a shade of the background
        // colour and vanish over a transparent one.
        QuestionCells::setAreaStyleSheet(
            scrollArea, QStringLiteral("QWidget{border:0px;background-color: rgb(255, 255, 255);font: 75 %1pt "
                                       "\"微软雅黑\";}"
                                       "QScrollArea,QScrollArea>QWidget,QScrollArea>QWidget>QWidget{background-color: "
                                       "transparent;}")
                            .arg(questionFont));
    }
}

void ScrollAreaCellForm::addQuestion(MainQuestion *question, int index, int mode)
{
    // Cells count from 1: index 0 shows as 1.
    const int shown = index + 1;
    // Null for a type without a cell; no cast then matches and the area stays empty.
    QWidget *cell = replaceCell(question, index);
    if (auto *choice = qobject_cast<QuestionCellForm *>(cell)) {
        choice->setKeyword(findText);
        choice->setQuestion(shown, question, QuestionCells::firstQuestion(question),
                            QuestionCells::firstOptions(question), mode);
    } else if (auto *matching = qobject_cast<B1CellForm *>(cell)) {
        matching->setKeyword(findText);
        // The matching cell gets the number as its label text.
        matching->setQuestion(paperType, QString::number(shown), shown, question,
                              mode == kSearchPage ? kMatchingSearchMode : 0);
    } else if (auto *single = qobject_cast<SingleQuestionCell *>(cell)) {
        single->setKeyword(findText);
        single->setQuestion(shown, question, mode);
    }
}

void ScrollAreaCellForm::addTalkExamQuestion(MainQuestion *question, int index, const QString &label,
                                             bool showAnswerNow)
{
    const int shown = index + 1;
    QWidget *cell = replaceCell(question, index);
    if (auto *choice = qobject_cast<QuestionCellForm *>(cell)) {
        choice->setTalkExamQuestion(paperType, label, shown, question, QuestionCells::firstQuestion(question),
                                    QuestionCells::firstOptions(question));
    } else if (auto *matching = qobject_cast<B1CellForm *>(cell)) {
        matching->setQuestion(paperType, label, shown, question, kMatchingExamMode);
    } else if (auto *single = qobject_cast<SingleQuestionCell *>(cell)) {
        single->setTalkExamQuestion(label, shown, question);
    }
    // After the hand-in every question shown again shows its answer.
    if (showAnswerNow || answerShown)
        showAnswer();
}

void ScrollAreaCellForm::addExamQuestion(MainQuestion *question, int index)
{
    const int shown = index + 1;
    QWidget *cell = replaceCell(question, index);
    if (auto *choice = qobject_cast<QuestionCellForm *>(cell)) {
        // A choice cell is told to show its answer before it is filled.
        if (answerShown)
            choice->showAnswer();
        choice->setExamQuestion(shown, shown, question, QuestionCells::firstQuestion(question),
                                QuestionCells::firstOptions(question));
    } else if (auto *matching = qobject_cast<B1CellForm *>(cell)) {
        matching->setQuestion(paperType, QString::number(shown), shown, question, kMatchingExamMode);
    } else if (auto *single = qobject_cast<SingleQuestionCell *>(cell)) {
        // Blank, yes/no and free-text cells are filled in practice mode here.
        single->setQuestion(shown, question, SingleQuestionCell::PracticeMode);
    }
}

void ScrollAreaCellForm::showAnswer()
{
    // Nothing in this file clears this flag, so every later talk-exam add and every later exam
    // choice cell show their answer too.
    answerShown = true;
    QWidget *cell = shownCell();
    if (auto *choice = qobject_cast<QuestionCellForm *>(cell))
        choice->showAnswer();
    else if (auto *matching = qobject_cast<B1CellForm *>(cell))
        matching->showAnswer();
    else if (auto *single = qobject_cast<SingleQuestionCell *>(cell))
        single->showAnswer();
}

int ScrollAreaCellForm::getAnswerState() const
{
    QWidget *cell = shownCell();
    if (auto *choice = qobject_cast<QuestionCellForm *>(cell))
        return choice->getAnswerState();
    if (auto *matching = qobject_cast<B1CellForm *>(cell))
        return matching->getAnswerState();
    if (auto *single = qobject_cast<SingleQuestionCell *>(cell))
        return single->getAnswerState();
    // 0 when no cell is shown or the cell is of no known class.
    return 0;
}

void ScrollAreaCellForm::clearCells()
{
    QuestionCells::removeAll(verticalLayout_add);
}

QWidget *ScrollAreaCellForm::shownCell() const
{
    QLayoutItem *item = verticalLayout_add->itemAt(0);
    return item ? item->widget() : nullptr;
}

QWidget *ScrollAreaCellForm::replaceCell(MainQuestion *question, int index)
{
    // The index is kept even when no cell follows.
    number = index;
    clearCells();

    QWidget *cell = nullptr;
    // A null group is treated as type code 0.
    switch (QuestionCells::kindOf(question ? question->queTypeId : 0)) {
    case QuestionCells::Choice: {
        auto *choice = makeCell<QuestionCellForm>(&QuestionCellForm::sendState);
        connect(choice, &QuestionCellForm::sendChangeError, this, &ScrollAreaCellForm::receiveChangeError);
        cell = choice;
        break;
    }
    case QuestionCells::Matching: {
        auto *matching = makeCell<B1CellForm>(&B1CellForm::sendB1State);
        connect(matching, &B1CellForm::sendChangeError, this, &ScrollAreaCellForm::receiveChangeError);
        cell = matching;
        break;
    }
    case QuestionCells::Blank:
        cell = makeCell<BLANKCellForm>(&BLANKCellForm::sendAnswerState);
        break;
    case QuestionCells::YesNo:
        cell = makeCell<YNCellForm>(&YNCellForm::sendAnswerState);
        break;
    case QuestionCells::FreeText:
        cell = makeCell<SIMPLE_CASE_EXPLAINECellForm>(&SIMPLE_CASE_EXPLAINECellForm::sendAnswerState);
        break;
    case QuestionCells::NoCell:
        // The previous cell is already cleared, so the area shows nothing.
        return nullptr;
    }
    verticalLayout_add->addWidget(cell);
    return cell;
}

template <typename Cell> Cell *ScrollAreaCellForm::makeCell(void (Cell::*stateSignal)(int, int, QString))
{
    // Made without a parent; adding it to the layout puts it inside the contents widget.
    auto *cell = new Cell(nullptr);
    connect(cell, stateSignal, this, &ScrollAreaCellForm::receiveScrollState);
    cell->setSkinColor(skinColor);
    return cell;
}

void ScrollAreaCellForm::receiveScrollState(int id, int state, QString useranswer)
{
    emit sendScrollState(id, state, useranswer);
}

void ScrollAreaCellForm::receiveChangeError(int, int queid, QString queText)
{
    // conType is 1 only when paperType is kPredictedPaper. The signal's first argument is not
    // used.
    QuestionCells::openErrorReport(this, skinColor, paperType == kPredictedPaper ? 1 : 0, queid, queText);
}
