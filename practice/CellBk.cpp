/*
 * Builds the swatch pop-up. Each of the eight buttons carries its own position as a property. One
 * shared slot looks that position up in the swatch table on a click, sends the picture name and
 * colour, and closes the pop-up. Leaving the pop-up also closes it.
 */
#include "CellBk.h"

#include "dialogs/TranslucentLook.h"
#include "ui_CellBk.h"

namespace
{
// Picture name and colour of each swatch button, in button order. The colours are
// what the answering area gets, whatever the pictures show.
struct Swatch
{
    const char *picture;
    const char *colour;
};
const Swatch kSwatches[] = {
    {"bg1.png", "243,243,243,255"}, {"bg2.png", "229,233,243,255"}, {"bg3.png", "227,225,218,255"},
    {"bg4.png", "243,247,243,255"}, {"bg5.png", "239,227,241,255"}, {"bg6.png", "255,255,255,255"},
    {"bg7.png", "241,233,217,255"}, {"bg8.png", "48,48,48,255"},
};
const char kSwatchProperty[] = "swatch";
} // namespace

CellBk::CellBk(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CellBk)
{
    ui->setupUi(this);
    TranslucentLook::applyTo(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    // The button order must match kSwatches, because the i-th button sends the i-th entry.
    const QList<QPushButton *> buttons = {ui->pushButton,   ui->pushButton_2, ui->pushButton_3, ui->pushButton_4,
                                          ui->pushButton_5, ui->pushButton_6, ui->pushButton_7, ui->pushButton_8};
    for (int i = 0; i < buttons.size(); ++i) {
        buttons.at(i)->setProperty(kSwatchProperty, i);
        connect(buttons.at(i), &QPushButton::clicked, this, &CellBk::receiveBkButtonSLot);
    }
}

CellBk::~CellBk()
{
    delete ui;
}

void CellBk::receiveBkButtonSLot()
{
    const QObject *button = sender();
    // sender() is null when the slot is called directly rather than through a signal, and nothing
    // is sent then.
    if (!button)
        return;
    // The index set in the constructor selects the entry, so the last button, index 7, sends the
    // eighth swatch.
    const Swatch &swatch = kSwatches[button->property(kSwatchProperty).toInt()];
    emit sendBkData(QString::fromLatin1(swatch.picture), QString::fromLatin1(swatch.colour));
    close();
}

void CellBk::leaveEvent(QEvent *event)
{
    close();
    QWidget::leaveEvent(event);
}
