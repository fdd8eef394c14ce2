/*
 * Runs one tile. setData takes a record and shows it, a press followed by a release emits
 * sendPressSignal with the record's type and id, and hover swaps the inner frame's style. A drop
 * shows the dropped file's icon and name. m_pressed links each release to its press, and
 * iconForSuffix is a static helper used without a tile.
 */
#include "AddDataCell.h"
#include "ui_AddDataCell.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QTemporaryFile>
#include <QUrl>

#include "core/FailureLog.h"

namespace
{
// Set on the inner widget, not the tile itself, when the pointer enters; kNoFrame clears it when
// the pointer leaves.
const char kHoverFrame[] = "QWidget{border:1px solid rgb(142,142,142,150);}";
const char kNoFrame[] = "QWidget{border:0px;}";
const int kDroppedIconSize = 32;
} // namespace

AddDataCell::AddDataCell(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::AddDataCell)
{
    m_ui->setupUi(this);
    m_ui->pushButton_delete->hide();
}

AddDataCell::~AddDataCell() = default;

void AddDataCell::setData(AddDataRecord *record)
{
    // The tile takes ownership and deletes any record it held before; record must not be null,
    // since its fields are read right away.
    m_record.reset(record);
    m_id = record->id;
    m_type = record->type;
    m_ui->label_addicon->setPixmap(QPixmap(record->iconPath));
    m_ui->label_addname->setText(record->name);
}

void AddDataCell::mousePressEvent(QMouseEvent *event)
{
    // Taken here, so a press on a tile never folds the list around it.
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    event->accept();
}

void AddDataCell::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release after a left press emits, and the flag is cleared first, so one press gives
    // one signal; a right press and release emits nothing.
    if (m_pressed) {
        m_pressed = false;
        emit sendPressSignal(m_type, m_id);
    }
    event->accept();
}

void AddDataCell::enterEvent(QEvent *event)
{
    // The flag keeps repeated enter events from setting the same style sheet again.
    if (!m_hovered) {
        m_ui->widget->setStyleSheet(QString::fromLatin1(kHoverFrame));
        m_hovered = true;
    }
    QWidget::enterEvent(event);
}

void AddDataCell::leaveEvent(QEvent *event)
{
    m_hovered = false;
    m_ui->widget->setStyleSheet(QString::fromLatin1(kNoFrame));
    QWidget::leaveEvent(event);
}

void AddDataCell::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText())
        event->acceptProposedAction();
}

void AddDataCell::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    QString path;
    if (data->hasUrls()) {
        // When several URLs are dropped, the first local file is used; the rest are only logged.
        for (const QUrl &url : data->urls()) {
            qDebug().noquote() << "url:" + url.toString();
            if (path.isEmpty() && url.isLocalFile())
                path = url.toLocalFile();
        }
    }
    if (path.isEmpty() && data->hasText()) {
        const QString text = data->text().trimmed();
        qDebug().noquote() << "text:" + text;
        // A file manager sends the file's URL as text; a bare path is taken as it is.
        const QUrl url(text);
        path = url.isLocalFile() ? url.toLocalFile() : text;
    }
    if (path.isEmpty())
        return;
    qDebug().noquote() << "temppath:" + path;
    const QIcon icon = QFileIconProvider().icon(QFileInfo(path));
    m_ui->label_addicon->setScaledContents(true);
    m_ui->label_addicon->setPixmap(icon.pixmap(kDroppedIconSize, kDroppedIconSize));
    QString name = path;
    // Example: "C:\data\notes.txt" becomes "C:/data/notes.txt", and the caption shows its last
    // section, "notes.txt".
    m_ui->label_addname->setText(name.replace(QLatin1Char('\\'), QLatin1Char('/')).section(QLatin1Char('/'), -1));
    event->acceptProposedAction();
}

void AddDataCell::on_pushButton_delete_clicked()
{
    emit sendDeleteSignal(m_type, m_id);
}

QIcon AddDataCell::iconForSuffix(const QString &suffix)
{
    // QTemporaryFile replaces the XXXXXX with a unique part, and the suffix stays at the end so
    // the system picks the icon by it.
    QTemporaryFile file(QDir::tempPath() + QDir::separator() + QCoreApplication::applicationName() +
                        QStringLiteral("_XXXXXX.") + suffix);
    // Removed by the object whatever happens: the file is only asked for its icon.
    if (!file.open()) {
        FailureLog::write(QStringLiteral("failed to write temporary file %1").arg(file.fileName()));
        return QIcon();
    }
    file.close();
    // The file is closed but still on disk while its icon is looked up; it goes when file leaves
    // scope after the return.
    return QFileIconProvider().icon(QFileInfo(file.fileName()));
}
