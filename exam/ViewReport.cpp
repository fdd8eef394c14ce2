#include "ViewReport.h"

#include "ui_ViewReport.h"

#include "core/PublicData.h"
#include "core/PublicIniData.h"
#include "db/DataToUiThreadClass.h"
#include "db/ReportSaveQueue.h"
#include "db/SqliteClass.h"
#include "dialogs/ReportWaitingNotice.h"
#include "dialogs/SaveFailureNotice.h"
#include "dialogs/WindowPlacement.h"
#include "exam/ToHtmlDialog.h"
#include "exam/ViewReport2.h"
#include "exam/WaitingForm.h"
#include "widgets/ListReadFailure.h"

#include <QColorDialog>
#include <QDateTime>
#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QWheelEvent>

namespace
{
const QColor kDefaultTextColour(0, 0, 0, 255);
const QColor kDefaultBackgroundColour(255, 255, 255, 255);
// The size box holds "9" to "100"; index 2 is 11 pt, index 3 the reading size 12 pt.
constexpr int kSmallestSize = 9;
constexpr int kLargestSize = 100;
constexpr int kStartSizeIndex = 2;
constexpr int kReadingSizeIndex = 3;
constexpr int kQuickReviewTask = 12;
// The overlay over the text leaves the editor's scroll bars free.
constexpr int kScrollBarStrip = 15;

// A stored colour "r,g,b,a"; invalid unless its first four parts are numbers from 0 to 255,
// so a short or garbled setting falls back to the default instead of reading missing parts.
QColor storedColour(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() < 4)
        return QColor();
    int channels[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        channels[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok || channels[i] < 0 || channels[i] > 255)
            return QColor();
    }
    return QColor(channels[0], channels[1], channels[2], channels[3]);
}

QString colourText(const QColor &colour)
{
    return QStringLiteral("%1,%2,%3,%4").arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(colour.alpha());
}

QString backgroundStyle(const QColor &colour)
{
    return QStringLiteral("background-color:rgb(%1);").arg(colourText(colour));
}

QIcon swatch(const QColor &colour)
{
    QPixmap square(16, 16);
    square.fill(colour);
    return QIcon(square);
}
} // namespace

ViewReport::ViewReport(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ViewReport)
    , textColor(kDefaultTextColour)
    , backgroundColor(kDefaultBackgroundColour)
    // The form is built first: the writer writes into its editor.
    , writer((ui->setupUi(this), ui->textEdit))
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    for (int size = kSmallestSize; size <= kLargestSize; ++size)
        ui->fontsizecomboBox->addItem(QString::number(size));
    connect(ui->fontsizecomboBox, &QComboBox::currentTextChanged, this, &ViewReport::receivecurrentIndexChanged);
    ui->fontsizecomboBox->setCurrentIndex(kStartSizeIndex);
    applyFontFamily(QStringLiteral("宋体"));
    // Printing and the HTML source are not offered to the learner.
    ui->pushButton_print->hide();
    ui->pushButton_toHtml->hide();
    ui->fontComboBox->setFocusPolicy(Qt::NoFocus);
    ui->textEdit->installEventFilter(this);
    // As a window of its own, the learner reads its text: the text has the focus when the
    // window comes up, so a key such as Space scrolls it instead of pressing a title-bar
    // button. Inside a page the page decides where the focus goes.
    if (isWindow())
        ui->textEdit->setFocus();

    htmlTimer.setSingleShot(true);
    htmlTimer.setInterval(50);
    connect(&htmlTimer, &QTimer::timeout, this, &ViewReport::receiveTimer);
}

// The worker's own destructor cancels a running load and waits for its thread.
ViewReport::~ViewReport() = default;

void ViewReport::setTitle(const QString &text)
{
    ui->label_title->setText(text);
}

void ViewReport::hideTitleBar()
{
    ui->widget->hide();
    ui->label->hide();
}

void ViewReport::setSkinColor(const QString &colour)
{
    setComboBoxColor(colour);
    ui->widget->setStyleSheet(QStringLiteral("background-color: rgb(%1)").arg(colour));

    const PublicIniData *keys = PublicIniData::instance();
    const QColor storedText = storedColour(PublicData::readConfig(keys->questionCellViewReportFontColor));
    setTextColour(storedText.isValid() ? storedText : kDefaultTextColour);
    if (storedText.isValid())
        ui->textEdit->setTextColor(textColor);
    const QColor storedBackground = storedColour(PublicData::readConfig(keys->questionCellViewReportBkColor));
    setBackgroundColour(storedBackground.isValid() ? storedBackground : kDefaultBackgroundColour);
    if (storedBackground.isValid())
        ui->textEdit->setStyleSheet(backgroundStyle(backgroundColor));
}

