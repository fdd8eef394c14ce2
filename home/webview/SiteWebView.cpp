#include "SiteWebView.h"

#include <QDebug>
#include <QVBoxLayout>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QWebView>

#include "core/LogHandler.h"
#include "core/PublicData.h"

namespace
{
// Keeps the view on the maker's site: other addresses a link leads to go to the view's
// host when they are web addresses, and are refused otherwise.
class SitePage : public QWebPage
{
public:
    explicit SitePage(WebPageView *view, QObject *parent)
        : QWebPage(parent)
        , m_view(view)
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
            emit m_view->outsideLinkClicked(url);
        else
            qDebug().noquote() << "不在网站上的地址,不打开:" << logText(url.toString());
        return false;
    }

private:
    WebPageView *const m_view;
};
} // namespace

SiteWebView::SiteWebView(QWidget *parent)
    : WebPageView(parent)
    , m_view(new QWebView(this))
{
    m_view->setObjectName(QStringLiteral("webView"));
    m_view->setPage(new SitePage(this, m_view));
    m_view->setUrl(QUrl(QStringLiteral("about:blank")));
    m_view->settings()->setAttribute(QWebSettings::PluginsEnabled, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view, &QWebView::loadProgress, this, &WebPageView::loadProgress);
}

SiteWebView::~SiteWebView()
{
    // A page still loading reports its progress once more while the engine's view is
    // torn down, which QWidget's destructor does after this one: by then neither this
    // view nor the widget holding it is whole enough to be told.
    disconnect(m_view, nullptr, this, nullptr);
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
