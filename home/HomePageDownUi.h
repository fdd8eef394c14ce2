#ifndef HOMEPAGEDOWNUI_H
#define HOMEPAGEDOWNUI_H

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

class DownLoadQThread;
class QToolButton;

namespace Ui
{
class HomePageDownUi;
}

// A link of the lower home panel: the caption of its button and the address it opens.
struct UrlData
{
    QString name;
    QString url;
};

// The lower half of the home view: up to eight link buttons filled from one signed
// request to the web service, the site button, the partner picture and the contact
// strip. Only http and https links are opened, in the system browser. A reply that
// cannot be read is logged and changes nothing; after a network failure all eight
// buttons show, opening nothing.
//
// Owns the network helper and the links. GUI thread only; the reply arrives by signal.
class HomePageDownUi : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLinkButtons = 8;
    // The edition whose lower panel shows only the contact strip.
    static constexpr int kContactOnlyLogoType = 1146;
    // The partner edition: its picture in place of the QR code, no site button.
    static constexpr int kPartnerLogoType = 1125;

    explicit HomePageDownUi(QWidget *parent = nullptr);
    ~HomePageDownUi() override;

    // Line breaks become tabs: the strip has one line.
    void setContactText(const QString &text);
    // Sends the signed links request to baseUrl + "client/indexUrl.php": -1 when the bank's
    // identifiers cannot be read or the request cannot start, 0 when it was sent.
    int sendListRequest(const QString &baseUrl);
    // Fills the links from a reply: 0 when it was read (a status other than "0" or 0 gives
    // no links), -1 (logged) when it is no usable reply.
    int parseUrlList(const QByteArray &json);
    static QString getMd5(const QString &text);

private slots:
    void on_pushButton_clicked();
    void receiveGetJsonFinish(QByteArray json);
    void receiveNetworkError(QNetworkReply::NetworkError error);
    void receiveToolButtonChecked(bool ischecked);
    void on_pushButton_2_clicked();

private:
    void clearLinks();

    const QScopedPointer<Ui::HomePageDownUi> m_ui;
    QScopedPointer<DownLoadQThread> m_network;
    QList<QToolButton *> m_buttons;
    QList<UrlData *> m_links;
};

#endif // HOMEPAGEDOWNUI_H
