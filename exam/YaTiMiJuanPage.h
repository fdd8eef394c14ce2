#ifndef YATIMIJUANPAGE_H
#define YATIMIJUANPAGE_H

#include <QList>
#include <QScopedPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class MyMessageBox;
class NewTalkExamForm;
class PushButton;
struct SqliteData;

namespace Ui
{
class YaTiMiJuanPage;
}

// The page of one kind of ready-made paper, predicted (YaTiWidget) or secret (MiJuanUi):
// three sections chosen on the left, a home section describing the kind, the list of
// its papers (the top-level rows of the kind's category table) and the saved reports of
// the kind. A paper is started in a new exam window, one exam window at a time.
//
// The page stores nothing. The paper list is read when first needed and kept; an empty
// or failed read is tried again at the next initData, and a failed one also when the
// papers button is clicked again, selected or not. A failed read says so in place of the
// list. The page owns its paper records and its message box; the exam windows delete
// themselves when they close. GUI thread only.
class YaTiMiJuanPage : public QWidget
{
    Q_OBJECT
public:
    ~YaTiMiJuanPage() override;

    // Sets up the three navigation buttons in the skin's "r,g,b,a" colour and selects the
    // home section. Only the first call does anything.
    void initNavigation(const QString &colour);
    // Recolours the buttons (building them first when there are none), the navigation
    // panel, the report list and every paper row.
    void setSkinColor(const QString &colour);
    // Reads the paper list unless it already holds papers.
    void initData();
    // Reads the paper list again; its rows replace those shown.
    void loadPapers();

protected:
    // What tells the two kinds apart.
    struct Kind
    {
        QString objectName;
        QString categoryTable;
        // The exam window's paper type and the report kind alike: 2 predicted, 3 secret.
        int paperType;
        void (NewTalkExamForm::*setUpExam)(int cateId, int paperType);
        // Whether the papers button reads the list; otherwise the host calls initData.
        bool papersButtonReadsList;
        QStringList buttonTexts;
        QString heading;
        QString description;
        bool emptyParagraphAfterDescription;
    };
    YaTiMiJuanPage(const Kind &kind, QWidget *parent);

private slots:
    void receiveCellState(int id, int cateid);
    void receiveReturn(int type);
    void receiveButtonSlot();

private:
    enum Section { HomeSection = 0, PapersSection = 1, ReportsSection = 2 };

    void showDescription();
    void showMessage(const QString &text);

    const QScopedPointer<Ui::YaTiMiJuanPage> ui;
    const Kind kind;
    QString skinColor;
    QList<SqliteData *> papers;
    QScopedPointer<MyMessageBox> messageBox;
    bool listBuilt = false;
    // The last read of the list failed: opening the papers reads it again, for either kind.
    bool readFailed = false;
    int currentButtonId = -1;
    QList<PushButton *> navButtons;
};

#endif // YATIMIJUANPAGE_H
