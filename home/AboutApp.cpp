/*
 * Sets up the frameless, modal, always-on-top about box and fills its version line and logo on
 * request; the exit button only closes it, so the same box can be shown again.
 */
#include "AboutApp.h"
#include "ui_AboutApp.h"

#include <QFile>

#include "dialogs/FramelessDrag.h"
#include "dialogs/TranslucentLook.h"

namespace
{
// The logo type whose box shows the maker's web-site logo.
constexpr int kSiteLogoType = 1;
const char kSiteLogo[] = ":/MenuIcon/images/MenuIcon/websitelogo_normal.png";
} // namespace

AboutApp::AboutApp(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AboutApp)
{
    ui->setupUi(this);
    FramelessDrag::attach(this);
    TranslucentLook::applyTo(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    // With plain text the version and type strings are never read as markup.
    ui->label_V->setTextFormat(Qt::PlainText);
}

AboutApp::~AboutApp() = default;

void AboutApp::setContactText(const QString &text)
{
    Q_UNUSED(text)
}

void AboutApp::setVersion(const QString &version, const QString &type)
{
    ui->label_V->setText(QStringLiteral("版本号: %1-%2").arg(version, type));
}

void AboutApp::setWebsiteButtonImage(int logoType, const QString &imagePath)
{
    // Example: a call with logo type 2 and a path to no existing file leaves the earlier style
    // sheet, and so the old logo, in place.
    if (logoType == kSiteLogoType)
        ui->label_logo->setStyleSheet(QStringLiteral("border-image: url(%1)").arg(QLatin1String(kSiteLogo)));
    else if (QFile::exists(imagePath))
        ui->label_logo->setStyleSheet(QStringLiteral("border-image: url(%1)").arg(imagePath));
}

void AboutApp::on_pushButton_exit_clicked()
{
    close();
}
