#ifndef PAGEHOST_H
#define PAGEHOST_H

#include <QList>
#include <QString>
#include <QWidget>

#include "HostedPages.h"

class QListWidget;
class QVBoxLayout;

// The plain window that hosts pages not yet hosted by the program: it makes every
// page of the table once, in the table's order, gives each the skin colour, and shows
// one at a time in its content area, chosen from its own list or by name. It owns the
// pages (they have no parent while hidden). GUI thread only.
class PageHost : public QWidget
{
    Q_OBJECT
public:
    PageHost(const QList<HostedPage> &pages, const QString &colour);
    ~PageHost() override;

    // Shows the page of that name; false when the table has none.
    bool switchTo(const QString &name);
    // True once the shown page has no loading veil up.
    bool shownPageLoaded() const;
    QWidget *shownPage() const { return m_shown; }

private:
    void switchToRow(int row);

    QList<HostedPage> m_pages;
    QList<QWidget *> m_made;
    QListWidget *m_list = nullptr;
    QVBoxLayout *m_content = nullptr;
    QWidget *m_shown = nullptr;
};

#endif // PAGEHOST_H
