#include "HomePageUpUi.h"
#include "ui_HomePageUpUi.h"

#include "core/PublicData.h"
#include "db/SqliteClass.h"
#include "home/SettingsMenu.h"
#include "widgets/EditionLogo.h"
#include "widgets/ScrollWhenCramped.h"

#include <QAction>
#include <QDebug>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScopedPointer>

namespace
{
const char kExamDateKey[] = "ExamTime";
const char kCountdown[] = "距离考试还有%1天";
// The bar's own background only: a rule without a selector would draw the picture and
// the colour again behind every label and button on it, a lighter rectangle each.
const char kBackground[] = "HomePageUpUi{border-image: url(:/MainHomePage/images/MainHomePage/mainhomepage_bk.png);"
                           "background-color: rgb(%1);}";

HomePageUpUi::Clock &pinnedClock()
{
    static HomePageUpUi::Clock current;
    return current;
}

QDate today()
{
    return pinnedClock() ? pinnedClock()() : QDate::currentDate();
}
} // namespace

void HomePageUpUi::setClock(Clock clock)
{
    pinnedClock() = std::move(clock);
}

HomePageUpUi::HomePageUpUi(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::HomePageUpUi)
{
    m_ui->setupUi(this);
    // The half has the height the window leaves it: a low window scrolls its content rather than
    // cutting it, under the window buttons, which stay in reach, over the half's picture, which stays.
    ScrollWhenCramped::wrap(m_ui->widget);
    // The content lets the half's picture show through: neither the scroll view's fill nor the
    // window's rule for a part named "widget" (white, framed) may paint over it.
    m_ui->widget->setAutoFillBackground(false);
    m_ui->widget->setStyleSheet(QStringLiteral("QWidget#widget{background-color:transparent;border:none;}"));
    setAttribute(Qt::WA_StyledBackground);
    m_ui->pushButton_max->hide();
    for (QPushButton *hidden : {m_ui->pushButton_website, m_ui->pushButton_about, m_ui->pushButton_beifen}) {
        hidden->setFocusPolicy(Qt::NoFocus);
        hidden->hide();
    }
    connectToParent(m_ui->pushButton_skin, SIGNAL(clicked(bool)), SLOT(on_pushButton_skin_clicked()));
    connectToParent(m_ui->pushButton_max, SIGNAL(clicked(bool)), SLOT(on_pushButton_max_clicked()));
    connectToParent(m_ui->pushButton_min, SIGNAL(clicked(bool)), SLOT(on_pushButton_min_clicked()));
    connectToParent(m_ui->pushButton_exit, SIGNAL(clicked(bool)), SLOT(on_pushButton_exit_clicked()));
    for (QPushButton *button : {m_ui->pushButton_skin, m_ui->pushButton_min, m_ui->pushButton_max,
                                m_ui->pushButton_exit, m_ui->pushButton_yijianfankui})
        button->setFocusPolicy(Qt::NoFocus);
    initConfigMenu();
    showEditionLogo(m_ui->label_onlymylogo, m_ui->label_mylogo, m_ui->label_proxy);
    showExamCountdown();
    m_ui->pushButton_choosesubect_1->setText(PublicData::getPublicData()->subjectName);
}

HomePageUpUi::~HomePageUpUi()
{
    delete m_configMenu;
}

bool HomePageUpUi::connectToParent(QObject *sender, const char *signal, const char *slot)
{
    // SIGNAL() and SLOT() put a code digit before the signature.
    QObject *receiver = parent();
    const QByteArray slotSignature = QMetaObject::normalizedSignature(slot + 1);
    const int slotIndex = receiver ? receiver->metaObject()->indexOfSlot(slotSignature.constData()) : -1;
    if (slotIndex < 0) {
        qDebug().noquote() << QStringLiteral("主窗口没有槽%1").arg(QString::fromLatin1(slotSignature));
        return false;
    }
    const QMetaObject *senderMeta = sender->metaObject();
    const QMetaMethod signalMethod =
        senderMeta->method(senderMeta->indexOfSignal(QMetaObject::normalizedSignature(signal + 1).constData()));
    return connect(sender, signalMethod, receiver, receiver->metaObject()->method(slotIndex));
}

void HomePageUpUi::initConfigMenu()
{
    m_configMenu = new SettingsMenu(this);
    // One log line for a parent without the slot, not one per entry.
    for (QAction *action : m_configMenu->actions()) {
        if (!connectToParent(action, SIGNAL(triggered(bool)), SLOT(receiveConfigAction(bool))))
            break;
    }
    m_ui->pushButton_config->setMenu(m_configMenu);
}

void HomePageUpUi::showExamCountdown()
{
    SqliteData *row = nullptr;
    const int read = SqliteClass::instance()->getConfigTableRow(QString::fromLatin1(kExamDateKey), row);
    const QScopedPointer<SqliteData> owned(row);
    if (read == -1) {
        qDebug().noquote() << SqliteClass::instance()->lastError();
        return;
    }
    if (!row)
        return;
    // Only a real date counts: anything else would show a made-up number of days.
    const QDate examDate = PublicData::parseDate(row->value1);
    if (!examDate.isValid())
        return;
    setExamTimeText(QString::fromUtf8(kCountdown).arg(today().daysTo(examDate)));
}

void HomePageUpUi::setSkinColor(const QString &color)
{
    setStyleSheet(QString::fromLatin1(kBackground).arg(color));
    if (m_configMenu)
        m_configMenu->setSkinColors(PublicData::getPublicData()->skinLightColor, color);
}

void HomePageUpUi::setExamTimeText(const QString &text)
{
    m_ui->pushButton_setExamTime->setText(text);
}

void HomePageUpUi::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void HomePageUpUi::on_pushButton_clicked()
{
    emit sendButtonClieckId(0);
}

void HomePageUpUi::on_pushButton_2_clicked()
{
    emit sendButtonClieckId(1);
}

void HomePageUpUi::on_pushButton_3_clicked()
{
    emit sendButtonClieckId(2);
}

void HomePageUpUi::on_pushButton_4_clicked()
{
    emit sendButtonClieckId(3);
}

void HomePageUpUi::on_pushButton_5_clicked()
{
    emit sendButtonClieckId(5);
}

void HomePageUpUi::on_pushButton_yijianfankui_clicked()
{
    emit sendButtonClieckId(8);
}

void HomePageUpUi::on_pushButton_choosesubect_1_clicked()
{
    emit sendButtonClieckId(9);
}

void HomePageUpUi::on_pushButton_choosesubject_2_clicked()
{
    emit sendButtonClieckId(9);
}

void HomePageUpUi::on_pushButton_setExamTime_clicked()
{
    emit sendButtonClieckId(10);
}

void HomePageUpUi::on_pushButton_about_clicked()
{
    emit sendButtonClieckId(11);
}

void HomePageUpUi::on_pushButton_beifen_clicked()
{
    emit sendButtonClieckId(12);
}

void HomePageUpUi::on_pushButton_website_clicked()
{
    emit sendButtonClieckId(14);
}
