/*
 * Lays out six colour swatches, each painted with the main colour of the skin it stands for. A
 * click on a swatch becomes sendSkinDialogColor with that skin's name and colours. Presses and
 * moves of the mouse go to FramelessDrag, which moves the panel, and the pointer leaving the panel
 * closes it.
 */
#include "SkinDialog.h"
#include "ui_SkinDialog.h"

#include <QPushButton>

#include "core/PublicData.h"
#include "dialogs/TranslucentLook.h"

namespace
{
const char kBlue[] = "blue";
const char kGreen[] = "green";
const char kPink[] = "pink";
const char kBack[] = "back";
const char kSkin5[] = "skin_5";
const char kSkin6[] = "skin_6";
} // namespace

SkinDialog::SkinDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SkinDialog)
{
    ui->setupUi(this);
    TranslucentLook::applyTo(this);
    // No window type: a frameless child over its parent.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Each button is paired with the same skin name its click slot passes to choose, so a swatch
    // shows the colour its click sends.
    const QList<QPair<QPushButton *, const char *>> swatches = {{ui->pushButton_1, kBlue},  {ui->pushButton_2, kGreen},
                                                                {ui->pushButton_3, kPink},  {ui->pushButton_4, kBack},
                                                                {ui->pushButton_5, kSkin5}, {ui->pushButton_6, kSkin6}};
    const PublicData *shared = PublicData::getPublicData();
    for (const auto &swatch : swatches) {
        const SkinColors *skin = shared->skinFor(QString::fromLatin1(swatch.second));
        swatch.first->setStyleSheet(QStringLiteral("QPushButton{border:0px;border-image: none;background-color: "
                                                   "rgb(%1);}QPushButton:hover{border:1px solid  rgb(255, 85, 127);}")
                                        .arg(skin->mainColor));
    }
}

SkinDialog::~SkinDialog() = default;

// The colours are looked up again at click time, so the signal carries the skin map's current main
// and light colours for that name.
void SkinDialog::choose(const QString &skinName)
{
    const SkinColors *skin = PublicData::getPublicData()->skinFor(skinName);
    emit sendSkinDialogColor(skinName, skin->mainColor, skin->lightColor);
}

void SkinDialog::on_pushButton_1_clicked()
{
    choose(QString::fromLatin1(kBlue));
}

void SkinDialog::on_pushButton_2_clicked()
{
    choose(QString::fromLatin1(kGreen));
}

void SkinDialog::on_pushButton_3_clicked()
{
    choose(QString::fromLatin1(kPink));
}

void SkinDialog::on_pushButton_4_clicked()
{
    choose(QString::fromLatin1(kBack));
}

void SkinDialog::on_pushButton_5_clicked()
{
    choose(QString::fromLatin1(kSkin5));
}

void SkinDialog::on_pushButton_6_clicked()
{
    choose(QString::fromLatin1(kSkin6));
}

// Dragging is left to FramelessDrag, which is given the dialog to move on press and on move.
void SkinDialog::mousePressEvent(QMouseEvent *event)
{
    m_drag.press(this, event);
}

void SkinDialog::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
}

void SkinDialog::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag.release(event);
}

// Leaving the panel dismisses it without sending any choice.
void SkinDialog::leaveEvent(QEvent *event)
{
    QDialog::leaveEvent(event);
    close();
}
