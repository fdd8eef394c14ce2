/*
 * Builds the number button in code, without a generated form, and turns a state into a background
 * colour through stateColor. The slot connected by name passes on each click with the stored id
 * and the number that setNumber kept, which is the same text the button shows.
 */
#include "LabelForm.h"

#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace
{
QString stateColor(int state)
{
    switch (state) {
    case 0:
        return QStringLiteral("224,224,224,255");
    case 1:
        return QStringLiteral("255,96,0,255");
    case 2:
        return QStringLiteral("41,157,216,255");
    default:
        return QString();
    }
}
} // namespace

LabelForm::LabelForm(QWidget *parent)
    : QWidget(parent)
    , pushButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("LabelForm"));
    resize(45, 27);
    setWindowTitle(QStringLiteral("Form"));

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    pushButton->setObjectName(QStringLiteral("pushButton"));
    pushButton->setMinimumSize(40, 27);
    pushButton->setText(QStringLiteral("1"));
    pushButton->setStyleSheet(QStringLiteral("\nfont: 75 11pt \"微软雅黑\";"));
    verticalLayout->addWidget(pushButton);

    // Links on_pushButton_clicked to the button's clicked signal, which works only because the
    // button was given the object name "pushButton" above.
    QMetaObject::connectSlotsByName(this);
}

void LabelForm::setId(int id)
{
    this->id = id;
}

void LabelForm::setNumber(const QString &number)
{
    this->number = number;
    if (number.contains(QLatin1Char('.'))) {
        const QStringList pieces = number.split(QLatin1Char('.'));
        // Only the text after the first dot is read, and toInt gives 0 for text that is not a
        // number. So "7.03" gives 3 and shows "7.3", "7.10" gives 10 and stays as given, and
        // "7.ab" or "7." becomes "7.0".
        const int subIndex = pieces.at(1).toInt();
        if (subIndex <= 9)
            this->number = QStringLiteral("%1.%2").arg(pieces.at(0), QString::number(subIndex));
    }
    pushButton->setText(this->number);
}

void LabelForm::setState(int state)
{
    pushButton->setStyleSheet(
        QStringLiteral("border:1px solid rgb(131,131,131,255);font: 75 11pt \"微软雅黑\";background-color:rgb(%1);")
            .arg(stateColor(state)));
    this->state = state;
}

int LabelForm::getState() const
{
    return state;
}

QString LabelForm::getText() const
{
    return pushButton->text();
}

void LabelForm::click()
{
    pushButton->click();
}

void LabelForm::on_pushButton_clicked(bool)
{
    // Before setNumber is called, number is empty while the button still shows "1".
    emit sendClecked(id, number);
}
