/*
 * Shows one question-list row: the state, favourite and note icons as label style sheets, and a
 * title. The full title is kept so that each resize can cut it again to the label's current width.
 */
#include "MarkForm.h"

#include "ui_MarkForm.h"

#include "core/PublicData.h"

MarkForm::MarkForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MarkForm)
{
    ui->setupUi(this);
}

MarkForm::~MarkForm()
{
    delete ui;
}

void MarkForm::setMark(bool favourite)
{
    // Without a favourite the image is removed rather than left in place.
    ui->label_ismark->setStyleSheet(
        favourite ? QStringLiteral("border-image: url(:/quillbarrow/images/quillbarrow/favorite_icon.png);")
                  : QStringLiteral("border-image: none;"));
}

void MarkForm::setNote(bool hasNote)
{
    ui->label_isnote->setStyleSheet(
        hasNote ? QStringLiteral("border-image: url(:/quillbarrow/images/quillbarrow/write_icon.png);")
                : QStringLiteral("border-image:none;"));
}

void MarkForm::setQuestionState(int value)
{
    // Only 1 and 2 change the icon. Any other value sets state to 0 and leaves the icon as it was.
    if (value == 1) {
        ui->label_questionstate->setStyleSheet(
            QStringLiteral("border-image: url(:/quillbarrow/images/quillbarrow/right_icon.png);"));
        state = 1;
    } else if (value == 2) {
        ui->label_questionstate->setStyleSheet(
            QStringLiteral("border-image: url(:/quillbarrow/images/quillbarrow/wrong_icon.png);"));
        state = 2;
    } else {
        state = 0;
    }
}

void MarkForm::setTitle(const QString &text)
{
    // The whole text is kept so that a later resize can cut it again from the start.
    title = text;
    ui->label_title->setToolTip(text);
    showTitle();
}

void MarkForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The base handler runs first, so the label has its new width when the title is cut.
    showTitle();
}

void MarkForm::showTitle()
{
    // The layout has already given the label its width for this size.
    QLabel *label = ui->label_title;
    // Polishing first applies any style-sheet font before the text is measured with it.
    label->ensurePolished();
    label->setText(PublicData::getElidedText(label->font(), title, label->contentsRect().width()));
}
