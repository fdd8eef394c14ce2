#ifndef PROXYREADHTMLWIDGET_H
#define PROXYREADHTMLWIDGET_H

#include <QScopedPointer>
#include <QString>
#include <QWidget>

class QUrl;
class WebPageView;

namespace Ui
{
class ProxyReadHtmlWidget;
}

// The partner edition's three skills-practice web pages of the current subject,
// from the maker's web site: a strip of three segment buttons, a thin load bar and
// a web view. The view stays on the site: a link to anywhere else opens in the
// learner's browser, and plugins do not run. The view comes from the web module;
// without it the page says so where the view would be.
//
// GUI thread only. The question-bank page makes one at each opening and deletes it
// at the next switch; it keeps nothing between openings.
class ProxyReadHtmlWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ProxyReadHtmlWidget(QWidget *parent = nullptr);
    ~ProxyReadHtmlWidget() override;

    // Keeps the colour and opens the first page.
    void setSkinColor(const QString &color);
    // The site folder of a subject code; empty for a code the site has no pages for.
    static QString folderFor(const QString &subjectCode);
    // The style of segment button 1, 2 or 3 (left, middle, right); empty for any other.
    QString getButtonStyle(bool selected, int position) const;

private slots:
    void on_pushButton_funtion_1_clicked();
    void on_pushButton_funtion_3_clicked();
    void on_pushButton_funtion_2_clicked();

private:
    void openPage(int number);
    void loadPage(const QUrl &address);
    void showLoadProgress(int progress);

    const QScopedPointer<Ui::ProxyReadHtmlWidget> ui;
    QString m_color;
    const QString m_folder;
    WebPageView *m_view = nullptr;
};

#endif // PROXYREADHTMLWIDGET_H
