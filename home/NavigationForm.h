#ifndef NAVIGATIONFORM_H
#define NAVIGATIONFORM_H

#include <QList>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

#include <memory>

class PushButton;
class QTimeLine;

namespace Ui
{
class NavigationForm;
}

// The sliding bar of page buttons at the left edge of the question-bank page. It
// reports the clicked button's id, slides in and out in three frames and reports
// every frame's position so that the page keeps its content clear of it. When the
// bar is out only its tab column shows; the pointer on the tab brings the bar back.
//
// GUI thread only. Owns its form and both time lines (made without parent and
// remade at every slide-in).
class NavigationForm : public QWidget
{
    Q_OBJECT
public:
    // Ids of sendClickedButtonId, one per button.
    enum ButtonId {
        HomePageId = 0,
        ExamQuestionsId = 1,
        ErrorQuestionId = 2,
        CollectionId = 3,
        UserTextId = 4,
        SimulatedExaminationId = 5,
        TalkId = 6,
        FindQuestionId = 7,
        NewKnowId = 8,
        QuickBackId = 9,
        LearnReportId = 10,
        ReadHtmlId = 11
    };
    // A new button's id comes last, and this names it.
    static constexpr int kButtonCount = ReadHtmlId + 1;
    // Where the last frame of a slide puts the bar: fully in, or only the tab column left in view.
    static constexpr int kInX = 1;
    static constexpr int kOutX = -160;

    explicit NavigationForm(QWidget *parent = nullptr);
    ~NavigationForm() override;

    // The slide distance becomes the bar's current width.
    void updateSlideWidth();
    void setSkinColor(const QString &color);
    // The first call with the buttons not yet set up sets them up and selects the
    // home button; later calls recolour them and keep the selection.
    void setSkin(const QString &imageDir, const QString &skinName, const QString &color);
    // Ignored while a slide runs, and when the bar already is where it would go.
    void startHoverIn();
    void startHoverOut();
    // Pins the tab: shown and kept while the pointer is away.
    void setHoverButtonVisible(bool visible);
    void clickHomePage();
    void clickExamQuestions();

    // Gives the button the next id and its icon (`<icon>_off.png`, `<icon>_on.png`) in
    // `color`, and reports its clicks; the form's buttons come in this way at the first skin.
    // The button already stands in the bar's column.
    void addButton(PushButton *button, const QString &icon, const QString &color);
    // Every button in id order, from the first skin on: the index is the id.
    const QList<PushButton *> &buttons() const { return m_buttons; }
    bool isExpanded() const { return m_expanded; }
    bool isAnimating() const { return m_animating; }
    int currentId() const { return m_currentId; }

signals:
    // The bar's new x and the frame (1 to 3), after the bar has moved.
    void sendHoverOut(int x, int frame);
    void sendHoverIn(int x, int frame);
    // Every click of a button, also of the one already selected.
    void sendClickedButtonId(int id);

public slots:
    void receiveButtonSlot();
    void SLOTTimerHoverIn(int value);
    void SLOTTimerHoverOut(int value);

private slots:
    void on_pushButton_hover_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void initButtons(const QString &color);
    void setButtonsReachable(bool reachable);
    void createTimeLines();
    void setTabImage();

    const QScopedPointer<Ui::NavigationForm> ui;
    // In id order: the index is the id.
    QList<PushButton *> m_buttons;
    int m_currentId = -1;
    std::unique_ptr<QTimeLine> m_slideIn;
    std::unique_ptr<QTimeLine> m_slideOut;
    int m_slideWidth = 0;
    bool m_expanded = false;
    bool m_animating = false;
    // The pointer may bring the bar back through the tab; cleared by every slide-in.
    bool m_armed = true;
    bool m_pinned = false;
    bool m_skinApplied = false;
    QString m_imageDir;
    QString m_skinName;
    QString m_color;
};

#endif // NAVIGATIONFORM_H
