#include "LearnReportWidget.h"

#include "ui_LearnReportWidget.h"

#include <QDebug>
#include <QHeaderView>
#include <QHideEvent>
#include <QList>
#include <QShowEvent>
#include <QStringList>

#include "core/PublicData.h"
#include "core/QuestionRecords.h"
#include "db/ReportSaveQueue.h"
#include "db/SqliteClass.h"
#include "dialogs/ChoiceDialog.h"
#include "dialogs/WindowPlacement.h"
#include "exam/LearnReportCell.h"
#include "exam/ViewReport.h"
#include "widgets/ItemViewKeys.h"
#include "widgets/ListReadFailure.h"

namespace
{
// Report kinds as stored: 0 dialogue exam, 1 simulated exam, 2 predicted paper,
// 3 secret paper, 4 dialogue exam from the video lessons.
constexpr int kLastKind = 4;
constexpr int kRowHeight = 28;

// "total/right/unanswered" as the report window stores it; a part that is missing
// or not a number counts as 0, so a damaged row still shows a complete line.
QString countsText(const QString &counts)
{
    const QStringList parts = counts.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    const auto part = [&parts](int index) { return index < parts.size() ? parts.at(index).toInt() : 0; };
    const int total = part(0);
    const int right = part(1);
    const int unanswered = part(2);
    return QStringLiteral("总题：%1  正确：%2  错误：<font color=\"#FF0000\">%3</font> 未做:<font "
                          "color=\"#FF0000\">%4</font>")
        .arg(total)
        .arg(right)
        .arg(total - right - unanswered)
        .arg(unanswered);
}
// The way back to the entry of a list whose host hides its panel while the list shows, in
// the words of the return button and of the entry; empty for the question-bank page's lists,
// whose entry stays at the edge of the page.
QString roadBackTo(int kind)
{
    switch (kind) {
    case 2:
        return QStringLiteral("它的入口在押题首页:点“返回押题首页”,再点“押题报表”.");
    case 3:
        return QStringLiteral("它的入口在密卷首页:点“返回密卷首页”,再点“密卷报表”.");
    case 4:
        return QStringLiteral("它的入口在视频首页:点“返回视频首页”,再点“试题报表”.");
    default:
        return QString();
    }
}
} // namespace

LearnReportWidget::LearnReportWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::LearnReportWidget)
{
    ui->setupUi(this);
    ui->tableWidget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The highlighted report shows, as a click on it does.
    ItemViewKeys::attach(ui->tableWidget, ItemViewKeys::clickOn(ui->tableWidget));
    ui->widget_view->hideTitleBar();
    emptyTitle = ui->label_title->text();
    // A report that waited for another program to let go of the bank joins the list on view.
    connect(ReportSaveQueue::instance(), &ReportSaveQueue::reportStored, this, [this](int kind) {
        if (isVisible() && kind == currentKind)
            initData(kind);
    });
}

LearnReportWidget::~LearnReportWidget() = default;

void LearnReportWidget::setSkinColor(const QString &colour)
{
    skinColor = colour;
    ui->widget_view->setComboBoxColor(colour);
    ui->tableWidget->setStyleSheet(PublicData::getPublicData()->getTableWidgetStyle(colour));
}

void LearnReportWidget::setReportType(int kind)
{
    const QList<QPushButton *> returnButtons = {ui->pushButton_YaTi, ui->pushButton_MiJuan, ui->pushButton_videoreport};
    if (kind == 0 || kind == 1) {
        for (QPushButton *button : returnButtons)
            button->hide();
        on_pushButton_talk_clicked();
    } else if (kind >= 2 && kind <= kLastKind) {
        selectOnly(returnButtons.at(kind - 2));
        initData(kind);
    }
}

void LearnReportWidget::initData(int kind)
{
    if (kind < 0 || kind > kLastKind)
        return;
    currentKind = kind;
    readAgainAtShow = false;
    SqliteClass *sqlite = SqliteClass::instance();
    QList<SqliteData *> reports;
    QTableWidget *table = ui->tableWidget;
    // Removing the rows releases their row widgets, and the records with them.
    table->setRowCount(0);
    // The rows of the list shown before are no reports of this kind: an unread list says why
    // instead, and the next listing reads it again.
    listUnread = !ListReadFailure::afterRead(table, sqlite->getExamReports(reports, kind) == 0, roadBackTo(kind));
    if (listUnread) {
        qDeleteAll(reports);
        emptyView();
        return;
    }
    table->setColumnCount(1);
    table->setRowCount(reports.size());
    for (int row = 0; row < reports.size(); ++row) {
        auto *cell = new LearnReportCell;
        connect(cell, &LearnReportCell::sendCellState, this, &LearnReportWidget::receiveCellState);
        cell->setData(reports.at(row));
        cell->setRow(row);
        table->setCellWidget(row, 0, cell);
        table->setRowHeight(row, kRowHeight);
    }
    // A report of another list, or one no longer stored, has no place beside this list.
    if (!isListed(shownReportNumber))
        emptyView();
}

void LearnReportWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous() && readAgainAtShow)
        initData(currentKind);
}

void LearnReportWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        readAgainAtShow = listUnread;
}

void LearnReportWidget::receiveCellState(int state, int reportNumber, int row)
{
    Q_UNUSED(reportNumber)
    if (state == 0)
        showReport(row);
    else if (state == 1)
        askToDelete(row);
}

