/*
 * Offers three font sizes in a frameless, always-on-top pop-up. Each button carries its size as
 * text in a property, and the shared slot reads it from the sender, closes the pop-up and emits
 * the size.
 */
#include "FontBk.h"

#include "dialogs/TranslucentLook.h"
#include "ui_FontBk.h"

namespace
{
// The property that holds a button's size in points.
const char kSizeProperty[] = "fontSize";
} // namespace

FontBk::FontBk(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::FontBk)
{
    ui->setupUi(this);
    TranslucentLook::applyTo(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    ui->pushButton_1->setProperty(kSizeProperty, QStringLiteral("14"));
    ui->pushButton_2->setProperty(kSizeProperty, QStringLiteral("12"));
    ui->pushButton_3->setProperty(kSizeProperty, QStringLiteral("10"));
    for (QPushButton *button : {ui->pushButton_1, ui->pushButton_2, ui->pushButton_3})
        connect(button, &QPushButton::clicked, this, &FontBk::receiveButtonSLot);
}

FontBk::~FontBk()
{
    delete ui;
}

void FontBk::receiveButtonSLot()
{
    const QObject *button = sender();
    if (!button)
        return;
    const QString size = button->property(kSizeProperty).toString();
    // The pop-up closes before the size is emitted.
    close();
    emit sendFontData(size);
}

void FontBk::leaveEvent(QEvent *event)
{
    // Moving the pointer out closes the pop-up without a pick.
    close();
    QWidget::leaveEvent(event);
}
