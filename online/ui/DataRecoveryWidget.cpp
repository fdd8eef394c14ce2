#include "DataRecoveryWidget.h"
#include "ui_DataRecoveryWidget.h"

#include "core/FailureLog.h"
#include "core/NetworkLimits.h"
#include "core/Platform.h"
#include "core/PublicData.h"
#include "db/BankUpgrade.h"
#include "db/DataToUiThreadClass.h"
#include "db/SaveFailureCause.h"
#include "db/SqliteClass.h"
#include "dialogs/FramelessDrag.h"
#include "dialogs/TranslucentLook.h"
#include "online/DownLoadQThread.h"
#include "online/LeftoverCleanup.h"
#include "online/PackageInstallTask.h"
#include "online/PackageUnpacker.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

namespace
{
const char kWorkFolder[] = "DataRecovery";
const char kBankFile[] = "/MedicalDB.db";
const char kImagesFolder[] = "/images";
const char kLinkPath[] = "mobi/verDb.php";
const int kPartnerLogoType = 1125;
const int kUpgradeTask = 21;
const int kProgressSteps = 1000;
const char kOldPackagePrefix[] = "install_";
const char kNewPackagePrefix[] = "installnew_";
const char kPracticeCode[] = "[KQ_S]";
const char kAssistantCode[] = "[KQZYZL_Y]";
const char kPracticePackage[] = "/installnew_N11_全国_口腔执业医师.zip";
const char kAssistantPackage[] = "/installnew_N12_全国_口腔执业助理医师.zip";
const char kRetry[] = "重新尝试";
const char kReplacing[] = "正在替换题库";

// The merge's failure in the learner's words: the upgrade's own messages already are
// ("写入[…]文件失败!(磁盘空间不足)"); a statement that failed is told by its cause.
QString mergeFailureText(QString error)
{
    const QLatin1String databasePrefix("[Error:]");
    if (error.startsWith(databasePrefix))
        error.remove(0, databasePrefix.size());
    const bool inWords = std::any_of(error.cbegin(), error.cend(),
                                     [](QChar character) { return character.script() == QChar::Script_Han; });
    if (inWords)
        return QStringLiteral("数据修复失败:%1").arg(error);
    const QString cause = SaveFailureCause::ofEngineTextIfKnown(error);
    return cause.isEmpty() ? QStringLiteral("数据修复失败:数据包中的题库不能合并.")
                           : QStringLiteral("数据修复失败:%1.").arg(cause);
}
} // namespace

