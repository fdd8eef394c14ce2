#ifndef WEBPAGEVIEW_H
#define WEBPAGEVIEW_H

#include <QString>
#include <QUrl>
#include <QWidget>

// A view of the maker's web site: pages of the site show in it, a link to anywhere else on
// the web is handed to the host to open in the learner's browser, and plugins do not run. The view and its engine
// (QtWebKit) live in the web module, loaded the first time a page is shown (create), so
// that no other screen maps its libraries. GUI thread only.
class WebPageView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // A new view showing a blank page, as a child of `parent`; null, with the reason in
    // `error`, when the web module is missing or cannot be loaded.
    static WebPageView *create(QWidget *parent, QString &error);

    virtual void load(const QUrl &address) = 0;
    virtual QUrl url() const = 0;

signals:
    // 0 to 100 while a page loads.
    void loadProgress(int progress);
    // The learner clicked a link to a web page off the site.
    void outsideLinkClicked(const QUrl &address);
};

#endif // WEBPAGEVIEW_H
