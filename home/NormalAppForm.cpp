/*
 * Shows a titled, foldable grid of tiles, one per record, eight to a row. setData builds the table
 * and wires each tile's press to the parent and its delete to receiveCellDelete. The mouse
 * handlers fold and unfold the list.
 */
#include "NormalAppForm.h"
#include "ui_NormalAppForm.h"

#include "home/AddDataCell.h"
#include "home/AddNormalCell.h"

#include <QDebug>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPixmap>

namespace
{
const char kUnfolded[] = ":/MoveFuntions/images/MoveFuntions/Unfold_normal.png";
const char kFolded[] = ":/MoveFuntions/images/MoveFuntions/Shrink_normal.png";
} // namespace

NormalAppForm::NormalAppForm(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::NormalAppForm)
{
    m_ui->setupUi(this);
    m_ui->tableWidget->setFocusPolicy(Qt::NoFocus);
}

// The table deletes its tiles with itself, and each tile its record.
NormalAppForm::~NormalAppForm() = default;

int NormalAppForm::setData(const QString &title, const QString &iconPath, QList<AddDataRecord *> list)
{
    m_addCell.reset(new AddNormalCell);
    m_ui->label_appName->setText(title);
    m_ui->label_icon->setPixmap(QPixmap(iconPath));
    m_ui->label_Stretch->setPixmap(QPixmap(QString::fromLatin1(kUnfolded)));

    m_count = list.size();
    // Every record gets a tile: a lone record too, and a full last row leaves no empty one.
    const int rows = (m_count + kColumns - 1) / kColumns;
    QTableWidget *table = m_ui->tableWidget;
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setRowCount(rows);
    table->setColumnCount(kColumns);
    // The receiver is whatever parent the form has at fill time. The string-based connection is
    // checked only at run time, so a parent without receiveCellPress(int,int) gets no presses,
    // only a warning.
    QWidget *receiver = parentWidget();
    for (int index = 0; index < m_count; ++index) {
        const int row = index / kColumns;
        const int column = index % kColumns;
        table->setRowHeight(row, kCellSize);
        auto *cell = new AddDataCell;
        if (receiver)
            connect(cell, SIGNAL(sendPressSignal(int, int)), receiver, SLOT(receiveCellPress(int, int)));
        connect(cell, &AddDataCell::sendDeleteSignal, this, &NormalAppForm::receiveCellDelete);
        cell->setData(list.at(index));
        table->setCellWidget(row, column, cell);
        table->setColumnWidth(column, kCellSize);
    }
    return 0;
}

void NormalAppForm::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QWidget::mousePressEvent(event);
}

void NormalAppForm::mouseReleaseEvent(QMouseEvent *event)
{
    // A fold needs a left press on this form, then a release inside the header strip's size
    // measured from the form's top-left corner; any release clears the press.
    const QRect header(QPoint(0, 0), m_ui->widget_Stretch->size());
    if (m_pressed && header.contains(event->pos())) {
        m_folded = !m_folded;
        m_ui->label_label->setVisible(!m_folded);
        m_ui->tableWidget->setVisible(!m_folded);
        m_ui->label_Stretch->setPixmap(QPixmap(QString::fromLatin1(m_folded ? kFolded : kUnfolded)));
    }
    m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void NormalAppForm::receiveCellDelete(int, int id)
{
    qDebug().noquote() << QStringLiteral("删除id:%1").arg(id);
}