void ViewReport::setComboBoxColor(const QString &colour)
{
    const QString style = PublicData::getComboBoxStyle(colour);
    ui->fontComboBox->setStyleSheet(style);
    ui->fontsizecomboBox->setStyleSheet(style);
}

void ViewReport::setReportHtml(const QString &html)
{
    ui->textEdit->clear();
    showWaitingForm(true);
    // A second text within the delay restarts it: only the last one is shown.
    pendingHtml = html;
    htmlTimer.start();
}

void ViewReport::receiveTimer()
{
    ui->textEdit->setHtml(pendingHtml);
    pendingHtml.clear();
    applyReadingFont();
    formatWholeText([this] { ui->textEdit->setTextColor(textColor); });
    if (waitingForm)
        waitingForm->close();
    showTextOverlay();
}

void ViewReport::initData(int cateId)
{
    showWaitingForm(false);
    if (worker) {
        worker->cancel();
    } else {
        worker = std::make_unique<DataToUiThreadClass>();
        connect(worker.get(), &DataToUiThreadClass::sendQuickQuestion, this, &ViewReport::receiveQuickQuestion);
        connect(worker.get(), &DataToUiThreadClass::sendSqliteClass, this, &ViewReport::receiveSqliteClass);
    }
    ui->textEdit->clear();
    ListReadFailure::clear(ui->textEdit);
    questionCount = 0;
    writer.restart();
    worker->setTask(kQuickReviewTask, cateId);
    worker->start(QThread::InheritPriority);
}

void ViewReport::receiveQuickQuestion(MainQuestion *group)
{
    const std::unique_ptr<MainQuestion> owned(group);
    if (!group)
        return;
    QTextCursor end(ui->textEdit->document());
    end.movePosition(QTextCursor::End);
    const int start = end.position();
    questionCount += writer.writeQuickReviewGroup(*group);
    showPicturesFrom(start);
}

void ViewReport::showPicturesFrom(int position)
{
    // Only the text just written is converted: converting the whole document for every
    // group would make a long category's load quadratic.
    QTextCursor range(ui->textEdit->document());
    range.setPosition(position);
    range.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    const QString html = range.selection().toHtml();
    const QString withPictures = SqliteClass::instance()->toReportHtml(html);
    if (withPictures != html)
        range.insertHtml(withPictures);
}

void ViewReport::receiveSqliteClass(int ret)
{
    if (waitingForm)
        waitingForm->close();
    QString failure;
    if (worker) {
        // The finishing signal is the thread's last act; let it end.
        worker->wait();
        if (ret == -1)
            failure = worker->lastError();
    }
    showTextOverlay();
    // Unread, the category's questions are not "总题：0题": the view says why instead.
    if (!failure.isEmpty() && questionCount == 0) {
        ui->label->clear();
        ListReadFailure::show(ui->textEdit, failure);
        return;
    }
    if (!failure.isEmpty())
        qDebug().noquote() << failure;
    ui->label->setText(QStringLiteral("\t总题：%1题  ").arg(questionCount));
    ui->textEdit->moveCursor(QTextCursor::Start);
    applyReadingFont();
}

void ViewReport::setTalkExamReport(const QList<ExamPartData *> &parts, int kind)
{
    writer.restart();
    ViewReportWriter::Tally tally;
    for (const ExamPartData *part : parts) {
        if (part)
            writer.writeExamPart(*part, tally);
    }
    ui->label->setText(QStringLiteral("\t总题：%1题  正确：%2题  错误：<font color=\"#FF0000\">%3</font>题 "
                                      "未做:<font color=\"#FF0000\">%4</font>题  ")
                           .arg(tally.total())
                           .arg(tally.right)
                           .arg(tally.wrong)
                           .arg(tally.unanswered));
    ui->textEdit->moveCursor(QTextCursor::Start);
    questionCount = tally.total();
    rightCount = tally.right;
    unansweredCount = tally.unanswered;
    saveReport(kind);
    close();
}

