/*
 * Builds a fixed-size form with three labels in a row, made and named in code from a table.
 */
#include "QTreeWidgetItemCell.h"

#include <QHBoxLayout>
#include <QLabel>

QTreeWidgetItemCell::QTreeWidgetItemCell(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QTreeWidgetItemCell"));
    resize(497, 27);
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QHBoxLayout(this);
    const struct
    {
        const char *name;
        const char *text;
    } labels[] = {{"label", "111"}, {"label_2", "TextLabel"}, {"label_3", "TextLabel"}};
    for (const auto &made : labels) {
        auto *label = new QLabel(QString::fromLatin1(made.text), this);
        label->setObjectName(QString::fromLatin1(made.name));
        layout->addWidget(label);
    }
}
