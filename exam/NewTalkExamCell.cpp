/*
 * Lays out one part's number buttons in a grid of five columns, filling each row from left to
 * right. Each button is wired to receiveLabelForm, which puts this section's id in front of the
 * button's own id and number. setNumber must come before each addLabelForm, because the button
 * takes the number when it is made. Buttons are kept in the order they were added, and that order
 * is what the indexes of clickLabel, setLabelState and the first/last lookups count in.
 */
#include "NewTalkExamCell.h"

#include "ui_NewTalkExamCell.h"

#include "LabelForm.h"

NewTalkExamCell::NewTalkExamCell(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::NewTalkExamCell)
{
    ui->setupUi(this);
    // Every column as wide as the others, so a part of two questions has buttons as
    // narrow as one of twenty and the card's columns line up from part to part.
    for (int column = 0; column < columns; ++column)
        ui->gridLayout->setColumnStretch(column, 1);
}

NewTalkExamCell::~NewTalkExamCell() = default;

void NewTalkExamCell::setTitle(const QString &title)
{
    ui->label_title->setText(title);
}

void NewTalkExamCell::setId(int id)
{
    this->id = id;
}

void NewTalkExamCell::setNumber(const QString &number)
{
    this->number = number;
}

void NewTalkExamCell::addLabelForm(int id)
{
    // The position comes from the number of items already in the grid. With n buttons placed, the
    // next goes to row n/5, column n%5; for example the seventh button (n = 6) lands in row 1,
    // column 1.
    const int placed = ui->gridLayout->count();
    auto *label = new LabelForm(ui->widget_2);
    connect(label, &LabelForm::sendClecked, this, &NewTalkExamCell::receiveLabelForm);
    label->setId(id);
    label->setNumber(number);
    ui->gridLayout->addWidget(label, placed / columns, placed % columns);
    labels.append(label);
    // Applying state 0 gives the new button the bordered, grey styled look instead of the plain
    // style its constructor set.
    label->setState(0);
}

int NewTalkExamCell::getCount() const
{
    return labels.size();
}

void NewTalkExamCell::clickLabel(int index)
{
    if (LabelForm *label = labelAt(index))
        label->click();
}

void NewTalkExamCell::setLabelState(int index, int state)
{
    if (LabelForm *label = labelAt(index))
        label->setState(state);
}

QString NewTalkExamCell::getFirstNumber() const
{
    return labels.isEmpty() ? QString() : labels.first()->getText();
}

QString NewTalkExamCell::getLastNumber() const
{
    return labels.isEmpty() ? QString() : labels.last()->getText();
}

QStringList NewTalkExamCell::getUnansweredNumbers() const
{
    QStringList unanswered;
    for (const LabelForm *label : labels) {
        if (label->getState() == 0)
            unanswered.append(label->getText());
    }
    return unanswered;
}

void NewTalkExamCell::receiveLabelForm(int id, const QString &number)
{
    emit sendNewTalkExam(this->id, id, number);
}

void NewTalkExamCell::on_toolButton_clicked(bool checked)
{
    // A checked toggle hides the button area and shows the up arrow; unchecking it brings the area
    // back with the down arrow.
    ui->widget_2->setVisible(!checked);
    ui->toolButton->setIcon(QIcon(checked ? QStringLiteral(":/machine/images/machine/arrow_up.png")
                                          : QStringLiteral(":/machine/images/machine/arrow_down.png")));
}

LabelForm *NewTalkExamCell::labelAt(int index) const
{
    return index >= 0 && index < labels.size() ? labels.at(index) : nullptr;
}
