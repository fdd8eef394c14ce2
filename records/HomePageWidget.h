#ifndef HOMEPAGEWIDGET_H
#define HOMEPAGEWIDGET_H

#include "core/QuestionRecords.h"

#include <QDate>
#include <QList>
#include <QModelIndex>
#include <QScopedPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class DataToUiThreadClass;

namespace Ui
{
class HomePageWidget;
}

// The study home page of the question-bank page: how far the learner has worked through
// the bank (counts, two bars and their percentages), a greeting by the days since the
// last answer, the categories answered most recently with a button to continue each,
// and the edition's panel of web links. Constructing it runs the installation's one-off
// clean-up of orphan rows until that has succeeded once (Config.ini "Remove/Type").
//
// GUI thread only. The page owns its rows, its background query thread (cancelled,
// never terminated, when the page goes) and the row cells through the table.
class HomePageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HomePageWidget(QWidget *parent = nullptr);
    ~HomePageWidget() override;

    // Refreshes the counts, empties the recent-study list and loads it again in the
    // background; does nothing while a load is still running. Always 0.
    int initData();
    bool isLoading() const { return loading; }
    void setSkinColor(const QString &color);
    // The host calls it whenever it switches to another page; nothing to do.
    void clearData();
    // The date the greeting counts the days to; today unless a test pins it.
    void setToday(std::function<QDate()> today);

signals:
    void sendStartlearn();
    // A chosen row: its record, the practice mode (2 for a row, 0 from receiveLastAnswer)
    // and its parent category's name. The record stays the page's and is deleted as soon
    // as the emission returns: a receiver copies what it needs.
    void sendSqliteData(SqliteData *record, int mode, QString parentName);

public slots:
    // One recent-study row from the query thread; the page takes the record.
    void receivetQueLogAnswerHistory(int index, SqliteData *record, QString parentName, QString questionText);
    // The load ended: the greeting and the table or the start page.
    void receiveThreadRet(int result);
    // Opens the row; a row the page no longer holds does nothing.
    void receiveTableCellData(int row);
    // Opens the most recent row in mode 0 and keeps the rows; nothing without rows.
    void receiveLastAnswer();

private slots:
    void on_tableWidget_doubleClicked(const QModelIndex &index);
    void on_pushButton_startlearn_clicked();
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();

private:
    // The link panel as the installation's edition ("Logo/Type") and reseller texts want it.
    void applyEdition();
    // The clean-up, unless an earlier run succeeded.
    void runCleanUpOnce();
    int runRemoveExtraData();
    void showCounts();
    void updateStudyState();
    // Opens the "ContactUs" address of the key in the browser when it is a web address.
    int openLinkUrl(const QString &key);
    void deleteRows();

    const QScopedPointer<Ui::HomePageWidget> ui;
    // Table row n shows rows[n], whose parent category is parentNames[n].
    QList<SqliteData *> rows;
    QStringList parentNames;
    QString skinColor;
    std::unique_ptr<DataToUiThreadClass> worker;
    // From the start of a load until its end signal.
    bool loading = false;
    std::function<QDate()> today;
};

#endif // HOMEPAGEWIDGET_H
