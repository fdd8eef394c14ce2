#ifndef SITEWEBVIEW_H
#define SITEWEBVIEW_H

#include "widgets/WebPageView.h"

class QWebView;

// The web module's view (WebPageView) over QtWebKit: a QWebView named "webView" that
// stays on the maker's site, filling the widget. GUI thread only.
class SiteWebView : public WebPageView
{
    Q_OBJECT
public:
    explicit SiteWebView(QWidget *parent = nullptr);
    ~SiteWebView() override;

    void load(const QUrl &address) override;
    QUrl url() const override;

private:
    QWebView *m_view;
};

#endif // SITEWEBVIEW_H
