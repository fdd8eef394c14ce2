#ifndef HOSTEDPAGES_H
#define HOSTEDPAGES_H

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

// A page the host makes, colours and opens: the syllabus outline, until the
// more-functions page hosts it.
struct HostedPage
{
    // Its name in the host's list and for --page.
    QString name;
    // Makes the page, without parent; the host calls it once.
    std::function<QWidget *()> make;
    std::function<void(QWidget *page, const QString &colour)> setSkinColor;
    // What every switch to the page does once it is shown; may be empty.
    std::function<void(QWidget *page)> open;
};

// The hosted pages.
QList<HostedPage> hostedPages();

#endif // HOSTEDPAGES_H
