/*
 * Builds the page for one kind of paper from its Kind record and runs it. The three navigation
 * buttons switch between the home, papers and reports sections. The papers section fills its list
 * from the kind's category table, and a row's request opens an exam window. The constructor sets
 * the texts only; the first initNavigation or setSkinColor builds the buttons and clicks the first
 * one, and receiveButtonSlot then selects home. loadPapers rebuilds the rows from scratch each
 * time and sets listBuilt and readFailed, which tell the next initData or papers click whether to
 * read again.
 */
#include "YaTiMiJuanPage.h"

#include "ui_YaTiMiJuanPage.h"

#include <QTextCharFormat>
#include <QTextCursor>

#include "core/PublicData.h"
#include "core/QuestionRecords.h"
#include "db/SqliteClass.h"
#include "dialogs/MyMessageBox.h"
#include "dialogs/WindowPlacement.h"
#include "exam/NewTalkExamForm.h"
#include "exam/YaTiCell.h"
#include "widgets/ListReadFailure.h"
#include "widgets/PushButton.h"

namespace
{
// All three buttons share one mask, while kButtonIcons is indexed by button id, so its order must
// follow pushButton_1 to pushButton_3: home, papers, reports.
const char kButtonMask[] = ":/QuestionsUI/images/QuestionsUI/ButtonMask";
const char *const kButtonIcons[] = {":/QuestionsUI/images/QuestionsUI/homepage",
                                    ":/QuestionsUI/images/QuestionsUI/allquestion",
                                    ":/QuestionsUI/images/QuestionsUI/allreport"};
// Indent of the description's first line, in spaces.
constexpr int kDescriptionIndent = 6;
} // namespace

// Kind is copied into a const member and cannot change afterwards; button images and the first
// selection wait for initNavigation.
YaTiMiJuanPage::YaTiMiJuanPage(const Kind &kind, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::YaTiMiJuanPage)
    , kind(kind)
{
    ui->setupUi(this);
    setObjectName(kind.objectName);
    // A Kind with fewer than three button texts leaves the remaining buttons blank, because
    // value(i) gives an empty string past the end.
    const QList<PushButton *> buttons = {ui->pushButton_1, ui->pushButton_2, ui->pushButton_3};
    for (int i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setText(kind.buttonTexts.value(i));
    // The heading is HTML-escaped before it goes into the rich-text label, so any markup
    // characters in it show as plain text.
    ui->label_new_5->setText(
        QStringLiteral(
            "<html><head/><body><p><span style=\" font-size:14pt; font-weight:600;\">%1</span></p></body></html>")
            .arg(kind.heading.toHtmlEscaped()));
    showDescription();
    const PublicData *shared = PublicData::getPublicData();
    ui->label_Contactus->setText(shared->contactText);
    ui->label_title->setText(shared->subjectName);
    // Leaving the report list goes through receiveReturn, which clicks the home button.
    connect(ui->widget_yatireport, &LearnReportWidget::sendReturn, this, &YaTiMiJuanPage::receiveReturn);
    ui->stackedWidget_YaTi->setCurrentIndex(0);
}

YaTiMiJuanPage::~YaTiMiJuanPage()
{
    // The page owns the SqliteData records; rows are given copies of their id and name, so
    // deleting the records here leaves no row pointing at them.
    qDeleteAll(papers);
}

// Called once, from the constructor, to write the kind's description in 12-point type, with its
// first line indented by kDescriptionIndent spaces.
void YaTiMiJuanPage::showDescription()
{
    QTextCharFormat format;
    format.setFontFamily(QStringLiteral("微软雅黑"));
    format.setFontPointSize(12);
    QTextCursor cursor(ui->textEdit->document());
    cursor.insertText(QString(kDescriptionIndent, QLatin1Char(' ')) + kind.description, format);
    if (kind.emptyParagraphAfterDescription)
        cursor.insertBlock();
}

void YaTiMiJuanPage::initNavigation(const QString &colour)
{
    // Because of this guard only the first call builds anything, and setSkinColor relies on that
    // when it builds the buttons on its first call.
    if (!navButtons.isEmpty())
        return;
    const QList<PushButton *> buttons = {ui->pushButton_1, ui->pushButton_2, ui->pushButton_3};
    for (int id = 0; id < buttons.size(); ++id) {
        PushButton *button = buttons.at(id);
        button->setImages(QLatin1String(kButtonMask), QLatin1String(kButtonIcons[id]), colour);
        button->setId(id);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &PushButton::clicked, this, &YaTiMiJuanPage::receiveButtonSlot);
        navButtons << button;
    }
    // The click reaches receiveButtonSlot while currentButtonId is still -1, so it always selects
    // the home section.
    ui->pushButton_1->click();
}

