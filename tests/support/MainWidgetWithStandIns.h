#ifndef MAINWIDGETWITHSTANDINS_H
#define MAINWIDGETWITHSTANDINS_H

#include "app/MainWidget.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QHash>
#include <QLayout>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>

// A page of the page area in place of a later subsystem's page; it records what
// the main window asks of it.
class StandInPage : public QWidget
{
public:
    StandInPage(int id, QWidget *parent)
        : QWidget(parent)
        , id(id)
    {
    }
    const int id;
    QStringList skins; // "name colour" for each setSkin
    int shown = 0;
    int released = 0;
};

// A dialog in place of a later subsystem's dialog. Like those it deletes itself
// when closed, except the about dialog, which the window keeps.
class StandInDialog : public QDialog
{
public:
    explicit StandInDialog(int id)
        : id(id)
    {
        setAttribute(Qt::WA_DeleteOnClose, id != MainWidget::AboutDialog);
        resize(320, 180);
    }
    const int id;
    int prepared = 0;
    QDate examDate;
};

// Header only: just the tests that link the frame use it. The main window with
// stand-ins for every page, dialog, home page half and the skin chooser, so that
// the window's own behaviour can be watched before the real screens exist. Ids in
// `missing` have no screen, as in a build without that subsystem.
class MainWidgetWithStandIns : public MainWidget
{
public:
    QSet<int> missing;
    // How often the window asked for the screen of each id.
    QHash<int, int> made;
    QHash<int, QPointer<StandInPage>> pages;
    QHash<int, QPointer<StandInDialog>> dialogs;
    // Runs when a page is shown, while the window is still switching.
    std::function<void(int id)> duringShow;

    QWidget *upper = nullptr;
    QWidget *lower = nullptr;
    QStringList upperSkins;
    QStringList examTimeTexts;
    QPointer<QWidget> skinChooser;
    int skinChoosersMade = 0;

    StandInPage *page(int id) const { return pages.value(id); }
    StandInDialog *dialog(int id) const { return dialogs.value(id); }
    QWidget *pageInArea() const
    {
        QLayout *area = findChild<QLayout *>(QStringLiteral("verticalLayout_Main"));
        return area->count() == 1 ? area->itemAt(0)->widget() : nullptr;
    }
    // The ids of the top-level stand-in dialogs that are showing.
    static QList<int> visibleDialogs()
    {
        QList<int> ids;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = dynamic_cast<StandInDialog *>(widget)) {
                if (dialog->isVisible())
                    ids << dialog->id;
            }
        }
        return ids;
    }

protected:
    Page createPage(int id) override
    {
        ++made[id];
        if (missing.contains(id))
            return {};
        // The more-functions page is the one page made with the window as parent.
        auto *page = new StandInPage(id, id == MorePage ? this : nullptr);
        pages[id] = page;
        return {page, [page](const QString &name, const QString &colour) { page->skins << name + ' ' + colour; },
                [this, page] {
                    ++page->shown;
                    if (duringShow)
                        duringShow(page->id);
                },
                [page] { ++page->released; }, nullptr};
    }

    Dialog createDialog(int id) override
    {
        ++made[id];
        if (missing.contains(id))
            return {};
        auto *dialog = new StandInDialog(id);
        dialogs[id] = dialog;
        Dialog result;
        result.widget = dialog;
        result.prepare = [dialog] { ++dialog->prepared; };
        result.setExamDate = [dialog](const QDate &date) { dialog->examDate = date; };
        return result;
    }

    HomeHalves createHomeHalves() override
    {
        ++made[HomePage];
        if (missing.contains(HomePage))
            return {};
        upper = new QWidget(this);
        lower = new QWidget(this);
        return {upper, lower, [this](const QString &colour) { upperSkins << colour; },
                [this](const QString &text) { examTimeTexts << text; }};
    }

    QWidget *createSkinChooser() override
    {
        ++skinChoosersMade;
        skinChooser = new QWidget(this);
        skinChooser->resize(160, 60);
        return skinChooser;
    }
};

#endif // MAINWIDGETWITHSTANDINS_H
