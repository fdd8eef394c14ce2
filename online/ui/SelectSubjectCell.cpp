/*
 * Keeps one subject's row in step with its local state. setCellData stores the id, folder, name,
 * link and state and sets the main button's text and whether the delete button shows, and
 * resetToDownload puts both back to state 0. A main-button press reports the link or folder by
 * sendLocalSubject. A delete press asks through one reused ChoiceDialog, and only its OK resets
 * the row and emits the folder.
 */
#include "SelectSubjectCell.h"
#include "ui_SelectSubjectCell.h"

#include "core/PublicData.h"
#include "dialogs/ChoiceDialog.h"
#include "dialogs/WindowPlacement.h"
#include "widgets/TabStop.h"

namespace
{
// The room the name asks for: enough characters to tell one subject from another.
const int kNameRoomCharacters = 8;
const char kRowButtonStyle[] = "QPushButton{min-height:20px;max-width:60px;border-radius:5px;"
                               "background-color: rgb(%1);color: rgb(255, 255, 255);font: 75 10pt \"微软雅黑\";}"
                               "QPushButton:hover{ background-color: rgb(%2);color: rgb(255, 255, 255);}";
} // namespace

SelectSubjectCell::SelectSubjectCell(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SelectSubjectCell)
{
    ui->setupUi(this);
    ui->pushButton_deletesubject->setToolTip(QStringLiteral("删除科目"));
    // The form's style sheet gives the name its font.
    ui->label_text->ensurePolished();
    // The minimum width is the advance of eight copies of one character, so it grows with the font
    // size.
    ui->label_text->setMinimumWidth(
        ui->label_text->fontMetrics().horizontalAdvance(QString(kNameRoomCharacters, QChar(0x79D1))));
    // The form shows both buttons; a new row shows state 0 like every row it may become.
    resetToDownload();
}

SelectSubjectCell::~SelectSubjectCell()
{
    // The confirmation dialog has no parent, so the row deletes it itself; the pointer stays null
    // if it was never made.
    delete m_deleteDialog;
    delete ui;
}

void SelectSubjectCell::setSkinColor(const QString &color)
{
    // The colour is kept even when it is empty, so a delete dialog made later gets the same skin.
    m_skinColor = color;
    if (color.isEmpty())
        return;
    const QString style = QString::fromUtf8(kRowButtonStyle).arg(color, PublicData::getHoverColor(color));
    ui->pushButton_save->setStyleSheet(style);
    ui->pushButton_deletesubject->setStyleSheet(style);
}

void SelectSubjectCell::setCellData(int id, const QString &folder, const QString &name, const QString &link, int state)
{
    cellid = id;
    m_folder = folder;
    m_name = name;
    m_link = link;
    // The state is stored before the switch, so an out-of-range value such as 3 stays in
    // LocalStatus and later main-button presses emit nothing.
    LocalStatus = state;
    ui->label_text->setText(name);
    switch (state) {
    case NotInstalled:
        resetToDownload();
        break;
    case Installed:
        ui->pushButton_save->setText(QStringLiteral("学习"));
        ui->pushButton_save->setToolTip(QStringLiteral("学习科目"));
        ui->pushButton_deletesubject->show();
        break;
    case Current:
        ui->pushButton_save->setText(QStringLiteral("当前科目"));
        ui->pushButton_save->setToolTip(QStringLiteral("当前科目"));
        ui->pushButton_deletesubject->hide();
        break;
    default:
        break;
    }
}

void SelectSubjectCell::setSubjectText(const QString &text)
{
    ui->label_text->setText(text);
}

void SelectSubjectCell::setButtonText(const QString &text)
{
    ui->pushButton_save->setText(text);
}

void SelectSubjectCell::resetToDownload()
{
    ui->pushButton_deletesubject->hide();
    LocalStatus = NotInstalled;
    ui->pushButton_save->setToolTip(QStringLiteral("下载科目"));
    ui->pushButton_save->setText(QStringLiteral("下载"));
}

QList<QWidget *> SelectSubjectCell::tabStops() const
{
    QList<QWidget *> stops;
    for (QWidget *button :
         {static_cast<QWidget *>(ui->pushButton_save), static_cast<QWidget *>(ui->pushButton_deletesubject)}) {
        if (TabStop::takes(button, window()))
            stops << button;
    }
    return stops;
}

void SelectSubjectCell::on_pushButton_save_clicked()
{
    // A row in state 2, the current subject, emits nothing.
    if (LocalStatus == NotInstalled)
        emit sendLocalSubject(cellid, NotInstalled, m_link);
    else if (LocalStatus == Installed)
        emit sendLocalSubject(cellid, Installed, m_folder);
}

void SelectSubjectCell::on_pushButton_deletesubject_clicked()
{
    if (!m_deleteDialog) {
        m_deleteDialog = new ChoiceDialog;
        connect(m_deleteDialog, &ChoiceDialog::sendOk, this, &SelectSubjectCell::receiveChoiceDialogDeleteSubjectOk);
        // The subject's folder goes with everything learnt in it: a stray Enter must not delete it.
        m_deleteDialog->setCancelAsDefault();
    }
    // Message and skin are set on every press, so a colour changed after the dialog was made still
    // reaches it.
    m_deleteDialog->setMessage(QStringLiteral("您确定要删除该科目吗？"));
    m_deleteDialog->setSkinColor(m_skinColor);
    WindowPlacement::centreOn(m_deleteDialog, this);
    m_deleteDialog->show();
}

void SelectSubjectCell::receiveChoiceDialogDeleteSubjectOk()
{
    // The row shows state 0 before the signal goes out, so a receiver that reads localStatus()
    // already sees NotInstalled.
    resetToDownload();
    emit sendDeleteSubject(m_folder);
}
