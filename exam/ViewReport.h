#ifndef VIEWREPORT_H
#define VIEWREPORT_H

#include "core/QuestionRecords.h"
#include "dialogs/FramelessDrag.h"
#include "exam/ViewReportWriter.h"

#include <QColor>
#include <QList>
#include <QScopedPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class DataToUiThreadClass;
class QPrinter;
class ViewReport2;
class WaitingForm;

namespace Ui
{
class ViewReport;
}

// The rich-text report viewer: a read-only text under a toolbar that formats the whole
// text (font, size, bold, italic, underline, alignment, text and background colour; the
// two colours are kept in Config.ini). It serves as
//   - a frameless window of its own, dragged and maximised by its title and toolbar,
//     that shows the quick review of a category (initData);
//   - a hidden builder that writes the report of a handed-in exam and stores it in the
//     question bank at once (setTalkExamReport);
//   - a view embedded in another page, title row hidden, that shows a stored report or
//     any HTML text (setReportHtml).
// A transparent panel over the text takes the clicks, so nothing in it can be selected;
// the wheel still scrolls. GUI thread only. The window owns its query thread, which it
// cancels (never terminates) when a new load starts or the window goes.
class ViewReport : public QWidget
{
    Q_OBJECT
public:
    explicit ViewReport(QWidget *parent = nullptr);
    ~ViewReport() override;

    void setTitle(const QString &text);
    // For an embedded view: hides the title row and the summary label; the toolbar stays.
    void hideTitleBar();
    // Styles the title row and the two boxes with the skin colour ("r,g,b,a") and applies
    // the stored text and background colours.
    void setSkinColor(const QString &colour);
    void setComboBoxColor(const QString &colour);
    // Empties the view and, 50 ms later (the loading veil painted meanwhile), shows the HTML
    // in 微软雅黑 12 pt and the text colour; pictures and alignment stay.
    void setReportHtml(const QString &html);
    // Loads the quick review of a category in the background, under the loading veil; a
    // load still running is cancelled and the view starts empty.
    void initData(int cateId);
    // Writes the report of a handed-in paper after what the view holds, counts right,
    // wrong and unanswered questions, stores the report under the kind (0 to 4) and closes
    // the (never shown) window. The parts stay the caller's.
    void setTalkExamReport(const QList<ExamPartData *> &parts, int kind);
    // Stores the report on view with its counts: 0 stored, 1 waiting for another program to let
    // go of the bank (ReportSaveQueue, told by ReportWaitingNotice), -1 failed (logged and told);
    // 0 without storing anything for a kind outside 0 to 4.
    int saveReport(int kind);

public slots:
    void printOrder(QPrinter *printer);
    void receivecurrentIndexChanged(const QString &size);
    void receiveSqliteClass(int ret);
    // Writes one group of the quick review and deletes it.
    void receiveQuickQuestion(MainQuestion *group);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The overlays follow the editor when its place changes without the window resizing
    // (the title row hidden, the summary label grown).
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_pushButton_print_clicked();
    void on_pushButton_exit_clicked();
    void on_pushButton_max_clicked();
    void on_pushButton_min_clicked();
    void on_textbold_clicked(bool checked);
    void on_toolButton_CenterAlignment_clicked();
    void on_toolButton_RightAlignment_clicked();
    void on_toolButton_LeftAlignment_clicked();
    void on_textcolor_clicked();
    void on_textUnderline_clicked(bool checked);
    void on_textitalic_clicked(bool checked);
    void on_fontComboBox_currentFontChanged(const QFont &font);
    void on_pushButton_background_clicked();
    void on_pushButton_toHtml_clicked();
    void receiveTimer();
    void on_pushButton_reductionDefault_clicked();

private:
    // The editor allows no selection, so every format goes to the whole text: select all,
    // apply, then the cursor to the start without selection.
    void formatWholeText(const std::function<void()> &apply);
    // The font box shows the family and the whole text takes it at the size of the size box.
    void applyFontFamily(const QString &family);
    // 微软雅黑 at 12 pt, the look every shown text starts with.
    void applyReadingFont();
    void setTextColour(const QColor &colour);
    void setBackgroundColour(const QColor &colour);
    // The loading veil over the editor alone or over the whole window, on top of the rest.
    void showWaitingForm(bool overEditorOnly);
    void showTextOverlay();
    // Fits the veil to what it covers and the panel to the editor, its scroll bar left free.
    void placeOverlays();
    // Where a press or a double click moves or maximises the window: its title and toolbar,
    // and only while the report is a window of its own.
    bool isDragArea(const QPoint &position) const;
    void toggleMaximised();
    // Turns the picture tags written from `position` on into images, as soon as they arrive.
    void showPicturesFrom(int position);

    const QScopedPointer<Ui::ViewReport> ui;
    FramelessDrag drag;
    QColor textColor;
    QColor backgroundColor;
    std::unique_ptr<DataToUiThreadClass> worker;
    ViewReportWriter writer;
    int questionCount = 0;
    int rightCount = 0;
    int unansweredCount = 0;
    WaitingForm *waitingForm = nullptr;
    bool waitingOverEditorOnly = false;
    ViewReport2 *textOverlay = nullptr;
    QTimer htmlTimer;
    QString pendingHtml;
};

#endif // VIEWREPORT_H