void YaTiMiJuanPage::setSkinColor(const QString &colour)
{
    // The colour is kept so that rows made later by loadPapers, the exam windows and the message
    // box get it too.
    skinColor = colour;
    if (navButtons.isEmpty()) {
        initNavigation(colour);
    } else {
        for (int i = 0; i < navButtons.size(); ++i) {
            navButtons.at(i)->setColor(colour);
            // After recolouring, each button's state is set again so that the current section
            // stays marked.
            navButtons.at(i)->setState(i == currentButtonId ? PushButton::Selected : PushButton::Normal);
        }
    }
    ui->widget_5->setStyleSheet(
        QStringLiteral("background-color: rgb(%1);").arg(PublicData::getPublicData()->skinLightColor));
    ui->widget_yatireport->setSkinColor(colour);
    for (int i = 0; i < ui->verticalLayout_cell->count(); ++i) {
        // qobject_cast yields null for layout items that are not rows, and those are skipped.
        if (auto *cell = qobject_cast<YaTiCell *>(ui->verticalLayout_cell->itemAt(i)->widget()))
            cell->setSkinColor(colour);
    }
}

void YaTiMiJuanPage::initData()
{
    // listBuilt becomes true only once a row is added, so after an empty or failed read the next
    // call reads again.
    if (!listBuilt)
        loadPapers();
}

void YaTiMiJuanPage::loadPapers()
{
    // The rows always show the records read last, so a second read never doubles them.
    while (QLayoutItem *item = ui->verticalLayout_cell->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Reset before the read so that a read with no papers, or a failed one, leaves the list marked
    // as unbuilt.
    listBuilt = false;
    qDeleteAll(papers);
    papers.clear();
    // An unread list says why instead of passing for one without papers, and is read again
    // when the papers are opened next.
    readFailed = !ListReadFailure::afterRead(
        ui->scrollArea, SqliteClass::instance()->getCategoriesOfTable(papers, 0, 0, kind.categoryTable) == 0);
    if (readFailed) {
        // Records read before a failure are dropped, so papers never holds a partial list.
        qDeleteAll(papers);
        papers.clear();
        return;
    }
    for (int i = 0; i < papers.size(); ++i) {
        const SqliteData *paper = papers.at(i);
        auto *cell = new YaTiCell;
        // Before the first setSkinColor the colour is empty, and new rows keep the look of their
        // form.
        if (!skinColor.isEmpty())
            cell->setSkinColor(skinColor);
        connect(cell, &YaTiCell::sendYaTiCell, this, &YaTiMiJuanPage::receiveCellState);
        // The row index is the paper's position in papers; value1 gives the category id (0 if it
        // is not a number) and value2 the shown name.
        cell->setData(i, paper->value1.toInt(), paper->value2);
        ui->verticalLayout_cell->addWidget(cell);
        listBuilt = true;
    }
}

void YaTiMiJuanPage::receiveButtonSlot()
{
    auto *button = qobject_cast<PushButton *>(sender());
    // Ignores any sender other than the three registered buttons, including a direct call where
    // sender() is null.
    if (!button || !navButtons.contains(button))
        return;
    const int id = button->getId();
    // A second click on the selected section neither reloads nor switches, unless its papers
    // were not read: the words in their place send the learner to this button.
    if (id == currentButtonId) {
        if (id == PapersSection && readFailed)
            loadPapers();
        return;
    }
    // The range check covers the first click, when currentButtonId is -1 and there is no earlier
    // button to unmark.
    if (currentButtonId >= 0 && currentButtonId < navButtons.size())
        navButtons.at(currentButtonId)->setState(PushButton::Normal);
    button->setState(PushButton::Selected);
    currentButtonId = id;
    switch (id) {
    case HomeSection:
        ui->stackedWidget_YaTi->setCurrentIndex(0);
        ui->stackedWidget->setCurrentIndex(0);
        break;
    case PapersSection:
        // Example: YaTiWidget sets papersButtonReadsList, so its first papers click reads the
        // table; a kind without that flag reads here only after a failed read.
        if (kind.papersButtonReadsList || readFailed)
            initData();
        ui->stackedWidget_YaTi->setCurrentIndex(0);
        ui->stackedWidget->setCurrentIndex(1);
        break;
    case ReportsSection:
        // The report widget learns the kind's paper type before its page is shown.
        ui->widget_yatireport->setReportType(kind.paperType);
        ui->stackedWidget_YaTi->setCurrentIndex(1);
        break;
    default:
        break;
    }
}

void YaTiMiJuanPage::receiveReturn(int type)
{
    Q_UNUSED(type)
    ui->pushButton_1->click();
}

void YaTiMiJuanPage::receiveCellState(int id, int cateid)
{
    Q_UNUSED(id)
    if (SqliteClass::instance()->isExamWindowOpen()) {
        showMessage(QStringLiteral("不能同时打开两个考试窗口."));
        return;
    }
    // The window marks itself as the open exam window and deletes itself when it closes.
    auto *examForm = new NewTalkExamForm;
    // The window is placed and shown first, then given the skin, and then the kind's
    // member-function pointer sets up the exam with the kind's paper type.
    WindowPlacement::centreOn(examForm, this);
    examForm->show();
    examForm->setSkinColor(skinColor);
    (examForm->*kind.setUpExam)(cateid, kind.paperType);
}

void YaTiMiJuanPage::showMessage(const QString &text)
{
    // The message box is made on first use and reused after that; every call applies the current
    // skin again and centres the box on the page.
    if (!messageBox)
        messageBox.reset(new MyMessageBox);
    messageBox->setSkinColor(skinColor);
    messageBox->setMessage(text);
    WindowPlacement::centreOn(messageBox.data(), this);
    messageBox->show();
}
