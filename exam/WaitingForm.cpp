#include "WaitingForm.h"

#include "ui_WaitingForm.h"

#include <QMovie>

WaitingForm::WaitingForm(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::WaitingForm)
{
    ui->setupUi(this);
    // A child of the overlay, so it goes exactly once, with the overlay.
    auto *movie = new QMovie(QStringLiteral(":/Welcome/images/Welcome/waiting.gif"), QByteArray(), this);
    movie->setObjectName(QStringLiteral("movie"));
    ui->label_gif->setMovie(movie);
    movie->start();
}

WaitingForm::~WaitingForm() = default;
