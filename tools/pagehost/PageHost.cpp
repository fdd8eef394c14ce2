/*
 * Builds every page once at construction, colours it and lists its name, so list row n and m_made
 * index n name the same page. A switch, from the list's current-row signal or by name, detaches
 * the shown page, puts the chosen one in the content layout and runs its open hook.
 */
#include "PageHost.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

#include "exam/WaitingForm.h"

PageHost::PageHost(const QList<HostedPage> &pages, const QString &colour)
    : m_pages(pages)
{
    setWindowTitle(QStringLiteral("pagehost"));
    auto *layout = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("pageListWidget"));
    m_list->setMaximumWidth(120);
    layout->addWidget(m_list);
    m_content = new QVBoxLayout;
    layout->addLayout(m_content, 1);

    for (const HostedPage &page : qAsConst(m_pages)) {
        QWidget *made = page.make();
        page.setSkinColor(made, colour);
        m_made.append(made);
        m_list->addItem(page.name);
    }
    // Connected only after filling, so row changes while items are added switch nothing.
    connect(m_list, &QListWidget::currentRowChanged, this, &PageHost::switchToRow);
}

PageHost::~PageHost()
{
    // Hidden pages have no parent, so nothing else frees them; the shown one goes here too, before
    // the QWidget base would delete it.
    qDeleteAll(m_made);
}

bool PageHost::switchTo(const QString &name)
{
    for (int row = 0; row < m_pages.size(); ++row) {
        if (m_pages.at(row).name == name) {
            // Through the list, so it shows which page is up; a page chosen again switches again.
            if (m_list->currentRow() == row)
                switchToRow(row);
            else
                m_list->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

void PageHost::switchToRow(int row)
{
    if (row < 0 || row >= m_made.size())
        return;
    if (m_shown) {
        m_content->removeWidget(m_shown);
        // Without a parent, the hidden page is owned only through m_made.
        m_shown->setParent(nullptr);
        m_shown->close();
    }
    m_shown = m_made.at(row);
    m_content->addWidget(m_shown);
    m_shown->show();
    if (m_pages.at(row).open)
        m_pages.at(row).open(m_shown);
}

bool PageHost::shownPageLoaded() const
{
    if (!m_shown)
        return false;
    // Any visible WaitingForm under the page means a load is still running.
    for (const WaitingForm *veil : m_shown->findChildren<WaitingForm *>()) {
        if (veil->isVisible())
            return false;
    }
    return true;
}
