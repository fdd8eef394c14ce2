/*
 * Page 5 of the main window. The constructor runs initData, which builds the tile list through
 * buildTiles and then reads the shortcut file. buildTiles counts syllabus entries, keeps whether
 * that count was read, and puts a fresh NormalAppForm in verticalLayout_Cell. Tile presses and the
 * outline's return both arrive at receiveCellPress, and openItem then either passes the id to the
 * window or swaps the form area between the tiles and the outline.
 */
#include "MoreFuntionsUi.h"
#include "ui_MoreFuntionsUi.h"

#include "core/PublicData.h"
#include "db/SqliteClass.h"
#include "home/NormalAppForm.h"
#include "home/ReadAndWriteAddDataXML.h"
#include "records/ExamOutlineWidget.h"
#include "widgets/ListReadFailure.h"

#include <QDebug>
#include <QFileInfo>

namespace
{
const char kShortcutFile[] = "MoreData.xml";
const char kIcons[] = ":/MoveFuntions/images/MoveFuntions/";

// Example: id 3 gives the load path "this_3".
AddDataRecord *builtInItem(int id, const char *name, const char *icon)
{
    auto *record = new AddDataRecord;
    record->id = id;
    record->name = QString::fromUtf8(name);
    record->iconPath = QString::fromLatin1(kIcons) + QString::fromLatin1(icon);
    record->loadPath = QStringLiteral("this_%1").arg(id);
    return record;
}

// The editions that have the maker's online exam and news pages.
bool hasOnlinePages(int logoType)
{
    return logoType == 0 || logoType == 1 || logoType == 2;
}
} // namespace

MoreFuntionsUi::MoreFuntionsUi(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::MoreFuntionsUi)
{
    m_ui->setupUi(this);
    initData();
}

MoreFuntionsUi::~MoreFuntionsUi()
{
    // The shortcut records are owned here.
    qDeleteAll(m_items);
    delete m_outline;
}

void MoreFuntionsUi::setSkinColor(const QString &color)
{
    m_skinColor = color;
}

int MoreFuntionsUi::initData()
{
    m_ui->label_Contactus->setText(PublicData::getPublicData()->contactText);
    if (!m_reader)
        m_reader.reset(new ReadAndWriteAddDataXML);
    buildTiles();

    // A relative name, looked for in the working directory.
    if (!QFileInfo::exists(QString::fromLatin1(kShortcutFile)))
        return 0;
    const int read = m_reader->readAddData(QString::fromLatin1(kShortcutFile), &m_items);
    if (read == -1)
        qDebug().noquote() << m_reader->getLastError();
    return read;
}

void MoreFuntionsUi::buildTiles()
{
    // A count of -1 marks a failed read; any other value counts as read.
    const int outlineEntries = SqliteClass::instance()->getExamOutlineCount();
    m_syllabusRead = outlineEntries >= 0;
    m_ui->label_tilesUnread->setVisible(!m_syllabusRead);
    if (m_syllabusRead)
        m_ui->label_tilesUnread->clear();
    else
        m_ui->label_tilesUnread->setText(
            ListReadFailure::logged(SqliteClass::instance()->lastError(), QStringLiteral("考试指南")));

    QList<AddDataRecord *> tiles;
    if (hasOnlinePages(PublicData::getPublicData()->LogoType)) {
        tiles << builtInItem(OnlineExamItem, "在线考试", "zaixiankaoshi_normal.png");
        tiles << builtInItem(ExamNewsItem, "考试资讯", "kaoshizixun_normal.png");
    }
    // More than one entry is needed: a count of 1 shows no guide tile here, though
    // MoveFunctionsForm shows its guide button for any count above 0.
    if (outlineEntries > 1)
        tiles << builtInItem(ExamGuideItem, "考试指南", "kaoshizhinan_normal.png");
    tiles << builtInItem(DataRepairItem, "数据修复", "shujuxiufu_normal.png");
    tiles << builtInItem(SubjectItem, "选择科目", "xuanzekemu_normal.png");

    // Empties the cell, deleting the list built before, since readAgainIfUnread calls this again.
    while (QLayoutItem *item = m_ui->verticalLayout_Cell->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Made with the page as parent, so every tile's press reaches receiveCellPress.
    auto *list = new NormalAppForm(this);
    list->setObjectName(QStringLiteral("normalAppForm"));
    list->setData(QStringLiteral("默认应用项"), QString::fromLatin1(kIcons) + QStringLiteral("AppNormal_mormal.png"),
                  tiles);
    m_ui->verticalLayout_Cell->addWidget(list);
}

void MoreFuntionsUi::readAgainIfUnread()
{
    if (!m_syllabusRead)
        buildTiles();
    if (m_outline)
        m_outline->readAgainIfUnread();
}

void MoreFuntionsUi::receiveCellPress(int type, int id)
{
    // Only type 0 presses are handled; other types are ignored.
    if (type == 0)
        openItem(id);
}

void MoreFuntionsUi::openItem(int id)
{
    switch (id) {
    case OnlineExamItem:
    case ExamNewsItem:
    case DataRepairItem:
    case SubjectItem:
        showTiles();
        emit sendCellPress(id);
        break;
    case ExamGuideItem:
        // Closes whatever the form area shows, widget_Normal among it, before the outline takes
        // its place; showTiles later puts widget_Normal back.
        while (QLayoutItem *item = m_ui->verticalLayout_Form->takeAt(0)) {
            if (QWidget *shown = item->widget())
                shown->close();
            delete item;
        }
        // An outline already made is reused, keeping its connection.
        if (!m_outline) {
            m_outline = new ExamOutlineWidget;
            m_outline->setObjectName(QStringLiteral("examOutlineWidget"));
            connect(m_outline, &ExamOutlineWidget::sendReturnId, this, &MoreFuntionsUi::receiveCellPress);
        }
        m_ui->verticalLayout_Form->addWidget(m_outline);
        m_outline->setSkinColor(m_skinColor);
        m_outline->show();
        // Reads its data after it is shown and coloured.
        m_outline->initData();
        break;
    case kBackFromOutline:
        if (!m_outline)
            break;
        // The return button is still emitting: the outline goes once it has finished.
        m_ui->verticalLayout_Form->removeWidget(m_outline);
        m_outline->hide();
        m_outline->deleteLater();
        m_outline = nullptr;
        showTiles();
        break;
    default:
        break;
    }
}

void MoreFuntionsUi::showTiles()
{
    // Tiles already shown are left as they are, so the form area does not get them added twice.
    if (!m_ui->widget_Normal->isHidden())
        return;
    m_ui->verticalLayout_Form->addWidget(m_ui->widget_Normal);
    m_ui->widget_Normal->show();
}
