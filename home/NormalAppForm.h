#ifndef NORMALAPPFORM_H
#define NORMALAPPFORM_H

#include "home/AddDataRecord.h"

#include <QList>
#include <QScopedPointer>
#include <QWidget>

class AddNormalCell;

namespace Ui
{
class NormalAppForm;
}

// A titled list of tiles in rows of eight under a header strip; a click on the
// header folds and unfolds it. Each tile's press goes to the receiveCellPress(int,int)
// slot of the widget that is the list's parent when it is filled. Owns its tiles
// (through the table), their records and its "添加" tile. GUI thread only.
class NormalAppForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumns = 8;
    static constexpr int kCellSize = 100;

    explicit NormalAppForm(QWidget *parent = nullptr);
    ~NormalAppForm() override;

    // Fills the list once; the tiles take the records. 0.
    int setData(const QString &title, const QString &iconPath, QList<AddDataRecord *> list);
    bool isFolded() const { return m_folded; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private slots:
    void receiveCellDelete(int type, int id);

private:
    const QScopedPointer<Ui::NormalAppForm> m_ui;
    QScopedPointer<AddNormalCell> m_addCell;
    int m_count = 0;
    bool m_pressed = false;
    bool m_folded = false;
};

#endif // NORMALAPPFORM_H