void LearnReportWidget::on_pushButton_talk_clicked()
{
    ui->pushButton_noni->setStyleSheet(getButtonStyle(false));
    ui->pushButton_talk->setStyleSheet(getButtonStyle(true));
    initData(0);
    emptyView();
}

void LearnReportWidget::on_pushButton_noni_clicked()
{
    ui->pushButton_noni->setStyleSheet(getButtonStyle(true));
    ui->pushButton_talk->setStyleSheet(getButtonStyle(false));
    initData(1);
}

void LearnReportWidget::on_tableWidget_clicked(const QModelIndex &index)
{
    receiveCellState(0, 0, index.row());
}

void LearnReportWidget::receiveOK()
{
    if (pendingReportNumber <= 0)
        return;
    SqliteClass *sqlite = SqliteClass::instance();
    if (sqlite->deleteExamReport(pendingReportNumber) != 0) {
        // The report is still stored, so its row stays to tell so.
        qDebug() << sqlite->lastError();
        return;
    }
    if (pendingReportNumber == shownReportNumber)
        emptyView();
    QTableWidget *table = ui->tableWidget;
    for (int row = table->rowCount() - 1; row >= 0; --row) {
        if (cellAt(row) && cellAt(row)->getReportNumber() == pendingReportNumber)
            table->removeRow(row);
    }
    for (int row = 0; row < table->rowCount(); ++row) {
        if (LearnReportCell *cell = cellAt(row))
            cell->setRow(row);
    }
    pendingReportNumber = 0;
}

void LearnReportWidget::on_pushButton_YaTi_clicked()
{
    emit sendReturn(currentKind);
}

void LearnReportWidget::on_pushButton_MiJuan_clicked()
{
    emit sendReturn(currentKind);
}

void LearnReportWidget::on_pushButton_videoreport_clicked()
{
    emit sendReturn(currentKind);
}

QString LearnReportWidget::getButtonStyle(bool selected) const
{
    if (selected) {
        return QStringLiteral("QPushButton{border-radius:5px;font: 75 11pt \"微软雅黑\";color: rgb(255, 255, "
                              "255);background-color: rgb(%1);border:1px solid  rgb(%1);padding:0px 8px;}")
            .arg(skinColor);
    }
    return QStringLiteral("QPushButton{border-radius:5px;font: 75 11pt \"微软雅黑\";border:1px solid  rgb(120, 120, "
                          "120);color: rgb(120, 120, 120);padding:0px 8px;}");
}

void LearnReportWidget::selectOnly(QPushButton *button)
{
    const QList<QPushButton *> kindButtons = {ui->pushButton_talk, ui->pushButton_noni, ui->pushButton_YaTi,
                                              ui->pushButton_MiJuan, ui->pushButton_videoreport};
    for (QPushButton *other : kindButtons) {
        if (other != button)
            other->hide();
    }
    button->setStyleSheet(getButtonStyle(true));
}

LearnReportCell *LearnReportWidget::cellAt(int row) const
{
    // A row outside the table has no widget.
    return qobject_cast<LearnReportCell *>(ui->tableWidget->cellWidget(row, 0));
}

void LearnReportWidget::showReport(int row)
{
    LearnReportCell *cell = cellAt(row);
    if (!cell)
        return;
    SqliteClass *sqlite = SqliteClass::instance();
    // Both stay null when the report's row is no longer stored.
    QString text;
    QString counts;
    if (sqlite->getExamReportContent(cell->getReportNumber(), text, counts) != 0) {
        qDebug() << sqlite->lastError();
        return;
    }
    const QString title =
        QStringLiteral(
            "<html><head/><body><p><span style=\" font-size:14pt; font-weight:600;\">%1</span></p></body></html>")
            .arg(cell->getText());
    const bool gone = text.isNull() && counts.isNull();
    ui->label_title->setText(title);
    ui->label_question->setText(gone ? QStringLiteral("该学习记录已不存在。") : countsText(counts));
    ui->widget_view->setSkinColor(skinColor);
    ui->widget_view->setReportHtml(text);
    shownReportNumber = cell->getReportNumber();
}

void LearnReportWidget::askToDelete(int row)
{
    const LearnReportCell *cell = cellAt(row);
    if (!cell)
        return;
    if (!confirmDialog) {
        confirmDialog.reset(new ChoiceDialog);
        connect(confirmDialog.data(), &ChoiceDialog::sendOk, this, &LearnReportWidget::receiveOK);
        // A deleted report cannot be brought back: a stray Enter must not delete it.
        confirmDialog->setCancelAsDefault();
    }
    confirmDialog->setSkinColor(skinColor);
    confirmDialog->setMessage(QStringLiteral("您确定要删除该学习记录吗？"));
    WindowPlacement::centreOn(confirmDialog.data(), this);
    confirmDialog->show();
    pendingReportNumber = cell->getReportNumber();
}

bool LearnReportWidget::isListed(int reportNumber) const
{
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        if (cellAt(row) && cellAt(row)->getReportNumber() == reportNumber)
            return true;
    }
    return false;
}

void LearnReportWidget::emptyView()
{
    ui->widget_view->setReportHtml(QString());
    ui->label_title->setText(emptyTitle);
    ui->label_question->clear();
    shownReportNumber = 0;
}
