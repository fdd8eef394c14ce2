/*
 * Builds one option row of a choice question in code: a right/wrong picture label, a selection
 * picture and a word-wrapped text label. Clicks on the picture or the text are forwarded as
 * sendclick with the stored row. The choice cell sets the kind, the selection and the mark, and
 * only stored values change here until the pictures are set. setOptionText turns the option text
 * into HTML through the database class and returns a picture height from it.
 */
#include "QuestionAnswerCellForm.h"

#include <QHBoxLayout>
#include <QLabel>

#include "db/SqliteClass.h"
#include "widgets/AnswerCell_QLabel.h"

namespace
{
// "image" draws the picture at its own size, while "border-image" stretches it over the label.
const QString kImage = QStringLiteral("image: url(:/QuestionCell/images/QuestionCell/%1);");
const QString kBorderImage = QStringLiteral("border-image: url(:/QuestionCell/images/QuestionCell/%1);");
} // namespace

QuestionAnswerCellForm::QuestionAnswerCellForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QuestionAnswerCellForm"));
    resize(655, 48);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Form"));
    setStyleSheet(
        QStringLiteral("QWidget{\nborder:0px;\n    background: none;\n\n}\nQLabel{\n\t    background: none;\n}"));

    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(6);
    const QMargins margins = horizontalLayout->contentsMargins();
    // The layout's own left margin is kept and the other three are zeroed, so the row sits flush
    // with the cell.
    horizontalLayout->setContentsMargins(margins.left(), 0, 0, 0);

    label_right = new QLabel(this);
    label_right->setObjectName(QStringLiteral("label_right"));
    label_right->setFixedSize(22, 22);

    label_icon = new AnswerCell_QLabel(this);
    label_icon->setObjectName(QStringLiteral("label_icon"));
    label_icon->setMaximumWidth(16);
    label_icon->setStyleSheet(kImage.arg(QStringLiteral("checkbox.png")));

    label_text = new AnswerCell_QLabel(this);
    label_text->setObjectName(QStringLiteral("label_text"));
    label_text->setWordWrap(true);
    label_text->setText(QStringLiteral("TextLabel"));

    horizontalLayout->addWidget(label_right);
    horizontalLayout->addWidget(label_icon);
    horizontalLayout->addWidget(label_text);

    // Both labels report clicks the same way, so the whole option row acts as one target.
    connect(label_icon, &AnswerCell_QLabel::sendclick, this, &QuestionAnswerCellForm::receiveclick);
    connect(label_text, &AnswerCell_QLabel::sendclick, this, &QuestionAnswerCellForm::receiveclick);
}

void QuestionAnswerCellForm::setSelected(int state)
{
    // Any value is stored, but only 0 and 1 change the picture; other values leave the picture as
    // it was.
    selected = state;
    if (state != 0 && state != 1)
        return;
    // Kind 0 uses radio pictures and kind 1 check-box pictures.
    if (choiceKind == 0)
        label_icon->setStyleSheet(kImage.arg(state ? QStringLiteral("radioon.png") : QStringLiteral("radiooff.png")));
    else if (choiceKind == 1)
        label_icon->setStyleSheet(
            kImage.arg(state ? QStringLiteral("checkboxon.png") : QStringLiteral("checkbox.png")));
    else
        label_icon->setStyleSheet(QString()); // kinds without selection show no picture at all
}

void QuestionAnswerCellForm::setMark(int newMark, bool show)
{
    // With show false a mark of 1 or 2 is stored while the picture stays as it was.
    if (newMark == 1 || newMark == 2) {
        if (show)
            label_right->setStyleSheet(
                kBorderImage.arg(newMark == 1 ? QStringLiteral("right.png") : QStringLiteral("error.png")));
    } else {
        label_right->setStyleSheet(QStringLiteral("border-image: url();"));
    }
    mark = newMark;
}

int QuestionAnswerCellForm::setOptionText(const QString &text)
{
    SqliteClass *db = SqliteClass::instance();
    label_text->setText(db->toOptionHtml(text));
    // The height is read after the conversion, so it belongs to this option's text.
    return db->getImageHeight();
}

void QuestionAnswerCellForm::receiveclick()
{
    emit sendclick(row);
}
