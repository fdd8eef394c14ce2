/*
 * Lets the learner edit one note in a frameless modal dialog that deletes itself when closed. The
 * given text is stored so Esc can refuse to drop typed text. An event filter on the text box turns
 * Ctrl+Enter into a save. Saving resets m_stayOpen, emits the text, and closes unless a receiver
 * of sendSaveNote called stayOpen during that emit. showNear places the dialog up and to the left
 * of a global point and keeps it on screen.
 */
#include "NoteDialog.h"

#include "ui_NoteDialog.h"

#include "dialogs/FramelessDrag.h"
#include "dialogs/TranslucentLook.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "core/PublicData.h"

NoteDialog::NoteDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::NoteDialog)
{
    ui->setupUi(this);
    FramelessDrag::attach(this);
    TranslucentLook::applyTo(this);
    // Closing deletes the dialog, so openers keep no pointer they would have to delete.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    setModal(true);
    // The keyboard starts on the note, not on the close button that Space would press.
    ui->textEdit->setFocus();
    // Tab goes on to 保存 rather than into the note.
    ui->textEdit->setTabChangesFocus(true);
    // The filter catches Ctrl+Enter before the text box turns it into a new line.
    ui->textEdit->installEventFilter(this);
}

NoteDialog::~NoteDialog()
{
    delete ui;
}

void NoteDialog::setSkinColor(const QString &colour)
{
    skinColor = colour;
    ui->pushButton_save->setStyleSheet(
        QStringLiteral("QPushButton{border-image: none;border-radius:5px;font: 14pt \"微软雅黑\";"
                       "color: rgb(255, 255, 255);background-color: rgb(%1);}"
                       "QPushButton:hover{background-color: rgb(%2);}")
            .arg(colour, PublicData::getHoverColor(colour)));
}

void NoteDialog::setNoteText(const QString &text)
{
    ui->textEdit->setPlainText(text);
    // The given text is read back from the editor, so keyPressEvent compares it in the same form
    // that toPlainText returns.
    m_givenText = ui->textEdit->toPlainText();
}

bool NoteDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->textEdit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad flag is masked out so the keypad's Enter counts too. Any other modifier
        // besides Ctrl, such as Shift, does not save.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            on_pushButton_save_clicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void NoteDialog::keyPressEvent(QKeyEvent *event)
{
    // Once the text differs from what was given, Esc is swallowed and the dialog stays open.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        ui->textEdit->toPlainText() != m_givenText) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void NoteDialog::showNear(const QPoint &globalPoint)
{
    // width() and height() are read after show().
    show();
    // With the point at (800, 600) and a 300×200 dialog, the corner goes to (500, 390).
    QPoint topLeft(globalPoint.x() - width(), globalPoint.y() - height() - 10);
    QScreen *screen = QGuiApplication::screenAt(globalPoint);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // Near a screen edge the pointer-relative place would put the editor off screen.
        const QRect area = screen->availableGeometry();
        // qMax keeps the upper bound from falling below the lower one, so a dialog wider than the
        // area sticks to its left edge. In an area from 0 to 1919, a width of 300 caps x at 1620.
        topLeft.setX(qBound(area.left(), topLeft.x(), qMax(area.left(), area.right() + 1 - width())));
        topLeft.setY(qBound(area.top(), topLeft.y(), qMax(area.top(), area.bottom() + 1 - height())));
    }
    move(topLeft);
}

void NoteDialog::on_pushButton_save_clicked()
{
    // The flag is reset before the emit, so only a stayOpen call made during this save keeps the
    // dialog open.
    m_stayOpen = false;
    emit sendSaveNote(ui->textEdit->toPlainText());
    if (!m_stayOpen)
        close();
}

void NoteDialog::stayOpen()
{
    m_stayOpen = true;
}

void NoteDialog::on_pushButton_exit_clicked()
{
    close();
}
