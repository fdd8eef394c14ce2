/*
 * Builds in code a frameless, always-on-top, translucent window whose one child widget shows the
 * question-type picture, and closes that window when the pointer leaves it.
 */
#include "InterpretationForm.h"
#include "dialogs/TranslucentLook.h"

#include <QVBoxLayout>

InterpretationForm::InterpretationForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("InterpretationForm"));
    resize(580, 340);
    setWindowTitle(QStringLiteral("Form"));
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    // A border-image stretches the picture over the whole child widget, which fills the window
    // with no margins.
    widget->setStyleSheet(QStringLiteral("border-image: url(:/QMessage/images/QMessage/tixingjieshi.png);"));
    verticalLayout->addWidget(widget);

    TranslucentLook::applyTo(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
}

// The layout and child widget are children of this window, so Qt deletes them with it.
InterpretationForm::~InterpretationForm() = default;

void InterpretationForm::leaveEvent(QEvent *event)
{
    close();
    QWidget::leaveEvent(event);
}
