#include "HomePageWidget.h"

#include "ui_HomePageWidget.h"

#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "db/DataToUiThreadClass.h"
#include "db/SqliteClass.h"
#include "dialogs/OutsideLink.h"
#include "dialogs/WindowPlacement.h"
#include "records/HomePageTableCell.h"
#include "records/RemoveExtraDataDialog.h"
#include "widgets/ListReadFailure.h"

#include <QDebug>
#include <QFile>
#include <QHeaderView>
#include <QTimer>
#include <QUrl>

#include <cstdlib>

namespace
{
// Paths on the maker's site, whose host is the setting the main window's links use too.
const char kMobilePage[] = "/app";
const char kProductsPage[] = "/chanpin";
const char kGiftPage[] = "/gift.html";

// Editions of "Logo/Type": 1 keeps the form's tutoring links, 0 and 2 show the service links,
// any other hides the panel.
const int kTutoringEdition = 1;
const unsigned kLastLinkEdition = 2;

const int kRecentTask = 14;
const int kRowHeight = 60;
const int kRowMode = 2;
const int kLastAnswerMode = 0;
const int kTablePage = 0;
const int kStartPage = 1;

// Empty when the site setting is no web address, so the link is refused like any other.
QString makerAddress(const char *path)
{
    const QString site = PublicData::siteHost();
    return site.isEmpty() ? QString() : QUrl(site).resolved(QUrl(QString::fromLatin1(path))).toString();
}

// "%45.00": the part as a percentage of the whole, 0 for an empty whole.
QString percentText(int part, int whole)
{
    const double rate = whole == 0 ? 0.0 : double(part) / double(whole) * 100.0;
    return QStringLiteral("%%1").arg(rate, 0, 'f', 2);
}

void fillBar(QProgressBar *bar, int value, int maximum)
{
    bar->setRange(0, maximum == 0 ? 100 : maximum);
    bar->setValue(value);
}
} // namespace

