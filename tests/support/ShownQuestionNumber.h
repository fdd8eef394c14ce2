#ifndef SHOWNQUESTIONNUMBER_H
#define SHOWNQUESTIONNUMBER_H

#include <QLabel>
#include <QString>
#include <QWidget>

// The number of the question a view shows (a practice page, the question beside the search
// hits): the text of the first of its question numbers ("label_id") that is shown, empty
// while it shows none. Header only; the walks of tools/ use it too.
inline QString shownQuestionNumber(const QWidget *view)
{
    for (const QLabel *number : view->findChildren<QLabel *>(QStringLiteral("label_id"))) {
        if (number->isVisible())
            return number->text();
    }
    return QString();
}

#endif // SHOWNQUESTIONNUMBER_H
