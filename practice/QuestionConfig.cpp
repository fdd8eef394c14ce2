/*
 * Lets the learner pick the question cells' background swatch, font size, answer hint and
 * questions per page. setConfig puts the given values into the buttons and the field. The font and
 * swatch pickers are made on the first click, without a parent, and answer through
 * receiveCellFontData and receiveCellData, which write Config.ini at once and redraw the buttons.
 * Confirming writes the count and sends the held swatch, colour and font with the field's count
 * and the hint switch.
 */
#include "QuestionConfig.h"

#include "ui_QuestionConfig.h"

#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "dialogs/FramelessDrag.h"
#include "dialogs/TranslucentLook.h"
#include "practice/CellBk.h"
#include "practice/FontBk.h"

namespace
{
// The answer hint is stored as "2" for on and "1" for off.
const QString kHintOn = QStringLiteral("2");
const QString kHintOff = QStringLiteral("1");
} // namespace

QuestionConfig::QuestionConfig(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::QuestionConfig)
{
    ui->setupUi(this);
    FramelessDrag::attach(this);
    TranslucentLook::applyTo(this);
    setWindowFlags(Qt::FramelessWindowHint);
}

QuestionConfig::~QuestionConfig()
{
    // The pickers have no parent, so they are deleted here; one that was never opened is still
    // null.
    delete fontBk;
    delete cellBk;
    delete ui;
}

void QuestionConfig::setConfig(const QString &bkname, const QString &bkcolor, const QString &fontsize, int count,
                               bool ischecked)
{
    questionBackground = bkname;
    questionColor = bkcolor;
    ui->pushButton_bk->setStyleSheet(
        QStringLiteral("QPushButton{border-image: url(:/QuestionCell/images/QuestionCell/%1);}").arg(bkname));
    ui->toolButton->setChecked(ischecked);
    showSwitch(ischecked);
    ui->lineEdit->setText(QString::number(count == 0 ? 1 : count));
    // Goes through the font slot so that the font button's label and look follow the size.
    receiveCellFontData(fontsize);
}

void QuestionConfig::receiveCellFontData(QString font)
{
    questionFont = font;
    PublicData::writeConfig(PublicIniData::instance()->questionCellQuestionfont, font);
    const int size = font.toInt();
    // Size to label: 10 or less is small, 12 medium, 14 or more large. 11 or 13 keep the previous
    // label, and a text that is not a number gives 0 and reads small.
    if (size <= 10)
        ui->pushButton_font->setText(QStringLiteral("小"));
    else if (size == 12)
        ui->pushButton_font->setText(QStringLiteral("中"));
    else if (size >= 14)
        ui->pushButton_font->setText(QStringLiteral("大"));
    ui->pushButton_font->setStyleSheet(
        QStringLiteral("border-image:none;border:0px;font: %1pt \"微软雅黑\";color: rgb(90, 90, 90);").arg(font));
}

void QuestionConfig::receiveCellData(QString bkname, QString bk)
{
    questionBackground = bkname;
    questionColor = bk;
    const PublicIniData *keys = PublicIniData::instance();
    PublicData::writeConfig(keys->questionCellQuestioncolor, bk);
    PublicData::writeConfig(keys->questionCellQuestionbutton, bkname);
    // Redraws the swatch button from the new name and keeps the count in the field and the hint
    // switch as they are; it also writes the current font size again.
    setConfig(bkname, bk, questionFont, ui->lineEdit->text().toInt(), ui->toolButton->isChecked());
}

void QuestionConfig::on_pushButton_exit_clicked()
{
    close();
}

void QuestionConfig::on_toolButton_clicked(bool checked)
{
    showSwitch(checked);
    PublicData::writeConfig(PublicIniData::instance()->questionCellIsChecked, checked ? kHintOn : kHintOff);
}

void QuestionConfig::on_pushButton_font_clicked()
{
    // Each picker is made and connected once and then reused, so repeated clicks add no second
    // connection.
    if (!fontBk) {
        fontBk = new FontBk(nullptr);
        connect(fontBk, &FontBk::sendFontData, this, &QuestionConfig::receiveCellFontData);
    }
    showBelow(fontBk, ui->pushButton_font);
}

void QuestionConfig::on_pushButton_bk_clicked()
{
    if (!cellBk) {
        cellBk = new CellBk(nullptr);
        connect(cellBk, &CellBk::sendBkData, this, &QuestionConfig::receiveCellData);
    }
    showBelow(cellBk, ui->pushButton_bk);
}

void QuestionConfig::on_pushButton_saveConfig_clicked()
{
    // The field's text is written as typed, while the signal carries its integer value.
    PublicData::writeConfig(PublicIniData::instance()->questionCellQuestionCellCount, ui->lineEdit->text());
    emit sendQuestionConfig(questionBackground, questionColor, questionFont, ui->lineEdit->text().toInt(),
                            ui->toolButton->isChecked());
    close();
}

void QuestionConfig::showSwitch(bool on)
{
    ui->toolButton->setStyleSheet(QStringLiteral("border-image: url(:/QuestionCell/images/QuestionCell/%1);")
                                      .arg(on ? QStringLiteral("btncheckon.png") : QStringLiteral("btncheckoff.png")));
}

void QuestionConfig::showBelow(QWidget *picker, const QWidget *button)
{
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    picker->show();
    picker->move(corner.x() + button->width() / 2 - 165, corner.y() + button->height() - 5);
}
