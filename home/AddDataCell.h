#ifndef ADDDATACELL_H
#define ADDDATACELL_H

#include "home/AddDataRecord.h"

#include <QIcon>
#include <QScopedPointer>
#include <QWidget>

namespace Ui
{
class AddDataCell;
}

// One 100 x 100 tile of the more-functions page: a record's icon and caption,
// framed while the pointer is over it. A left press followed by a release, wherever
// it ends, reports the record's type and id once. A file dropped on it changes only
// its look (the file's system icon and name); nothing is stored or opened.
// Owns its record. GUI thread only.
class AddDataCell : public QWidget
{
    Q_OBJECT
public:
    explicit AddDataCell(QWidget *parent = nullptr);
    ~AddDataCell() override;

    // Takes the record and shows its icon and caption.
    void setData(AddDataRecord *record);
    const AddDataRecord *getRecord() const { return m_record.data(); }

    // The system's icon for files with that suffix, found through an empty temporary file
    // that is removed again; an empty icon when none can be made.
    static QIcon iconForSuffix(const QString &suffix);

signals:
    void sendPressSignal(int type, int id);
    void sendDeleteSignal(int type, int id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void on_pushButton_delete_clicked();

private:
    const QScopedPointer<Ui::AddDataCell> m_ui;
    QScopedPointer<AddDataRecord> m_record;
    bool m_hovered = false;
    bool m_pressed = false;
    int m_id = -1;
    int m_type = 0;
};

#endif // ADDDATACELL_H
