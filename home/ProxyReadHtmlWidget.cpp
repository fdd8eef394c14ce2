/*
 * Shows one of three skills-practice pages of the subject in a web view, chosen by three segment
 * buttons. The site folder is fixed at construction. setSkinColor stores the colour and opens page
 * 1. Each button then restyles all three buttons and builds the page address from
 * PublicData::siteHost, the folder and its number. The view's load progress drives the progress
 * bar; without a view a notice stands in its place and nothing loads.
 */
#include "ProxyReadHtmlWidget.h"
#include "ui_ProxyReadHtmlWidget.h"

#include <QDebug>
#include <QLabel>
#include <QUrl>

#include "core/PublicData.h"
#include "dialogs/OutsideLink.h"
#include "widgets/WebPageView.h"

namespace
{
const char kPagePath[] = "Agents/1125/pc/%1/kq_%2/index.html";

// The table is indexed [selected][position - 1], and getButtonStyle replaces every %1 with the
// skin colour.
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
    ui->progressBar->setValue(0);
    QString error;
    // create may fail and leave m_view null. No view signals are connected then, and loading goes
    // through loadPage's null check.
    m_view = WebPageView::create(ui->widget_web, error);
    if (!m_view) {
        auto *missing =
            new QLabel(QStringLiteral("网页组件缺失或无法加载,不能显示网页.请重新安装本程序."), ui->widget_web);
        missing->setObjectName(QStringLiteral("label_missingModule"));
        missing->setAlignment(Qt::AlignCenter);
        ui->verticalLayout_web->addWidget(missing);
        return;
    }
    ui->verticalLayout_web->addWidget(m_view);
    connect(m_view, &WebPageView::loadProgress, this, &ProxyReadHtmlWidget::showLoadProgress);
    connect(m_view, &WebPageView::outsideLinkClicked, this,
            [this](const QUrl &address) { OutsideLink::open(address, this); });
}

// The ui pointer is released, and ~QWidget deletes the children, only after this body runs.
// Deleting the view here therefore lets its last report reach the progress bar while ui still
// holds it.
ProxyReadHtmlWidget::~ProxyReadHtmlWidget()
{
    // A view going away reports the load it gives up; the load bar must still be there.
    delete m_view;
}

QString ProxyReadHtmlWidget::folderFor(const QString &subjectCode)
{
    // Only exact matches count; any other code, empty included, gives an empty folder.
    if (subjectCode == QLatin1String("[KQZYZL_Y]"))
        return QStringLiteral("kouqiangzhuli");
    if (subjectCode == QLatin1String("[KQ_S]"))
        return QStringLiteral("kouqiangzhiye");
    return QString();
}

QString ProxyReadHtmlWidget::getButtonStyle(bool selected, int position) const
{
    // For example, getButtonStyle(true, 3) picks the filled right segment with rounded right
    // corners, while positions 0 or 4 give an empty style.
    if (position < 1 || position > 3)
        return QString();
    return QString::fromLatin1(kButtonStyles[selected ? 1 : 0][position - 1]).arg(m_color);
}

void ProxyReadHtmlWidget::setSkinColor(const QString &color)
{
    m_color = color;
    // m_color is stored first because this click runs openPage through
    // on_pushButton_funtion_1_clicked, and openPage styles the buttons with it.
    ui->pushButton_funtion_1->click();
    ui->progressBar->setStyleSheet(
        QStringLiteral("QProgressBar{border:none;background-color: rgb(230, 230, 230);text-align:center; "
                       "max-height:4px;}QProgressBar::chunk {background-color: rgb(%1);}")
            .arg(color));
}

void ProxyReadHtmlWidget::openPage(int number)
{
    // All three buttons are restyled on every call so that only the chosen one shows filled; this
    // happens even when no page loads.
    ui->pushButton_funtion_1->setStyleSheet(getButtonStyle(number == 1, 1));
    ui->pushButton_funtion_2->setStyleSheet(getButtonStyle(number == 2, 2));
    ui->pushButton_funtion_3->setStyleSheet(getButtonStyle(number == 3, 3));
    const QString site = PublicData::siteHost();
    if (site.isEmpty()) {
        qDebug() << "WebService/SiteHost不是http或https地址,不打开技能实践网页";
        return;
    }
    // For example, number 2 with folder kouqiangzhuli loads the site followed by
    // Agents/1125/pc/kouqiangzhuli/kq_2/index.html, with nothing inserted between the two.
    loadPage(QUrl(site + QString::fromLatin1(kPagePath).arg(m_folder).arg(number)));
}

void ProxyReadHtmlWidget::loadPage(const QUrl &address)
{
    if (m_view)
        m_view->load(address);
}

void ProxyReadHtmlWidget::showLoadProgress(int progress)
{
    ui->progressBar->setValue(progress);
}

void ProxyReadHtmlWidget::on_pushButton_funtion_1_clicked()
{
    // setupUi connects these slots by name; each one only passes on its page number.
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
