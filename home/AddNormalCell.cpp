/*
 * Builds the tile from its form; it has no behaviour of its own.
 */
#include "AddNormalCell.h"
#include "ui_AddNormalCell.h"

AddNormalCell::AddNormalCell(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::AddNormalCell)
{
    m_ui->setupUi(this);
}

AddNormalCell::~AddNormalCell() = default;
