#include "SiteWebView.h"

#include <QDebug>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>

#include "core/LogHandler.h"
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
            qDebug().noquote() << "不在网站上的地址,不打开:" << logText(url.toString());
        return false;
    }
};
} // namespace

SiteWebView::SiteWebView(QWidget *parent)
    : WebPageView(parent)
    , m_view(new QWebView(this))
{
    m_view->setObjectName(QStringLiteral("webView"));
    m_view->setPage(new SitePage(m_view));
    m_view->setUrl(QUrl(QStringLiteral("about:blank")));
    m_view->settings()->setAttribute(QWebSettings::PluginsEnabled, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view, &QWebView::loadProgress, this, &WebPageView::loadProgress);
}

void SiteWebView::load(const QUrl &address)
{
    m_view->load(address);
}

QUrl SiteWebView::url() const
{
    return m_view->url();
}

// The web module's entry function, which WebPageView::create resolves by name.
extern "C" Q_DECL_EXPORT WebPageView *createWebPageView(QWidget *parent)
{
    return new SiteWebView(parent);
}