int ViewReport::saveReport(int kind)
{
    if (kind < 0 || kind > SqliteClass::LastReportKind)
        return 0;
    SqliteClass *sqlite = SqliteClass::instance();
    const ReportSaveQueue::Report report{
        kind, sqlite->toReportHtml(ui->textEdit->toHtml()),
        QStringLiteral("%1/%2/%3").arg(questionCount).arg(rightCount).arg(unansweredCount),
        QDateTime::currentDateTime()};
    switch (ReportSaveQueue::instance()->save(report)) {
    case ReportSaveQueue::Stored:
        SaveFailureNotice::succeeded(SaveFailureNotice::Report);
        return 0;
    case ReportSaveQueue::Waiting:
        // The exam window behind shows the score; the notice goes over it.
        ReportWaitingNotice::show(nullptr);
        return 1;
    case ReportSaveQueue::Failed:
        break;
    }
    // The score stays on screen in the exam window; the learner is told the report was not kept.
    SaveFailureNotice::failed(SaveFailureNotice::Report, sqlite->lastError(), this);
    return -1;
}

void ViewReport::printOrder(QPrinter *printer)
{
    ui->textEdit->print(printer);
}

void ViewReport::receivecurrentIndexChanged(const QString &size)
{
    bool ok = false;
    const int points = size.toInt(&ok);
    if (!ok || points <= 0)
        return;
    formatWholeText([this, points] { ui->textEdit->setFontPointSize(points); });
}

void ViewReport::on_fontComboBox_currentFontChanged(const QFont &font)
{
    const int points = ui->fontsizecomboBox->currentText().toInt();
    // The family alone: bold, italic and underline stay as the learner set them.
    QTextCharFormat format;
    format.setFontFamily(font.family());
    format.setFontFamilies({font.family()});
    if (points > 0)
        format.setFontPointSize(points);
    formatWholeText([this, &format] { ui->textEdit->mergeCurrentCharFormat(format); });
}

void ViewReport::on_textbold_clicked(bool checked)
{
    formatWholeText([this, checked] { ui->textEdit->setFontWeight(checked ? QFont::Bold : QFont::Normal); });
}

void ViewReport::on_textitalic_clicked(bool checked)
{
    formatWholeText([this, checked] { ui->textEdit->setFontItalic(checked); });
}

void ViewReport::on_textUnderline_clicked(bool checked)
{
    formatWholeText([this, checked] { ui->textEdit->setFontUnderline(checked); });
}

void ViewReport::on_toolButton_LeftAlignment_clicked()
{
    formatWholeText([this] { ui->textEdit->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); });
}

void ViewReport::on_toolButton_RightAlignment_clicked()
{
    formatWholeText([this] { ui->textEdit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute); });
}

void ViewReport::on_toolButton_CenterAlignment_clicked()
{
    formatWholeText([this] { ui->textEdit->setAlignment(Qt::AlignHCenter); });
}

void ViewReport::on_textcolor_clicked()
{
    const QColor chosen = QColorDialog::getColor(textColor, nullptr, QString());
    if (!chosen.isValid())
        return;
    setTextColour(chosen);
    formatWholeText([this] { ui->textEdit->setTextColor(textColor); });
    PublicData::writeConfig(PublicIniData::instance()->questionCellViewReportFontColor, colourText(textColor));
}

void ViewReport::on_pushButton_background_clicked()
{
    const QColor chosen = QColorDialog::getColor(backgroundColor, nullptr, QString());
    if (!chosen.isValid())
        return;
    setBackgroundColour(chosen);
    ui->textEdit->setStyleSheet(backgroundStyle(backgroundColor));
    PublicData::writeConfig(PublicIniData::instance()->questionCellViewReportBkColor, colourText(backgroundColor));
}

void ViewReport::on_pushButton_reductionDefault_clicked()
{
    setTextColour(kDefaultTextColour);
    setBackgroundColour(kDefaultBackgroundColour);
    const PublicIniData *keys = PublicIniData::instance();
    PublicData::writeConfig(keys->questionCellViewReportFontColor, colourText(textColor));
    PublicData::writeConfig(keys->questionCellViewReportBkColor, colourText(backgroundColor));
    formatWholeText([this] { ui->textEdit->setTextColor(textColor); });
    ui->textEdit->setStyleSheet(backgroundStyle(backgroundColor));
    applyReadingFont();
}

