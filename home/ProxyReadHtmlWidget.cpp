#include "ProxyReadHtmlWidget.h"
#include "ui_ProxyReadHtmlWidget.h"

#include <QDebug>
#include <QUrl>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>

#include "core/Platform.h"
#include "core/PublicData.h"

namespace
{
// Keeps the view on the maker's site: other addresses a link leads to open in the
// learner's browser when they are web addresses, and are refused otherwise.
class SitePage : public QWebPage
{
public:
    explicit SitePage(QObject *parent)
        : QWebPage(parent)
    {
    }

    static bool isOnSite(const QUrl &url)
    {
        const QUrl site(PublicData::siteHost());
        const int defaultPort = site.scheme() == QLatin1String("https") ? 443 : 80;
        return PublicData::isWebAddress(url) && PublicData::isWebAddress(site) && url.scheme() == site.scheme() &&
               url.host() == site.host() && url.port(defaultPort) == site.port(defaultPort);
    }

protected:
    bool acceptNavigationRequest(QWebFrame *frame, const QNetworkRequest &request, NavigationType type) override
    {
        const QUrl url = request.url();
        if (isOnSite(url) || url == QUrl(QStringLiteral("about:blank")))
            return QWebPage::acceptNavigationRequest(frame, request, type);
        if (type == NavigationTypeLinkClicked && PublicData::isWebAddress(url))
            Platform::openUrl(url);
        else
            qDebug().noquote() << "不在网站上的地址,不打开:" << url.toString();
        return false;
    }
};

const char kPagePath[] = "Agents/1125/pc/%1/kq_%2/index.html";

const char *const kButtonStyles[2][3] = {
    // Not selected: outlined, filled under the pointer.
    {"QPushButton{width:85px;height:23px;border-top-left-radius:5px;border-bottom-left-radius:5px;border:1px solid "
     "rgb(%1);color:rgb(%1);}QPushButton:hover{color:rgb(255,255,255);background-color: rgb(%1);}",
     "QPushButton{width:85px;height:23px;border-top:1px solid rgb(%1);border-bottom:1px solid "
     "rgb(%1);color:rgb(%1);}QPushButton:hover{color:rgb(255,255,255);background-color: rgb(%1);}",
     "QPushButton{width:85px;height:23px;border-top-right-radius:5px;border-bottom-right-radius:5px;border:1px solid "
     "rgb(%1);color:rgb(%1);}QPushButton:hover{color:rgb(255,255,255);background-color: rgb(%1);}"},
    // Selected: filled.
    {"QPushButton{width:85px;height:23px;border-top-left-radius:5px;border-bottom-left-radius:5px;border:1px solid "
     "rgb(%1);color:rgb(255,255,255);background-color: rgb(%1);}QPushButton:hover{color:rgb(255,255,255);"
     "background-color: rgb(%1);}",
     "QPushButton{width:85px;height:23px;border-top:1px solid rgb(%1);border-bottom:1px solid "
     "rgb(%1);color:rgb(255,255,255);background-color: rgb(%1);}QPushButton:hover{color:rgb(255,255,255);"
     "background-color: rgb(%1);}",
     "QPushButton{width:85px;height:23px;border-top-right-radius:5px;border-bottom-right-radius:5px;border:1px solid "
     "rgb(%1);color:rgb(255,255,255);background-color: rgb(%1);}QPushButton:hover{color:rgb(255,255,255);"
     "background-color: rgb(%1);}"}};
} // namespace

ProxyReadHtmlWidget::ProxyReadHtmlWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ProxyReadHtmlWidget)
    , m_folder(folderFor(PublicData::getPublicData()->subjectCode))
{
    ui->setupUi(this);
    ui->webView->setPage(new SitePage(ui->webView));
    ui->webView->setUrl(QUrl(QStringLiteral("about:blank")));
    ui->webView->settings()->setAttribute(QWebSettings::PluginsEnabled, false);
    ui->progressBar->setValue(0);
}

ProxyReadHtmlWidget::~ProxyReadHtmlWidget() = default;

QString ProxyReadHtmlWidget::folderFor(const QString &subjectCode)
{
    if (subjectCode == QLatin1String("[KQZYZL_Y]"))
        return QStringLiteral("kouqiangzhuli");
    if (subjectCode == QLatin1String("[KQ_S]"))
        return QStringLiteral("kouqiangzhiye");
    return QString();
}

QString ProxyReadHtmlWidget::getButtonStyle(bool selected, int position) const
{
    if (position < 1 || position > 3)
        return QString();
    return QString::fromLatin1(kButtonStyles[selected ? 1 : 0][position - 1]).arg(m_color);
}

void ProxyReadHtmlWidget::setSkinColor(const QString &color)
{
    m_color = color;
    ui->pushButton_funtion_1->click();
    ui->progressBar->setStyleSheet(
        QStringLiteral("QProgressBar{border:none;background-color: rgb(230, 230, 230);text-align:center; "
                       "max-height:4px;}QProgressBar::chunk {background-color: rgb(%1);}")
            .arg(color));
}

void ProxyReadHtmlWidget::openPage(int number)
{
    ui->pushButton_funtion_1->setStyleSheet(getButtonStyle(number == 1, 1));
    ui->pushButton_funtion_2->setStyleSheet(getButtonStyle(number == 2, 2));
    ui->pushButton_funtion_3->setStyleSheet(getButtonStyle(number == 3, 3));
    const QString site = PublicData::siteHost();
    if (site.isEmpty()) {
        qDebug() << "WebService/SiteHost不是http或https地址,不打开技能实践网页";
        return;
    }
    loadPage(QUrl(site + QString::fromLatin1(kPagePath).arg(m_folder).arg(number)));
}

void ProxyReadHtmlWidget::loadPage(const QUrl &address)
{
    ui->webView->load(address);
}

void ProxyReadHtmlWidget::on_webView_loadProgress(int progress)
{
    ui->progressBar->setValue(progress);
}

void ProxyReadHtmlWidget::on_pushButton_funtion_1_clicked()
{
    openPage(1);
}

void ProxyReadHtmlWidget::on_pushButton_funtion_2_clicked()
{
    openPage(2);
}

void ProxyReadHtmlWidget::on_pushButton_funtion_3_clicked()
{
    openPage(3);
}