DataRecoveryWidget::DataRecoveryWidget(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::DataRecoveryWidget)
    , m_workFolder(QString::fromLatin1(kWorkFolder))
    , m_databaseDir(SqliteClass::instance()->getDatabaseDir())
{
    m_ui->setupUi(this);
    FramelessDrag::attach(this);
    TranslucentLook::applyTo(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    setModal(true);
}

DataRecoveryWidget::~DataRecoveryWidget()
{
    // The helper stops a download and removes its partial file; the worker cancels and waits;
    // an unpacking ends on its own.
    if (m_install)
        m_install->stop();
    delete m_network;
    delete m_worker;
}

void DataRecoveryWidget::setSkinColor(const QString &color)
{
    m_skinColor = color;
    m_ui->pushButton_startdatarecovery->setStyleSheet(PublicData::getConfirmButtonStyle(color));
    m_ui->progressBar->setStyleSheet(PublicData::getProgressBarStyle(color));
}

QString DataRecoveryWidget::parseDownloadLink(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QString();
    const QJsonValue link = document.object().value(QLatin1String("downlink"));
    if (!link.isString())
        return QString();
    return link.toString().replace(QLatin1String(kOldPackagePrefix), QLatin1String(kNewPackagePrefix),
                                   Qt::CaseSensitive);
}

void DataRecoveryWidget::on_pushButton_clicked()
{
    close();
}

void DataRecoveryWidget::on_pushButton_startdatarecovery_clicked()
{
    if (m_state != Idle) {
        close();
        return;
    }
    // A link request is on its way: its reply starts the run.
    if (m_network && m_network->isRunning())
        return;
    if (requestPackageLink() != 0) {
        const QString error = SqliteClass::instance()->lastError();
        qDebug().noquote() << error;
        // Another program's lock is no fault of the settings: the same start works once it goes.
        fail(SaveFailureCause::isInUse(error)
                 ? QStringLiteral("数据修复失败:%1.").arg(SaveFailureCause::ofEngineText(error))
                 : QStringLiteral("读取题库设置失败."));
    }
}

DownLoadQThread *DataRecoveryWidget::network()
{
    if (!m_network) {
        m_network = new DownLoadQThread;
        connect(m_network, &DownLoadQThread::sendUpdateDataProgress, this,
                &DataRecoveryWidget::receiveUpdateDataProgress);
        connect(m_network, &DownLoadQThread::sendGetJsonFinish, this, &DataRecoveryWidget::receiveGetJsonFinish);
        connect(m_network, &DownLoadQThread::sendDownFileFinish, this, &DataRecoveryWidget::receiveDownFileFinish);
        connect(m_network, &DownLoadQThread::sendNetworkError, this, &DataRecoveryWidget::receiveNetworkError);
    }
    return m_network;
}

int DataRecoveryWidget::requestPackageLink()
{
    setStatus(QStringLiteral("正在获取json."));
    m_ui->progressBar->setRange(0, kProgressSteps);
    m_ui->progressBar->setValue(0);
    SqliteClass *sqlite = SqliteClass::instance();
    QString goods;
    QString code;
    QString memo;
    if (sqlite->getSysConfig(QStringLiteral("sysTypeGoods"), goods, memo) != 0 ||
        sqlite->getSysConfig(QStringLiteral("sysTypeISN"), code, memo) != 0 || goods.isEmpty() || code.size() < 2)
        return -1;
    m_databaseDir = sqlite->getDatabaseDir();
    if (m_databaseDir.isEmpty())
        return -1;
    network();
    if (PublicData::getPublicData()->LogoType == kPartnerLogoType) {
        receiveGetJsonFinish(QByteArrayLiteral("1125"));
        return 0;
    }
    // The settings are the bank's: they travel as encoded values, never as part of the address.
    QUrl url(PublicData::apiHost() + QLatin1String(kLinkPath), QUrl::TolerantMode);
    url.setQuery(QStringLiteral("dir1=%1&dir2=%2")
                     .arg(QString::fromLatin1(QUrl::toPercentEncoding(goods)),
                          QString::fromLatin1(QUrl::toPercentEncoding(code.mid(1, code.size() - 2)))),
                 QUrl::StrictMode);
    if (m_network->getJson(url.toString(QUrl::FullyEncoded)) != 0)
        fail(m_network->getErrorString());
    return 0;
}

QString DataRecoveryWidget::partnerPackageUrl()
{
    const QString code = PublicData::getPublicData()->subjectCode;
    const char *path = code == QLatin1String(kAssistantCode)  ? kAssistantPackage
                       : code == QLatin1String(kPracticeCode) ? kPracticePackage
                                                              : nullptr;
    if (!path)
        return QString();
    QString host = PublicData::packageHost();
    while (host.endsWith('/'))
        host.chop(1);
    return host + QString::fromUtf8(path);
}

void DataRecoveryWidget::receiveGetJsonFinish(QByteArray json)
{
    if (json.isEmpty()) {
        fail(QStringLiteral("没有获取到Json文件信息."));
        return;
    }
    setState(Running, QStringLiteral("放弃修复"));
    QString url;
    if (PublicData::getPublicData()->LogoType == kPartnerLogoType) {
        url = partnerPackageUrl();
    } else {
        setStatus(QStringLiteral("正在解析json."));
        url = parseDownloadLink(json);
        if (url.isEmpty()) {
            qDebug().noquote() << QStringLiteral("数据包地址的回复不可用:%1").arg(NetworkLimits::logExcerpt(json));
            fail(QStringLiteral("数据包地址读取失败:服务器的回复不是可用的JSON."));
            return;
        }
    }
    if (!prepareWorkingFolder())
        return;
    setStatus(QStringLiteral("正在下载db数据包."));
    if (network()->downloadFile(url, m_workFolder) != 0)
        fail(m_network->getErrorString());
}

bool DataRecoveryWidget::prepareWorkingFolder()
{
    // The working folder is the repair's from now until it is handed to its removal. The hold
    // is tried once: the window never waits while another copy's start tidies the folder.
    if (!m_programHold) {
        m_programHold = LeftoverCleanup::holdProgramFolderIfFree();
        if (!m_programHold->isHeld()) {
            m_programHold.reset();
            fail(QStringLiteral("另一个运行中的程序正在整理程序文件夹,请稍后重试."));
            return false;
        }
    }
    const QFileInfo folder(m_workFolder);
    // Another copy's repair holds its working folder while it works there: it is not taken away.
    if (folder.isDir() && !folder.isSymLink() &&
        !Platform::FolderLock(m_workFolder, Platform::FolderLock::Exclusive).isHeld()) {
        fail(QStringLiteral("另一个运行中的程序正在修复数据,请稍后重试."));
        return false;
    }
    if (folder.exists() || folder.isSymLink()) {
        setStatus(QStringLiteral("正在删除旧的db数据包."));
        // Out of its place at once, removed off the window's thread: it may hold a large tree.
        // A file of that name is none of ours: it stays, and the repair does not start.
        const bool ours = folder.isDir() || folder.isSymLink();
        if (!ours || DownLoadQThread::removeDirInBackground(m_workFolder) != 0) {
            fail(QStringLiteral("[error]:pDownLoadQThread->removeDirWithContent(%1):%2")
                     .arg(m_workFolder, m_network->getErrorString()));
            return false;
        }
    }
    if (!QDir().mkdir(m_workFolder)) {
        fail(QStringLiteral("[ERROR]:dir.mkdir(%1)").arg(m_workFolder));
        return false;
    }
    // A folder just made: no one else holds it, and the hold is taken at once.
    m_workHold = std::make_unique<Platform::FolderLock>(m_workFolder, Platform::FolderLock::SharedIfFree);
    return true;
}

void DataRecoveryWidget::receiveUpdateDataProgress(qlonglong current, qlonglong total)
{
    // Scaled, so a package beyond the range of int still shows its share.
    if (total > 0) {
        m_ui->progressBar->setRange(0, kProgressSteps);
        m_ui->progressBar->setValue(int(qBound<qlonglong>(0, current * kProgressSteps / total, kProgressSteps)));
    } else {
        m_ui->progressBar->setRange(0, 0);
    }
    const QString stage = m_ui->label_text->text().section('.', 0, 0);
    setStatus(stage + '.' + m_ui->progressBar->text());
}

void DataRecoveryWidget::receiveNetworkError(QNetworkReply::NetworkError code)
{
    FailureLog::write(QStringLiteral("数据修复网络错误:%1 %2").arg(int(code)).arg(m_network->getErrorString()));
    // A failed download ends here alone: its partial file is already gone.
    if (m_state != Idle)
        fail(QString());
    setStatus((m_network->failedOnDisk() ? QStringLiteral("下载失败:%1.") : QStringLiteral("网络连接错误:%1."))
                  .arg(m_network->failureWords()));
}

void DataRecoveryWidget::receiveDownFileFinish(QString path)
{
    setStatus(QStringLiteral("正在解压zip包."));
    m_ui->progressBar->setRange(0, kProgressSteps);
    m_ui->progressBar->setValue(0);
    const QString stem = PackageUnpacker::packageStem(QFileInfo(path).fileName());
    if (stem.isEmpty()) {
        QFile::remove(path);
        fail(QStringLiteral("数据包无效:数据包的文件名不可用"));
        return;
    }
    const QString unpacked = m_workFolder + '/' + stem;
    // Off the window's thread: a large package leaves the dialog answering and closable.
    m_install = PackageInstallTask::start(path, unpacked);
    connect(m_install, &PackageInstallTask::progress, this, [this](int permille) {
        m_ui->progressBar->setValue(permille);
        setStatus(QStringLiteral("正在解压zip包.%1").arg(m_ui->progressBar->text()));
    });
    connect(m_install, &PackageInstallTask::finished, this, [this, unpacked](bool installed, const QString &error) {
        if (installed)
            mergeUnpacked(unpacked);
        else
            fail(QStringLiteral("数据包无效:%1").arg(error));
    });
}

void DataRecoveryWidget::mergeUnpacked(const QString &unpacked)
{
    m_databaseDir = SqliteClass::instance()->getDatabaseDir();
    if (m_databaseDir.isEmpty()) {
        fail(QStringLiteral("读取题库设置失败."));
        return;
    }
    // Before the bank changes: a failed copy leaves the bank alone, and the pictures copied
    // so far are new ones or newer versions, so nothing the bank shows goes missing.
    const QString pictures = unpacked + QLatin1String(kImagesFolder);
    if (QFileInfo(pictures).isDir()) {
        setStatus(QStringLiteral("拷贝覆盖图片."));
        if (m_network->copyDirectoryFiles(pictures, m_databaseDir + QLatin1String(kImagesFolder), true) != 0) {
            fail(m_network->getErrorString());
            return;
        }
    }
    qDebug().noquote() << QStringLiteral("开始修复数据");
    setStatus(QStringLiteral("开始对比数据库表."));
    startMerge(unpacked + QLatin1String(kBankFile));
}

void DataRecoveryWidget::startMerge(const QString &referencePath)
{
    if (!m_worker) {
        m_worker = new DataToUiThreadClass;
        connect(m_worker, &DataToUiThreadClass::sendSqliteClass, this, &DataRecoveryWidget::receiveSqliteClass);
        connect(m_worker, &DataToUiThreadClass::sendCopyTable, this, &DataRecoveryWidget::receiveCopyTable);
    }
    m_worker->setUpgradeTask(kUpgradeTask, m_databaseDir + QLatin1String(kBankFile), referencePath);
    m_versionBeforeMerge = SqliteClass::instance()->dataVersion();
    m_worker->start(QThread::InheritPriority);
}

void DataRecoveryWidget::receiveCopyTable(int max, int value, QString text)
{
    m_ui->progressBar->setRange(0, max);
    m_ui->progressBar->setValue(value + 1);
    setStatus(text);
    // Past this point an abandon could no longer keep the bank as it was: it is not offered.
    if (text == BankUpgrade::handOverText() && m_state == Running) {
        m_replacing = true;
        setState(Finishing, QString::fromUtf8(kReplacing));
        m_ui->pushButton_startdatarecovery->setEnabled(false);
    }
}

void DataRecoveryWidget::receiveSqliteClass(int result)
{
    m_worker->wait();
    m_replacing = false;
    if (result != 0) {
        const QString error = m_worker->lastError();
        FailureLog::write(error);
        fail(mergeFailureText(error));
        return;
    }
    finish(QStringLiteral("[数据修复完成]正在删除下载的更新文件."));
}

void DataRecoveryWidget::finish(const QString &status)
{
    m_versionBeforeMerge = -1;
    m_ui->progressBar->setRange(0, kProgressSteps);
    m_ui->progressBar->setValue(kProgressSteps);
    setState(Finishing, QStringLiteral("关闭"));
    setStatus(status);
    m_workHold.reset();
    if (DownLoadQThread::removeDirInBackground(m_workFolder) != 0)
        qDebug().noquote() << QStringLiteral("删除[%1]失败").arg(m_workFolder);
    m_programHold.reset();
    emit sendDataRecovery();
}

void DataRecoveryWidget::fail(const QString &status)
{
    m_versionBeforeMerge = -1;
    // What is left there is no one's work now: another copy's repair may take its place.
    m_workHold.reset();
    if (!status.isNull()) {
        FailureLog::write(status);
        setStatus(status);
    }
    // A bar without a range keeps moving: the run has ended, so it stops.
    if (m_ui->progressBar->maximum() == 0)
        m_ui->progressBar->setRange(0, kProgressSteps);
    setState(Idle, QString::fromUtf8(kRetry));
}

void DataRecoveryWidget::setStatus(const QString &text)
{
    m_ui->label_text->setText(text);
}

void DataRecoveryWidget::setState(State state, const QString &buttonText)
{
    m_state = state;
    m_ui->pushButton_startdatarecovery->setText(buttonText);
    m_ui->pushButton_startdatarecovery->setEnabled(true);
}

bool DataRecoveryWidget::abandon()
{
    if (m_install)
        m_install->stop();
    if (m_network && m_network->isRunning()) {
        delete m_network;
        m_network = nullptr;
    }
    if (!m_worker)
        return false;
    // Also drops a finishing signal still on its way, so nothing follows the close.
    m_worker->cancel();
    // Only the merge's replacement writes the bank from another connection: when the
    // version moved, the stop came after the replacement had begun, and the bank is new.
    return m_versionBeforeMerge >= 0 && SqliteClass::instance()->dataVersion() != m_versionBeforeMerge;
}

void DataRecoveryWidget::reject()
{
    if (m_replacing) {
        setStatus(QStringLiteral("正在替换题库,不能放弃修复,请稍候."));
        return;
    }
    if (abandon()) {
        qDebug().noquote() << QStringLiteral("放弃修复时题库已替换为修复后的数据");
        finish(QStringLiteral("[数据修复完成]题库已替换为修复后的数据,不能再放弃."));
        return;
    }
    QDialog::reject();
}
