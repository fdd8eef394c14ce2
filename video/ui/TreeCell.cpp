/*
 * Shows one playlist file as a row widget. setFileInfo fills in its cut name and its missing-file
 * mark, enter and leave switch between the hover and normal style sheets, and the delete button
 * reports the tree item the row was given.
 */
#include "TreeCell.h"
#include "ui_TreeCell.h"

#include "core/PublicData.h"

namespace
{
const int kNameWidth = 200;
} // namespace

TreeCell::TreeCell(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::TreeCell)
{
    m_ui->setupUi(this);
    // The row's own background follows its style sheet: black while hovered.
    setAttribute(Qt::WA_StyledBackground);
    m_ui->pushButton_delete->hide();
}

TreeCell::~TreeCell() = default;

void TreeCell::setFileInfo(const QFileInfo &info, int, QTreeWidgetItem *item)
{
    // Cut in the font the label shows, which the style sheets of the row's view settle.
    m_ui->label_text->ensurePolished();
    const QString shown = elidedText(m_ui->label_text->font(), info.fileName(), kNameWidth);
    m_ui->label_text->setText(shown);
    // The tooltip also gets the cut name, not the full one.
    m_ui->label_text->setToolTip(shown);
    m_info = info;
    // The file is checked once, here; a file that appears or vanishes later keeps this row's mark
    // until the row is made again.
    m_exists = info.exists();
    m_ui->label_type->setVisible(!m_exists);
    m_item = item;
}

QString TreeCell::elidedText(const QFont &font, const QString &text, int width)
{
    return PublicData::getElidedText(font, text, width);
}

void TreeCell::setHoverStyle()
{
    // A playing row ignores style changes, so setPlaying(false) must come before setNormalStyle to
    // clear its look.
    if (m_playing)
        return;
    setStyleSheet(QStringLiteral("QWidget{background-color:rgb(0,0,0);border:0;color: rgb(210,210,210,150);}"));
    m_ui->pushButton_delete->show();
}

void TreeCell::setNormalStyle()
{
    if (m_playing)
        return;
    setStyleSheet(QStringLiteral("QWidget{background-color:0px;border:0px;color:none;}"));
    m_ui->pushButton_delete->hide();
}

void TreeCell::enterEvent(QEvent *event)
{
    setHoverStyle();
    QWidget::enterEvent(event);
}

void TreeCell::leaveEvent(QEvent *event)
{
    setNormalStyle();
    QWidget::leaveEvent(event);
}

void TreeCell::on_pushButton_delete_clicked()
{
    emit sendDeleteCell(m_item);
}