void ViewReport::on_pushButton_print_clicked()
{
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintPreviewDialog preview(
        &printer, this, Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, &ViewReport::printOrder);
    preview.exec();
}

void ViewReport::on_pushButton_toHtml_clicked()
{
    auto *dialog = new ToHtmlDialog(nullptr);
    dialog->setHtmlSource(ui->textEdit->toHtml());
    WindowPlacement::centreOn(dialog, this);
    dialog->show();
}

void ViewReport::on_pushButton_exit_clicked()
{
    close();
}

void ViewReport::on_pushButton_max_clicked()
{
    toggleMaximised();
}

void ViewReport::on_pushButton_min_clicked()
{
    showMinimized();
}

void ViewReport::formatWholeText(const std::function<void()> &apply)
{
    ui->textEdit->selectAll();
    apply();
    const QTextCharFormat applied = ui->textEdit->currentCharFormat();
    ui->textEdit->moveCursor(QTextCursor::Start, QTextCursor::MoveAnchor);
    // An empty text has no character to keep the format: the cursor keeps it for what is
    // written next, which moving it would have dropped.
    if (ui->textEdit->document()->isEmpty())
        ui->textEdit->setCurrentCharFormat(applied);
}

void ViewReport::applyFontFamily(const QString &family)
{
    // The box lists installed families only, so it is given the name as text; the text
    // itself takes the family named, which the font substitution shows on this system.
    ui->fontComboBox->setEditText(family);
    on_fontComboBox_currentFontChanged(QFont(family));
}

void ViewReport::applyReadingFont()
{
    ui->fontsizecomboBox->setCurrentIndex(kReadingSizeIndex);
    applyFontFamily(QStringLiteral("微软雅黑"));
}

void ViewReport::setTextColour(const QColor &colour)
{
    textColor = colour;
    ui->textcolor->setIcon(swatch(colour));
}

void ViewReport::setBackgroundColour(const QColor &colour)
{
    backgroundColor = colour;
    ui->pushButton_background->setIcon(swatch(colour));
}

void ViewReport::showWaitingForm(bool overEditorOnly)
{
    if (!waitingForm)
        waitingForm = new WaitingForm(this);
    waitingOverEditorOnly = overEditorOnly;
    placeOverlays();
    waitingForm->raise();
    waitingForm->show();
}

void ViewReport::showTextOverlay()
{
    if (!textOverlay)
        textOverlay = new ViewReport2(this);
    placeOverlays();
    textOverlay->show();
}

void ViewReport::placeOverlays()
{
    const QRect editor = ui->textEdit->geometry();
    if (waitingForm)
        waitingForm->setGeometry(waitingOverEditorOnly ? editor : rect());
    if (textOverlay)
        textOverlay->setGeometry(editor.adjusted(0, 0, -kScrollBarStrip, -kScrollBarStrip));
}

bool ViewReport::isDragArea(const QPoint &position) const
{
    // Embedded in a page, the report must stay where the page's layout put it.
    return isWindow() && ui->widget_title->geometry().contains(position);
}

void ViewReport::toggleMaximised()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void ViewReport::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isDragArea(event->pos()))
        drag.press(this, event);
}

void ViewReport::mouseMoveEvent(QMouseEvent *event)
{
    drag.move(this, event);
}

void ViewReport::mouseReleaseEvent(QMouseEvent *event)
{
    drag.release(event);
}

void ViewReport::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isDragArea(event->pos()))
        toggleMaximised();
}

void ViewReport::wheelEvent(QWheelEvent *event)
{
    // Turns over the panel that covers the text arrive here and scroll the text.
    const QPoint turn = event->angleDelta();
    if (turn.y() == 0 || qAbs(turn.x()) > qAbs(turn.y())) {
        event->ignore();
        return;
    }
    QScrollBar *bar = ui->textEdit->verticalScrollBar();
    bar->setValue(bar->value() - turn.y());
    event->accept();
}

void ViewReport::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(0, 0, 0, 50));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ViewReport::resizeEvent(QResizeEvent *event)
{
    placeOverlays();
    QWidget::resizeEvent(event);
}

bool ViewReport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->textEdit && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeOverlays();
    return QWidget::eventFilter(watched, event);
}
