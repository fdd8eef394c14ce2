#ifndef MOREFUNTIONSUI_H
#define MOREFUNTIONSUI_H

#include "home/AddDataRecord.h"

#include <QList>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

class ExamOutlineWidget;
class ReadAndWriteAddDataXML;

namespace Ui
{
class MoreFuntionsUi;
}

// Page 5 of the main window: the built-in function tiles by edition and syllabus,
// and the syllabus outline shown in their place while it is open. Presses on the
// other tiles go to the window as sendCellPress. The learner's shortcut list is read
// once into `m_items` and kept there; nothing is shown, opened or run from it.
// A syllabus the bank did not give is told above the tiles and read again at the next
// showing, so that its tile is not lost for the run.
//
// Owns the tile list (through the layout), the shortcut records read, the reader and
// the open outline. GUI thread only.
class MoreFuntionsUi : public QWidget
{
    Q_OBJECT
public:
    enum ItemId { OnlineExamItem = 0, ExamNewsItem = 1, ExamGuideItem = 2, DataRepairItem = 3, SubjectItem = 4 };
    // The outline's return button.
    static constexpr int kBackFromOutline = -1;

    explicit MoreFuntionsUi(QWidget *parent = nullptr);
    ~MoreFuntionsUi() override;

    // Kept for the next opening of the outline; an open outline keeps its colours.
    void setSkinColor(const QString &color);
    // Builds the tiles and reads MoreData.xml: the read's result, 0 without the file.
    int initData();
    // At every showing of the page: builds the tiles again when the syllabus was not read,
    // and has an open outline read again when it was not read.
    void readAgainIfUnread();
    // The records read from the shortcut list.
    const QList<AddDataRecord *> &items() const { return m_items; }

signals:
    void sendCellPress(int id);

private slots:
    void receiveCellPress(int type, int id);

private:
    void openItem(int id);
    void showTiles();
    // Builds the tile list, in place of the one shown, from the syllabus as the bank gives it now.
    void buildTiles();

    const QScopedPointer<Ui::MoreFuntionsUi> m_ui;
    QList<AddDataRecord *> m_items;
    QScopedPointer<ReadAndWriteAddDataXML> m_reader;
    ExamOutlineWidget *m_outline = nullptr;
    QString m_skinColor;
    // Whether the last count of syllabus entries, which decides the guide's tile, was read.
    bool m_syllabusRead = false;
};

#endif // MOREFUNTIONSUI_H
