#ifndef TREECELL_H
#define TREECELL_H

#include <QFileInfo>
#include <QScopedPointer>
#include <QWidget>

class QTreeWidgetItem;

namespace Ui
{
class TreeCell;
}

// One file row of the playlist panel: the file's name cut to 200 pixels,
// "无效的文件" when the file was missing as the row was set up, and a delete
// button shown while the pointer is over the row. A playing row keeps the
// look it had when it started playing.
class TreeCell : public QWidget
{
    Q_OBJECT
public:
    explicit TreeCell(QWidget *parent = nullptr);
    ~TreeCell() override;

    // The index is the row's number in its scan; nothing needs it later.
    void setFileInfo(const QFileInfo &info, int index, QTreeWidgetItem *item);
    QFileInfo fileInfo() const { return m_info; }
    // Whether the file existed when the row was set up.
    bool isValid() const { return m_exists; }
    bool isPlaying() const { return m_playing; }
    void setPlaying(bool playing) { m_playing = playing; }
    void setNormalStyle();
    void setHoverStyle();
    static QString elidedText(const QFont &font, const QString &text, int width);

signals:
    void sendDeleteCell(QTreeWidgetItem *item);

private slots:
    void on_pushButton_delete_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    const QScopedPointer<Ui::TreeCell> m_ui;
    QFileInfo m_info;
    QTreeWidgetItem *m_item = nullptr;
    bool m_playing = false;
    bool m_exists = false;
};

#endif // TREECELL_H
