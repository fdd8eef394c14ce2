#ifndef HOMEPAGEFIXTURE_H
#define HOMEPAGEFIXTURE_H

#include "records/HomePageWidget.h"
#include "support/EventWait.h"
#include "support/SmallBankCopy.h"
#include "support/TempWorkDir.h"

#include <QLabel>
#include <QSettings>
#include <QStackedWidget>
#include <QStringList>
#include <QTableWidget>
#include <QtTest>

#include <memory>

// A program folder (the current directory) with its Config.ini and a private copy of
// the small demo bank, for one test of the study home page. The clean-up counts as
// done unless a test clears "Remove/Type".
class HomePageFixture
{
public:
    HomePageFixture() { setConfig("Remove/Type", "1"); }

    bool isOpen() const { return m_bank.isOpen(); }
    QString folder() const { return m_folder.path(); }

    static void setConfig(const QString &key, const QVariant &value)
    {
        QSettings settings("Config.ini", QSettings::IniFormat);
        if (value.isValid())
            settings.setValue(key, value);
        else
            settings.remove(key);
    }
    static QVariant config(const QString &key) { return QSettings("Config.ini", QSettings::IniFormat).value(key); }

    // Loads the page and waits for the end of the recent-study load.
    static bool load(HomePageWidget &page)
    {
        page.initData();
        return QTest::qWaitFor([&page] { return !page.isLoading(); }, kEventWaitMs);
    }

    template <class T> static T *child(const QWidget &page, const char *name)
    {
        T *found = page.findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no %s in the page", name);
        return found;
    }
    static QString text(const QWidget &page, const char *name) { return child<QLabel>(page, name)->text(); }
    static int shownStackPage(const QWidget &page)
    {
        return child<QStackedWidget>(page, "stackedWidget")->currentIndex();
    }
    static int rowCount(const QWidget &page) { return child<QTableWidget>(page, "tableWidget")->rowCount(); }
    static QWidget *cell(const QWidget &page, int row)
    {
        return child<QTableWidget>(page, "tableWidget")->cellWidget(row, 0);
    }

private:
    TempWorkDir m_folder;
    SmallBankCopy m_bank;
};

#endif // HOMEPAGEFIXTURE_H