HomePageWidget::HomePageWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::HomePageWidget)
    , today([] { return QDate::currentDate(); })
{
    ui->setupUi(this);
    QTableWidget *table = ui->tableWidget;
    table->setFocusPolicy(Qt::NoFocus);
    // Tab goes on from a row's button to the next control, not to the table's next cell.
    table->setTabKeyNavigation(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setColumnCount(1);
    // Counts that were not read leave the bars' place empty, so that the headings stay put.
    const QList<QWidget *> bars = {ui->label_6, ui->progress_study_progress, ui->label_yizuoti,
                                   ui->label_7, ui->progress_right_rate,     ui->label_righttext};
    for (QWidget *bar : bars) {
        QSizePolicy policy = bar->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        bar->setSizePolicy(policy);
    }

    applyEdition();
    runCleanUpOnce();
}

HomePageWidget::~HomePageWidget()
{
    // The worker goes first: its destructor stops the task and drops what it still holds.
    worker.reset();
    deleteRows();
}

void HomePageWidget::applyEdition()
{
    const PublicIniData *keys = PublicIniData::instance();
    const int edition = PublicData::readConfig(keys->logoType).toInt();
    if (unsigned(edition) > kLastLinkEdition) {
        ui->line_3->hide();
        ui->widget_right->hide();
        return;
    }
    if (edition == kTutoringEdition)
        return;

    const QString mobile = makerAddress(kMobilePage);
    if (PublicData::readConfig(keys->contactUsHygienicqualification) != mobile) {
        PublicData::writeConfig(keys->contactUsHygienicqualification, mobile);
        PublicData::writeConfig(keys->contactUsPhysicianqualification, makerAddress(kProductsPage));
        PublicData::writeConfig(keys->contactUsLicensedpharmacist, makerAddress(kGiftPage));
    }

    const PublicData *shared = PublicData::getPublicData();
    QStringList texts = {QStringLiteral("手机版下载"), QStringLiteral("更多辅导产品"), QStringLiteral("领取活动礼包")};
    QStringList icons = {QStringLiteral(":/HomePage/images/HomePage/Hygienicqualification.png"),
                         QStringLiteral(":/HomePage/images/HomePage/Physicianqualification.png"),
                         QStringLiteral(":/HomePage/images/HomePage/Licensedpharmacist.png")};
    if (!shared->proxyButtonText1.isEmpty()) {
        texts = QStringList{shared->proxyButtonText1, shared->proxyButtonText2, shared->proxyButtonText3};
        // A reseller ships all three images or none; the first one tells.
        if (QFile::exists(shared->proxyButtonPath + QStringLiteral("_1.png"))) {
            for (int i = 0; i < icons.size(); ++i)
                icons[i] = shared->proxyButtonPath + QStringLiteral("_%1.png").arg(i + 1);
        }
    }
    const QList<QPushButton *> buttons = {ui->pushButton, ui->pushButton_2, ui->pushButton_3};
    for (int i = 0; i < buttons.size(); ++i) {
        buttons.at(i)->setText(QStringLiteral("  %1").arg(texts.at(i)));
        buttons.at(i)->setIcon(QIcon(icons.at(i)));
    }
    ui->label_new_6->setText(QStringLiteral("<html><head/><body><p><span style=\" font-size:14pt; "
                                            "font-weight:600;\">用户服务专区</span></p></body></html>"));
}

void HomePageWidget::runCleanUpOnce()
{
    const QString doneKey = PublicIniData::instance()->removeType;
    if (PublicData::readConfig(doneKey).toInt() == 1)
        return;
    // A failed run stays unrecorded, so the next start tries again.
    if (runRemoveExtraData() != -1)
        PublicData::writeConfig(doneKey, QStringLiteral("1"));
}

int HomePageWidget::runRemoveExtraData()
{
    auto *dialog = new RemoveExtraDataDialog;
    dialog->setModal(true);
    WindowPlacement::centreOn(dialog, this);
    dialog->show();
    const int result = dialog->startRemove();
    dialog->close();
    return result;
}

int HomePageWidget::initData()
{
    if (!worker) {
        worker = std::make_unique<DataToUiThreadClass>();
        connect(worker.get(), &DataToUiThreadClass::sendSqliteClass, this, &HomePageWidget::receiveThreadRet);
        connect(worker.get(), &DataToUiThreadClass::sendtQueLogAnswerHistory, this,
                &HomePageWidget::receivetQueLogAnswerHistory);
    }
    // The counts are read at once, even while the list of recent answers is still loading:
    // a restore asks for the page again at any moment.
    showCounts();
    if (loading)
        return 0;

    deleteRows();
    ui->tableWidget->clear();
    ui->tableWidget->setColumnCount(1);
    ui->tableWidget->setRowCount(0);
    // While the list waits (for another program's lock, say) no greeting and no start page
    // say "nothing studied yet": only a read that ended tells that.
    ui->label_studystate->clear();
    ui->stackedWidget->setCurrentIndex(kTablePage);

    loading = true;
    worker->setTask(kRecentTask, 0);
    // The list is read once the event loop runs: at the program's start the rest of the
    // window is still being built then, and the list's reading (the bank's pages faulted in
    // and decrypted) slowed that and the first picture by about ten milliseconds.
    QTimer::singleShot(0, this, [this] { worker->start(QThread::InheritPriority); });
    return 0;
}

void HomePageWidget::showCounts()
{
    const SqliteClass::StudyCounts counts = SqliteClass::instance()->getStudyCounts();
    const bool read = counts.questions >= 0 && counts.answered >= 0 && counts.right >= 0;
    // Unread counts are no empty bank and no progress lost: the words stand in their place,
    // and the next showing reads them again.
    const QList<QWidget *> figures = {
        ui->label_yizuo,   ui->label_right, ui->label_error,         ui->label_6,        ui->progress_study_progress,
        ui->label_yizuoti, ui->label_7,     ui->progress_right_rate, ui->label_righttext};
    for (QWidget *figure : figures)
        figure->setVisible(read);
    ui->label_total->setWordWrap(!read);
    if (!read) {
        ui->label_total->setText(ListReadFailure::logged(SqliteClass::instance()->lastError(), QStringLiteral("统计")));
        return;
    }
    const int total = counts.questions;
    const int answered = counts.answered;
    const int right = counts.right;

    fillBar(ui->progress_study_progress, answered, total);
    ui->label_yizuoti->setText(percentText(answered, total));
    fillBar(ui->progress_right_rate, right, answered);
    ui->label_righttext->setText(percentText(right, answered));

    ui->label_total->setText(QStringLiteral("总题数：%1").arg(total));
    ui->label_yizuo->setText(QStringLiteral("已做题数：%1").arg(answered));
    ui->label_right->setText(QStringLiteral("正确题数：%1").arg(right));
    ui->label_error->setText(QStringLiteral("错误题数：<font color=\"#FF0000\">%1</font>").arg(answered - right));
}

void HomePageWidget::receivetQueLogAnswerHistory(int index, SqliteData *record, QString parentName,
                                                 QString questionText)
{
    if (index < 0 || !record) {
        delete record;
        return;
    }
    // Rows arrive in index order; the table position is what the cell reports back.
    const int row = rows.size();
    auto *cell = new HomePageTableCell;
    connect(cell, &HomePageTableCell::sendTableCellData, this, &HomePageWidget::receiveTableCellData);
    cell->setData(row, parentName, record->value2, questionText, record->time);
    // Without a skin the cell keeps the look of its form.
    if (!skinColor.isEmpty())
        cell->setSkinColor(skinColor);

    QTableWidget *table = ui->tableWidget;
    table->insertRow(row);
    table->setCellWidget(row, 0, cell);
    table->setRowHeight(row, kRowHeight);

    // The same shape as the category records the chapter list hands to the practice page.
    record->value3 = record->value6;
    record->value4 = record->value7;
    record->value5 = record->value8;
    rows.append(record);
    parentNames.append(parentName);
}

void HomePageWidget::receiveThreadRet(int result)
{
    // The end signal is the thread's last act: once it has ended, the next load can start it.
    worker->wait();
    loading = false;
    ListReadFailure::clear(ui->tableWidget);
    // Unread, the recent answers are not "none yet": the list says why, and the next showing
    // reads it again.
    if (result == -1 && rows.isEmpty()) {
        ui->label_studystate->clear();
        ui->stackedWidget->setCurrentIndex(kTablePage);
        ListReadFailure::show(ui->tableWidget, worker->lastError());
        return;
    }
    updateStudyState();
}

void HomePageWidget::updateStudyState()
{
    if (rows.isEmpty()) {
        ui->label_studystate->setText(QStringLiteral("开启您的学习之旅吧!"));
        ui->stackedWidget->setCurrentIndex(kStartPage);
        return;
    }
    ui->stackedWidget->setCurrentIndex(kTablePage);
    const QString dateFormat = QStringLiteral("yyyy-MM-dd");
    // Calendar days only; an answer dated in the future counts as far as one in the past.
    const int days = std::abs(
        PublicData::getDaysBetween(rows.first()->time.date().toString(dateFormat), today().toString(dateFormat)));
    if (days == 0)
        ui->label_studystate->setText(QStringLiteral("今天已经学习过了，真勤快!"));
    else if (days == 1)
        ui->label_studystate->setText(QStringLiteral("您昨天来学习过,继续保持哦!"));
    else
        ui->label_studystate->setText(QStringLiteral("您已经[%1]天没来学习，今天要努力了！").arg(days));
}

void HomePageWidget::receiveTableCellData(int row)
{
    if (row < 0 || row >= rows.size())
        return;
    emit sendSqliteData(rows.at(row), kRowMode, parentNames.at(row));
    deleteRows();
}

void HomePageWidget::receiveLastAnswer()
{
    if (rows.isEmpty())
        return;
    emit sendSqliteData(rows.first(), kLastAnswerMode, parentNames.first());
}

void HomePageWidget::on_tableWidget_doubleClicked(const QModelIndex &index)
{
    receiveTableCellData(index.row());
}

void HomePageWidget::on_pushButton_startlearn_clicked()
{
    emit sendStartlearn();
}

void HomePageWidget::on_pushButton_clicked()
{
    openLinkUrl(QStringLiteral("Hygienicqualification"));
}

void HomePageWidget::on_pushButton_2_clicked()
{
    openLinkUrl(QStringLiteral("Physicianqualification"));
}

void HomePageWidget::on_pushButton_3_clicked()
{
    openLinkUrl(QStringLiteral("Licensedpharmacist"));
}

int HomePageWidget::openLinkUrl(const QString &key)
{
    const QString text = PublicData::readConfigGb2312(QStringLiteral("ContactUs/") + key);
    if (text.isEmpty())
        return 0;
    // The value is installation text anyone can edit: only a web page may open, never a
    // file or a program.
    const QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qDebug().noquote() << QStringLiteral("ContactUs/%1 is no web address, not opened: %2").arg(key, text);
        return -1;
    }
    OutsideLink::open(url, this);
    return 0;
}

void HomePageWidget::setSkinColor(const QString &color)
{
    skinColor = color;
    ui->pushButton_startlearn->setStyleSheet(
        QStringLiteral("QPushButton{background-color:rgb(%1);border-radius:5px;color:rgb(255,255,255);"
                       "font: 16pt \"微软雅黑\";}QPushButton:hover{background-color:rgb(%2);}")
            .arg(color, PublicData::getHoverColor(color)));
    ui->tableWidget->setStyleSheet(PublicData::getPublicData()->getTableWidgetStyle(color));
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        if (auto *cell = qobject_cast<HomePageTableCell *>(ui->tableWidget->cellWidget(row, 0)))
            cell->setSkinColor(color);
    }
}

void HomePageWidget::clearData()
{
}

void HomePageWidget::setToday(std::function<QDate()> today)
{
    this->today = std::move(today);
}

void HomePageWidget::deleteRows()
{
    qDeleteAll(rows);
    rows.clear();
    parentNames.clear();
}
